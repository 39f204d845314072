// parse(): the choice between the two encodings.
#include "PropertyList.h"

#include "Codec.h"

#include <cstring>

namespace nyx::plist {

std::optional<Node> parse(std::span<const uint8_t> bytes, const Limits& limits) {
    if (bytes.empty() || bytes.size() > limits.maxBytes) {
        return std::nullopt;
    }
    // Other binary versions are refused rather than guessed at as XML.
    constexpr std::string_view kBinaryFamily = "bplist";
    if (bytes.size() >= kBinaryFamily.size() &&
        std::memcmp(bytes.data(), kBinaryFamily.data(), kBinaryFamily.size()) == 0) {
        const bool supported = bytes.size() >= detail::kBinaryMagic.size() &&
                               std::memcmp(bytes.data(), detail::kBinaryMagic.data(),
                                           detail::kBinaryMagic.size()) == 0;
        return supported ? detail::parseBinary(bytes, limits) : std::nullopt;
    }
    return detail::parseXml(bytes, limits);
}

} // namespace nyx::plist
