// Tests of the property-list codec: round trips through both encodings,
// refusal of malformed and hostile input, and the file helpers.
#include "../support/CaseNames.h"
#include "../support/Repeat.h"
#include "BinaryBuilder.h"
#include "PropertyList.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nyx::plist {
namespace {

using testsupport::PrintTo; // cases print as their names

using testing::arrayObject;
using testing::asciiObject;
using testing::BinaryBuilder;
using testing::boolObject;
using testing::Bytes;
using testing::dataObject;
using testing::dateObject;
using testing::dictObject;
using testing::intObject;
using testing::TrailerEdit;

// Copies the text into a vector that owns its bytes, so the result can be returned, edited or cut
// without regard to where the text came from.
Bytes bytesOf(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

// The body is inserted unescaped so that cases can hold malformed markup. There is no document
// type declaration, and a line feed follows the root element.
std::string xmlDocument(std::string_view body) {
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">") +
           std::string(body) + "</plist>\n";
}

// Goes through the same public parse call as the binary fixtures, so XML tests also cover the
// choice between the two encodings.
std::optional<Node> parseText(std::string_view text, const Limits& limits = {}) {
    return parse(bytesOf(text), limits);
}

using testsupport::repeat;

// Arrays nested `levels` deep around a single integer.
std::string nestedArraysXml(size_t levels) {
    // The integer is a level of its own, so `levels` arrays make a tree of levels + 1; the
    // boundary tests rely on this count.
    return xmlDocument(repeat("<array>", levels) + "<integer>1</integer>" +
                       repeat("</array>", levels));
}

// A chain of one-element arrays `levels` long ending in `true`.
Bytes nestedArraysBinary(size_t levels) {
    // Four-byte references are needed because the deep tests ask for a million objects, far more
    // than two bytes can number.
    BinaryBuilder builder(4, 4);
    for (size_t i = 0; i < levels; ++i) {
        // Object i refers to object i + 1, so the last array refers to index `levels`, which is
        // the Boolean added after the loop.
        builder.add(arrayObject({i + 1}, 4));
    }
    builder.add(boolObject(true));
    return builder.build(0);
}

// `levels` arrays where each holds two references to the next one, ending
// in `true`: a file of a few bytes per level that expands to 2^(levels+1)-1
// nodes.
Bytes doublingGraph(size_t levels) {
    // References and offsets are one byte, which bounds the number of levels. An array takes three
    // bytes after the eight-byte header, so with 60 levels the leaf starts at 8 + 60 * 3 = 188,
    // still below 256.
    BinaryBuilder builder(1, 1);
    for (size_t i = 0; i < levels; ++i) {
        builder.add(arrayObject({i + 1, i + 1}, 1));
    }
    builder.add(boolObject(true));
    return builder.build(0);
}

// Holds a value of each kind, nested containers, all 256 byte values, characters outside ASCII,
// markup that XML must escape and the smallest signed integer. The keys are not in alphabetical
// order, so a codec that sorted them would be noticed.
Node richTree() {
    Bytes allBytes(256);
    for (size_t i = 0; i < allBytes.size(); ++i) {
        allBytes[i] = static_cast<uint8_t>(i);
    }
    return Node::makeDictionary({
        {"zeta", Node::makeBoolean(true)},
        {"alpha", Node::makeInteger(-42)},
        {"mu", Node::makeReal(0.1)},
        {"name", Node::makeString("Nyx \xe2\x80\x94 \xf0\x9f\x8c\x99 <&>")},
        {"blob", Node::makeData(allBytes)},
        {"when", Node::makeDate(-86400.0)},
        {"list", Node::makeArray({Node::makeInteger(std::numeric_limits<int64_t>::min()),
                                  Node::makeArray({Node::makeBoolean(false)}),
                                  Node::makeDictionary({{"inner", Node::makeString("")}})})},
    });
}

// ---------------------------------------------------------------------------
// Round trips

enum class Format { Xml, Binary };

std::string formatName(Format format) {
    return format == Format::Xml ? "Xml" : "Binary";
}

// Meant for trees known to be writable: value() throws if the writer refuses, which fails the test
// at once.
Bytes binaryOf(const Node& node) {
    return toBinary(node).value();
}

// The object count of a binary file, from its trailer.
uint64_t objectCount(const Bytes& file) {
    uint64_t count = 0;
    // The trailer is the last 32 bytes of the file and holds the count as a big-endian number in
    // its bytes 8 to 15, hence the range from 24 to 16 bytes before the end. The file has to be at
    // least 24 bytes long, or the subtraction wraps.
    for (size_t i = file.size() - 24; i < file.size() - 16; ++i) {
        count = count << 8 | file[i];
    }
    return count;
}

// An empty result means that either the writer or the reader refused. The cases run through here
// are expected to pass both, so the two need not be told apart.
std::optional<Node> roundTrip(const Node& node, Format format) {
    if (format == Format::Binary) {
        const std::optional<Bytes> binary = toBinary(node);
        return binary ? parse(*binary) : std::nullopt;
    }
    const std::optional<std::string> xml = toXml(node);
    if (!xml) {
        return std::nullopt;
    }
    return parseText(*xml);
}

struct RoundTripCase {
    std::string name;
    Node node;
};

std::vector<RoundTripCase> portableCases() {
    // Dates count seconds from 2001-01-01. Year1 is 2000 years of 730485 days before that, times
    // 86400, which gives -63113904000; Year9999End is the last second the XML writer accepts, one
    // before the DateAfter9999 case further down. The NaN case can pass only while Node's equality
    // takes a NaN as equal to itself.
    return {
        {"True", Node::makeBoolean(true)},
        {"False", Node::makeBoolean(false)},
        {"Zero", Node::makeInteger(0)},
        {"Positive", Node::makeInteger(1234567890123)},
        {"MinusOne", Node::makeInteger(-1)},
        {"Negative", Node::makeInteger(-987654321)},
        {"Int64Min", Node::makeInteger(std::numeric_limits<int64_t>::min())},
        {"Int64Max", Node::makeInteger(std::numeric_limits<int64_t>::max())},
        {"AboveInt64Max", Node::makeUnsigned(uint64_t{1} << 63)},
        {"Uint64Max", Node::makeUnsigned(std::numeric_limits<uint64_t>::max())},
        {"NegativeZero", Node::makeReal(-0.0)},
        {"Year1", Node::makeDate(-63113904000.0)},
        {"Year9999End", Node::makeDate(252423993599.0)},
        {"Year2100", Node::makeDate(3124137600.0)},
        {"Year1900", Node::makeDate(-3187296000.0)},
        {"CarriageReturn", Node::makeString("a\r\nb\rc")},
        {"NonBmpKey", Node::makeDictionary({{"\xf0\x9f\x8c\x99", Node::makeInteger(1)}})},
        {"LargeData", Node::makeData(Node::Bytes(2 << 20, 0xa5))},
        {"Real", Node::makeReal(0.1)},
        {"HugeNegativeReal", Node::makeReal(-2.5e300)},
        {"TinyReal", Node::makeReal(5e-324)},
        {"Infinity", Node::makeReal(std::numeric_limits<double>::infinity())},
        {"NegativeInfinity", Node::makeReal(-std::numeric_limits<double>::infinity())},
        {"NaN", Node::makeReal(std::numeric_limits<double>::quiet_NaN())},
        {"EmptyString", Node::makeString("")},
        {"Utf8String", Node::makeString("gr\xc3\xbc\xc3\x9f \xe4\xb8\xad \xf0\x9f\x8c\x99")},
        {"MarkupString", Node::makeString("a < b && c > \"d\" 'e' ]]>")},
        {"WhiteSpaceString", Node::makeString("\ta\tb\nc\r\nd\r")},
        {"EmptyData", Node::makeData({})},
        {"Data", Node::makeData({0x00, 0xff, 0x10, 0x80, 0x7f})},
        {"ReferenceDate", Node::makeDate(0)},
        {"LaterDate", Node::makeDate(723456789)},
        {"EarlierDate", Node::makeDate(-1000000000)},
        {"EmptyArray", Node::makeArray()},
        {"EmptyDictionary", Node::makeDictionary()},
        {"KeyOrder", Node::makeDictionary({{"z", Node::makeInteger(1)},
                                           {"a", Node::makeInteger(2)},
                                           {"m", Node::makeInteger(3)}})},
        {"Utf8Keys", Node::makeDictionary({{"\xc3\xa9t\xc3\xa9", Node::makeBoolean(true)},
                                           {"\xe2\x98\x83", Node::makeBoolean(false)}})},
        {"Rich", richTree()},
    };
}

// The XML encoding carries whole seconds, years 0000 to 9999 and no lone
// surrogates or control characters; binary carries all of them.
std::vector<RoundTripCase> binaryOnlyCases() {
    // ED A0 80, ED B0 80 and ED BF BF spell the lone surrogates U+D800, U+DC00 and U+DFFF. The
    // string with an embedded NUL is built with an explicit length, because construction from the
    // bare literal would stop at the NUL.
    return {
        {"FractionalDate", Node::makeDate(1.25)},
        {"NegativeFractionalDate", Node::makeDate(-1.5)},
        {"LoneHighSurrogate", Node::makeString("a\xed\xa0\x80z")},
        {"LoneLowSurrogate", Node::makeString("\xed\xb0\x80")},
        {"LoneSurrogateKey", Node::makeDictionary({{"\xed\xbf\xbf", Node::makeBoolean(true)}})},
        {"EmbeddedNul", Node::makeString(std::string("a\0b", 3))},
        {"FarFutureDate", Node::makeDate(1e15)},
        {"InfiniteDate", Node::makeDate(std::numeric_limits<double>::infinity())},
    };
}

class RoundTrip : public ::testing::TestWithParam<std::tuple<RoundTripCase, Format>> {};

TEST_P(RoundTrip, ParsesBackToTheSameTree) {
    const auto& [testCase, format] = GetParam();
    const std::optional<Node> back = roundTrip(testCase.node, format);
    // Guards the dereferences below, which are undefined on an empty optional.
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, testCase.node);
    // In ordinary floating-point comparison -0.0 equals 0.0, so the sign is checked separately;
    // this is what the NegativeZero case is for.
    if (testCase.node.kind() == Kind::Real) {
        EXPECT_EQ(std::signbit(back->real()), std::signbit(testCase.node.real()));
    }
}

