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

// Decodes text given in pieces, so that a long data element never has to be
// held as text: feed() each piece as it arrives, then finish(). The rules
// are those of decodeBase64; after a refusal the decoder stays refused.
class Base64Decoder {
public:
    // `textSize`, when known, reserves room for the bytes it decodes to.
    explicit Base64Decoder(size_t textSize = 0) { out_.reserve(textSize / 4 * 3); }

    // False once the text so far cannot be base64.
    bool feed(std::string_view text);
    // The bytes, or nullopt when the text was refused or ends badly.
    std::optional<std::vector<uint8_t>> finish();

private:
    std::vector<uint8_t> out_;
    uint32_t group_ = 0;
    size_t filled_ = 0;
    size_t padding_ = 0;
    bool refused_ = false;
};

// Decodes, skipping white space. Padding may be missing at the end but not
// appear anywhere else; a final group that is padded is padded to four
// characters; any other character is refused.
std::optional<std::vector<uint8_t>> decodeBase64(std::string_view text);

// Appends the encoding in lines of `lineLength` characters, each line
// preceded by `indent` and followed by a line feed.
void appendBase64(std::string& out, std::span<const uint8_t> bytes, std::string_view indent,
                  size_t lineLength);

} // namespace nyx::plist::detail
