// The preview's command line: what each good line asks for, and the one
// line of error each bad one gets.
#include "../support/CaseNames.h"
#include "preview/PreviewOptions.h"

#include <gtest/gtest.h>
#include <sched.h>

namespace {

using preview::CustomColour;
using preview::Options;
using preview::parseOptions;
using testsupport::caseName;
using testsupport::PrintTo;

// `args` is what follows the program's name. The views borrow its strings, so `args` has to stay
// alive until parseOptions returns; the reference parameter sees to that.
preview::ParsedOptions parse(const std::vector<std::string>& args) {
    const std::vector<std::string_view> views(args.begin(), args.end());
    return parseOptions(views);
}

// One refused command line. GoogleTest takes the test's name from `name` through caseName, so it
// must be unique in its table and hold only letters and digits.
struct BadLine {
    const char* name;
    std::vector<std::string> args;
    const char* error; // the whole message
};

// A flag with nothing after it and a flag with an empty value are different errors: --out alone
// lacks its DIR, --out "" gives an empty one. Numbers are quoted as typed: 99999999999999999999
// does not fit in 64 bits, yet gets the same message as 3601, one above the limit.
const BadLine kBadLines[] = {
    {"NoOut", {}, "--out DIR is required: the folder the images go to"},
    {"OutWithoutValue", {"--out"}, "--out: 1 required DIR missing"},
    {"EmptyOut", {"--out", ""}, "--out needs a non-empty value"},
    {"OutTwice", {"--out", "a", "--out", "b"}, "--out given twice"},
    {"UnknownFlag", {"--out", "a", "--themes", "oled"}, "unknown argument \"--themes\""},
    {"Positional", {"--out", "a", "extra"}, "unknown argument \"extra\""},
    {"ThemeWithoutValue", {"--out", "a", "--theme"}, "--theme: 1 required NAME missing"},
    {"EmptyTheme", {"--out", "a", "--theme", ""}, "--theme needs a theme name"},
    {"UnknownScreen",
     {"--out", "a", "--screen", "profile"},
     "no screen named \"profile\" (the screens are inbox, conversation, mediatray, settings, "
     "alert, "
     "actionsheet, empty, passcode)"},
    {"ScreenInAnotherCase",
     {"--out", "a", "--screen", "Inbox"},
     "no screen named \"Inbox\" (the screens are inbox, conversation, mediatray, settings, alert, "
     "actionsheet, empty, passcode)"},
    {"CustomWithoutEquals",
     {"--out", "a", "--custom", "backgroundColor"},
     "--custom takes KEY=COLOUR, not \"backgroundColor\""},
    {"UnknownCustomKey",
     {"--out", "a", "--custom", "bubbleColor=#fff"},
     "no custom colour key \"bubbleColor\" (the keys are backgroundColor, secondaryColor, "
     "textColor, barColor, tintColor)"},
    {"CustomKeyTwice",
     {"--out", "a", "--custom", "barColor=#111", "--custom", "barColor=#222"},
     "--custom gives \"barColor\" twice"},
    {"EmptyColour",
     {"--out", "a", "--custom", "tintColor="},
     "--custom tintColor= needs a colour after the ="},
    {"ControlCharacterInColour",
     {"--out", "a", "--custom", "tintColor=#fff\x01"},
     "the colour given for \"tintColor\" cannot be stored in a property list (a control "
     "character or bytes that are not UTF-8)"},
    {"ColourNotUtf8",
     {"--out", "a", "--custom", "tintColor=\xff\xfe"},
     "the colour given for \"tintColor\" cannot be stored in a property list (a control "
     "character or bytes that are not UTF-8)"},
    {"ColourThePickerDoesNotRead",
     {"--out", "a", "--custom", "backgroundColor=zzz"},
     "the colour given for \"backgroundColor\", \"zzz\", is not one the colour picker reads "
     "(#RGB, #RRGGBB, either with :ALPHA)"},
    {"ColourWithFourDigits",
     {"--out", "a", "--custom", "textColor=#abcd"},
     "the colour given for \"textColor\", \"#abcd\", is not one the colour picker reads "
     "(#RGB, #RRGGBB, either with :ALPHA)"},
    {"ColourWithAlphaAboveOne",
     {"--out", "a", "--custom", "barColor=#fff:1.5"},
     "the colour given for \"barColor\", \"#fff:1.5\", is not one the colour picker reads "
     "(#RGB, #RRGGBB, either with :ALPHA)"},
    {"TimeoutZero",
     {"--out", "a", "--timeout", "0"},
     "--timeout takes a whole number of seconds from 1 to 3600, not \"0\""},
    {"TimeoutTooLong",
     {"--out", "a", "--timeout", "3601"},
     "--timeout takes a whole number of seconds from 1 to 3600, not \"3601\""},
    {"TimeoutNotANumber",
     {"--out", "a", "--timeout", "5s"},
     "--timeout takes a whole number of seconds from 1 to 3600, not \"5s\""},
    {"TimeoutOverflowing",
     {"--out", "a", "--timeout", "99999999999999999999"},
     "--timeout takes a whole number of seconds from 1 to 3600, not \"99999999999999999999\""},
    {"JobsZero",
     {"--out", "a", "--jobs", "0"},
     "--jobs takes a whole number from 1 to 256, not \"0\""},
    {"JobsNegative",
     {"--out", "a", "--jobs", "-2"},
     "--jobs takes a whole number from 1 to 256, not \"-2\""},
    {"JobsNotANumber",
     {"--out", "a", "--jobs", "four"},
     "--jobs takes a whole number from 1 to 256, not \"four\""},
    {"JobsWithTrailing",
     {"--out", "a", "--jobs", "4x"},
     "--jobs takes a whole number from 1 to 256, not \"4x\""},
    {"JobsTooMany",
     {"--out", "a", "--jobs", "257"},
     "--jobs takes a whole number from 1 to 256, not \"257\""},
    {"JobsWithoutValue", {"--out", "a", "--jobs"}, "--jobs: 1 required N missing"},
    {"MessengerTwice",
     {"--out", "a", "--messenger", "x", "--messenger", "y"},
     "--messenger given twice"},
    {"PaneWithoutALetterOrDigit",
     {"--out", "a", "--pane", " / "},
     "--pane needs a pane's name with a letter or a digit, not \" / \""},
};

class RefusedLine : public testing::TestWithParam<BadLine> {};

TEST_P(RefusedLine, GetsItsOneLineOfError) {
    const preview::ParsedOptions parsed = parse(GetParam().args);
    // A refusal must leave no options at all, not half-filled ones, so that has_value() alone
    // tells the two outcomes apart.
    EXPECT_FALSE(parsed.options.has_value());
    EXPECT_EQ(parsed.error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(Table, RefusedLine, testing::ValuesIn(kBadLines), caseName<BadLine>);

struct GoodLine {
    const char* name;
    std::vector<std::string> args;
    // The whole result, so a flag that also disturbs another field fails its row. Fields the row
    // leaves alone hold the defaults of Options itself.
    Options expected;
};

// Builds a row's expected result: default Options, the folder every row but the help one asks for,
// then the row's own change. The change runs last so that it can undo the folder too.
Options with(auto change) {
    Options o;
    o.outDir = "out";
    change(o);
    return o;
}

const GoodLine kGoodLines[] = {
    {"OutAlone", {"--out", "out"}, with([](Options&) {})},
    {"HelpNeedsNoOut", {"--help"}, with([](Options& o) {
         // with() has set the folder to "out", but this line has no --out, so the expected folder
         // is empty again. Without --help the same line would be refused for the missing folder.
         o.outDir.clear();
         o.help = true;
     })},
    {"ThemesAsAskedEachOnce",
     {"--out", "out", "--theme", "oled", "--theme", "Dusk", "--theme", "oled"},
     with([](Options& o) {
         // The second oled is dropped and the first keeps its place; the capital in Dusk stays as
         // typed.
         o.themes = {"oled", "Dusk"};
     })},
    {"ScreensInTheRowsOrderEachOnce",
     {"--out", "out", "--screen", "settings", "--screen", "inbox", "--screen", "settings"},
     with([](Options& o) {
         // Asked for as settings, inbox, settings, but expected in the fixed order of the screens,
         // where inbox comes first. Themes and panes keep the order asked for instead.
         o.screens = {"inbox", "settings"};
     })},
    {"CustomColoursAsTyped",
     {"--out", "out", "--custom", "tintColor=#FF0000:0.5", "--custom", "backgroundColor=1a2B3c"},
     with([](Options& o) {
         // Colours are checked but not normalised: the capitals in #FF0000, the :0.5 and the
         // missing # of 1a2B3c all survive, and the keys stay in the order typed.
         o.custom = {{"tintColor", "#FF0000:0.5"}, {"backgroundColor", "1a2B3c"}};
     })},
    {"MessengerAndTimeout",
     {"--timeout", "7", "--messenger", "/tmp/m", "--out", "out"},
     with([](Options& o) {
         o.messengerExecutable = "/tmp/m";
         o.timeoutSeconds = 7;
     })},
    {"PanesAsAskedEachOnce",
     {"--out", "out", "--pane", "nyxtone/Custom Colours", "--pane", "nyxtone", "--pane",
      "nyxtone/Custom Colours"},
     with([](Options& o) {
         o.panes = {"nyxtone/Custom Colours", "nyxtone"};
     })},
    {"Jobs", {"--out", "out", "--jobs", "3"}, with([](Options& o) { o.jobs = 3; })},
    {"OneJob", {"--jobs", "1", "--out", "out"}, with([](Options& o) { o.jobs = 1; })},
    {"MostJobs", {"--out", "out", "--jobs", "256"}, with([](Options& o) { o.jobs = 256; })},
};

class AcceptedLine : public testing::TestWithParam<GoodLine> {};

TEST_P(AcceptedLine, AsksForWhatItSays) {
    const preview::ParsedOptions parsed = parse(GetParam().args);
    // Stops here on a refusal, since the next line dereferences the optional; the parser's message
    // then says why.
    ASSERT_TRUE(parsed.options.has_value()) << parsed.error;
    const Options& got = *parsed.options;
    const Options& want = GetParam().expected;
    EXPECT_EQ(got.outDir, want.outDir);
    EXPECT_EQ(got.themes, want.themes);
    EXPECT_EQ(got.screens, want.screens);
    EXPECT_EQ(got.panes, want.panes);
    // The loop indexes both lists by the size of one, so a difference in length has to end the
    // test first.
    ASSERT_EQ(got.custom.size(), want.custom.size());
    for (size_t i = 0; i < got.custom.size(); ++i) {
        EXPECT_EQ(got.custom[i].key, want.custom[i].key);
        EXPECT_EQ(got.custom[i].colour, want.custom[i].colour);
    }
    EXPECT_EQ(got.messengerExecutable, want.messengerExecutable);
    EXPECT_EQ(got.timeoutSeconds, want.timeoutSeconds);
    EXPECT_EQ(got.jobs, want.jobs);
    EXPECT_EQ(got.help, want.help);
}

INSTANTIATE_TEST_SUITE_P(Table, AcceptedLine, testing::ValuesIn(kGoodLines), caseName<GoodLine>);

TEST(ScreensToRender, AreAllScreensUnlessNarrowed) {
    Options o;
    EXPECT_EQ(preview::screensToRender(o),
              (std::vector<std::string>{"inbox", "conversation", "mediatray", "settings", "alert",
                                        "actionsheet", "empty", "passcode"}));
    o.screens = {"conversation"};
    EXPECT_EQ(preview::screensToRender(o), std::vector<std::string>{"conversation"});
}

// One Options is changed step by step, so the order of the lines matters. Named panes win over all
// else; without them, a narrowed list of screens means no panes, and an empty one means the two
// default panes.
TEST(PanesToRender, AreTheAddOnsPanesUnlessScreensNarrowThePreviewOrPanesAreNamed) {
    Options o;
    EXPECT_EQ(preview::panesToRender(o),
              (std::vector<std::string>{"nyxtone", "nyxtone/Custom Colours"}));
    o.screens = {"inbox"};
    EXPECT_EQ(preview::panesToRender(o), std::vector<std::string>{});
    o.panes = {"nyxtone/Theme"};
    EXPECT_EQ(preview::panesToRender(o), std::vector<std::string>{"nyxtone/Theme"});
    o.screens.clear();
    EXPECT_EQ(preview::panesToRender(o), std::vector<std::string>{"nyxtone/Theme"});
}

TEST(PaneFileName, IsTheNameInLowerCaseWithRunsOfOtherCharactersAsOneDash) {
    EXPECT_EQ(preview::paneFileName("nyxtone"), "pane-nyxtone.png");
    EXPECT_EQ(preview::paneFileName("nyxtone/Custom Colours"), "pane-nyxtone-custom-colours.png");
    // Traced: the leading /../ is dropped, A becomes a, the two spaces one dash, /./ one dash, C
    // becomes c, and the accented letter, which is not ASCII, is dropped with the slash after it.
    EXPECT_EQ(preview::paneFileName("/../A  b/./C\u00e9/"), "pane-a-b-c.png");
    // Without a letter or a digit nothing is left to name the file by, so the result is empty; the
    // parser refuses such a pane, as the row for " / " shows.
    EXPECT_EQ(preview::paneFileName("./.."), "");
}

TEST(JobsFor, IsWhatWasAskedOrOnePerProcessorThisProcessMayUse) {
    Options o;
    o.jobs = 5;
    EXPECT_EQ(preview::jobsFor(o), 5);
    // 0 stands for no number asked for; it cannot be typed, since the parser refuses --jobs 0.
    o.jobs = 0;
    cpu_set_t allowed;
    // Pid 0 is the calling process. Its affinity mask can be narrower than the machine, for
    // instance under taskset, so the machine's own count of processors could differ from the one
    // expected here.
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    EXPECT_EQ(preview::jobsFor(o), CPU_COUNT(&allowed));
}

} // namespace
