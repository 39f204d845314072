// A whole custom palette from one accent colour: surfaces and text in the
// accent's hue, the tint the accent itself with its lightness moved as
// little as it must, so that every pair the contrast audit judges reaches
// AA (4.5:1).
//
//   std::optional<Suggestion> s = suggestPalette(audit::parseColour(&text, "#000000").rgb);
//   for (const preview::CustomColour& c : s->colours) { ... c.key, c.colour ... }
#pragma once

#include "audit/PalettePairs.h"
#include "preview/PreviewOptions.h"

#include <optional>
#include <vector>

namespace studio {

inline constexpr double kAaRatio = 4.5;

struct Suggestion {
    std::vector<preview::CustomColour> colours; // every custom key, "#rrggbb"
    std::vector<audit::PairJudgement> pairs;    // as the audit judges them, all passing
};

// nullopt only when no palette of the accent's hue passes, which the search
// below does not meet: a black surface, white text and a tint of the
// accent's hue at a luminance near 0.18 always do.
std::optional<Suggestion> suggestPalette(const contrast::Rgb& accent);

// The palette the custom colours make, as the add-on resolves it.
audit::Palette paletteOf(const std::vector<preview::CustomColour>& colours);

} // namespace studio
