// libFuzzer target for the XML reader alone: its answer must be expat's for
// every input (the plain-document scanner may only be faster, never
// different), and what it reads must survive the round trip through both
// writers.
#include "Codec.h"
#include "RoundTrip.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    const std::optional<nyx::plist::Node> node = nyx::plist::detail::parseXml(bytes, {});
    const std::optional<nyx::plist::Node> expat = nyx::plist::detail::parseXmlWithExpat(bytes, {});
    if (node.has_value() != expat.has_value() || (node && !(*node == *expat))) {
        std::abort();
    }
    if (node) {
        nyx::plist::fuzz::checkRoundTrip(*node);
    }
    return 0;
}
