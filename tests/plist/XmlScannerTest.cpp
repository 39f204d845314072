// The XML reader's two ways of reading held against each other: whatever the
// plain-document scanner reads, expat must read as the same tree, and what
// the scanner declines must still read as expat reads it. expat is the
// oracle throughout; the scanner may only be faster, never different.
#include "XmlScanner.h"

#include "../support/CaseNames.h"
#include "Codec.h"
#include "PropertyList.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nyx::plist {
namespace {

using testsupport::caseName;
using testsupport::PrintTo; // cases print as their names

// The span borrows the characters and copies nothing, so the text has to outlive whatever reads
// the span. The length comes from the view, which lets a NUL inside the text reach the reader as
// an ordinary byte.
std::span<const uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// Runs the scanner alone. An empty result can mean either that the document is malformed or that
// the scanner leaves it to expat, so a test has to ask one of the other two helpers to tell these
// apart.
std::optional<Node> plain(std::string_view text) {
    return detail::parsePlainXml(bytesOf(text), {});
}

// Reads without the scanner taking part, which gives the other two helpers something independent
// to be compared with.
std::optional<Node> expat(std::string_view text) {
    return detail::parseXmlWithExpat(bytesOf(text), {});
}

// Takes the route in which a document the scanner declines falls through to expat, so this is
// where the fallback itself is tested.
std::optional<Node> full(std::string_view text) {
    return detail::parseXml(bytesOf(text), {});
}

// Ends just after the opening plist tag, so whatever is appended has to close the root. The
// UnclosedRoot case uses the head by itself precisely because nothing closes it.
constexpr std::string_view kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                   "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                   "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                                   "<plist version=\"1.0\">\n";

// The body goes in exactly as given, with no escaping, which lets the tables below pass broken
// markup and raw bytes. The line feed before the closing tag is white space between elements and
// adds nothing to the tree.
std::string document(std::string_view body) {
    return std::string(kHead) + std::string(body) + "\n</plist>\n";
}

// Builds the entries by moving, since a braced initializer list would copy the key and the value.
Node dictionaryOf(std::string key, Node value) {
    Node::Dictionary entries;
    entries.emplace_back(std::move(key), std::move(value));
    return Node::makeDictionary(std::move(entries));
}

TEST(ElementNames, OnlyThePropertyListElementsAreKnown) {
    const std::pair<const char*, detail::Element> known[] = {
        {"plist", detail::Element::Plist},   {"array", detail::Element::Array},
        {"dict", detail::Element::Dict},     {"key", detail::Element::Key},
        {"string", detail::Element::String}, {"integer", detail::Element::Integer},
        {"real", detail::Element::Real},     {"date", detail::Element::Date},
        {"data", detail::Element::Data},     {"true", detail::Element::True},
        {"false", detail::Element::False}};
    for (const auto& [name, element] : known) {
        EXPECT_EQ(detail::elementNamed(name), element) << name;
    }
    // Near misses of the known names: prefixes, one letter too many, another case, a wrong last
    // letter. The entry "dbta" has the length, the first and the last letter of "data", so a match
    // that looked at less than the whole name would be caught.
    for (const char* name : {"", "d", "da", "dat", "dati", "datas", "dicts", "dic", "plis",
                             "plistx", "Plist", "truE", "keys", "k", "ke", "xml", "dbta"}) {
        EXPECT_EQ(detail::elementNamed(name), std::nullopt) << name;
    }
}

// ---------------------------------------------------------------------------
// Documents the scanner reads itself: what writers write, and the XML they
// use. Each must read as the expected tree both ways.

struct PlainCase {
    const char* name;
    std::string text;
    Node expected;
};

std::vector<PlainCase> plainCases() {
    // The tree that the EveryKind document spells out, entry by entry in the same order. In the
    // document the blob is the base64 text QUJD, whose four six-bit groups 16, 20, 9 and 3 join
    // into the bytes A, B and C, and the list holds an empty-element string and dictionary.
    Node::Dictionary rich;
    rich.emplace_back("enabled", Node::makeBoolean(true));
    rich.emplace_back("theme", Node::makeString("midnight"));
    rich.emplace_back("count", Node::makeInteger(-42));
    rich.emplace_back("scale", Node::makeReal(1.5));
    rich.emplace_back("blob", Node::makeData({'A', 'B', 'C'}));
    rich.emplace_back("off", Node::makeBoolean(false));
    rich.emplace_back("list", Node::makeArray({Node::makeString(""), Node::makeDictionary()}));
    // TwoAndFourByteEdges walks the ends of the valid UTF-8 ranges: U+0080 and U+07FF, U+0800,
    // U+D7FF and U+E000 on either side of the surrogates, U+FFFD, then U+10000 and U+10FFFF. In
    // CharacterReferences the carriage return is written as a reference and must survive as one,
    // because XML turns only raw carriage returns into line feeds.
    return {
        {"EveryKind",
         document("<dict>\n\t<key>enabled</key>\n\t<true/>\n\t<key>theme</key>\n"
                  "\t<string>midnight</string>\n\t<key>count</key>\n\t<integer>-42</integer>\n"
                  "\t<key>scale</key>\n\t<real>1.5</real>\n\t<key>blob</key>\n"
                  "\t<data>\n\tQUJD\n\t</data>\n\t<key>off</key>\n\t<false></false>\n"
                  "\t<key>list</key>\n\t<array>\n\t\t<string/>\n\t\t<dict/>\n\t</array>\n"
                  "</dict>"),
         Node::makeDictionary(rich)},
        {"PredefinedEntities", document("<string>&amp;&lt;&gt;&quot;&apos;a&amp;b</string>"),
         Node::makeString("&<>\"'a&b")},
        {"CharacterReferences",
         document("<string>&#65;&#x42;&#x1F319;&#233;&#13;&#9;&#xFFFD;&#x10FFFF;</string>"),
         Node::makeString("AB\xF0\x9F\x8C\x99\xC3\xA9\r\t\xEF\xBF\xBD\xF4\x8F\xBF\xBF")},
        {"NonAsciiKeysAndValues",
         document("<dict><key>thème</key><string>Nuit étoilée 🌙 夜</string></dict>"),
         dictionaryOf("thème", Node::makeString("Nuit étoilée 🌙 夜"))},
        {"TwoAndFourByteEdges",
         document("<string>\xC2\x80\xDF\xBF\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBD"
                  "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF</string>"),
         Node::makeString("\xC2\x80\xDF\xBF\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBD"
                          "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF")},
        {"NoDeclarationNorDoctype", "<plist><true/></plist>", Node::makeBoolean(true)},
        {"DeclarationWithoutEncoding", "<?xml version=\"1.0\"?><plist><integer>7</integer></plist>",
         Node::makeInteger(7)},
        {"SpaceInTagsAndAround",
         "  \n<plist version=\"1.0\" >\n<dict >\n<key >k</key >\n<true />\n</dict\t>\n</plist "
         ">\n\n",
         dictionaryOf("k", Node::makeBoolean(true))},
        {"TextInPieces", document("<string>a&amp;</string>"), Node::makeString("a&")},
        {"WhiteSpaceKeptInStrings", document("<string> \t\n x \n</string>"),
         Node::makeString(" \t\n x \n")},
    };
}

// The instantiation below runs under the prefixed name Table/PlainDocument, which is why the
// ordinary TEST further down can use the same suite name without mixing two fixtures in one suite.
class PlainDocument : public ::testing::TestWithParam<PlainCase> {};

TEST_P(PlainDocument, IsReadByTheScannerAsExpatReadsIt) {
    const PlainCase& c = GetParam();
    const std::optional<Node> scanned = plain(c.text);
    // Stops here on an empty result, since the next line dereferences it.
    ASSERT_TRUE(scanned.has_value()) << "the scanner declined it";
    // Both readers are compared with the written-out tree and not just with each other, so a
    // mistake they shared would still fail.
    EXPECT_EQ(*scanned, c.expected);
    const std::optional<Node> oracle = expat(c.text);
    ASSERT_TRUE(oracle.has_value());
    EXPECT_EQ(*oracle, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, PlainDocument, ::testing::ValuesIn(plainCases()),
                         caseName<PlainCase>);

TEST(PlainDocument, WhatTheWriterWritesIsScanned) {
    Node::Dictionary entries;
    for (int i = 0; i < 200; ++i) {
        // Odd entries carry what the writer has to escape. The scanner declines a raw '>' or
        // carriage return in text, so this test passes only while the writer emits both as
        // references.
        entries.emplace_back("key" + std::to_string(i),
                             i % 2 ? Node::makeString("a <b> & \"c\"\r é") : Node::makeReal(0.1));
    }
    const Node tree = Node::makeDictionary(std::move(entries));
    const std::string xml = toXml(tree).value();
    const std::optional<Node> scanned = plain(xml);
    ASSERT_TRUE(scanned.has_value());
    EXPECT_EQ(*scanned, tree);
}

// ---------------------------------------------------------------------------
// Documents the scanner leaves to expat: valid XML it does not read itself,
// which must still read as before.

struct DeclinedCase {
    const char* name;
    std::string text;
    Node expected;
};

std::vector<DeclinedCase> declinedCases() {
    // Expected values are the trees after XML's own rules have been applied. For example,
    // "a\r\nb\rc" becomes "a\nb\nc", the single Latin-1 byte E9 becomes the UTF-8 pair C3 A9, and
    // the nine hexadecimal digits 000000041 still name U+0041, the letter A.
    return {
        {"Comment", document("<!-- a --><string>x</string>"), Node::makeString("x")},
        {"CdataSection", document("<string><![CDATA[a<b&c]]></string>"), Node::makeString("a<b&c")},
        {"CarriageReturnsBecomeLineFeeds", document("<string>a\r\nb\rc</string>"),
         Node::makeString("a\nb\nc")},
        {"GreaterThanInText", document("<string>a>b</string>"), Node::makeString("a>b")},
        {"OtherAttributes", "<plist version=\"1.0\" extra='x'><true/></plist>",
         Node::makeBoolean(true)},
        {"AttributeOnAValue", "<plist><string id=\"1\">x</string></plist>", Node::makeString("x")},
        {"SingleQuotedDeclaration", "<?xml version='1.0' encoding='UTF-8'?><plist><true/></plist>",
         Node::makeBoolean(true)},
        {"OtherDoctype", "<!DOCTYPE plist SYSTEM \"plist.dtd\"><plist><true/></plist>",
         Node::makeBoolean(true)},
        {"Latin1Declared",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><plist><string>\xE9</string></plist>",
         Node::makeString("\xC3\xA9")},
        {"ByteOrderMark", "\xEF\xBB\xBF<plist><true/></plist>", Node::makeBoolean(true)},
        {"ProcessingInstructionAfterRoot", "<plist><true/></plist><?done?>",
         Node::makeBoolean(true)},
        {"ReferenceWithLeadingZeros", document("<string>&#x000000041;</string>"),
         Node::makeString("A")},
        {"DeleteCharacter", document("<string>\x7F</string>"), Node::makeString("\x7F")},
    };
}

class DeclinedDocument : public ::testing::TestWithParam<DeclinedCase> {};

TEST_P(DeclinedDocument, IsLeftToExpatAndReadAsBefore) {
    const DeclinedCase& c = GetParam();
    // Pins down which path the document takes. A scanner extended to read one of these forms fails
    // here, and the case then belongs in plainCases, where its tree is checked both ways.
    EXPECT_FALSE(plain(c.text).has_value()) << "the scanner read it itself";
    // Uses the combined route and not expat alone, so the test also shows that declining hands the
    // document on.
    const std::optional<Node> read = full(c.text);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, DeclinedDocument, ::testing::ValuesIn(declinedCases()),
                         caseName<DeclinedCase>);

// ---------------------------------------------------------------------------
// Documents both refuse: the scanner must never read what expat refuses.

struct RefusedCase {
    const char* name;
    std::string text;
};

std::vector<RefusedCase> refusedCases() {
    // The byte cases sit just outside valid UTF-8. C0 AF and E0 80 AF are longer spellings of '/',
    // which is 2F; ED A0 80 would be the surrogate U+D800; F4 90 80 80 would be U+110000, one past
    // the last code point. The reference cases name the same forbidden characters by number.
    return {
        {"MismatchedEndTag", document("<string>x</key>")},
        {"EndTagOfAnotherElement", document("<array></dict>")},
        {"UnclosedRoot", std::string(kHead) + "<true/>"},
        {"TextAfterRoot", "<plist><true/></plist>x"},
        {"SecondRoot", "<plist><true/></plist><plist><true/></plist>"},
        {"TextBeforeRoot", "x<plist><true/></plist>"},
        {"NulInText", std::string(document("<string>a")) + '\0' + "b</string>"},
        {"ControlCharacter", document("<string>\x01</string>")},
        {"LoneContinuationByte", document("<string>\x80</string>")},
        {"OverlongSlash", document("<string>\xC0\xAF</string>")},
        {"OverlongThreeBytes", document("<string>\xE0\x80\xAF</string>")},
        {"EncodedSurrogate", document("<string>\xED\xA0\x80</string>")},
        {"NotACharacterFFFE", document("<string>\xEF\xBF\xBE</string>")},
        {"NotACharacterFFFF", document("<string>\xEF\xBF\xBF</string>")},
        {"AboveUnicode", document("<string>\xF4\x90\x80\x80</string>")},
        {"TruncatedSequence", document("<string>\xE2\x82</string>")},
        {"ReferenceToNul", document("<string>&#0;</string>")},
        {"ReferenceToSurrogate", document("<string>&#xD800;</string>")},
        {"ReferenceToFFFE", document("<string>&#xFFFE;</string>")},
        {"ReferenceAboveUnicode", document("<string>&#x110000;</string>")},
        {"ReferenceToControl", document("<string>&#1;</string>")},
        {"UpperCaseHexMarker", document("<string>&#X41;</string>")},
        {"UnterminatedReference", document("<string>&amp</string>")},
        {"EmptyReference", document("<string>&;</string>")},
        {"LessThanInText", document("<string>a<b</string>")},
        {"UnknownElement", document("<strin>x</strin>")},
        {"RootIsNotPlist", "<dict></dict>"},
        {"EmptyPlist", "<plist></plist>"},
        {"TwoValues", document("<true/><false/>")},
        {"KeyOutsideDictionary", document("<array><key>k</key></array>")},
        {"ValueWithoutKey", document("<dict><true/></dict>")},
        {"TextInContainer", document("<array>x</array>")},
        {"TextInTrue", document("<true>x</true>")},
        {"MalformedInteger", document("<integer>1x</integer>")},
        {"MalformedData", document("<data>Q</data>")},
        {"DeclarationNotFirst", " <?xml version=\"1.0\"?><plist><true/></plist>"},
        {"SpaceBeforeName", "<plist>< true/></plist>"},
        {"SlashWithoutGreaterThan", "<plist><true/ ></plist>"},
    };
}

class RefusedDocument : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedDocument, IsRefusedBothWays) {
    const RefusedCase& c = GetParam();
    EXPECT_FALSE(plain(c.text).has_value());
    // This line is what shows the document to be malformed, since the scanner's empty result above
    // would be the same for valid XML it merely declines.
    EXPECT_FALSE(expat(c.text).has_value());
    EXPECT_FALSE(full(c.text).has_value());
}

INSTANTIATE_TEST_SUITE_P(Table, RefusedDocument, ::testing::ValuesIn(refusedCases()),
                         caseName<RefusedCase>);

// ---------------------------------------------------------------------------
// Near misses: every document one edit away from a plain one reads the same
// through parseXml as through expat alone. Deleting, doubling or replacing
// any one byte (with bytes that matter to XML and to UTF-8) reaches most of
// the scanner's decisions.

TEST(NearMiss, EverySingleEditReadsAsExpatReadsIt) {
    // Packs an entity, a character reference, a raw two-byte character, an integer, base64 data
    // and a nested array into one short document, so that single edits land inside many different
    // constructs.
    const std::string seed = document(
        "<dict><key>a&amp;b</key><string>é&#x1F319;</string><key>n</key><integer>5</integer>"
        "<key>d</key><data>QUJD</data><key>l</key><array><true/><real>1</real></array></dict>");
    // A seed the scanner declined would leave its path almost untested, however many edits
    // followed.
    ASSERT_TRUE(plain(seed).has_value());
    // Markup characters, a NUL and a carriage return, then bytes that matter to UTF-8: the lowest
    // and highest continuation bytes 80 and BF, several lead bytes with range rules of their own,
    // and FF, which occurs in no valid sequence.
    const char kBytes[] = {'<',    '>',    '/',    '&',    ';',    '#',    'x',    ' ',    '\r',
                           '\0',   '!',    '?',    ']',    'a',    '"',    '=',    '\x7f', '\x80',
                           '\xbf', '\xc3', '\xe0', '\xed', '\xef', '\xf0', '\xf4', '\xff'};
    std::vector<std::string> edits;
    for (size_t at = 0; at < seed.size(); ++at) {
        edits.push_back(std::string(seed).erase(at, 1));
        edits.push_back(std::string(seed).insert(at, 1, seed[at]));
        // There are 26 replacement bytes, so a position yields 28 edits with the deletion and the
        // doubling. Where the replacement equals the byte already there, the result is the seed
        // again, which does no harm.
        for (const char c : kBytes) {
            std::string replaced = seed;
            replaced[at] = c;
            edits.push_back(std::move(replaced));
        }
    }
    size_t scanned = 0;
    for (const std::string& edit : edits) {
        const std::optional<Node> oracle = expat(edit);
        const std::optional<Node> read = full(edit);
        // Agreement on acceptance comes first, so the comparison of trees below can dereference
        // both results once one of them is known to exist.
        ASSERT_EQ(read.has_value(), oracle.has_value()) << testing::PrintToString(edit);
        if (read) {
            ASSERT_EQ(*read, *oracle) << testing::PrintToString(edit);
        }
        // Asks the scanner directly as well, which catches it reading something expat refuses and
        // counts how many edits took its path.
        if (const std::optional<Node> fast = plain(edit)) {
            ASSERT_TRUE(oracle.has_value()) << testing::PrintToString(edit);
            ASSERT_EQ(*fast, *oracle) << testing::PrintToString(edit);
            ++scanned;
        }
    }
    // Edits of text and white space that leave a plain document (265 of
    // them) take the scanner's own path, so both paths are compared here.
    EXPECT_GT(scanned, 200u);
}

} // namespace
} // namespace nyx::plist
