// The build's writer of the root pane list: the theme list filled in from a
// theme file in its own order (read back by Python's plistlib), and the theme files and templates
// that must stop the build, each with one line naming the file.
#include "../support/CaseNames.h"
#include "../support/ChildProcess.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

using testsupport::caseName;
using testsupport::PrintTo;

// The body goes in as it is, with no escaping, so callers pass well-formed XML.
std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\">" + body + "</plist>";
}

// The themes are written in the order given, which the order test relies on. An empty list gives
// an empty dictionary, the input for the NoTheme case.
std::string themeFile(const std::vector<std::string>& names) {
    std::string body;
    for (const std::string& name : names) {
        body += "<key>" + name + "</key><dict><key>tintColor</key><string>#63a9c3</string></dict>";
    }
    return plist("<dict>" + body + "</dict>");
}

// The item has no validValues or validTitles: those are what the program under test adds.
// `fallback` becomes the default theme.
std::string themeItem(const std::string& fallback) {
    return "<dict><key>cell</key><string>PSLinkListCell</string><key>key</key><string>theme</"
           "string><key>default</key><string>" +
           fallback + "</string></dict>";
}

// A group cell without a "key" comes first, so the writer has to pass over it to find the theme
// item and still keep it in its output.
std::string rootList(const std::string& items) {
    return plist("<dict><key>items</key><array><dict><key>cell</key><string>PSGroupCell</"
                 "string></dict>" +
                 items + "</array></dict>");
}

class RootList : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "nyxtone-rootlist-XXXXXX").string();
        // mkdtemp() overwrites the X's in place, so it needs the string's own buffer, and the path
        // is taken from it afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

    ChildResult run(const std::string& rootList, const std::string& themes) {
        // Both streams are temporaries, closed at the end of their statements, so the files are
        // complete before the child process reads them.
        std::ofstream(folder_ / "Root.plist.in") << rootList;
        std::ofstream(folder_ / "themes.plist") << themes;
        return runChild({NYX_ROOTLIST_PROGRAM, (folder_ / "Root.plist.in").string(),
                         (folder_ / "themes.plist").string(), (folder_ / "Root.plist").string()});
    }

    std::filesystem::path folder_;
};

TEST_F(RootList, FillsTheThemeListInTheThemeFilesOrder) {
    // The names are deliberately out of alphabetical order: a writer that sorted its keys would
    // give dusk-2, midnight, oled and fail.
    const ChildResult r =
        run(rootList(themeItem("midnight")), themeFile({"oled", "midnight", "dusk-2"}));
    ASSERT_EQ(r.status, 0) << r.err;
    // Python's plistlib reads the list written, printed as JSON with sorted keys.
    const ChildResult read =
        runChild({NYX_PYTHON, NYX_PLIST_ORACLE, (folder_ / "Root.plist").string()});
    ASSERT_EQ(read.status, 0) << read.err;
    // Sorting affects keys and not arrays, so the order of the themes shows here as written.
    // Titles gain a capital first letter and nothing more: "dusk-2" becomes "Dusk-2".
    EXPECT_EQ(read.out, R"({"items": [{"cell": "PSGroupCell"}, {"cell": "PSLinkListCell", )"
                        R"("default": "midnight", "key": "theme", )"
                        R"("validTitles": ["Oled", "Midnight", "Dusk-2"], )"
                        R"("validValues": ["oled", "midnight", "dusk-2"]}]})"
                        "\n");
}

struct RefusalCase {
    const char* name;
    std::string rootList;
    std::string themes;
    const char* file;   // the file the message names
    const char* reason; // part of the message
};

// Where both inputs are at fault, the row fixes which one is reported: with no theme at all the
// default names none either, yet the message has to be about themes.plist. In the first row the
// valid "midnight" precedes "Oled", so checking the first name alone is not enough.
const RefusalCase kRefusals[] = {
    {"ThemeNameWithCapitals", rootList(themeItem("midnight")), themeFile({"midnight", "Oled"}),
     "themes.plist", "\"Oled\" is not in lower case"},
    {"NoTheme", rootList(themeItem("midnight")), themeFile({}), "themes.plist", "holds no theme"},
    {"ThemeNotADictionary", rootList(themeItem("midnight")),
     plist("<dict><key>midnight</key><string>#000000</string></dict>"), "themes.plist",
     "is not a dictionary"},
    {"ThemeFileNotAPropertyList", rootList(themeItem("midnight")), "not a plist", "themes.plist",
     "not a property list"},
    {"DefaultNamesNoTheme", rootList(themeItem("noon")), themeFile({"midnight"}), "Root.plist.in",
     "names no theme"},
    {"NoThemeList", rootList(""), themeFile({"midnight"}), "Root.plist.in",
     "no item of key \"theme\""},
    {"TwoThemeLists", rootList(themeItem("midnight") + themeItem("midnight")),
     themeFile({"midnight"}), "Root.plist.in", "more than one"},
    {"NoItems", plist("<dict/>"), themeFile({"midnight"}), "Root.plist.in", "no \"items\""},
};

class RootListRefusal : public RootList, public testing::WithParamInterface<RefusalCase> {};

TEST_P(RootListRefusal, StopsTheBuildNamingTheFile) {
    const RefusalCase& c = GetParam();
    const ChildResult r = run(c.rootList, c.themes);
    // Exactly 1 is expected, which tells a refusal from a crash.
    EXPECT_EQ(r.status, 1);
    // The full path has to appear, not just the file's name.
    EXPECT_NE(r.err.find((folder_ / c.file).string()), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    // The folder is new for each test, so an output file could only come from this run. None may
    // be left, or a later build step could pick it up.
    EXPECT_FALSE(std::filesystem::exists(folder_ / "Root.plist"));
}

INSTANTIATE_TEST_SUITE_P(Files, RootListRefusal, testing::ValuesIn(kRefusals),
                         caseName<RefusalCase>);

} // namespace