// Joins the case name and the encoding, as in "ZeroXml" and "ZeroBinary". Googletest needs names
// that are unique within the instantiation and made of letters, digits or underscores, so new case
// names have to keep to that.
std::string roundTripName(const ::testing::TestParamInfo<RoundTrip::ParamType>& info) {
    return std::get<0>(info.param).name + formatName(std::get<1>(info.param));
}

// Combine pairs each portable case with both encodings. The instantiation after this one runs the
// trees XML cannot carry through binary alone.
INSTANTIATE_TEST_SUITE_P(BothFormats, RoundTrip,
                         ::testing::Combine(::testing::ValuesIn(portableCases()),
                                            ::testing::Values(Format::Xml, Format::Binary)),
                         roundTripName);
INSTANTIATE_TEST_SUITE_P(BinaryOnly, RoundTrip,
                         ::testing::Combine(::testing::ValuesIn(binaryOnlyCases()),
                                            ::testing::Values(Format::Binary)),
                         roundTripName);

TEST(RoundTrip, DictionaryKeysKeepFileOrder) {
    // The order b, c, a is neither ascending nor descending, so sorting the keys either way would
    // fail the test.
    const std::optional<Node> node = parseText(
        xmlDocument("<dict><key>b</key><true/><key>c</key><false/><key>a</key><true/></dict>"));
    ASSERT_TRUE(node.has_value());
    ASSERT_EQ(node->dictionary().size(), 3u);
    EXPECT_EQ(node->dictionary()[0].first, "b");
    EXPECT_EQ(node->dictionary()[1].first, "c");
    EXPECT_EQ(node->dictionary()[2].first, "a");
}

TEST(RoundTrip, XmlDatesAreWrittenRoundedDown) {
    // The negative values tell rounding down from cutting off the fraction: -0.25 must read back
    // as -1 and -3600.5 as -3601, where truncation would give 0 and -3600.
    for (const double date : {10.75, -0.25, -3600.5}) {
        const std::optional<std::string> xml = toXml(Node::makeDate(date));
        ASSERT_TRUE(xml.has_value());
        const std::optional<Node> back = parseText(*xml);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->date(), std::floor(date)) << date;
    }
}

// ---------------------------------------------------------------------------
// Integers

struct IntegerText {
    std::string name;
    std::string text;
    std::optional<Node> value; // nullopt: the file must be refused
};

// Cases carry the text between the tags and either the number it stands for or nothing, so
// acceptance and refusal share one table.
class XmlInteger : public ::testing::TestWithParam<IntegerText> {};

TEST_P(XmlInteger, ParsesOnlyValuesFromInt64MinToUint64Max) {
    const IntegerText& param = GetParam();
    const std::optional<Node> node =
        parseText(xmlDocument("<integer>" + param.text + "</integer>"));
    // An absent value asks for a refusal, and there is then no node left to compare.
    if (!param.value) {
        EXPECT_FALSE(node.has_value());
        return;
    }
    ASSERT_TRUE(node.has_value());
    EXPECT_EQ(*node, *param.value);
}

// The texts sit on both sides of the two bounds. 9223372036854775808 is 2^63, one above the signed
// maximum, and must come back unsigned; 18446744073709551616 is 2^64 and must be refused. The
// sixteen F digits mean 2^64 - 1 and not -1. With a minus sign, 2^63 is still valid although its
// magnitude does not fit a signed integer.
INSTANTIATE_TEST_SUITE_P(
    Texts, XmlInteger,
    ::testing::Values(IntegerText{"Negative", "-5", Node::makeInteger(-5)},
                      IntegerText{"Plus", "+7", Node::makeInteger(7)},
                      IntegerText{"Hex", "0x10", Node::makeInteger(16)},
                      IntegerText{"Padded", " 12\n\t", Node::makeInteger(12)},
                      IntegerText{"Min", "-9223372036854775808",
                                  Node::makeInteger(std::numeric_limits<int64_t>::min())},
                      IntegerText{"Max", "9223372036854775807",
                                  Node::makeInteger(std::numeric_limits<int64_t>::max())},
                      IntegerText{"AboveMax", "9223372036854775808",
                                  Node::makeUnsigned(uint64_t{1} << 63)},
                      IntegerText{"Uint64Max", "18446744073709551615",
                                  Node::makeUnsigned(std::numeric_limits<uint64_t>::max())},
                      IntegerText{"Uint64MaxHex", "0xFFFFFFFFFFFFFFFF",
                                  Node::makeUnsigned(std::numeric_limits<uint64_t>::max())},
                      IntegerText{"BeyondUint64", "18446744073709551616", std::nullopt},
                      IntegerText{"BelowMin", "-9223372036854775809", std::nullopt},
                      IntegerText{"Empty", "", std::nullopt},
                      IntegerText{"Word", "abc", std::nullopt},
                      IntegerText{"TrailingJunk", "12abc", std::nullopt},
                      IntegerText{"DoubleSign", "--1", std::nullopt},
                      IntegerText{"BareHexPrefix", "0x", std::nullopt}),
    [](const auto& testInfo) { return testInfo.param.name; });

// ---------------------------------------------------------------------------
// Dates, reals and base64 in XML. Expected seconds since 2001-01-01 were
// computed with Python's datetime, an independent calendar.

// The text of one element and the value it reads as; nullopt: the file
// must be refused.
template <class T>
struct ElementText {
    std::string name;
    std::string text;
    std::optional<T> value;
};

// Reads `text` inside `element` and answers the node when the case expects
// a value, after checking that the value is the one expected.
template <class T, class ValueOf>
std::optional<Node> expectElement(std::string_view element, const ElementText<T>& param,
                                  ValueOf valueOf) {
    // The text goes between the tags unchanged, so a case can include characters that the
    // element's own grammar forbids.
    const std::string open = "<" + std::string(element) + ">";
    const std::string close = "</" + std::string(element) + ">";
    std::optional<Node> node = parseText(xmlDocument(open + param.text + close));
    // Returns nothing after an expected refusal, and the function also returns nothing when a
    // value was expected but the file was refused. Callers may therefore use the result only to
    // decide whether to go on; the failure itself has already been recorded.
    if (!param.value) {
        EXPECT_FALSE(node.has_value());
        return std::nullopt;
    }
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and so cannot be
    // used in a function that returns one. That is also why the dereference below has a check of
    // its own.
    EXPECT_TRUE(node.has_value());
    if (node) {
        // The caller supplies the accessor, which lets dates, reals and data share this helper.
        EXPECT_EQ(valueOf(*node), *param.value);
    }
    return node;
}

using DateText = ElementText<double>;

class XmlDate : public ::testing::TestWithParam<DateText> {};

// A date that reads is written back as the same text.
TEST_P(XmlDate, ReadsOnlyCalendarDatesAndWritesThemBackExactly) {
    // The text is compared with the written form too, so an accepted case has to be spelled the
    // way the writer spells dates.
    const DateText& param = GetParam();
    const std::optional<Node> node =
        expectElement("date", param, [](const Node& n) { return n.date(); });
    // Reached both by cases that expect a refusal and by an unexpected refusal that expectElement
    // has already reported.
    if (!node) {
        return;
    }
    const std::optional<std::string> written = toXml(*node);
    ASSERT_TRUE(written.has_value());
    EXPECT_NE(written->find("<date>" + param.text + "</date>"), std::string::npos) << *written;
}

// As a worked value, 1 March 2000 is 306 days before 1 January 2001, and 306 * 86400 = 26438400;
// the second before it gives -26438401 and still belongs to the leap day. In NulAfterZone the
// length 21 covers the 20 characters of the date and the NUL, which would otherwise be lost.
INSTANTIATE_TEST_SUITE_P(
    Texts, XmlDate,
    ::testing::Values(DateText{"February1999", "1999-02-28T12:34:56Z", -58101904},
                      DateText{"LeapDay2024", "2024-02-29T00:00:00Z", 730857600},
                      DateText{"FebruaryEnd2100", "2100-02-28T23:59:59Z", 3129235199},
                      DateText{"LeapDay1600", "1600-02-29T06:00:00Z", -12649284000},
                      DateText{"LeapDayYear4", "0004-02-29T00:00:00Z", -63014198400},
                      DateText{"LeapDay9996", "9996-02-29T23:59:59Z", 252302947199},
                      DateText{"February2001", "2001-02-01T00:00:00Z", 2678400},
                      DateText{"CenturyLeapDay2000", "2000-02-29T00:00:00Z", -26524800},
                      DateText{"CenturyWithoutLeapDay1900", "1900-02-29T00:00:00Z", std::nullopt},
                      DateText{"CenturyWithoutLeapDay2100", "2100-02-29T00:00:00Z", std::nullopt},
                      // The last day of a 400-year era, and the day after it.
                      DateText{"EraEnd2000", "2000-02-29T23:59:59Z", -26438401},
                      DateText{"EraStart2000", "2000-03-01T00:00:00Z", -26438400},
                      DateText{"EraEnd2400", "2400-02-29T23:59:59Z", 12596342399},
                      DateText{"EraEnd0400", "0400-02-29T23:59:59Z", -50517561601},
                      DateText{"LetterAfterZone", "2024-01-01T00:00:00Zx", std::nullopt},
                      DateText{"SecondZone", "2024-01-01T00:00:00ZZ", std::nullopt},
                      DateText{"OffsetAfterZone", "2024-01-01T00:00:00Z+01:00", std::nullopt},
                      DateText{"DigitAfterShortZone", "2024Z0", std::nullopt},
                      DateText{"NulAfterZone", std::string("2024-01-01T00:00:00Z\0", 21),
                               std::nullopt}),
    [](const auto& testInfo) { return testInfo.param.name; });

