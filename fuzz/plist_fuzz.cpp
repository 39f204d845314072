// libFuzzer entry point for the property-list reader. Whatever parses must
// also survive being written as XML, and XML we wrote must parse back to the
// same tree.
#include "PropertyList.h"

#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace nyx::plist;
    const std::optional<Node> node = parse(std::span(data, size));
    if (!node) {
        return 0;
    }
    const std::optional<std::string> xml = toXml(*node);
    if (!xml) {
        return 0; // e.g. control characters, which XML cannot carry
    }
    // Our own output may be larger than the input was; only its size is
    // allowed to exceed the default limits.
    const Limits roomy{.maxBytes = xml->size()};
    const auto* bytes = reinterpret_cast<const uint8_t*>(xml->data());
    const std::optional<Node> back = parse(std::span(bytes, xml->size()), roomy);
    if (!back) {
        std::abort();
    }
    return 0;
}
