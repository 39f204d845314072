// nyxtone-audit itself, on devices staged with the package and the real
// Messenger: its exit status, the one pair a palette is made to fail, the
// refusal of bad input, and the measured pass on Messenger's settings
// screen, its JSON read by Python's json module.
#include "../support/CaseNames.h"
#include "../support/ChildProcess.h"
#include "../support/TempDevice.h"
#include "audit/PalettePairs.h"
#include "preview/Column.h"
#include "preview/Themes.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testsupport::caseName;
using testsupport::PrintTo;

ChildResult audit(std::vector<std::string> args) {
    args.insert(args.begin(), NYX_AUDIT);
    return runChild(args, std::chrono::seconds(300));
}

// A temporary folder removed at the end of the test.
class Folder {
public:
    Folder() {
        char pattern[] = "/tmp/nyx-audit-test-XXXXXX";
        path_ = mkdtemp(pattern);
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// What `script` prints with the JSON document `json` as `d`.
std::string python(const std::string& json, const std::string& script) {
    Folder folder;
    const fs::path file = folder.path() / "audit.json";
    std::ofstream(file) << json;
    const ChildResult r =
        runChild({NYX_PYTHON, "-c", "import json,sys\nd=json.load(open(sys.argv[1]))\n" + script,
                  file.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
}

// Dark surfaces and white text; the tint #767676 reads on black and under
// white text, but not on the dark grey bar.
const std::vector<std::string> kOneFailing = {
    "--custom", "backgroundColor=#000000", "--custom", "secondaryColor=#000000",
    "--custom", "textColor=#FFFFFF",       "--custom", "barColor=#333333",
    "--custom", "tintColor=#767676"};

std::vector<std::string> with(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(AuditTest, APaletteMadeToFailOnePairExits1AndReportsThatPairAlone) {
    const ChildResult table = audit(with({"--pairs-only"}, kOneFailing));
    EXPECT_EQ(table.status, 1) << table.err;
    std::vector<std::string> flagged;
    std::istringstream lines(table.out);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("! ", 0) == 0) {
            flagged.push_back(line);
        }
    }
    ASSERT_EQ(flagged.size(), 1U) << table.out;
    EXPECT_NE(flagged[0].find("tint on the bar"), std::string::npos) << flagged[0];
    EXPECT_NE(flagged[0].find("2.78"), std::string::npos) << flagged[0];

    const ChildResult json = audit(with({"--pairs-only", "--json"}, kOneFailing));
    EXPECT_EQ(json.status, 1) << json.err;
    EXPECT_EQ(python(json.out, "print([p['name'] for p in d['palettes']], d['passes'], "
                               "[q['pair'] for p in d['palettes'] for q in p['pairs'] "
                               "if not q['passes']])"),
              "['custom'] False ['tint on the bar']\n");
}

TEST(AuditTest, ThePaletteExits0WhenEveryPairReachesTheThreshold) {
    const ChildResult lower = audit(with({"--pairs-only", "--min-ratio", "2.7"}, kOneFailing));
    EXPECT_EQ(lower.status, 0) << lower.out << lower.err;
    const ChildResult higher = audit(with({"--pairs-only", "--min-ratio", "2.8"}, kOneFailing));
    EXPECT_EQ(higher.status, 1) << higher.out << higher.err;
}

struct BadInputCase {
    const char* name;
    std::vector<std::string> args;
    const char* says;
};

const BadInputCase kBadInput[] = {
    {"UnknownKey", {"--custom", "linkColor=#FFFFFF"}, "no custom colour key \"linkColor\""},
    {"BadColour", {"--custom", "textColor=#12345"}, "\"#12345\""},
    {"BadMinRatio", {"--min-ratio", "0"}, "--min-ratio takes a contrast ratio from 1 to 21"},
    {"UnknownTheme", {"--theme", "nosuch", "--pairs-only"}, "no theme named \"nosuch\""},
    {"AnnotateIntoAFile", {"--annotate", "/dev/null", "--screen", "inbox"}, "is not a folder"},
};

class BadInputTest : public testing::TestWithParam<BadInputCase> {};

TEST_P(BadInputTest, Exits2WithAMessageNamingIt) {
    const ChildResult r = audit(GetParam().args);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(std::string("nyxtone-audit: ")), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(GetParam().says), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
}

INSTANTIATE_TEST_SUITE_P(Lines, BadInputTest, testing::ValuesIn(kBadInput), caseName<BadInputCase>);

TEST(AuditTest, HelpAndVersionFollowTheOtherPrograms) {
    const ChildResult help = audit({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("usage: nyxtone-audit", 0), 0U) << help.out;
    const ChildResult version = audit({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("nyxtone-audit ", 0), 0U) << version.out;
}

// The measured pass on the settings screen under oled: the cells' labels,
// whose own background is clear, are judged on the secondary colour the
// cells paint; the navigation bar's title, on the light bar that screen
// keeps, fails and is framed in the annotated image.
TEST(AuditTest, TheMeasuredPassJudgesEachTextOnThePixelsBeneathIt) {
    Folder annotated;
    const ChildResult r = audit({"--theme", "oled", "--screen", "settings", "--json", "--annotate",
                                 annotated.path().string()});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("[1/1] settings · oled\n"), std::string::npos) << r.err;
    const std::string facts = python(
        r.out, "s=d['palettes'][0]['screens'][0]\n"
               "t={x['characters']:x for x in s['texts']}\n"
               "print(t['Account']['class'], t['Account']['text'], t['Account']['surface'])\n"
               "print(t['Settings']['passes'], t['Account']['passes'])\n"
               "print(all(0 <= x['frame'][0] and x['frame'][0] + x['frame'][2] <= 750 "
               "and x['glyphPixels'] > 0 for x in s['texts']))\n"
               "print(s['annotated'].endswith('/settings-oled.png'))");
    EXPECT_EQ(facts, "UITableViewLabel #F2F2F2 #101010\nFalse True\nTrue\nTrue\n");
    EXPECT_TRUE(fs::is_regular_file(annotated.path() / "settings-oled.png"));
}

// The palette the audit reads is the one the add-on resolves: for every
// installed theme and for custom colours that leave keys out (so that the
// custom branch's own fallbacks show), the staged Messenger's report of
// the add-on's exported colours is the audit's, colour for colour.
TEST(AuditPalette, IsTheOneTheAddOnResolves) {
    TempDevice probe;
    ASSERT_EQ(preview::stageDevice(preview::Column::theme("midnight"), probe.root(), ""), "");
    const std::optional<nyx::plist::Node> themeFile = preview::readInstalledThemeFile(probe.root());
    ASSERT_TRUE(themeFile);
    std::vector<preview::Column> columns;
    for (const std::string& name : preview::themesOf(*themeFile).names) {
        columns.push_back(preview::Column::theme(name));
    }
    ASSERT_GE(columns.size(), 6U);
    columns.push_back(preview::Column::customColours(
        {{"backgroundColor", "#123"}, {"textColor", "EEEEEE"}, {"tintColor", "#a0b0c0"}}));
    for (const preview::Column& column : columns) {
        TempDevice device;
        ASSERT_EQ(preview::stageDevice(column, device.root(), ""), "");
        const ChildResult r = runChild({preview::messengerOnDevice(device.root()), "--device-root",
                                        device.root(), "--report"});
        ASSERT_EQ(r.status, 0) << r.err;
        std::map<std::string, std::string> report = parseReport(r.out);
        const audit::Palette p = column.kind == preview::Column::Kind::Custom
                                     ? audit::customPalette(*preview::preferenceFile(column))
                                     : *audit::themePalette(*themeFile, column.name);
        const std::pair<const char*, const audit::Colour*> members[] = {
            {"bgColor", &p.background},
            {"darkerBgColor", &p.secondary},
            {"mainTextColor", &p.text},
            {"barColor", &p.bar},
            {"incomingBubbleColor", &p.incomingBubble},
            {"tintColor", &p.tint}};
        for (const auto& [name, colour] : members) {
            EXPECT_EQ(report[std::string("palette.") + name], contrast::hexOf(colour->rgb))
                << column.name << " " << name;
        }
    }
}

} // namespace