using RealText = ElementText<double>;

class XmlReal : public ::testing::TestWithParam<RealText> {};

TEST_P(XmlReal, TakesOneSignAtMost) {
    // The returned node is not needed, since the comparison happens inside the helper.
    expectElement("real", GetParam(), [](const Node& n) { return n.real(); });
}

// A reader that dropped a leading plus and gave the rest to a number parser with its own sign
// handling would take "+-5" for -5. The mixed and doubled signs rule that out, while the valid
// ones show that a single sign still works with exponents and infinity.
INSTANTIATE_TEST_SUITE_P(
    Texts, XmlReal,
    ::testing::Values(RealText{"Plus", "+5", 5.0}, RealText{"Minus", "-5", -5.0},
                      RealText{"PlusExponent", "+2.5e3", 2500.0},
                      RealText{"PlusInfinity", "+inf", std::numeric_limits<double>::infinity()},
                      RealText{"PlusMinus", "+-5", std::nullopt},
                      RealText{"MinusPlus", "-+5", std::nullopt},
                      RealText{"PlusPlus", "++5", std::nullopt},
                      RealText{"MinusMinus", "--5", std::nullopt},
                      RealText{"SignOnly", "+", std::nullopt}),
    [](const auto& testInfo) { return testInfo.param.name; });

using Base64Text = ElementText<Bytes>;

class XmlBase64 : public ::testing::TestWithParam<Base64Text> {};

TEST_P(XmlBase64, FinalGroupIsPaddedFullyOrNotAtAll) {
    // Comparing whole byte vectors checks the decoded length as well as the content, so a padding
    // character turned into an extra zero byte would fail.
    expectElement("data", GetParam(), [](const Node& n) { return n.data(); });
}

// A character carries six bits. "QQ" has twelve, enough for the byte A with four left over; "QUI"
// has eighteen, enough for A and B with two left over; a lone "Q" has too few for any byte and is
// refused with or without padding.
INSTANTIATE_TEST_SUITE_P(
    Texts, XmlBase64,
    ::testing::Values(Base64Text{"OneByteTwoPads", "QQ==", Bytes{'A'}},
                      Base64Text{"OneByteUnpadded", "QQ", Bytes{'A'}},
                      Base64Text{"OneByteOnePad", "QQ=", std::nullopt},
                      Base64Text{"OneByteThreePads", "QQ===", std::nullopt},
                      Base64Text{"TwoBytesOnePad", "QUI=", Bytes{'A', 'B'}},
                      Base64Text{"TwoBytesUnpadded", "QUI", Bytes{'A', 'B'}},
                      Base64Text{"TwoBytesTwoPads", "QUI==", std::nullopt},
                      Base64Text{"PaddedAfterAWholeGroup", "QUJDQQ==", Bytes{'A', 'B', 'C', 'A'}},
                      Base64Text{"ShortPadAfterAWholeGroup", "QUJDQQ=", std::nullopt},
                      Base64Text{"LoneCharacter", "Q", std::nullopt},
                      Base64Text{"LoneCharacterPadded", "Q===", std::nullopt}),
    [](const auto& testInfo) { return testInfo.param.name; });

TEST(XmlDoctype, InternalSubsetIsRefusedEvenWithoutEntities) {
    // Even brackets with nothing between them count as an internal subset, so the rule depends on
    // the subset's presence and not on what it declares.
    for (const char* subset : {"[]", "[ ]", "[<!ELEMENT plist ANY>]", "[<!-- nothing -->]"}) {
        const std::string file =
            std::string("<!DOCTYPE plist ") + subset + "><plist><true/></plist>";
        EXPECT_FALSE(parseText(file).has_value()) << subset;
    }
    // A declaration without a subset is what writers write, and reads.
    EXPECT_TRUE(parseText("<!DOCTYPE plist SYSTEM \"plist.dtd\"><plist><true/></plist>"));
    // The writer's own output has to stay on the accepted side of this rule.
    EXPECT_TRUE(parseText(toXml(Node::makeBoolean(true)).value()));
}

// The 16-byte form is the one large unsigned values arrive in; it is read
// where its value fits 64 bits.
Bytes wideInteger(uint64_t high, uint64_t low) {
    // The two halves form one 128-bit two's-complement number, with `high` holding the sign and
    // the upper 64 bits.
    BinaryBuilder builder;
    builder.add(testing::wideIntObject(high, low));
    return builder.build(0);
}

TEST(BinaryInteger, WideFormIsAcceptedWhereItFitsSixtyFourBits) {
    // With all upper bits set the number is the low half minus 2^64. A low half of all ones then
    // gives -1 and a low half of 2^63 gives INT64_MIN, while a low half of 5 falls far below
    // INT64_MIN. With a zero upper half, the low half is taken as it stands, even above INT64_MAX.
    constexpr uint64_t kAll = std::numeric_limits<uint64_t>::max();
    // The optional is compared with a Node directly; an empty one equals no Node, so a refusal
    // fails here without being dereferenced.
    EXPECT_EQ(parse(wideInteger(0, 5)), Node::makeInteger(5));
    EXPECT_EQ(parse(wideInteger(0, uint64_t{1} << 63)), Node::makeUnsigned(uint64_t{1} << 63));
    EXPECT_EQ(parse(wideInteger(0, kAll)), Node::makeUnsigned(kAll));
    EXPECT_EQ(parse(wideInteger(kAll, kAll)), Node::makeInteger(-1));
    EXPECT_EQ(parse(wideInteger(kAll, uint64_t{1} << 63)),
              Node::makeInteger(std::numeric_limits<int64_t>::min()));
    EXPECT_FALSE(parse(wideInteger(1, 5)).has_value()) << "2^64 + 5";
    EXPECT_FALSE(parse(wideInteger(kAll, 5)).has_value()) << "below INT64_MIN";
    EXPECT_FALSE(parse(wideInteger(uint64_t{1} << 63, 0)).has_value()) << "-2^127";
}

TEST(BinaryInteger, NegativeEightByteValuesStaySigned) {
    // Read as unsigned, the same eight bytes would give numbers near 2^64 for -1 and -300.
    // Unsigned values of that size travel in the sixteen-byte form, which leaves the eight-byte
    // form signed.
    for (const int64_t value : {int64_t{-1}, int64_t{-300}, std::numeric_limits<int64_t>::min()}) {
        BinaryBuilder builder;
        builder.add(intObject(value));
        const std::optional<Node> node = parse(builder.build(0));
        ASSERT_TRUE(node.has_value());
        EXPECT_EQ(*node, Node::makeInteger(value));
    }
}

// ---------------------------------------------------------------------------
// Malformed and hostile input

struct HostileCase {
    std::string name;
    // A function and not the bytes themselves, so that an input is built when its test runs. Some
    // are megabytes long, and googletest holds the whole table of cases at once.
    std::function<Bytes()> make;
    // Empty braces give the default limits. A case sets its own where the bound under test would
    // otherwise be hidden behind another one.
    Limits limits;
};

// Builds a file with one object as its top and then lets `edit` falsify chosen trailer or offset
// fields. Fields left out of the edit keep the values the builder works out, so a case is wrong in
// just the place it names.
Bytes singleObjectFile(Bytes object, const TrailerEdit& edit = {}) {
    BinaryBuilder builder;
    builder.add(std::move(object));
    return builder.build(0, edit);
}

// The C++ standard fixes the output of this generator for a given seed, so the junk is the same on
// every run and platform. The prefix counts towards `size`, and a longer prefix is returned as it
// is.
Bytes pseudoRandom(size_t size, uint32_t seed, std::string_view prefix) {
    std::mt19937 generator(seed);
    Bytes out = bytesOf(prefix);
    while (out.size() < size) {
        out.push_back(static_cast<uint8_t>(generator()));
    }
    return out;
}

Bytes selfReferencingArray() {
    BinaryBuilder builder;
    // Object 0 lists itself as its only element, the shortest possible cycle.
    builder.add(arrayObject({0}, 1));
    return builder.build(0);
}

Bytes twoArrayCycle() {
    BinaryBuilder builder;
    // Objects 0 and 1 contain each other, so a check that merely compared an array with its own
    // elements would miss the cycle.
    builder.add(arrayObject({1}, 1));
    builder.add(arrayObject({0}, 1));
    return builder.build(0);
}

Bytes dictionaryWithKey(Bytes key) {
    BinaryBuilder builder;
    // Object 0 is a dictionary with object 1 as its key and object 2 as its value, so passing
    // something other than a string makes the key the one fault in the file.
    builder.add(dictObject({1}, {2}, 1));
    builder.add(std::move(key));
    builder.add(boolObject(true));
    return builder.build(0);
}

Bytes duplicateKeys() {
    BinaryBuilder builder;
    // The first and third keys refer to the same object, so the entries read k = 1, j = 2, k = 3.
    // Folding them leaves k = 3 followed by j = 2.
    builder.add(dictObject({1, 2, 1}, {3, 4, 5}, 1));
    builder.add(asciiObject("k"));
    builder.add(asciiObject("j"));
    builder.add(intObject(1));
    builder.add(intObject(2));
    builder.add(intObject(3));
    return builder.build(0);
}

Bytes referencePastTheEnd() {
    BinaryBuilder builder;
    // The file has only object 0, so index 7 lies well outside it; the exact bound is tested
    // separately below.
    builder.add(arrayObject({7}, 1));
    return builder.build(0);
}

// One string referenced `copies` times from a single array.
Bytes sharedString(size_t length, size_t copies) {
    BinaryBuilder builder(1, 4);
    // The references all name object 1, so the file grows by one byte per copy while the expanded
    // text grows by `length` bytes.
    builder.add(arrayObject(std::vector<uint64_t>(copies, 1), 1));
    builder.add(asciiObject(std::string(length, 'x')));
    return builder.build(0);
}

Limits roomyBytes() {
    // The deeply nested fixtures need about 1.5 MB as XML and 900 KB as binary, well under this
    // cap, so their size cannot be the reason for refusing them.
    return Limits{.maxBytes = 8 << 20};
}

