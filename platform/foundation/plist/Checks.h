// Structural checks run on untrusted bytes before they reach the underlying
// property-list library, which trusts its input more than it should. Each
// check is conservative: it may refuse unusual but valid files, never the reverse.
#pragma once

#include "PropertyList.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace nyx::plist::detail {

// The magic that opens a binary property list of the only supported version.
inline constexpr std::string_view kBinaryMagic = "bplist00";

// Validates a binary property list: trailer, offset table, every object's
// extent and references, and the size and depth of the tree it expands to.
bool checkBinary(std::span<const uint8_t> bytes, const Limits& limits);

// Validates the element structure of an XML property list: nesting depth,
// element count, dictionary shape and the text of numeric, date and data
// elements, without building anything.
bool checkXml(std::string_view text, const Limits& limits);

bool isValidUtf8(std::string_view text);

} // namespace nyx::plist::detail
