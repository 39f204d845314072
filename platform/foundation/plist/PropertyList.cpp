// parse() and findRootEntry(): the choice between the two encodings.
#include "PropertyList.h"

#include "Codec.h"

#include <cstring>

namespace nyx::plist {

namespace {

bool isBinary(std::span<const uint8_t> bytes) {
    constexpr std::string_view kBinaryFamily = "bplist";
    return bytes.size() >= kBinaryFamily.size() &&
           std::memcmp(bytes.data(), kBinaryFamily.data(), kBinaryFamily.size()) == 0;
}

// Other binary versions are refused rather than guessed at as XML.
bool isSupportedBinary(std::span<const uint8_t> bytes) {
    return bytes.size() >= detail::kBinaryMagic.size() &&
           std::memcmp(bytes.data(), detail::kBinaryMagic.data(), detail::kBinaryMagic.size()) == 0;
}

} // namespace

std::optional<Node> parse(std::span<const uint8_t> bytes, const Limits& limits) {
    if (bytes.empty() || bytes.size() > limits.maxBytes) {
        return std::nullopt;
    }
    if (isBinary(bytes)) {
        return isSupportedBinary(bytes) ? detail::parseBinary(bytes, limits) : std::nullopt;
    }
    return detail::parseXml(bytes, limits);
}

// A document the plain scan refuses is one parseXml reads with expat, so
// expat alone reads it here.
RootEntry findRootEntry(std::span<const uint8_t> bytes, const RootKeyMatch& isKey,
                        const Limits& limits) {
    std::optional<Node> tree;
    if (bytes.empty() || bytes.size() > limits.maxBytes) {
        return {};
    }
    if (isBinary(bytes)) {
        tree = isSupportedBinary(bytes) ? detail::parseBinaryEntry(bytes, isKey, limits)
                                        : std::nullopt;
    } else {
        tree = detail::parsePlainXmlEntry(bytes, isKey, limits);
        if (!tree) {
            tree = detail::parseXmlWithExpat(bytes, limits);
        }
    }
    if (!tree || tree->kind() != Kind::Dictionary) {
        return {};
    }
    RootEntry found{.dictionary = true, .value = std::nullopt};
    // Repeated keys are merged already: at most one entry matches.
    for (Node::Entry& entry : tree->dictionary()) {
        if (isKey(entry.first)) {
            found.value = std::move(entry.second);
            break;
        }
    }
    return found;
}

RootEntry findRootEntry(std::span<const uint8_t> bytes, std::string_view key,
                        const Limits& limits) {
    return findRootEntry(
        bytes, [key](std::string_view candidate) { return candidate == key; }, limits);
}

} // namespace nyx::plist
