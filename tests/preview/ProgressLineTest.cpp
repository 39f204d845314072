// The progress line: plain lines off a terminal; on one, each line
// rewritten in place, cut from the left to one row without splitting a
// character, kept lines ended, and the line cleared once.
#include "host/programs/ProgressLine.h"

#include "../support/CaseNames.h"

#include <gtest/gtest.h>
#include <sstream>

namespace {

using testsupport::caseName;
using testsupport::PrintTo;

constexpr const char* kRewind = "\r\033[K";

TEST(ProgressLine, OffATerminalEveryItemIsAPlainLine) {
    std::ostringstream out;
    programs::ProgressLine line(out, 0);
    line.show("[1/2] a.png");
    line.keep("[2/2] b.png not written");
    line.clear();
    EXPECT_EQ(out.str(), "[1/2] a.png\n[2/2] b.png not written\n");
}

TEST(ProgressLine, OnATerminalLinesAreRewrittenKeptLinesEndedAndTheLineClearedOnce) {
    std::ostringstream out;
    programs::ProgressLine line(out, 80);
    line.show("[1/3] a.png");
    line.show("[2/3] b.png");
    line.keep("[3/3] c.png not written");
    line.clear();
    line.show("done");
    line.clear();
    line.clear();
    const std::string r = kRewind;
    EXPECT_EQ(out.str(), r + "[1/3] a.png" + r + "[2/3] b.png" + r + "[3/3] c.png not written\n" +
                             r + "done" + r);
}

struct Fit {
    const char* name;
    size_t columns;
    std::string text;
    std::string shown;
};

// Ten columns leave nine for the text: "..." and the last six characters.
const Fit kFits[] = {
    {"ShortTextIsWhole", 10, "[1/2] a", "[1/2] a"},
    {"NineCharactersFit", 10, "123456789", "123456789"},
    {"TenAreCutFromTheLeft", 10, "1234567890", "...567890"},
    {"UnicodeCountsCharactersNotBytes", 10,
     "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9",
     "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"},
    {"UnicodeIsNeverSplit", 10, "abcd\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9",
     "...\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"},
    {"ATinyTerminalKeepsWhatFits", 3, "abcdef", ".."},
};

class ProgressFit : public testing::TestWithParam<Fit> {};

TEST_P(ProgressFit, TheLineShownFitsOneRow) {
    std::ostringstream out;
    programs::ProgressLine line(out, GetParam().columns);
    line.show(GetParam().text);
    EXPECT_EQ(out.str(), kRewind + GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Table, ProgressFit, testing::ValuesIn(kFits), caseName<Fit>);

} // namespace
