// libFuzzer target for the XML reader alone; what it reads must survive the
// round trip through both writers.
#include "Codec.h"
#include "RoundTrip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::optional<nyx::plist::Node> node =
        nyx::plist::detail::parseXml(std::span(data, size), {});
    if (node) {
        nyx::plist::fuzz::checkRoundTrip(*node);
    }
    return 0;
}
