// Theme discovery from a theme file, and the choice --theme makes among the
// themes found.
#include "preview/Themes.h"

#include "../support/CaseNames.h"
#include "../support/TempDevice.h"
#include "nyxtone/AddOnPaths.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using nyx::plist::Node;
using preview::chooseThemes;
using preview::ThemeList;
using testsupport::caseName;
using testsupport::PrintTo;

// The least a theme needs here is to be a dictionary; its colours are not looked at by the checks
// in these tests, and empty dictionaries pass further down.
const std::string kColours = "<dict><key>backgroundColor</key><string>#000000</string></dict>";

// Splices the entries in as they stand, so each must already be a whole key and value pair.
std::string themeFile(const std::string& entries) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + entries +
           "</dict></plist>\n";
}

// Neither argument is escaped: a name holding an ampersand or an angle bracket would break the XML
// rather than test the name. The value is a whole element, so a case can put a string where the
// dictionary belongs.
std::string entry(const std::string& name, const std::string& value = kColours) {
    return "<key>" + name + "</key>" + value;
}

// A parse failure is recorded without ending the test, as a fatal assertion cannot be used in a
// function that returns a value. The caller then gets an empty list instead of a dereferenced
// empty optional.
ThemeList themesOfXml(const std::string& xml) {
    const std::optional<Node> root =
        nyx::plist::parse({reinterpret_cast<const uint8_t*>(xml.data()), xml.size()});
    EXPECT_TRUE(root.has_value()) << xml;
    return root ? preview::themesOf(*root) : ThemeList{};
}

TEST(ThemesOf, KeepsTheFilesOrderAndLeavesOutWhatCannotBeAColumn) {
    // Thirteen entries go in: three are kept and ten skipped. The 65 letters contain no character
    // that is refused, so only their length can rule them out.
    const ThemeList list = themesOfXml(themeFile(
        entry("oled") + entry("Capital") + entry("../../etc") + entry("a/b") + entry(".hidden") +
        entry("before") + entry("custom") + entry("flat", "<string>#000000</string>") +
        entry("two words") + entry(std::string(65, 'x')) + entry("caf\xc3\xa9") + entry("dusk-2") +
        entry("midnight")));
    EXPECT_EQ(list.error, "");
    // Sorting would put dusk-2 first, so this order shows that the file's own is kept.
    EXPECT_EQ(list.names, (std::vector<std::string>{"oled", "dusk-2", "midnight"}));
    const std::vector<std::pair<std::string, std::string>> skipped = {
        {"Capital", "its name has capitals, and the add-on looks themes up in lower case"},
        {"../../etc", "its name cannot name a file"},
        {"a/b", "its name cannot name a file"},
        {".hidden", "its name cannot name a file"},
        {"before", "its name is that of another column of the preview"},
        {"custom", "its name is that of another column of the preview"},
        {"flat", "it is not a dictionary of colours"},
        {"two words", "its name cannot name a file"},
        {std::string(65, 'x'), "its name cannot name a file"},
        {"caf\xc3\xa9", "its name cannot name a file"},
    };
    // Fatal, because the loop indexes the skipped list by the expected count and would read past
    // the end of a shorter one.
    ASSERT_EQ(list.skipped.size(), skipped.size());
    for (size_t i = 0; i < skipped.size(); ++i) {
        EXPECT_EQ(list.skipped[i].name, skipped[i].first);
        EXPECT_EQ(list.skipped[i].reason, skipped[i].second) << skipped[i].first;
    }
}

TEST(ThemesOf, RefusesAFileThatIsNotADictionaryOrHasNoUsableTheme) {
    EXPECT_EQ(preview::themesOf(Node::makeArray()).error, "the theme file is not a dictionary");
    // The single entry is skipped for its capital, which leaves a valid dictionary with nothing to
    // show.
    const ThemeList none = themesOfXml(themeFile(entry("Only", kColours)));
    EXPECT_TRUE(none.names.empty());
    EXPECT_EQ(none.error, "the theme file names no usable theme");
}

// The file as the package installs it (binary), and files the device may
// hold instead: each is read inside the device or refused.
class InstalledThemes : public testing::Test {
protected:
    TempDevice dev_;
};

