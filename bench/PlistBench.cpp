// Reading property lists: the theme file Messenger's launch parses, and the
// shapes that cost the library the codec replaced the most (entities, deep
// nesting, many Booleans, many small dictionaries, large data). Each shape
// is measured at 1 MiB and at 4 MiB; the pair's ratio shows whether reading
// is linear in the input (4.0 is exactly linear). Throughput is reported in
// bytes per second.
#include "ExpatParser.h"
#include "PropertyList.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

using nyx::plist::Limits;
using nyx::plist::Node;

constexpr size_t kMiB = size_t{1} << 20;

std::string document(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body +
           "</plist>\n";
}

// `piece` repeated until the body holds about `size` bytes, between `open`
// and `close`.
std::string filled(const std::string& open, const std::string& piece, const std::string& close,
                   size_t size) {
    std::string body = open;
    while (body.size() + piece.size() < size) {
        body += piece;
    }
    return document(body + close);
}

std::string entities(size_t size) {
    return filled("<string>", "&amp;", "</string>", size);
}

std::string booleans(size_t size) {
    return filled("<array>", "<true/>", "</array>", size);
}

std::string smallDictionaries(size_t size) {
    return filled("<array>", "<dict><key>k</key><integer>7</integer></dict>", "</array>", size);
}

std::string deep(size_t size) {
    const size_t levels = size / 15;
    std::string body;
    for (size_t i = 0; i < levels; ++i) {
        body += "<array>";
    }
    for (size_t i = 0; i < levels; ++i) {
        body += "</array>";
    }
    return document(body);
}

std::string largeData(size_t size) {
    return filled("<data>", "QUJD", "</data>", size);
}

std::vector<uint8_t> binaryBooleans(size_t size) {
    return nyx::plist::toBinary(Node::makeArray(Node::Array(size, Node::makeBoolean(true))))
        .value();
}

std::vector<uint8_t> binaryData(size_t size) {
    return nyx::plist::toBinary(Node::makeData(Node::Bytes(size, 0x5a))).value();
}

// Deep nesting is what the limits exist for; here they admit it so that the
// reading itself is measured.
const Limits kRoomy{.maxBytes = 64 * kMiB, .maxDepth = 64 * kMiB, .maxNodes = 64 * kMiB};

template <class Bytes>
void read(benchmark::State& state, const Bytes& file) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(file.data());
    const std::span<const uint8_t> span(bytes, file.size());
    if (!nyx::plist::parse(span, kRoomy)) {
        state.SkipWithError("the fixture does not parse");
        return;
    }
    for (auto _ : state) {
        std::optional<Node> node = nyx::plist::parse(span, kRoomy);
        benchmark::DoNotOptimize(node);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
}

#define NYX_SHAPE_BENCH(Name, make)                                                                \
    void BM_Plist##Name##1MiB(benchmark::State & state) {                                          \
        static const auto file = make(kMiB);                                                       \
        read(state, file);                                                                         \
    }                                                                                              \
    BENCHMARK(BM_Plist##Name##1MiB)->Unit(benchmark::kMillisecond);                                \
    void BM_Plist##Name##4MiB(benchmark::State & state) {                                          \
        static const auto file = make(4 * kMiB);                                                   \
        read(state, file);                                                                         \
    }                                                                                              \
    BENCHMARK(BM_Plist##Name##4MiB)->Unit(benchmark::kMillisecond)

NYX_SHAPE_BENCH(Entities, entities);
NYX_SHAPE_BENCH(Booleans, booleans);
NYX_SHAPE_BENCH(SmallDictionaries, smallDictionaries);
NYX_SHAPE_BENCH(Deep, deep);
NYX_SHAPE_BENCH(LargeData, largeData);
NYX_SHAPE_BENCH(BinaryBooleans, [](size_t size) { return binaryBooleans(size / 2); });
NYX_SHAPE_BENCH(BinaryData, binaryData);

// The theme file as the add-on reads it at launch: open, fstat, read, parse.
void BM_PlistReadThemeFile(benchmark::State& state) {
    for (auto _ : state) {
        std::optional<Node> node = nyx::plist::readFile(NYX_THEME_FILE);
        benchmark::DoNotOptimize(node);
    }
}
BENCHMARK(BM_PlistReadThemeFile);

// Its baseline: the same open and read, and expat tokenising the bytes with
// no handlers at all, the least any reader built on expat pays.
void BM_ThemeFileExpatOnly(benchmark::State& state) {
    std::vector<char> buffer(8192);
    for (auto _ : state) {
        const int fd = ::open(NYX_THEME_FILE, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        ::close(fd);
        const nyx::plist::detail::ExpatParser parser(nullptr);
        const XML_Status status = XML_Parse(parser.get(), buffer.data(), static_cast<int>(got), 1);
        benchmark::DoNotOptimize(status);
    }
}
BENCHMARK(BM_ThemeFileExpatOnly);

} // namespace
