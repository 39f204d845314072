// One entry of a root dictionary, looked up without building the others:
// held against the whole tree that parse() answers, which is the oracle. A
// lookup may only be cheaper, never different: the same refusals, the last
// of repeated keys, nothing taken from a nested dictionary.
#include "../support/CaseNames.h"
#include "BinaryBuilder.h"
#include "Codec.h"
#include "PropertyList.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nyx::plist {
namespace {

using testsupport::caseName;
using testsupport::PrintTo; // cases print as their names

// The span borrows the characters, so the text must outlive whatever reads it. The cases keep
// theirs in the test parameter.
std::span<const uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

std::string document(std::string_view body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n" +
           std::string(body) + "\n</plist>\n";
}

// What the whole tree holds under `key`.
RootEntry entryOfWholeTree(std::string_view bytes, std::string_view key, const Limits& limits) {
    std::optional<Node> tree = parse(bytesOf(bytes), limits);
    // A file that cannot be read and a root of another kind get the same default answer, which the
    // lookup test compares with what findRootEntry gives for a Refused case.
    if (!tree || tree->kind() != Kind::Dictionary) {
        return {};
    }
    // Stopping at the first match is right only while the tree holds a repeated key once, with its
    // last value. RepeatedKeyTakesItsLastValue depends on that: it expects "3" from both sides,
    // not the integer 1.
    for (const Node::Entry& entry : tree->dictionary()) {
        if (entry.first == key) {
            return {.dictionary = true, .value = entry.second};
        }
    }
    // A dictionary without the key is still a successful reading. The flag keeps this answer apart
    // from a refusal, which has no value either.
    return {.dictionary = true, .value = std::nullopt};
}

// Missing means that the file was accepted and its root dictionary lacks the key. Refused covers
// malformed files and exceeded limits, and also well-formed documents whose root is no dictionary,
// such as RootIsAnArray.
enum class Outcome { Found, Missing, Refused };

// One row of the tables below, filled by position, so a new field belongs at the end. The defaults
// let a row stop after its outcome; a row that needs `plain` or `limits` passes {} for a value it
// does not have.
struct EntryCase {
    const char* name;
    std::string bytes;
    std::string key;
    Outcome outcome;
    Node value = {};   // when found
    bool plain = true; // read by the scanner, not expat
    Limits limits = {};
};

Node arrayOf(std::vector<Node> items) {
    return Node::makeArray(std::move(items));
}

Node dictionaryOf(std::string key, Node value) {
    Node::Dictionary entries;
    entries.emplace_back(std::move(key), std::move(value));
    return Node::makeDictionary(std::move(entries));
}

std::string binaryOf(Node tree) {
    // A failed write turns into an empty string. The rows built this way expect Found or Missing,
    // while an empty file is listed as Refused, so such a failure shows up as a failing case.
    const std::optional<std::vector<uint8_t>> bytes = toBinary(tree);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// Hand-made binary files whose root dictionary holds `entries`, each a key
// and a value object, in this order; keys are ASCII objects.
std::string
binaryDictionary(const std::vector<std::pair<testing::Bytes, testing::Bytes>>& entries) {
    testing::BinaryBuilder builder;
    // The root takes index 0 as an empty placeholder, because its references are unknown until the
    // keys and values have been added. Replacing it later leaves the other indexes unchanged.
    const uint64_t root = builder.add({});
    std::vector<uint64_t> keys;
    std::vector<uint64_t> values;
    // Key and value objects alternate: two entries give keys 1 and 3 and values 2 and 4. A
    // repeated key becomes a second object with equal text, which the repeated-key row relies on.
    // With one-byte references, 127 entries are the most that fit, since the last index is then
    // 254.
    for (const auto& [key, value] : entries) {
        keys.push_back(builder.add(key));
        values.push_back(builder.add(value));
    }
    // The references must have the builder's own width, because build() records that width in the
    // trailer and readers take it from there.
    builder.replace(root, testing::dictObject(keys, values, builder.refSize()));
    const testing::Bytes bytes = builder.build(root);
    return std::string(bytes.begin(), bytes.end());
}

// A dictionary object of one entry, for a value nested in a dropped entry.
std::string binaryNested(testing::Bytes innerKey, testing::Bytes innerValue) {
    testing::BinaryBuilder builder;
    // The indexes come out as root 0, "a" 1, true 2, "b" 3, inner dictionary 4, its key 5 and its
    // value 6. The file reads as {a: true, b: {k: v}}, so looking up "a" drops the whole inner
    // dictionary, and looking up "b" returns it.
    const uint64_t root = builder.add({});
    const uint64_t a = builder.add(testing::asciiObject("a"));
    const uint64_t yes = builder.add(testing::boolObject(true));
    const uint64_t b = builder.add(testing::asciiObject("b"));
    // A second placeholder, for the same reason as the root: the inner dictionary refers to
    // objects that are added after it.
    const uint64_t inner = builder.add({});
    const uint64_t k = builder.add(std::move(innerKey));
    const uint64_t v = builder.add(std::move(innerValue));
    builder.replace(inner, testing::dictObject({k}, {v}, builder.refSize()));
    builder.replace(root, testing::dictObject({a, b}, {yes, inner}, builder.refSize()));
    const testing::Bytes bytes = builder.build(root);
    return std::string(bytes.begin(), bytes.end());
}

// Rows that the XML scanner cannot take, hence `plain` is false throughout. They run in two
// suites: through findRootEntry as part of the large table, and straight against the binary
// reader.
std::vector<EntryCase> binaryCases() {
    using namespace testing;
    const auto yes = boolObject(true);
    // Most refusals put the fault in an entry other than the one asked for, so a reader that
    // stopped at "a" would wrongly accept them. The limits are exceeded by counting: a root and
    // three values are at least four nodes against maxNodes 3, and root, inner dictionary and
    // value are three levels against maxDepth 2. The UTF-16 row asks for its key in UTF-8, the
    // form in which keys are compared.
    return {
        {"HandMadeFound",
         binaryDictionary({{asciiObject("a"), intObject(7)}, {asciiObject("b"), yes}}), "b",
         Outcome::Found, Node::makeBoolean(true), false},
        {"HandMadeMissing",
         binaryDictionary({{asciiObject("a"), intObject(7)}}),
         "b",
         Outcome::Missing,
         {},
         false},
        {"HandMadeRepeatedKeyTakesItsLastValue",
         binaryDictionary({{asciiObject("a"), intObject(1)},
                           {asciiObject("b"), yes},
                           {asciiObject("a"), asciiObject("2")}}),
         "a", Outcome::Found, Node::makeString("2"), false},
        {"Utf16KeyAndValue",
         binaryDictionary(
             {{utf16Object(u"th\u00e8me"), utf16Object(u"nuit")}, {asciiObject("x"), yes}}),
         "th\u00e8me", Outcome::Found, Node::makeString("nuit"), false},
        {"HandMadeLoneSurrogateElsewhereIsKept",
         binaryDictionary({{asciiObject("a"), yes}, {asciiObject("b"), utf16Object(u"\xd800")}}),
         "a", Outcome::Found, Node::makeBoolean(true), false},
        {"HandMadeContainerValue", binaryNested(asciiObject("k"), intObject(3)), "b",
         Outcome::Found, dictionaryOf("k", Node::makeInteger(3)), false},
        // The whole file is checked, the entries dropped included.
        {"HandMadeBadTextElsewhere",
         binaryDictionary({{asciiObject("a"), yes}, {asciiObject("b"), asciiObject("\xff")}}),
         "a",
         Outcome::Refused,
         {},
         false},
        {"HandMadeBadKeyElsewhere",
         binaryDictionary({{asciiObject("a"), yes}, {asciiObject("\xc3"), yes}}),
         "a",
         Outcome::Refused,
         {},
         false},
        {"HandMadeBadKeyInADroppedDictionary",
         binaryNested(asciiObject("\xff"), yes),
         "a",
         Outcome::Refused,
         {},
         false},
        {"HandMadeBadTextInADroppedDictionary",
         binaryNested(asciiObject("k"), asciiObject("\xfe")),
         "a",
         Outcome::Refused,
         {},
         false},
        {"HandMadeWideIntegerElsewhere",
         binaryDictionary({{asciiObject("a"), yes}, {asciiObject("b"), wideIntObject(1, 0)}}),
         "a",
         Outcome::Refused,
         {},
         false},
        {"HandMadeNonStringKeyElsewhere",
         binaryNested(intObject(1), yes),
         "a",
         Outcome::Refused,
         {},
         false},
        {"HandMadeTooManyNodesElsewhere",
         binaryDictionary({{asciiObject("a"), yes},
                           {asciiObject("b"), intObject(1)},
                           {asciiObject("c"), intObject(2)}}),
         "a",
         Outcome::Refused,
         {},
         false,
         Limits{.maxNodes = 3}},
        {"HandMadeTooDeepElsewhere",
         binaryNested(asciiObject("k"), yes),
         "a",
         Outcome::Refused,
         {},
         false,
         Limits{.maxDepth = 2}},
    };
}

std::vector<EntryCase> entryCases() {
    // One document serves the first, middle, last and absent key, so those rows differ in nothing
    // but the position of the match.
    const std::string three = document("<dict><key>a</key><integer>1</integer>"
                                       "<key>b</key><string>x</string>"
                                       "<key>c</key><true/></dict>");
    // The entry looked up holds false on purpose useful for the test: a lookup that confused a
    // false value with an absent one would fail the Binary row.
    Node::Dictionary binaryEntries;
    binaryEntries.emplace_back("theme", Node::makeString("oled"));
    binaryEntries.emplace_back("enabled", Node::makeBoolean(false));
    // Rows that end early keep `plain` true and the default limits. TooManyNodesElsewhere holds
    // the root, the value of "a", the array and its three items, six nodes against a limit of 5.
    // TooDeepElsewhere nests dictionary, array and array, three levels against 2. The date row is
    // one minute past the start of 2001, hence 60 seconds.
    std::vector<EntryCase> cases = {
        {"KeyFirst", three, "a", Outcome::Found, Node::makeInteger(1)},
        {"KeyInTheMiddle", three, "b", Outcome::Found, Node::makeString("x")},
        {"KeyLast", three, "c", Outcome::Found, Node::makeBoolean(true)},
        {"KeyMissing", three, "d", Outcome::Missing},
        {"KeyThatIsAPrefix", document("<dict><key>ab</key><true/></dict>"), "a", Outcome::Missing},
        {"EmptyKey", document("<dict><key></key><false/><key>a</key><true/></dict>"), "",
         Outcome::Found, Node::makeBoolean(false)},
        {"EmptyDictionary", document("<dict/>"), "a", Outcome::Missing},
        {"RepeatedKeyTakesItsLastValue",
         document("<dict><key>a</key><integer>1</integer><key>b</key><true/>"
                  "<key>a</key><integer>2</integer><key>a</key><string>3</string></dict>"),
         "a", Outcome::Found, Node::makeString("3")},
        {"AnotherKeyRepeated",
         document("<dict><key>b</key><true/><key>a</key><real>0.5</real><key>b</key><false/>"
                  "</dict>"),
         "a", Outcome::Found, Node::makeReal(0.5)},
        {"KeyWithReferences", document("<dict><key>a&amp;b&#x20;c</key><true/></dict>"), "a&b c",
         Outcome::Found, Node::makeBoolean(true)},
        {"NonAsciiKey", document("<dict><key>thème</key><string>nuit 🌙</string></dict>"), "thème",
         Outcome::Found, Node::makeString("nuit 🌙")},
        {"ContainerValue",
         document("<dict><key>x</key><true/><key>n</key><dict><key>a</key>"
                  "<array><integer>1</integer><string>s</string></array></dict></dict>"),
         "n", Outcome::Found,
         dictionaryOf("a", arrayOf({Node::makeInteger(1), Node::makeString("s")}))},
        {"NestedKeyIsNotTheRootsOwn",
         document("<dict><key>x</key><dict><key>a</key><integer>5</integer></dict></dict>"), "a",
         Outcome::Missing},
        {"NestedKeyBeforeTheRootsOwn",
         document("<dict><key>x</key><array><dict><key>a</key><integer>5</integer></dict></array>"
                  "<key>a</key><integer>1</integer></dict>"),
         "a", Outcome::Found, Node::makeInteger(1)},
        {"DataAndDateValues",
         document("<dict><key>d</key><data>AAEC</data><key>t</key>"
                  "<date>2001-01-01T00:01:00Z</date></dict>"),
         "t", Outcome::Found, Node::makeDate(60)},
        // The whole document is checked, the entries dropped included.
        {"BadIntegerElsewhere",
         document("<dict><key>a</key><true/><key>b</key><integer>x</integer></dict>"), "a",
         Outcome::Refused},
        {"BadDataElsewhere",
         document("<dict><key>a</key><true/><key>b</key><data>A!</data></dict>"), "a",
         Outcome::Refused},
        {"BadDateElsewhere",
         document("<dict><key>a</key><true/><key>b</key><date>soon</date></dict>"), "a",
         Outcome::Refused},
        {"KeyWithoutValueElsewhere",
         document("<dict><key>a</key><true/><key>b</key><key>c</key><true/></dict>"), "a",
         Outcome::Refused},
        {"ValueWithoutKeyInADroppedEntry",
         document("<dict><key>a</key><true/><key>b</key><dict><true/></dict></dict>"), "a",
         Outcome::Refused},
        {"TextInADroppedDictionary",
         document("<dict><key>a</key><true/><key>b</key><dict>text</dict></dict>"), "a",
         Outcome::Refused},
        {"CutShortAfterTheEntry", document("<dict><key>a</key><true/>").substr(0, 200), "a",
         Outcome::Refused},
        {"TooManyNodesElsewhere",
         document("<dict><key>a</key><true/><key>b</key><array><true/><true/><true/></array>"
                  "</dict>"),
         "a",
         Outcome::Refused,
         {},
         true,
         Limits{.maxNodes = 5}},
        {"TooDeepElsewhere",
         document("<dict><key>a</key><true/><key>b</key><array><array/></array></dict>"),
         "a",
         Outcome::Refused,
         {},
         true,
         Limits{.maxDepth = 2}},
        {"RootIsAnArray", document("<array><dict><key>a</key><true/></dict></array>"), "a",
         Outcome::Refused},
        {"RootIsAString", document("<string>a</string>"), "a", Outcome::Refused},
        {"Empty", "", "a", Outcome::Refused, {}, false},
        // Documents the scanner declines are read whole, by expat or as binary.
        {"CommentLeftToExpat",
         document("<dict><!-- c --><key>a</key><string>x</string><key>b</key><true/></dict>"), "a",
         Outcome::Found, Node::makeString("x"), false},
        {"CdataLeftToExpat", document("<dict><key>a</key><string><![CDATA[<b>]]></string></dict>"),
         "a", Outcome::Found, Node::makeString("<b>"), false},
        {"Binary", binaryOf(Node::makeDictionary(binaryEntries)), "enabled", Outcome::Found,
         Node::makeBoolean(false), false},
        {"BinaryMissing",
         binaryOf(Node::makeDictionary(binaryEntries)),
         "a",
         Outcome::Missing,
         {},
         false},
    };
    // Appending the binary rows puts them through findRootEntry as well, and lets the
    // plain-document test confirm that the XML scanner declines the ones that are not Refused.
    std::vector<EntryCase> handMade = binaryCases();
    cases.insert(cases.end(), handMade.begin(), handMade.end());
    return cases;
}

// Carries nothing but the case. Both tests on this fixture run for each row of the table, so a new
// row must hold for the lookup and for the plain scanner alike.
class RootEntryLookup : public ::testing::TestWithParam<EntryCase> {};

// Checks the lookup twice, against the outcome written in the row and against the whole tree. The
// row catches a mistake that both readers share; the tree catches a difference that the row does
// not describe.
TEST_P(RootEntryLookup, FindsWhatTheWholeTreeHolds) {
    const EntryCase& c = GetParam();
    const RootEntry found = findRootEntry(bytesOf(c.bytes), c.key, c.limits);
    const RootEntry oracle = entryOfWholeTree(c.bytes, c.key, c.limits);
    // Missing counts as a dictionary too, so the flag is expected to be false for Refused alone.
    EXPECT_EQ(found.dictionary, c.outcome != Outcome::Refused);
    EXPECT_EQ(found.value.has_value(), c.outcome == Outcome::Found);
    // The expectations above do not stop the test when they fail, so the optional has to be tested
    // again before it is dereferenced.
    if (found.value && c.outcome == Outcome::Found) {
        EXPECT_EQ(*found.value, c.value);
    }
    EXPECT_EQ(found.dictionary, oracle.dictionary);
    // Two empty optionals compare equal, so this holds for Missing and Refused rows as well.
    EXPECT_EQ(found.value, oracle.value);
}

// A tree whose root dictionary holds the entry wanted alone, or nothing when
// the key is missing.
void expectTheEntryAlone(const Node& tree, const EntryCase& c) {
    // A failed ASSERT returns from this helper and not from the test that called it, so callers
    // should do nothing afterwards that relies on its success. The kind is checked before
    // dictionary() is used.
    ASSERT_EQ(tree.kind(), Kind::Dictionary);
    const Node::Dictionary& entries = tree.dictionary();
    // A missing key must give an empty dictionary and not an absent tree: the document was read,
    // and nothing in it was wanted.
    ASSERT_EQ(entries.size(), c.outcome == Outcome::Found ? 1u : 0u);
    if (!entries.empty()) {
        EXPECT_EQ(entries.front().first, c.key);
        EXPECT_EQ(entries.front().second, c.value);
    }
}

// A plain document is scanned once, and its tree holds the entry wanted
// alone; what the scanner declines, it declines here too.
TEST_P(RootEntryLookup, BuildsOnlyTheEntryOfAPlainDocument) {
    const EntryCase& c = GetParam();
    const std::optional<Node> tree = detail::parsePlainXmlEntry(bytesOf(c.bytes), c.key, c.limits);
    // This stands before the early return so that Refused rows are compared too: picking one entry
    // must not make the scanner accept or decline other documents than it does when it builds them
    // all.
    EXPECT_EQ(tree.has_value(), detail::parsePlainXml(bytesOf(c.bytes), c.limits).has_value());
    // For Refused rows `plain` says nothing about the scanner. Malformed rows keep its default of
    // true, and RootIsAnArray is Refused because of the kind of its root, not because of its
    // syntax.
    if (c.outcome == Outcome::Refused) {
        return;
    }
    // Rows with `plain` false must produce no tree here, even when their key exists; findRootEntry
    // has to reach their answer by another reader.
    ASSERT_EQ(tree.has_value(), c.plain);
    if (tree) {
        expectTheEntryAlone(*tree, c);
    }
}

// Case names become test names, which GoogleTest requires to be unique within a suite and free of
// punctuation. The hand-made rows share this suite, so their names must differ from those of the
// XML rows.
INSTANTIATE_TEST_SUITE_P(Table, RootEntryLookup, ::testing::ValuesIn(entryCases()),
                         caseName<EntryCase>);

// Kept apart from the larger fixture because its test calls the binary reader directly, which
// makes sense for binary files alone.
class BinaryRootEntryLookup : public ::testing::TestWithParam<EntryCase> {};

// The tree holds the entry wanted alone, and exists for exactly the files
// the whole reading accepts.
TEST_P(BinaryRootEntryLookup, BuildsOnlyTheEntry) {
    const EntryCase& c = GetParam();
    // The binary reader takes a predicate on the key instead of the key itself. Comparing the
    // whole text keeps a key that merely starts the same from matching.
    const std::optional<Node> tree = detail::parseBinaryEntry(
        bytesOf(c.bytes), [&c](std::string_view key) { return key == c.key; }, c.limits);
    // Both readings get the same limits, so a limit exceeded inside a dropped entry has to refuse
    // the file in both. Equal refusals leave no tree, and the test ends there.
    ASSERT_EQ(tree.has_value(), detail::parseBinary(bytesOf(c.bytes), c.limits).has_value());
    if (tree) {
        expectTheEntryAlone(*tree, c);
    }
}

INSTANTIATE_TEST_SUITE_P(HandMade, BinaryRootEntryLookup, ::testing::ValuesIn(binaryCases()),
                         caseName<EntryCase>);

// Every key of a file the writer wrote, and one it lacks, as the whole tree
// has them.
TEST(RootEntryOfAWrittenFile, EveryKeyIsFound) {
    Node::Dictionary entries;
    // Keys run from key0 to key49, so key1 is a prefix of key10 to key19 and a lookup by prefix
    // would be caught. Strings and integers alternate, so taking a neighbour's value would change
    // the kind as well.
    for (int i = 0; i < 50; ++i) {
        const std::string key = "key" + std::to_string(i);
        entries.emplace_back(key,
                             i % 2 == 0 ? Node::makeString("value " + key) : Node::makeInteger(i));
    }
    // The entries are passed without a move because the loop below still needs them as the
    // expected values.
    const std::optional<std::string> xml = toXml(Node::makeDictionary(entries));
    ASSERT_TRUE(xml.has_value());
    for (const Node::Entry& entry : entries) {
        const RootEntry found = findRootEntry(bytesOf(*xml), entry.first);
        ASSERT_TRUE(found.dictionary);
        // Comparing the optional with a node is false when it is empty, so a key that was not
        // found fails here without being dereferenced.
        EXPECT_EQ(found.value, entry.second) << entry.first;
    }
    // One past the last key written, and an extension of the existing key5, so a match on part of
    // the name would show.
    const RootEntry missing = findRootEntry(bytesOf(*xml), "key50");
    EXPECT_TRUE(missing.dictionary);
    EXPECT_FALSE(missing.value.has_value());
}

} // namespace
} // namespace nyx::plist
