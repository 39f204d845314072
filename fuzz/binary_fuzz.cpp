// libFuzzer target for the binary reader alone (past the magic, which it
// does not check); what it reads must survive the round trip through both
// writers, and a read of one root entry must agree with the whole read.
#include "Codec.h"
#include "RoundTrip.h"

#include <cstdlib>
#include <string>

namespace {

// A read for one root key succeeds exactly when the whole read does, and
// holds what the whole tree holds: of a root dictionary the entry under
// that key alone, any other root as it is.
void checkRootEntry(std::span<const uint8_t> bytes, const std::optional<nyx::plist::Node>& whole) {
    using nyx::plist::Kind;
    using nyx::plist::Node;
    const bool dictionary = whole && whole->kind() == Kind::Dictionary;
    const std::string key =
        dictionary && !whole->dictionary().empty() ? whole->dictionary().front().first : "a";
    const std::optional<Node> entry = nyx::plist::detail::parseBinaryEntry(
        bytes, [&key](std::string_view candidate) { return candidate == key; }, {});
    if (entry.has_value() != whole.has_value()) {
        std::abort();
    }
    if (!whole) {
        return;
    }
    if (!dictionary) {
        if (!(*entry == *whole)) {
            std::abort();
        }
        return;
    }
    Node::Dictionary wanted;
    for (const Node::Entry& e : whole->dictionary()) {
        if (e.first == key) {
            wanted.push_back(e);
        }
    }
    if (!(*entry == Node::makeDictionary(std::move(wanted)))) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    const std::optional<nyx::plist::Node> node = nyx::plist::detail::parseBinary(bytes, {});
    checkRootEntry(bytes, node);
    if (node) {
        nyx::plist::fuzz::checkRoundTrip(*node);
    }
    return 0;
}
