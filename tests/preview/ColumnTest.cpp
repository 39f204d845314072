// Each column's device and preference file: read back with our codec and
// with Python's plistlib, and taken by the add-on itself when the staged
// Messenger starts.
#include "preview/Column.h"

#include "../support/CaseNames.h"
#include "../support/ChildProcess.h"
#include "../support/TempDevice.h"
#include "host/messenger/MessengerPaths.h"
#include "nyxtone/AddOnPaths.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using nyx::plist::Kind;
using nyx::plist::Node;
using preview::Column;
using testsupport::caseName;
using testsupport::PrintTo;

// One table row drives four parameterised tests: SetUp stages a temporary device from the row's
// column, and the tests then look at which files are present, at the form of the preference file,
// at its content and at the palette the staged program reports. The expected values stand in the
// table by hand, so they do not depend on the code being tested. The remaining tests need no
// table: they cover the order of the columns, the contrast captions and a replaced executable.
const std::string kAddOn = "/Library/MobileSubstrate/DynamicLibraries/nyxtone.dylib";

struct ColumnCase {
    const char* name;
    Column column;
    // What the file must hold, written out by hand: the keys sorted, as JSON.
    const char* json; // "" for no file
    // What the add-on then reports.
    const char* theme;
    // Colours are expected in upper case even where the file has them in lower case: the Custom
    // row stores #a0b0c0 and the add-on reports #A0B0C0.
    const char* bgColor;
    const char* tintColor;
};

// Before has no add-on and so nothing that could export a palette. Custom writes no theme key, and
// the add-on then reports midnight while taking the two given colours from the file.
const ColumnCase kColumns[] = {
    {"Before", Column::before(), "", "not exported", "not exported", "not exported"},
    {"Theme", Column::theme("dusk"),
     R"({"enableDarkKeyboard": true, "enabled": true, "noctisIntegration": false, )"
     R"("theme": "dusk", "useCustomColors": false})",
     "dusk", "#1B1D2A", "#B39DDB"},
    {"Custom", Column::customColours({{"backgroundColor", "#112233"}, {"tintColor", "#a0b0c0"}}),
     R"({"backgroundColor": "#112233", "enableDarkKeyboard": true, "enabled": true, )"
     R"("noctisIntegration": false, "tintColor": "#a0b0c0", "useCustomColors": true})",
     "midnight", "#112233", "#A0B0C0"},
};

class ColumnDevice : public testing::TestWithParam<ColumnCase> {
protected:
    // stageDevice returns an error text, empty on success. A fatal failure in SetUp keeps the test
    // body from running, so no test goes on with a half-staged device.
    void SetUp() override {
        ASSERT_EQ(preview::stageDevice(GetParam().column, dev_.root(), ""), "");
    }
    std::string preferences() const { return dev_.host(nyxtone::kPreferencePath); }
    TempDevice dev_;
};

// The library and the preference file come and go together, while the Messenger is there in each
// column, as Before must still be able to start it.
TEST_P(ColumnDevice, CarriesTheAddOnExceptBefore) {
    const bool before = GetParam().column.kind == Column::Kind::Before;
    EXPECT_EQ(std::filesystem::exists(dev_.host(kAddOn)), !before);
    EXPECT_EQ(std::filesystem::exists(preferences()), !before);
    EXPECT_TRUE(std::filesystem::exists(preview::messengerOnDevice(dev_.root())));
}