std::vector<HostileCase> hostileCases() {
    const Bytes good = singleObjectFile(boolObject(true));
    // The complete file is eight header bytes, one object byte, the offset entry and the 32-byte
    // trailer, 45 in all, which puts the table at byte 9. OffsetIntoTable points the object there.
    const uint64_t tableOffset = good.size() - 32 - 4; // one 4-byte offset entry
    // Most cases rely on the default limits. XmlTooManyNodes lowers the node limit to 10 for a
    // document of 21 nodes, and SharedLargeString is a file of about 200 KB that would expand to
    // 200 MB.
    return {
        {"Empty", [] { return Bytes{}; }, {}},
        {"Whitespace", [] { return bytesOf(" \n\t"); }, {}},
        {"Text", [] { return bytesOf("hello, world"); }, {}},
        {"XmlWithoutPlist", [] { return bytesOf("<array><true/></array>"); }, {}},
        {"XmlUnclosed", [] { return bytesOf("<plist><array><true/></plist>"); }, {}},
        {"XmlMismatched", [] { return bytesOf("<plist><array></dict></plist>"); }, {}},
        {"XmlEmptyPlist", [] { return bytesOf("<plist></plist>"); }, {}},
        {"XmlTwoValues", [] { return bytesOf(xmlDocument("<true/><false/>")); }, {}},
        {"XmlUnknownElement", [] { return bytesOf(xmlDocument("<uid>1</uid>")); }, {}},
        {"XmlDanglingKey", [] { return bytesOf(xmlDocument("<dict><key>a</key></dict>")); }, {}},
        {"XmlValueWithoutKey", [] { return bytesOf(xmlDocument("<dict><true/></dict>")); }, {}},
        {"XmlBadReal", [] { return bytesOf(xmlDocument("<real>abc</real>")); }, {}},
        {"XmlBadDate", [] { return bytesOf(xmlDocument("<date>garbage</date>")); }, {}},
        {"XmlDateMonth13",
         [] { return bytesOf(xmlDocument("<date>2024-13-01T00:00:00Z</date>")); },
         {}},
        {"XmlDateFebruary30",
         [] { return bytesOf(xmlDocument("<date>2023-02-29T00:00:00Z</date>")); },
         {}},
        {"XmlDateWithoutZone",
         [] { return bytesOf(xmlDocument("<date>2024-01-01T00:00:00</date>")); },
         {}},
        {"XmlUnknownEmptyElement", [] { return bytesOf("<pe/>\n\t<key>alp</dict></plist>"); }, {}},
        {"XmlTextInArray", [] { return bytesOf(xmlDocument("<array>x</array>")); }, {}},
        {"XmlElementInTrue", [] { return bytesOf(xmlDocument("<true><false/></true>")); }, {}},
        {"XmlElementInString", [] { return bytesOf(xmlDocument("<string><true/></string>")); }, {}},
        {"XmlLoneSurrogateReference",
         [] { return bytesOf(xmlDocument("<string>&#xD800;</string>")); },
         {}},
        {"XmlEntityDeclaration",
         [] {
             // Declares an entity and uses it. XmlInternalSubset further down declares one without
             // using it, so both show that the declaration is enough for a refusal.
             return bytesOf("<!DOCTYPE plist [<!ENTITY a \"&#38;#38;\">]><plist><string>&a;"
                            "</string></plist>");
         },
         {}},
        {"XmlUndefinedEntity", [] { return bytesOf(xmlDocument("<string>&nbsp;</string>")); }, {}},
        {"XmlIntegerBeyondUint64",
         [] { return bytesOf(xmlDocument("<integer>18446744073709551616</integer>")); },
         {}},
        {"XmlRealWithJunk", [] { return bytesOf(xmlDocument("<real>1.5x</real>")); }, {}},
        {"XmlBase64BadPadding", [] { return bytesOf(xmlDocument("<data>A===</data>")); }, {}},
        {"XmlBase64PaddingInside",
         [] { return bytesOf(xmlDocument("<data>AA==AA==</data>")); },
         {}},
        {"XmlBadBase64", [] { return bytesOf(xmlDocument("<data>!!!</data>")); }, {}},
        {"XmlInternalSubset",
         [] { return bytesOf("<!DOCTYPE plist [<!ENTITY a \"b\">]><plist><true/></plist>"); },
         {}},
        {"XmlEmbeddedNul", [] { return Bytes{'<', 'p', 'l', 'i', 's', 't', '>', 0}; }, {}},
        {"XmlInvalidUtf8", [] { return bytesOf(xmlDocument("<string>\xc3\x28</string>")); }, {}},
        {"XmlNested100000", [] { return bytesOf(nestedArraysXml(100000)); }, roomyBytes()},
        {"XmlOpenOnly100000", [] { return bytesOf("<plist>" + repeat("<array>", 100000)); }, {}},
        {"XmlTooManyNodes",
         [] { return bytesOf(xmlDocument("<array>" + repeat("<true/>", 20) + "</array>")); },
         Limits{.maxNodes = 10}},
        {"OverTheSizeCap",
         [] { return bytesOf(xmlDocument("<string>" + std::string(16 << 20, 'x') + "</string>")); },
         {}},
        {"RandomBytes", [] { return pseudoRandom(4096, 1, ""); }, {}},
        {"MagicThenJunk", [] { return pseudoRandom(4096, 2, "bplist00"); }, {}},
        {"MagicOnly", [] { return bytesOf("bplist00"); }, {}},
        {"OtherBinaryVersion",
         [good] {
             Bytes file = good;
             // Byte 7 is the last digit of the header "bplist00". The rest of the file stays
             // valid, so only the version can cause the refusal.
             file[7] = '1';
             return file;
         },
         {}},
        {"OffsetSizeThree",
         [] { return singleObjectFile(boolObject(true), {.offsetSize = 3}); },
         {}},
        {"RefSizeZero", [] { return singleObjectFile(boolObject(true), {.refSize = 0}); }, {}},
        {"NoObjects", [] { return singleObjectFile(boolObject(true), {.objectCount = 0}); }, {}},
        {"HugeObjectCount",
         [] { return singleObjectFile(boolObject(true), {.objectCount = uint64_t{1} << 62}); },
         {}},
        {"TopObjectOutOfRange",
         [] { return singleObjectFile(boolObject(true), {.topObject = 1}); },
         {}},
        {"TableOffsetInTrailer",
         [good] { return singleObjectFile(boolObject(true), {.tableOffset = good.size() - 8}); },
         {}},
        {"TableOffsetInHeader",
         [] { return singleObjectFile(boolObject(true), {.tableOffset = 3}); },
         {}},
        {"OffsetIntoHeader",
         [] { return singleObjectFile(boolObject(true), {.firstOffset = 2}); },
         {}},
        {"OffsetIntoTable",
         [tableOffset] { return singleObjectFile(boolObject(true), {.firstOffset = tableOffset}); },
         {}},
        {"OffsetBeyondFile",
         [] { return singleObjectFile(boolObject(true), {.firstOffset = 0xffffffff}); },
         {}},
        {"DataLongerThanFile",
         [] {
             // The first argument is the length the object claims and the second the bytes it
             // really has. In the next case the claimed length is so large that adding it to a
             // position wraps around.
             return singleObjectFile(dataObject(0xffffffff, {1, 2}));
         },
         {}},
        {"DataLengthOverflow",
         [] { return singleObjectFile(dataObject(std::numeric_limits<size_t>::max(), {1})); },
         {}},
        {"ArrayRefsBeyondObject",
         [] {
             // The marker A5 announces an array of five references, but one byte follows, so the
             // rest would have to come out of the offset table.
             return singleObjectFile(Bytes{0xA5, 0x00});
         },
         {}},
        {"ReferencePastTheEnd", referencePastTheEnd, {}},
        {"NullObject", [] { return singleObjectFile(Bytes{0x00}); }, {}},
        {"UidObject",
         [] {
             // The high nibble 8 marks a UID, an object type of the binary format that the reader
             // refuses here.
             return singleObjectFile(Bytes{0x80, 0x01});
         },
         {}},
        {"SetObject", [] { return singleObjectFile(Bytes{0xC0}); }, {}},
        {"OneByteReal",
         [] {
             // The low nibble of a real gives its size as a power of two, so 20 means a real of
             // one byte.
             return singleObjectFile(Bytes{0x20, 0x01});
         },
         {}},
        {"InvalidUtf8String",
         [] {
             // 52 is a two-byte string in the ASCII form. C3 opens a two-byte UTF-8 sequence, but
             // 28 is not a continuation byte.
             return singleObjectFile(Bytes{0x52, 0xc3, 0x28});
         },
         {}},
        {"Utf16Truncated",
         [] {
             // 62 announces two UTF-16 units, which take four bytes, and only three follow.
             return singleObjectFile(Bytes{0x62, 0, 'a', 0});
         },
         {}},
        {"AsciiWithSurrogateBytes",
         [] {
             // The three bytes spell U+D800. A lone surrogate is accepted from the UTF-16 form but
             // not from this one.
             return singleObjectFile(Bytes{0x53, 0xed, 0xa0, 0x80});
         },
         {}},
        {"WideIntegerTruncated",
         [] {
             // 14 announces an integer of 2^4 = 16 bytes and nine follow.
             return singleObjectFile(Bytes{0x14, 0, 0, 0, 0, 0, 0, 0, 0, 1});
         },
         {}},
        {"LengthWithoutIntegerMarker",
         [] {
             // The nibble F says that the length follows as an integer object, but 55 is the
             // marker of a string, so there is no length to read.
             return singleObjectFile(Bytes{0x5f, 0x55, 1});
         },
         {}},
        {"XmlNulReferenceInKey",
         [] { return bytesOf(xmlDocument("<dict><key>a&#0;b</key><true/></dict>")); },
         {}},
        {"XmlNulReferenceInString",
         [] { return bytesOf(xmlDocument("<string>&#x00;</string>")); },
         {}},
        {"NonStringKey", [] { return dictionaryWithKey(boolObject(true)); }, {}},
        {"SharedLargeString", [] { return sharedString(200000, 1000); }, {}},
        {"SelfReference", selfReferencingArray, {}},
        {"TwoArrayCycle", twoArrayCycle, {}},
        {"DoublingGraph24Levels", [] { return doublingGraph(24); }, {}},
        {"DoublingGraph60Levels", [] { return doublingGraph(60); }, {}},
        {"BinaryNested100000", [] { return nestedArraysBinary(100000); }, roomyBytes()},
        {"BinaryNested1000", [] { return nestedArraysBinary(1000); }, {}},
    };
}

