// The bar appearance defaults the add-on sets once, after its replacements.
#pragma once

namespace nyxtone {

// Navigation bar titles and tints in the main text colour, tab bars tinted
// with the bar colour, unless a bar sets its own.
void applyAppearanceDefaults();

} // namespace nyxtone
