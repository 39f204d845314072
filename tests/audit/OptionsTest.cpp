// nyxtone-audit's command line: refused lines with the argument they name,
// and what accepted lines ask for.
#include "../support/CaseNames.h"
#include "audit/AuditOptions.h"

#include <gtest/gtest.h>

namespace {

using testsupport::caseName;
using testsupport::PrintTo;

// Runs argument lists through audit::parseOptions from both sides: a table of lists that must be
// refused, and single tests for lists that must be accepted or for the help text. The result
// carries either options or an error text. Refusals are matched against that text, while accepted
// lists assert the options first, so a failure prints the reason before anything is dereferenced.
// The lists start at the first real argument, with no program name in front.
audit::ParsedOptions parse(std::vector<std::string_view> args) {
    return audit::parseOptions(args);
}

struct RefusedCase {
    const char* name;
    // The views point at string literals, so a case can be copied freely without its arguments
    // dangling.
    std::vector<std::string_view> args;
    const char* says; // part of the one-line reason
};

// 0.5 and 22 lie just outside the 1 to 21 that a contrast ratio can span. NaN needs its own row
// because every ordered comparison with it is false, so a plain "below 1 or above 21" test would
// let it through.
const RefusedCase kRefused[] = {
    {"UnknownKey", {"--custom", "linkColor=#FFFFFF"}, "no custom colour key \"linkColor\""},
    {"BadColour", {"--custom", "textColor=#GGGGGG"}, "\"#GGGGGG\""},
    {"EmptyColour", {"--custom", "textColor="}, "needs a colour"},
    {"NoEquals", {"--custom", "textColor"}, "KEY=COLOUR"},
    {"KeyTwice", {"--custom", "textColor=#FFF", "--custom", "textColor=#000"}, "twice"},
    {"RatioNotANumber", {"--min-ratio", "high"}, "--min-ratio takes a contrast ratio"},
    {"RatioBelowOne", {"--min-ratio", "0.5"}, "\"0.5\""},
    {"RatioAbove21", {"--min-ratio", "22"}, "\"22\""},
    {"RatioNaN", {"--min-ratio", "nan"}, "\"nan\""},
    {"RatioTwice", {"--min-ratio", "3", "--min-ratio", "4"}, "twice"},
    {"UnknownScreen", {"--screen", "lobby"}, "no screen named \"lobby\""},
    {"UnknownFlag", {"--colour"}, "unknown argument \"--colour\""},
    {"JobsZero", {"--jobs", "0"}, "--jobs takes a whole number"},
    {"PairsOnlyWithScreens", {"--pairs-only", "--screen", "inbox"}, "--pairs-only"},
    {"MissingValue", {"--min-ratio"}, "--min-ratio"},
};

class RefusedTest : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedTest, IsOneLineNamingTheArgument) {
    const audit::ParsedOptions parsed = parse(GetParam().args);
    EXPECT_FALSE(parsed.options);
    EXPECT_NE(parsed.error.find(GetParam().says), std::string::npos) << parsed.error;
    EXPECT_EQ(parsed.error.find('\n'), std::string::npos) << parsed.error;
}

INSTANTIATE_TEST_SUITE_P(Lines, RefusedTest, testing::ValuesIn(kRefused), caseName<RefusedCase>);

TEST(OptionsTest, DefaultsAuditEveryThemeAndScreenAtAA) {
    const audit::ParsedOptions parsed = parse({});
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_DOUBLE_EQ(parsed.options->minRatio, 4.5);
    EXPECT_TRUE(parsed.options->themes.empty());
    // Compared with the table's own size, so adding a screen needs no change here.
    EXPECT_EQ(audit::screensToAudit(*parsed.options).size(), std::size(preview::kScreens));
    EXPECT_FALSE(parsed.options->json);
}

TEST(OptionsTest, TakesEveryOption) {
    // The screens are given as settings, then inbox, the reverse of the order expected below, so a
    // parser that kept the command line's order would fail.
    const audit::ParsedOptions parsed =
        parse({"--theme", "oled", "--custom", "tintColor=#63a9c3:0.5", "--min-ratio", "7", "--json",
               "--annotate", "/tmp/x", "--screen", "settings", "--screen", "inbox", "--jobs", "2"});
    ASSERT_TRUE(parsed.options) << parsed.error;
    const audit::Options& o = *parsed.options;
    EXPECT_EQ(o.themes, std::vector<std::string>{"oled"});
    ASSERT_EQ(o.custom.size(), 1U);
    EXPECT_EQ(o.custom[0].colour, "#63a9c3:0.5");
    EXPECT_DOUBLE_EQ(o.minRatio, 7);
    EXPECT_TRUE(o.json);
    EXPECT_EQ(o.annotateDir, "/tmp/x");
    // In the screens' own order.
    EXPECT_EQ(o.screens, (std::vector<std::string>{"inbox", "settings"}));
    EXPECT_EQ(o.jobs, 2);
}

TEST(OptionsTest, HelpNamesEveryOption) {
    const std::string help = audit::usage();
    // This list is kept by hand: a new option is only checked once its flag is added here.
    for (const char* flag : {"--theme", "--custom", "--screen", "--min-ratio", "--json",
                             "--annotate", "--pairs-only", "--messenger", "--jobs", "--version"}) {
        EXPECT_NE(help.find(flag), std::string::npos) << flag;
    }
}

} // namespace