class Hostile : public ::testing::TestWithParam<HostileCase> {};

TEST_P(Hostile, IsRefused) {
    const HostileCase& param = GetParam();
    // Returning at all is part of the test: the cyclic inputs would keep a reader going forever if
    // it followed references without a bound.
    EXPECT_FALSE(parse(param.make(), param.limits).has_value());
}

INSTANTIATE_TEST_SUITE_P(Inputs, Hostile, ::testing::ValuesIn(hostileCases()),
                         [](const auto& testInfo) { return testInfo.param.name; });

// With 24 levels the file takes 8 + 24 * 3 + 1 + 25 + 32 = 138 bytes for header, arrays, leaf,
// offsets and trailer, and describes 2^25 - 1 nodes, more than 33 million.
TEST(Hostile, DoublingGraphIsSmallOnDisk) {
    // The point of the guard: the file is tiny while its expansion is not.
    EXPECT_LT(doublingGraph(24).size(), 160u);
}

// ---------------------------------------------------------------------------
// Binary files placed exactly at a bound rather than far past it.

// An array whose one reference is `ref`, then `true`, with one-byte offsets;
// the first byte of the trailer (unused by the format) holds the offset of
// `true`, so that a reader that read one entry past the offset table would
// find a good object there rather than a refusal.
Bytes arrayWithOffsetPastTheTable(uint64_t ref, const TrailerEdit& edit = {}) {
    BinaryBuilder builder(1, 1);
    builder.add(arrayObject({ref}, 1));
    // add returns the index of the new object, which is 1 here because the array came first.
    const uint64_t leaf = builder.add(boolObject(true));
    Bytes file = builder.build(0, edit);
    constexpr size_t kTrailerSize = 32;
    // The two one-byte offsets lie directly before the trailer. In this 45-byte file they are
    // bytes 11 and 12, so the entry for `true` is byte 12 and holds 10, the position of the leaf.
    const uint8_t leafOffset = file[file.size() - kTrailerSize - 2 + leaf];
    // Has to follow build, which writes the trailer. Byte 13 now looks like a third offset entry
    // pointing at the leaf.
    file[file.size() - kTrailerSize] = leafOffset;
    return file;
}

TEST(BinaryBounds, ReferenceEqualToTheObjectCountIsRefused) {
    // Reference 1 is the last valid index of the two objects, so the file must read; reference 2
    // equals the count and must not. Without this check, any other flaw in the fixture would make
    // the refusal below look right.
    ASSERT_EQ(parse(arrayWithOffsetPastTheTable(1)), Node::makeArray({Node::makeBoolean(true)}))
        << "the fixture is sound below the bound";
    EXPECT_FALSE(parse(arrayWithOffsetPastTheTable(2)).has_value());
}

TEST(BinaryBounds, ObjectCountBeyondTheOffsetTableIsRefused) {
    // Three objects declared, two offsets written; the third entry would be
    // the trailer's first byte, which reads as the offset of `true`.
    EXPECT_FALSE(parse(arrayWithOffsetPastTheTable(2, {.objectCount = 3})).has_value());
    // Here nothing refers to the third object, so the false count has to be found from the table
    // and the trailer and not by following a reference.
    EXPECT_FALSE(parse(arrayWithOffsetPastTheTable(1, {.objectCount = 3})).has_value());
}

// A length whose size in bytes is 2^64 (or a multiple of it) is zero once
// multiplied out in 64 bits; the reader must refuse it, not allocate for it.
struct WrappingLength {
    std::string name;
    uint8_t marker; // type nibble with 0xF: the length follows as an integer
    // Counts elements and not bytes: entries for a dictionary, references for an array,
    // sixteen-bit units for a UTF-16 string.
    uint64_t length;
    // Applies to the containers. The string and data cases pass 1 because their objects hold no
    // references.
    unsigned refSize;
};

class BinaryWrappingLength : public ::testing::TestWithParam<WrappingLength> {};

TEST_P(BinaryWrappingLength, IsRefusedWithoutAborting) {
    const WrappingLength& param = GetParam();
    // 13 is the marker of an eight-byte integer, which carries the length behind the object's own
    // marker. The loop then appends it with the highest byte first, as the format stores numbers.
    Bytes object{param.marker, 0x13};
    for (int shift = 56; shift >= 0; shift -= 8) {
        object.push_back(static_cast<uint8_t>(param.length >> shift));
    }
    object.resize(object.size() + 64, 0); // a few references' worth of bytes
    BinaryBuilder builder(param.refSize, 4);
    builder.add(std::move(object));
    EXPECT_FALSE(parse(builder.build(0)).has_value());
}

// A dictionary needs two references per entry, so 2^63 entries at one byte, or 2^61 at four bytes,
// come to 2^64 bytes, which is 0 in 64 bits. Utf16StringTwice comes to 2^64 + 2 and wraps to 2, a
// size that would seem to fit the padding. DataLongest does not wrap by itself but does once a
// position is added.
INSTANTIATE_TEST_SUITE_P(
    Lengths, BinaryWrappingLength,
    ::testing::Values(WrappingLength{"DictionaryOneByteRefs", 0xDF, uint64_t{1} << 63, 1},
                      WrappingLength{"DictionaryFourByteRefs", 0xDF, uint64_t{1} << 61, 4},
                      WrappingLength{"ArrayEightByteRefs", 0xAF, uint64_t{1} << 61, 8},
                      WrappingLength{"ArrayTwoByteRefs", 0xAF, uint64_t{1} << 63, 2},
                      WrappingLength{"Utf16String", 0x6F, uint64_t{1} << 63, 1},
                      WrappingLength{"Utf16StringTwice", 0x6F, (uint64_t{1} << 63) + 1, 1},
                      WrappingLength{"DataLongest", 0x4F, std::numeric_limits<uint64_t>::max(), 1}),
    [](const auto& testInfo) { return testInfo.param.name; });

// ---------------------------------------------------------------------------
// Duplicate keys: one rule for both encodings and both writers. A repeated
// key keeps its first position and takes its last value, as the platform's
// dictionaries and Python's do.

TEST(DuplicateKeys, LastValueWinsAtTheFirstPosition) {
    // The key k stands first although its surviving value was given last, and j keeps its place
    // behind it.
    const Node expected =
        Node::makeDictionary({{"k", Node::makeInteger(3)}, {"j", Node::makeInteger(2)}});
    EXPECT_EQ(parse(duplicateKeys()), expected);
    EXPECT_EQ(parseText(xmlDocument("<dict><key>k</key><integer>1</integer><key>j</key>"
                                    "<integer>2</integer><key>k</key><integer>3</integer></dict>")),
              expected);
}

// Large dictionaries, keys given three times and repeats of neighbouring
// keys: the rule stays the same, and the other entries keep their order.
TEST(DuplicateKeys, LargeDictionariesFollowTheSameRule) {
    std::string xml;
    Node::Dictionary expected;
    // One-byte references suffice for the 65 objects built here, while the file is longer than 255
    // bytes and so needs two-byte offsets.
    BinaryBuilder builder(1, 2);
    std::vector<uint64_t> keys;
    std::vector<uint64_t> values;
    // Reserves index 0 for the dictionary before the objects it will refer to exist. The
    // placeholder has to be replaced before the file is built.
    const uint64_t dictionary = builder.add({});
    for (int i = 0; i < 30; ++i) {
        const std::string key = "k" + std::to_string(i);
        xml += "<key>" + key + "</key><integer>" + std::to_string(i) + "</integer>";
        // The final values of the keys repeated by the loop below: key 5 gets 98 and then 99, key
        // 6 gets 66, and key 29 gets 841.
        const int last = i == 5 ? 99 : i == 6 ? 66 : i == 29 ? 29 * 29 : i;
        expected.emplace_back(key, Node::makeInteger(last));
        keys.push_back(builder.add(asciiObject(key)));
        values.push_back(builder.add(intObject(i)));
    }
    // Key 5 comes first and last in this list, so with its original entry it is given three times,
    // while keys 5 and 6 are repeated as neighbours.
    for (const auto& [key, value] : {std::pair{5, 98}, {6, 66}, {29, 29 * 29}, {5, 99}}) {
        xml += "<key>k" + std::to_string(key) + "</key><integer>" + std::to_string(value) +
               "</integer>";
        // Refers to the key object already written, so in the binary file a repeated key shares
        // its object with the first one. The first thirty entries of `keys` follow the key
        // numbers, which makes the index valid.
        keys.push_back(keys[static_cast<size_t>(key)]);
        values.push_back(builder.add(intObject(value)));
    }
    EXPECT_EQ(parseText(xmlDocument("<dict>" + xml + "</dict>")), Node::makeDictionary(expected));
    // By now the references are all known, so the real dictionary can take the reserved place.
    builder.replace(dictionary, dictObject(keys, values, 1));
    EXPECT_EQ(parse(builder.build(dictionary)), Node::makeDictionary(expected));
}

