// libFuzzer target for parse() with either encoding: whatever parses is
// written in both forms and must read back as the same tree.
#include "RoundTrip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::optional<nyx::plist::Node> node = nyx::plist::parse(std::span(data, size));
    if (node) {
        nyx::plist::fuzz::checkRoundTrip(*node);
    }
    return 0;
}