TEST_P(ColumnDevice, PreferenceFileIsXmlThatOurCodecReadsAsWritten) {
    // No file is expected for Before, so the builder must return no value; going on would try to
    // read a file that does not exist.
    if (GetParam().column.kind == Column::Kind::Before) {
        EXPECT_FALSE(preview::preferenceFile(GetParam().column).has_value());
        return;
    }
    std::ifstream in(preferences(), std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test. It rules out a binary property list, which the codec check below might accept just as
    // well.
    EXPECT_EQ(bytes.rfind("<?xml", 0), 0u) << "the Settings app writes XML";
    const std::optional<Node> read = nyx::plist::readFile(preferences());
    ASSERT_TRUE(read.has_value());
    ASSERT_EQ(read->kind(), Kind::Dictionary);
    EXPECT_TRUE(*read == *preview::preferenceFile(GetParam().column));
    // The switches must be real booleans and the rest strings; an integer 1 in place of true would
    // fail here with its key named.
    for (const auto& [key, value] : read->dictionary()) {
        EXPECT_TRUE(value.kind() == Kind::Boolean || value.kind() == Kind::String) << key;
    }
}

TEST_P(ColumnDevice, PlistlibReadsTheKeysAndValuesExpected) {
    if (GetParam().column.kind == Column::Kind::Before) {
        return;
    }
    // Sorted keys make the output comparable with the table's text, and print adds the line break
    // appended below. A data or date value would make json.dumps raise, which shows as a non-zero
    // status.
    const ChildResult r =
        runChild({NYX_PYTHON, "-c",
                  "import json, plistlib, sys\n"
                  "print(json.dumps(plistlib.load(open(sys.argv[1], 'rb')), sort_keys=True))\n",
                  preferences()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, std::string(GetParam().json) + "\n");
}

TEST_P(ColumnDevice, TheStagedMessengerStartsWithTheColumnsPalette) {
    const ChildResult r = runChild(
        {preview::messengerOnDevice(dev_.root()), "--device-root", dev_.root(), "--report"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Indexing the map yields an empty string for a key the report lacks, so a missing palette
    // line fails as a mismatch and does not crash.
    std::map<std::string, std::string> report = parseReport(r.out);
    EXPECT_EQ(report["palette.theme"], GetParam().theme);
    EXPECT_EQ(report["palette.bgColor"], GetParam().bgColor);
    EXPECT_EQ(report["palette.tintColor"], GetParam().tintColor);
    const bool before = GetParam().column.kind == Column::Kind::Before;
    // This holds in both directions: zero hooks attempted for Before, and anything but zero for a
    // column that carries the add-on.
    EXPECT_EQ(report["hooks.attempted"] == "0", before) << report["hooks.attempted"];
}

INSTANTIATE_TEST_SUITE_P(Table, ColumnDevice, testing::ValuesIn(kColumns), caseName<ColumnCase>);

TEST(Columns, AreBeforeThenTheThemesThenCustomWhenAsked) {
    auto names = [](const std::vector<Column>& columns) {
        std::vector<std::string> out;
        for (const Column& c : columns) {
            out.push_back(c.name);
        }
        return out;
    };
    // Themes keep the order they were asked for, oled ahead of dusk, with no sorting. The custom
    // column appears only when at least one colour is given.
    EXPECT_EQ(names(preview::columnsFor({"oled", "dusk"}, {})),
              (std::vector<std::string>{"before", "oled", "dusk"}));
    EXPECT_EQ(names(preview::columnsFor({"oled"}, {{"barColor", "#000"}})),
              (std::vector<std::string>{"before", "oled", "custom"}));
}

// Another Messenger build takes the place of the one built here, runnable.
// The figure under each column: the weakest pair, worked out by hand from
// WCAG's formula (oled's #F2F2F2 text on its #4FA3FF tint is 2.340, white
// text on a #767676 tint 4.465).
TEST(WorstPairCaption, IsTheWeakestPairOfTheColumnsPalette) {
    // Text on the tint is the weakest pair here: the same text on the black background comes to
    // about 18.8:1, so a caption taken from that pair would be far off 2.34.
    const Node themes = Node::makeDictionary(
        {{"oled", Node::makeDictionary({{"backgroundColor", Node::makeString("#000000")},
                                        {"secondaryColor", Node::makeString("#101010")},
                                        {"textColor", Node::makeString("#f2f2f2")},
                                        {"barColor", Node::makeString("#000000")},
                                        {"tintColor", Node::makeString("#4fa3ff")}})}});
    EXPECT_EQ(preview::worstPairCaption(Column::theme("oled"), themes), "worst pair 2.34:1");
    EXPECT_EQ(preview::worstPairCaption(Column::customColours({{"backgroundColor", "#000000"},
                                                               {"secondaryColor", "#000000"},
                                                               {"barColor", "#000000"},
                                                               {"tintColor", "#767676"}}),
                                        std::nullopt),
              "worst pair 4.47:1");
    // Three cases leave no palette to measure, and each gives an empty caption: the column before
    // the add-on, a theme absent from the list, and no list at all.
    EXPECT_EQ(preview::worstPairCaption(Column::before(), themes), "");
    EXPECT_EQ(preview::worstPairCaption(Column::theme("dusk"), themes), "");
    EXPECT_EQ(preview::worstPairCaption(Column::theme("oled"), std::nullopt), "");
}

TEST(StagedMessenger, CanBeAnotherExecutable) {
    TempDevice dev;
    TempDevice source;
    // A tiny script stands in for the program, since only its bytes and its mode are checked and
    // it is never run.
    source.write("/fake", "#!/bin/sh\nexit 0\n");
    ASSERT_EQ(preview::stageDevice(Column::theme("oled"), dev.root(), source.host("/fake")), "");
    EXPECT_EQ(dev.read(std::string(messenger::kBundlePath) + "/Messenger"), "#!/bin/sh\nexit 0\n");
    struct stat st {};
    ASSERT_EQ(stat(preview::messengerOnDevice(dev.root()).c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions: the copy must be executable
    // for everyone and writable by its owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0755u);
    // A source that cannot be read must be reported with its path, even though the device already
    // holds a Messenger from the first staging.
    EXPECT_EQ(preview::stageDevice(Column::theme("oled"), dev.root(), source.host("/missing")),
              "cannot read the Messenger executable " + source.host("/missing"));
}

} // namespace
