// Interoperability with Python's plistlib, an independent implementation of
// both encodings: files it writes, holding every value type at the edges of
// its range, read back exactly; files we write are read back exactly by it.
// Truncated and bit-flipped copies of its files are refused or read as a
// tree that survives our own round trip.
#include "../support/ChildProcess.h"
#include "PropertyList.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>

namespace nyx::plist {
namespace {

using Bytes = std::vector<uint8_t>;

// Seconds since 2001-01-01 of the fixture script's UTC civil times,
// worked out by hand (days of the years between, leap days included) so
// that the two sides are computed independently.
constexpr double kYear1 = -63113904000.0;
constexpr double kYear1900 = -3187250985.0;
constexpr double kYear2100 = 3124137600.0;
constexpr double kYear9999 = 252423993599.0;

Node::Bytes bigData() {
    Node::Bytes bytes(2 << 20);
    for (size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<uint8_t>((i * 7 + 3) % 256);
    }
    return bytes;
}

// The tree the script's edges() describes, in the same key order.
Node edges(bool withBigData) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    Node::Dictionary entries = {
        {"int64min", Node::makeInteger(std::numeric_limits<int64_t>::min())},
        {"int64max", Node::makeInteger(std::numeric_limits<int64_t>::max())},
        {"above_int64", Node::makeUnsigned(uint64_t{1} << 63)},
        {"uint64max", Node::makeUnsigned(std::numeric_limits<uint64_t>::max())},
        {"zero", Node::makeInteger(0)},
        {"minus_one", Node::makeInteger(-1)},
        {"negative_zero", Node::makeReal(-0.0)},
        {"infinity", Node::makeReal(kInf)},
        {"negative_infinity", Node::makeReal(-kInf)},
        {"nan", Node::makeReal(std::numeric_limits<double>::quiet_NaN())},
        {"tiny", Node::makeReal(5e-324)},
        {"huge", Node::makeReal(-1.7976931348623157e308)},
        {"tenth", Node::makeReal(0.1)},
        {"year1", Node::makeDate(kYear1)},
        {"year1900", Node::makeDate(kYear1900)},
        {"year2100", Node::makeDate(kYear2100)},
        {"year9999", Node::makeDate(kYear9999)},
        {"reference", Node::makeDate(0)},
        {"empty_data", Node::makeData({})},
        {"big_data", Node::makeData(bigData())},
        {"empty_string", Node::makeString("")},
        {"non_bmp",
         Node::makeString("moon \xf0\x9f\x8c\x99 g\xc3\xbc \xe4\xb8\xad \xf0\x90\x8d\x88")},
        {"markup", Node::makeString("a < b && c > \"d\" 'e' ]]>")},
        {"\xf0\x9f\x8c\x99 key", Node::makeBoolean(true)},
        {"list",
         Node::makeArray(
             {Node::makeBoolean(true), Node::makeBoolean(false), Node::makeArray(),
              Node::makeDictionary(),
              Node::makeArray({Node::makeInteger(1),
                               Node::makeArray({Node::makeInteger(2),
                                                Node::makeArray({Node::makeInteger(3)})})})})},
        {"nested", Node::makeDictionary(
                       {{"inner", Node::makeDictionary({{"deeper", Node::makeString("x")}})}})},
    };
    if (!withBigData) {
        std::erase_if(entries, [](const Node::Entry& e) { return e.first == "big_data"; });
    }
    return Node::makeDictionary(std::move(entries));
}

Bytes contents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void store(const std::filesystem::path& file, std::span<const uint8_t> bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// One folder of fixtures written by plistlib for the whole suite.
class Plistlib : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string pattern = (std::filesystem::temp_directory_path() / "plistlib.XXXXXX");
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        const ChildResult run = python({"write", folder_.string()});
        ASSERT_EQ(run.status, 0) << run.err;
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(folder_); }

    static ChildResult python(std::vector<std::string> args) {
        args.insert(args.begin(), {NYX_PYTHON, NYX_PLISTLIB_SCRIPT});
        return runChild(args);
    }

    static Bytes fixture(const char* name) { return contents(folder_ / name); }