// Keys that share a long beginning, or differ only in their length, are
// told apart; only those given twice are merged.
TEST(DuplicateKeys, KeysSharingTheirBeginningAreToldApart) {
    std::string xml;
    Node::Dictionary expected;
    for (int i = 0; i < 40; ++i) {
        const std::string key = "com.example.setting." + std::to_string(i);
        xml += "<key>" + key + "</key><integer>" + std::to_string(i) + "</integer>";
        // Keys 3 and 17 are expected with the negative values that the repeats at the end of the
        // document give them, at the positions where they first appeared.
        expected.emplace_back(key, Node::makeInteger(i == 3 ? -3 : i == 17 ? -17 : i));
    }
    // These are beginnings of the long keys, eight, seven, eleven and twenty characters long. A
    // comparison that ignored the length, or stopped after a fixed number of characters, would
    // merge some of them.
    for (const std::string key : {"com.exam", "com.exa", "com.example", "com.example.setting."}) {
        xml += "<key>" + key + "</key><true/>";
        expected.emplace_back(key, Node::makeBoolean(true));
    }
    // The repeats come in the opposite order to their first appearance, so the result cannot
    // depend on the order in which duplicates turn up.
    xml += "<key>com.example.setting.17</key><integer>-17</integer>"
           "<key>com.example.setting.3</key><integer>-3</integer>";
    EXPECT_EQ(parseText(xmlDocument("<dict>" + xml + "</dict>")), Node::makeDictionary(expected));
}

TEST(DuplicateKeys, WritersWriteWhatAReaderWouldSee) {
    // The repeated key is in the tree itself this time, so the rule is tested on values handed to
    // the writers and not read from a file.
    const Node given = Node::makeDictionary(
        {{"k", Node::makeInteger(1)}, {"j", Node::makeInteger(2)}, {"k", Node::makeInteger(3)}});
    const Node expected =
        Node::makeDictionary({{"k", Node::makeInteger(3)}, {"j", Node::makeInteger(2)}});
    EXPECT_EQ(parse(binaryOf(given)), expected);
    EXPECT_EQ(parseText(toXml(given).value()), expected);
}

// Dictionaries above the size whose keys are compared pairwise are folded by
// a sort; the writers keep the same rule there.
TEST(DuplicateKeys, WritersFoldLargeDictionariesTheSameWay) {
    Node::Dictionary given;
    Node::Dictionary expected;
    for (int i = 0; i < 40; ++i) {
        given.emplace_back("key" + std::to_string(i), Node::makeInteger(i));
        // Entry 7 already holds the value of the repeat added after the loop, and the expected
        // tree has no forty-first entry.
        expected.emplace_back("key" + std::to_string(i), Node::makeInteger(i == 7 ? -7 : i));
    }
    given.emplace_back("key7", Node::makeInteger(-7));
    // The second tree has no duplicates at all, so both rounds must produce the same result and a
    // fold that disturbed clean dictionaries would show.
    for (const Node& node : {Node::makeDictionary(given), Node::makeDictionary(expected)}) {
        const Bytes binary = binaryOf(node);
        const std::string xml = toXml(node).value();
        EXPECT_EQ(parse(binary), Node::makeDictionary(expected));
        EXPECT_EQ(parseText(xml), Node::makeDictionary(expected));
        // Written once: the dictionary, forty keys and forty values; one key
        // element.
        EXPECT_EQ(objectCount(binary), 1u + 40 + 40);
        // The first and the last occurrence are the same one, so the key is written once. That it
        // occurs at all follows from the comparison above.
        EXPECT_EQ(xml.find("<key>key7</key>"), xml.rfind("<key>key7</key>"));
    }
}

// ---------------------------------------------------------------------------
// Limits at their boundaries, so that a refusal above is known to come from
// the bound and not from a broken fixture.

TEST(Limits, SharedReferencesCountOncePerUse) {
    const Bytes file = doublingGraph(8); // 2^9 - 1 nodes, 9 levels
    // The 511 nodes stay within what the size of the file allows, so the limit given here is what
    // decides between the two calls.
    EXPECT_TRUE(parse(file, Limits{.maxNodes = 511}).has_value());
    EXPECT_FALSE(parse(file, Limits{.maxNodes = 510}).has_value());
    // The nine levels are eight arrays and the leaf, and a limit equal to the depth still passes.
    EXPECT_TRUE(parse(file, Limits{.maxDepth = 9}).has_value());
    EXPECT_FALSE(parse(file, Limits{.maxDepth = 8}).has_value());
}

// Whatever maxNodes allows, a binary file expands to at most twice its size
// in nodes, plus an allowance of 1024.
TEST(Limits, ExpansionIsBoundedByTheFileSize) {
    // This file has 78 bytes, which allows 2 * 78 + 1024 = 1180 nodes, enough for 1023. The larger
    // graph has 90 bytes and may have 1204 nodes, far fewer than its 8191.
    const Bytes small = doublingGraph(9);  // 1023 nodes
    const Bytes large = doublingGraph(12); // 8191 nodes from a few dozen bytes
    ASSERT_LT(large.size(), 100u);
    EXPECT_TRUE(parse(small).has_value());
    EXPECT_FALSE(parse(large).has_value());
    // The same number of nodes, each written out, is a file large enough.
    BinaryBuilder builder(2, 4);
    // The array and its 8190 elements make 8191 nodes, the count refused above. Its two-byte
    // references alone take 16380 bytes, which raises the allowance beyond 32000.
    builder.add(arrayObject(std::vector<uint64_t>(8190, 1), 2));
    builder.add(boolObject(true));
    EXPECT_TRUE(parse(builder.build(0)).has_value());
}

TEST(Limits, SharedStringsCountTheirBytesPerUse) {
    const Bytes file = sharedString(100, 10); // 1000 bytes once expanded
    // The file itself has to be smaller than both limits below; otherwise the cap on file size
    // could refuse it and the test would say nothing about expanded strings.
    ASSERT_LT(file.size(), 999u);
    EXPECT_TRUE(parse(file, Limits{.maxBytes = 1000}).has_value());
    EXPECT_FALSE(parse(file, Limits{.maxBytes = 999}).has_value());
}

TEST(Limits, ExpandedSharedTreeHasEveryCopy) {
    // Three levels of sharing stand for eight leaves. Comparing with a tree built by hand shows
    // that a shared object is repeated in full at each place that refers to it.
    const std::optional<Node> node = parse(doublingGraph(3));
    ASSERT_TRUE(node.has_value());
    const Node leaf = Node::makeBoolean(true);
    const Node level2 = Node::makeArray({leaf, leaf});
    const Node level1 = Node::makeArray({level2, level2});
    EXPECT_EQ(*node, Node::makeArray({level1, level1}));
}

TEST(Limits, BinaryDepthBoundary) {
    // The arrays and the leaf make 100 levels, so the two limits are the depth itself and one
    // less.
    const Bytes file = nestedArraysBinary(99); // 99 arrays around a leaf
    EXPECT_TRUE(parse(file, Limits{.maxDepth = 100}).has_value());
    EXPECT_FALSE(parse(file, Limits{.maxDepth = 99}).has_value());
}

TEST(Limits, XmlDepthBoundary) {
    const std::string file = nestedArraysXml(99);
    // The same depth as the binary file above passes under the same limit, which shows that the
    // plist element itself is not counted as a level.
    EXPECT_TRUE(parseText(file, Limits{.maxDepth = 100}).has_value());
    EXPECT_FALSE(parseText(file, Limits{.maxDepth = 99}).has_value());
}

TEST(Limits, XmlDepthIgnoresCommentsCdataAndEmptyElements) {
    // Only real elements count: the outer array is level one and its three children level two.
    // Counting tags in the comment or the CDATA text would exceed the limit, and so would a
    // counter that went up for `<array/>` without coming down.
    const std::string file = xmlDocument("<array><!-- <array><array><array> -->"
                                         "<string><![CDATA[<array><array>]]></string>"
                                         "<array/><dict/></array>");
    const std::optional<Node> node = parseText(file, Limits{.maxDepth = 2});
    ASSERT_TRUE(node.has_value());
    // The comment leaves no node behind, so the string comes first.
    ASSERT_EQ(node->array().size(), 3u);
    EXPECT_EQ(node->array()[0].string(), "<array><array>");
}

TEST(Limits, SizeCapIsInclusive) {
    const std::string file = xmlDocument("<true/>");
    EXPECT_TRUE(parseText(file, Limits{.maxBytes = file.size()}).has_value());
    EXPECT_FALSE(parseText(file, Limits{.maxBytes = file.size() - 1}).has_value());
}

TEST(Limits, DefaultsAcceptRealFilesUpToTheCap) {
    // Two MiB of data, and a hundred thousand Booleans, in both encodings.
    const Node blob = Node::makeDictionary({{"blob", Node::makeData(Node::Bytes(2 << 20, 7))}});
    // In binary the flags are one shared Boolean with a hundred thousand references. They still
    // fit the expansion bound, since a reference takes at least one byte and the allowance is two
    // nodes per byte.
    const Node flags = Node::makeArray(Node::Array(100000, Node::makeBoolean(true)));
    for (const Node& node : {blob, flags}) {
        EXPECT_EQ(parse(binaryOf(node)), node);
        EXPECT_EQ(parseText(toXml(node).value()), node);
    }
}

TEST(Limits, DefaultsAcceptTheDocumentedBounds) {
    // The 511 arrays and their leaf make a tree 512 levels deep.
    EXPECT_TRUE(parseText(nestedArraysXml(511)).has_value());
    EXPECT_TRUE(parse(nestedArraysBinary(511)).has_value());
}

// ---------------------------------------------------------------------------
// Input that was slow, large or lossy in the library the codec replaced.
// None of these may hang; a generous time-out only detects that.

TEST(Costly, OneMebibyteOfBrokenReferencesIsRefused) {
    // Two characters repeated 2^19 times make one mebibyte of reference openings without a digit
    // or a semicolon. A reader that searched ahead for the end from each of them would take
    // quadratic time.
    EXPECT_FALSE(parseText(xmlDocument("<string>" + repeat("&#", 1 << 19) + "</string>")));
}

TEST(Costly, ManyEntitiesDecode) {
    const std::optional<Node> node =
        parseText(xmlDocument("<string>" + repeat("&amp;", 200000) + "</string>"));
    ASSERT_TRUE(node.has_value());
    EXPECT_EQ(*node, Node::makeString(std::string(200000, '&')));
}

