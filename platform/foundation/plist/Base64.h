// Base64 as the XML encoding's data elements use it: the standard alphabet,
// '=' padding, and white space anywhere (writers wrap lines).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace nyx::plist::detail {

// Decodes, skipping white space. Padding may be missing at the end but not
// appear anywhere else; any other character is refused.
std::optional<std::vector<uint8_t>> decodeBase64(std::string_view text);

// Appends the encoding in lines of `lineLength` characters, each line
// preceded by `indent` and followed by a line feed.
void appendBase64(std::string& out, std::span<const uint8_t> bytes, std::string_view indent,
                  size_t lineLength);

} // namespace nyx::plist::detail