TEST_F(InstalledThemes, AreReadFromTheBinaryFileOnTheDevice) {
    // Sorting would put ember first, so the order must survive both the binary form and the
    // reading.
    const Node root = Node::makeDictionary(
        {{"graphite", Node::makeDictionary()}, {"ember", Node::makeDictionary()}});
    const std::optional<std::vector<uint8_t>> binary = nyx::plist::toBinary(root);
    ASSERT_TRUE(binary.has_value());
    dev_.write(nyxtone::kThemePath, std::string(binary->begin(), binary->end()));
    const ThemeList list = preview::readInstalledThemes(dev_.root());
    EXPECT_EQ(list.error, "");
    EXPECT_EQ(list.names, (std::vector<std::string>{"graphite", "ember"}));
}

TEST_F(InstalledThemes, AMissingCorruptOrTruncatedFileIsAnError) {
    const std::string expected = std::string("the installed theme file ") + nyxtone::kThemePath +
                                 " cannot be read as a property list";
    // Nothing has been written to this device yet, so this is the missing file.
    EXPECT_EQ(preview::readInstalledThemes(dev_.root()).error, expected);
    const std::string whole = themeFile(entry("oled"));
    // Half an XML file, a binary header with nothing after it, and four zero bytes. The explicit
    // length matters: without it the string would end at the first zero and be empty.
    for (const std::string& bytes :
         {whole.substr(0, whole.size() / 2), std::string("bplist00"), std::string("\0\0\0\0", 4)}) {
        dev_.write(nyxtone::kThemePath, bytes);
        EXPECT_EQ(preview::readInstalledThemes(dev_.root()).error, expected);
    }
}

// A link on the device that points at a host file is followed as the device
// follows it: inside the root, where that file does not exist.
TEST_F(InstalledThemes, ALinkOutOfTheDeviceReadsNothingOfTheHost) {
    TempDevice outside;
    // A valid theme file, so following the link on the host would give the name leaked and no
    // error.
    outside.write("/themes.plist", themeFile(entry("leaked")));
    // Writing a file first puts the directory in place; the file is then unlinked because symlink
    // fails on a name that exists.
    dev_.write(nyxtone::kThemePath, "");
    const std::string link = dev_.host(nyxtone::kThemePath);
    ASSERT_EQ(unlink(link.c_str()), 0);
    ASSERT_EQ(symlink(outside.host("/themes.plist").c_str(), link.c_str()), 0);
    const ThemeList list = preview::readInstalledThemes(dev_.root());
    EXPECT_TRUE(list.names.empty());
    EXPECT_NE(list.error, "");
}

struct Choice {
    const char* name;
    std::vector<std::string> requested;
    std::vector<std::string> chosen;
    const char* error;
};

// Deliberately not alphabetical, so that installed order can be told from sorted order as well as
// from the order asked for.
const std::vector<std::string> kInstalled = {"midnight", "oled", "dusk"};

// Asking for dusk, then midnight gives midnight, then dusk. One unknown name refuses the whole
// request: oled is installed, yet asking for it along with sepia chooses nothing.
const Choice kChoices[] = {
    {"NothingAskedIsEverything", {}, {"midnight", "oled", "dusk"}, ""},
    {"InTheInstalledOrder", {"dusk", "midnight"}, {"midnight", "dusk"}, ""},
    {"WhateverTheCase", {"OLED"}, {"oled"}, ""},
    {"UnknownNameListsTheInstalledOnes",
     {"oled", "sepia"},
     {},
     "no theme named \"sepia\" (the installed themes are midnight, oled, dusk)"},
};

class ThemeChoiceTest : public testing::TestWithParam<Choice> {};

TEST_P(ThemeChoiceTest, NarrowsToTheAskedThemes) {
    // Both fields are checked for every row, so a refusal must choose no theme and a success must
    // carry no error.
    const preview::ThemeChoice choice = chooseThemes(kInstalled, GetParam().requested);
    EXPECT_EQ(choice.names, GetParam().chosen);
    EXPECT_EQ(choice.error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(Table, ThemeChoiceTest, testing::ValuesIn(kChoices), caseName<Choice>);

} // namespace