TEST(Costly, AHundredThousandBooleans) {
    const std::optional<Node> node =
        parseText(xmlDocument("<array>" + repeat("<true/>", 100000) + "</array>"));
    ASSERT_TRUE(node.has_value());
    // Checked before back(), which must not be called on an empty array.
    ASSERT_EQ(node->array().size(), 100000u);
    EXPECT_EQ(node->array().back(), Node::makeBoolean(true));
}

// ---------------------------------------------------------------------------
// The binary writer's sharing: equal scalars and keys are one object each,
// values that only look alike are not, and every reference finds its own.

TEST(BinarySharing, EqualScalarsAndKeysAreWrittenOnce) {
    const Node record = Node::makeDictionary({{"name", Node::makeString("same")},
                                              {"on", Node::makeBoolean(true)},
                                              {"off", Node::makeBoolean(false)},
                                              {"count", Node::makeInteger(7)}});
    // The array holds a thousand equal copies of the record, so what repeats between them is known
    // exactly and the object count can be worked out by hand.
    const Node tree = Node::makeArray(Node::Array(1000, record));
    const Bytes file = binaryOf(tree);
    // The array, 1000 dictionaries, four keys and four values.
    EXPECT_EQ(objectCount(file), 1u + 1000 + 4 + 4);
    EXPECT_EQ(parse(file), tree);
}

TEST(BinarySharing, ValuesThatOnlyLookAlikeStayApart) {
    // The neighbours would be the same under a careless comparison: equal numbers of different
    // kinds, the two zeros, and empty text beside empty data. The last pair goes further, since 00
    // E9 is also how the accented letter is stored as a UTF-16 unit.
    const Node tree = Node::makeArray(
        {Node::makeBoolean(true), Node::makeInteger(1), Node::makeUnsigned(1), Node::makeReal(1.0),
         Node::makeDate(1.0), Node::makeString("1"), Node::makeData({'1'}),
         Node::makeBoolean(false), Node::makeInteger(0), Node::makeReal(-0.0), Node::makeReal(0.0),
         Node::makeString(""), Node::makeData({}), Node::makeString("\xc3\xa9"),
         Node::makeData({0x00, 0xe9})});
    const Bytes file = binaryOf(tree);
    // makeUnsigned(1) is the signed 1: one number, one representation.
    EXPECT_EQ(objectCount(file), 1u + tree.array().size() - 1);
    // The count alone would miss two values that had swapped objects, so the tree is read back as
    // well.
    EXPECT_EQ(parse(file), tree);
}

// Many distinct values grow the writer's index several times; dictionaries
// that give their keys in other orders, or other keys at one position,
// keep each key with its own value.
TEST(BinarySharing, EveryReferenceFindsItsOwnObject) {
    Node::Array items;
    for (int i = 0; i < 5000; ++i) {
        const std::string n = std::to_string(i);
        // Even items give a string to "a" and an integer to "b", odd items the reverse in the
        // order b, a. The third key cycles through seven names, so a writer that remembered keys
        // by position would attach values to the wrong ones.
        items.push_back(Node::makeDictionary({{i % 2 == 0 ? "a" : "b", Node::makeString("v" + n)},
                                              {i % 2 == 0 ? "b" : "a", Node::makeInteger(i)},
                                              {"k" + std::to_string(i % 7), Node::makeReal(i)}}));
    }
    const Node tree = Node::makeArray(std::move(items));
    EXPECT_EQ(parse(binaryOf(tree)), tree);
}

// Lone surrogates in UTF-16 strings are kept, as generalised UTF-8, and
// written back as the same code units; pairs become one character.
struct Utf16Case {
    std::string name;
    // The code units as the file stores them, which may be ill-formed UTF-16.
    std::u16string units;
    // The same text as the reader should return it, with a surrogate that has no partner spelled
    // as a three-byte sequence.
    std::string wtf8;
};

class Utf16Strings : public ::testing::TestWithParam<Utf16Case> {};

TEST_P(Utf16Strings, ReadAndWriteTheSameUnits) {
    BinaryBuilder builder(1, 1);
    // A file with a single string and one-byte sizes, the layout that the comparison at the end
    // depends on.
    builder.add(testing::utf16Object(GetParam().units));
    const Bytes file = builder.build(0);
    const std::optional<Node> node = parse(file);
    ASSERT_TRUE(node.has_value());
    EXPECT_EQ(*node, Node::makeString(GetParam().wtf8));
    // Our writer lays a single string out exactly as the builder does.
    EXPECT_EQ(toBinary(*node).value(), file);
}

// D83C and DF19 in this order combine to 0x10000 + (0x3C << 10) + 0x319 = U+1F319; in the other
// order they stay two lone surrogates. With two high units, the first is alone and the second
// takes the low one. Literals are split where a following letter b would be read as part of the
// hexadecimal escape.
INSTANTIATE_TEST_SUITE_P(
    Units, Utf16Strings,
    ::testing::Values(Utf16Case{"LoneHighBetweenLetters",
                                u"a\xD800"
                                u"b",
                                "a\xed\xa0\x80"
                                "b"},
                      Utf16Case{"LoneLow", u"\xDC00", "\xed\xb0\x80"},
                      Utf16Case{"HighAtTheEnd", u"xy\xDBFF", "xy\xed\xaf\xbf"},
                      Utf16Case{"Pair", u"\xD83C\xDF19", "\xf0\x9f\x8c\x99"},
                      Utf16Case{"LowBeforeHigh", u"\xDF19\xD83C", "\xed\xbc\x99\xed\xa0\xbc"},
                      Utf16Case{"TwoHighs", u"\xD83C\xD83C\xDF19", "\xed\xa0\xbc\xf0\x9f\x8c\x99"},
                      Utf16Case{"Nul", std::u16string(u"a\0\x00e9", 3),
                                std::string("a\0\xc3\xa9", 4)}),
    [](const auto& testInfo) { return testInfo.param.name; });

// Strings are checked an eight-byte word at a time up to their first byte
// above 0x7f; a byte that is not ASCII must be found in every position of a
// word and of the tail after the last whole word, in both encodings.
TEST(Utf8Strings, NonAsciiBytesAreJudgedInEveryPosition) {
    constexpr size_t kLength = 21; // two whole words and a tail of five
    for (size_t at = 0; at < kLength; ++at) {
        SCOPED_TRACE("byte " + std::to_string(at));
        std::string broken(kLength, 'a');
        // FF occurs in no UTF-8 sequence, so this string is wrong wherever the byte stands.
        broken[at] = '\xff';
        std::string accented = broken;
        // Replaces the bad byte with a two-byte character, so the string grows to 22 bytes and its
        // first non-ASCII byte stays at the same position.
        accented.replace(at, 1, "\xc3\xa9");
        for (const std::string* text : {&broken, &accented}) {
            BinaryBuilder builder(1, 1);
            // Puts bytes above 7F into the ASCII string form on purpose; the reader takes them
            // there as long as they are valid UTF-8.
            builder.add(asciiObject(*text));
            const std::optional<Node> binary = parse(builder.build(0));
            const std::optional<Node> xml =
                parseText(xmlDocument("<string>" + *text + "</string>"));
            // Compares addresses and not contents, since the pointer says which of the two strings
            // this round uses.
            if (text == &broken) {
                EXPECT_FALSE(binary.has_value());
                EXPECT_FALSE(xml.has_value());
                continue;
            }
            ASSERT_TRUE(binary.has_value());
            ASSERT_TRUE(xml.has_value());
            EXPECT_EQ(binary->string(), accented);
            EXPECT_EQ(xml->string(), accented);
        }
    }
}

// ---------------------------------------------------------------------------
// A million levels: nothing in the codec recurses, so reading, copying,
// comparing, writing and destroying such a tree all work once the limits
// allow it, also in the sanitizer build with its larger frames.

constexpr size_t kMillion = 1000000;

// The chain has one level more than its million arrays, for the integer inside. Depth and nodes
// are set well above that, so none of the deep tests runs into a bound by accident.
Limits deepLimits() {
    // The XML of a million levels takes about 80 MB, indentation included.
    return Limits{.maxBytes = 128 << 20, .maxDepth = 2 * kMillion, .maxNodes = 4 * kMillion};
}

// Builds from the outside inwards with a pointer instead of nested calls, so the construction does
// not recurse. A request for zero levels still gives one array around the integer.
Node deepChain(size_t levels) {
    Node root = Node::makeArray();
    Node* inner = &root;
    for (size_t i = 1; i < levels; ++i) {
        // An array receives one element and is never appended to again, so the vector holding the
        // current inner node does not reallocate and the pointer taken next stays valid.
        inner->array().push_back(Node::makeArray());
        inner = &inner->array().back();
    }
    inner->array().push_back(Node::makeInteger(1));
    return root;
}

TEST(Deep, TreeOfAMillionLevelsCopiesComparesWritesAndDies) {
    const Node tree = deepChain(kMillion);
    // The copy is changeable so that the assignment below can replace it, which destroys a million
    // levels at a known point while the original has to stay whole.
    Node copy = tree;
    EXPECT_EQ(copy, tree);
    copy = Node::makeBoolean(false);
    // Follows the destruction of the copy, and compares trees of different kinds.
    EXPECT_FALSE(copy == tree);
    // The writers take limits too, so the wide ones have to be passed for writing as well as for
    // reading.
    const std::optional<Bytes> binary = toBinary(tree, deepLimits());
    ASSERT_TRUE(binary.has_value());
    EXPECT_EQ(parse(*binary, deepLimits()), tree);
    const std::optional<std::string> xml = toXml(tree, deepLimits());
    ASSERT_TRUE(xml.has_value());
    EXPECT_EQ(parseText(*xml, deepLimits()), tree);
}

TEST(Deep, MillionLevelFilesAreRefusedByDefault) {
    // All four entry points are tried, because the writers have to refuse such trees under the
    // default limits just as the readers do.
    EXPECT_FALSE(parseText(nestedArraysXml(kMillion)).has_value());
    EXPECT_FALSE(parse(nestedArraysBinary(kMillion)).has_value());
    EXPECT_FALSE(toXml(deepChain(kMillion)).has_value());
    EXPECT_FALSE(toBinary(deepChain(kMillion)).has_value());
}