    // Whether plistlib reads `bytes` as exactly the edge values.
    static ::testing::AssertionResult plistlibAccepts(std::span<const uint8_t> bytes,
                                                      const char* name) {
        const std::filesystem::path file = folder_ / name;
        store(file, bytes);
        const ChildResult run = python({"check", file.string()});
        if (run.status == 0) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << run.err;
    }

    static inline std::filesystem::path folder_;
};

TEST_F(Plistlib, ItsXmlReadsBackExactly) {
    const std::optional<Node> node = parse(fixture("edges.xml"));
    ASSERT_TRUE(node.has_value());
    EXPECT_EQ(*node, edges(true));
}

TEST_F(Plistlib, ItsBinaryReadsBackExactly) {
    const std::optional<Node> node = parse(fixture("edges.bin"));
    ASSERT_TRUE(node.has_value());
    EXPECT_EQ(*node, edges(true));
}

TEST_F(Plistlib, ReadsOurXmlExactly) {
    const std::optional<std::string> xml = toXml(edges(true));
    ASSERT_TRUE(xml.has_value());
    const auto* bytes = reinterpret_cast<const uint8_t*>(xml->data());
    EXPECT_TRUE(plistlibAccepts(std::span(bytes, xml->size()), "ours.xml"));
}

TEST_F(Plistlib, ReadsOurBinaryExactly) {
    const std::optional<Bytes> binary = toBinary(edges(true));
    ASSERT_TRUE(binary.has_value());
    EXPECT_TRUE(plistlibAccepts(*binary, "ours.bin"));
}

TEST_F(Plistlib, ChecksItsOwnFileAndNoticesADifference) {
    // The oracle itself: it accepts its own output and refuses a tree that
    // differs only in the sign of a zero.
    EXPECT_TRUE(plistlibAccepts(fixture("edges.bin"), "copy.bin"));
    Node changed = edges(true);
    for (Node::Entry& entry : changed.dictionary()) {
        if (entry.first == "negative_zero") {
            entry.second = Node::makeReal(0.0);
        }
    }
    EXPECT_FALSE(plistlibAccepts(toBinary(changed).value(), "changed.bin"));
}

class PlistlibSmall : public Plistlib, public ::testing::WithParamInterface<const char*> {};

// No proper prefix of a valid file is a valid file, with one exception for
// XML: the white space after the closing tag is insignificant.
TEST_P(PlistlibSmall, EveryTruncationIsRefused) {
    const Bytes file = fixture(GetParam());
    ASSERT_EQ(parse(file), edges(false));
    const std::string_view text(reinterpret_cast<const char*>(file.data()), file.size());
    const size_t end = text.starts_with("bplist") ? file.size() : text.rfind("</plist>") + 8;
    for (size_t length = 0; length < end; ++length) {
        EXPECT_FALSE(parse(std::span(file).first(length)).has_value()) << "prefix " << length;
    }
}

// A flipped bit must never crash or hang, and whatever still parses must be
// a tree our writers can write and read back as the same tree.
TEST_P(PlistlibSmall, BitFlipsAreRefusedOrReadAsAConsistentTree) {
    const Bytes file = fixture(GetParam());
    size_t accepted = 0;
    for (size_t i = 0; i < file.size(); ++i) {
        for (int bit = 0; bit < 8; ++bit) {
            Bytes flipped = file;
            flipped[i] ^= static_cast<uint8_t>(1u << bit);
            const std::optional<Node> node = parse(flipped);
            if (!node) {
                continue;
            }
            ++accepted;
            const std::optional<Bytes> binary = toBinary(*node);
            ASSERT_TRUE(binary.has_value()) << "byte " << i << " bit " << bit;
            ASSERT_EQ(parse(*binary), *node) << "byte " << i << " bit " << bit;
        }
    }
    EXPECT_LT(accepted, file.size() * 8) << "some flips must be noticed";
}

INSTANTIATE_TEST_SUITE_P(Encodings, PlistlibSmall, ::testing::Values("small.xml", "small.bin"),
                         [](const auto& testInfo) {
                             return std::string(testInfo.param).ends_with("xml") ? "Xml" : "Binary";
                         });

} // namespace
} // namespace nyx::plist