TEST(Deep, MillionLevelFilesReadWhenAllowed) {
    EXPECT_EQ(parseText(nestedArraysXml(kMillion), deepLimits()), deepChain(kMillion));
    const std::optional<Node> binary = parse(nestedArraysBinary(kMillion), deepLimits());
    ASSERT_TRUE(binary.has_value());
    // Checks the kind only, because the binary fixture ends in `true` while deepChain ends in the
    // integer 1, so the two trees are not equal.
    EXPECT_EQ(binary->kind(), Kind::Array);
}

// ---------------------------------------------------------------------------
// Truncation: no proper prefix of a valid file may parse.

class Truncated : public ::testing::TestWithParam<Format> {};

TEST_P(Truncated, EveryPrefixIsRefused) {
    Bytes file;
    if (GetParam() == Format::Binary) {
        file = binaryOf(richTree());
    } else {
        const std::string xml = toXml(richTree()).value();
        // Whatever follows the closing tag is insignificant whitespace.
        const size_t end = xml.rfind("</plist>") + std::string_view("</plist>").size();
        // The view refers to `xml`, which is still alive here, and bytesOf copies out of it.
        file = bytesOf(std::string_view(xml).substr(0, end));
    }
    // Shows that the whole file is valid, so the refusals in the loop come from the missing end.
    ASSERT_TRUE(parse(file).has_value());
    for (size_t length = 0; length < file.size(); ++length) {
        // The loop starts with the empty prefix and stops one byte short of the file. In the
        // binary case a shorter prefix moves the place where the trailer is looked for, so other
        // bytes are read as its fields.
        EXPECT_FALSE(parse(std::span(file).first(length)).has_value()) << "prefix " << length;
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, Truncated, ::testing::Values(Format::Xml, Format::Binary),
                         [](const auto& testInfo) { return formatName(testInfo.param); });

// ---------------------------------------------------------------------------
// Writing XML

TEST(ToXml, RefusesTreesDeeperThanTheLimit) {
    // Ten rounds wrap the integer in ten arrays, which makes eleven levels and puts the two limits
    // on either side of the bound.
    Node node = Node::makeInteger(1);
    for (int i = 0; i < 10; ++i) {
        node = Node::makeArray({node});
    }
    EXPECT_TRUE(toXml(node, Limits{.maxDepth = 11}).has_value());
    EXPECT_FALSE(toXml(node, Limits{.maxDepth = 10}).has_value());
}

struct UnwritableCase {
    std::string name;
    Node node;
};

class Unwritable : public ::testing::TestWithParam<UnwritableCase> {};

TEST_P(Unwritable, IsRefused) {
    // The default limits apply, and the trees in the table are shallow, so a refusal has to come
    // from a value that XML cannot carry.
    EXPECT_FALSE(toXml(GetParam().node).has_value());
}

TEST(ToBinary, RefusesOnlyStringsThatAreNotGeneralisedUtf8) {
    EXPECT_FALSE(toBinary(Node::makeString("\xff")).has_value());
    // C0 AF is a two-byte spelling of '/', and it stands in a key here, so keys are checked as
    // well as string values.
    EXPECT_FALSE(toBinary(Node::makeDictionary({{"\xc0\xaf", Node::makeBoolean(true)}})));
    // A surrogate pair must be one four-byte sequence, not two of three.
    EXPECT_FALSE(toBinary(Node::makeString("\xed\xa0\xbd\xed\xb8\x80")).has_value());
    // The same kind of units in the other order do not form a pair, so the writer has to look at
    // the order and not merely at two surrogates side by side.
    EXPECT_TRUE(toBinary(Node::makeString("\xed\xb8\x80\xed\xa0\xbd")).has_value())
        << "a low then a high surrogate are two lone ones";
}

// The date cases lie one second outside the range: 252423993600 follows the last second of the
// year 9999, and year 0 begins 730851 days before 2001, at -63145526400. DeepInside shows that one
// bad string within a container refuses the whole tree.
INSTANTIATE_TEST_SUITE_P(
    Trees, Unwritable,
    ::testing::Values(
        UnwritableCase{"InvalidUtf8", Node::makeString("\xff")},
        UnwritableCase{"Surrogate", Node::makeString("\xed\xa0\x80")},
        UnwritableCase{"ControlCharacter", Node::makeString("a\x01z")},
        UnwritableCase{"EmbeddedNul", Node::makeString(std::string("a\0z", 3))},
        UnwritableCase{"InvalidKey", Node::makeDictionary({{"\xc0\xaf", Node::makeBoolean(true)}})},
        UnwritableCase{"LoneSurrogateKey",
                       Node::makeDictionary({{"\xed\xb0\x80", Node::makeBoolean(true)}})},
        UnwritableCase{"NonCharacter", Node::makeString("\xef\xbf\xbe")},
        UnwritableCase{"DateAfter9999", Node::makeDate(252423993600.0)},
        UnwritableCase{"DateBeforeYear0", Node::makeDate(-63145526401.0)},
        UnwritableCase{"DateInfinite", Node::makeDate(std::numeric_limits<double>::infinity())},
        UnwritableCase{"DateNaN", Node::makeDate(std::numeric_limits<double>::quiet_NaN())},
        UnwritableCase{"DeepInside",
                       Node::makeArray({Node::makeBoolean(true), Node::makeString("\x80")})}),
    [](const auto& testInfo) { return testInfo.param.name; });

// ---------------------------------------------------------------------------
// Files

class Files : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "plist_test.XXXXXX");
        // mkdtemp overwrites the X characters in place with the name it chose, so it needs a
        // changeable buffer, and the string holds the real path only after the call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        // Gives the owner full access first, so that the directory can be emptied even if a test
        // has taken permissions away.
        std::filesystem::permissions(dir_, std::filesystem::perms::owner_all);
        std::filesystem::remove_all(dir_);
    }

    // Names a file inside the test's own directory, so whatever a test writes there goes away with
    // TearDown.
    std::string path(std::string_view name) const { return (dir_ / name).string(); }

    // Set by SetUp, which runs before each test of this fixture, so tests do not see one another's
    // files.
    std::filesystem::path dir_;
};

// Writing files is the atomic writer's, tested with it (tests/foundation).
TEST_F(Files, ReadsBackWhatToXmlWrote) {
    const std::string file = path("settings.plist");
    const std::optional<std::string> xml = toXml(richTree());
    ASSERT_TRUE(xml.has_value());
    // The stream is a temporary, destroyed at the end of the statement, which flushes and closes
    // the file before the next line reads it.
    std::ofstream(file, std::ios::binary) << *xml;
    EXPECT_EQ(readFile(file), richTree());
}

TEST_F(Files, ReadRefusesWhatIsNotASmallRegularFile) {
    EXPECT_FALSE(readFile(path("absent.plist")).has_value());
    // A directory exists and can be named like a file, so it has to be refused for its type.
    EXPECT_FALSE(readFile(dir_.string()).has_value());

    const std::string empty = path("empty.plist");
    // Opening the stream is enough to create the file, which stays at zero bytes.
    std::ofstream(empty).close();
    EXPECT_FALSE(readFile(empty).has_value());

    // A sparse file far over the cap: refused from its size alone.
    const std::string huge = path("huge.plist");
    { std::ofstream(huge) << xmlDocument("<true/>"); }
    // Stretches a valid document to 4 GiB without writing that much, where the file system
    // supports sparse files.
    std::filesystem::resize_file(huge, uintmax_t{1} << 32);
    EXPECT_FALSE(readFile(huge).has_value());

    const std::string small = path("small.plist");
    std::ofstream(small) << xmlDocument("<true/>");
    EXPECT_TRUE(readFile(small).has_value());
    // The same file was just accepted under the default limits, so the eight-byte cap is what
    // refuses it here.
    EXPECT_FALSE(readFile(small, Limits{.maxBytes = 8}).has_value());
}

// Small files are read into the heap and large ones into pages of their
// own; a file of any size around that boundary, or its end cut off, reads
// as its bytes parse.
class FileSizes : public Files, public ::testing::WithParamInterface<size_t> {};

TEST_P(FileSizes, ReadAsTheirBytesParse) {
    const size_t size = GetParam();
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist><string>";
    const std::string tail = "</string></plist>\n";
    // Keeps the subtraction on the next line from wrapping, as both sides are unsigned.
    ASSERT_GT(size, head.size() + tail.size());
    std::string xml = head + std::string(size - head.size() - tail.size(), 'e') + tail;
    // Two letters give way to one two-byte character, so the size stays as asked. The character
    // sits at the very end of the text, where a reader that lost or repeated the last bytes would
    // spoil it.
    xml.replace(xml.size() - tail.size() - 2, 2, "\xc3\xa9");
    ASSERT_EQ(xml.size(), size);
    const std::string file = path("sized.plist");
    std::ofstream(file, std::ios::binary) << xml;
    const std::optional<Node> read = readFile(file);
    ASSERT_TRUE(read.has_value());
    // Counts bytes and not characters, so it equals the file size less the markup.
    EXPECT_EQ(read->string().size(), size - head.size() - tail.size());
    EXPECT_TRUE(read->string().ends_with("e\xc3\xa9"));
    // Cut short inside its closing tag, the same file is refused.
    std::filesystem::resize_file(file, size - 2);
    EXPECT_FALSE(readFile(file).has_value());
}

// The middle sizes surround 65536 by up to two bytes, so that a mistake of one at the boundary
// shows, and the two outer sizes lie clearly on either side of it.
INSTANTIATE_TEST_SUITE_P(AroundTheHeapLimit, FileSizes,
                         ::testing::Values(size_t{200}, size_t{65534}, size_t{65535}, size_t{65536},
                                           size_t{65537}, size_t{200000}),
                         [](const auto& testInfo) { return std::to_string(testInfo.param); });

} // namespace
} // namespace nyx::plist
