// The progress line: rewritten in place on a terminal, a line each
// elsewhere, and messages never run into it.
#include "audit/Progress.h"

#include <gtest/gtest.h>
#include <sstream>

namespace {

// Pins the exact bytes Progress writes, for a terminal (second argument true) and for any other
// stream. Each Progress lives in an inner block, so whatever its destructor writes is in the
// stream before the comparison.
TEST(ProgressTest, OnATerminalTheLineIsRewrittenAndEndedOnce) {
    std::ostringstream os;
    {
        audit::Progress progress(os, true, 2);
        progress.step("inbox · oled");
        progress.say("nyxtone-audit: a message");
        progress.step("inbox · dusk");
    }
    // \r returns to the line's start and \033[K erases from the cursor onwards, so a shorter text
    // leaves no remains of a longer one.
    EXPECT_EQ(os.str(), "\r[1/2] inbox · oled\033[K"
                        "\r\033[Knyxtone-audit: a message\n"
                        "\r[2/2] inbox · dusk\033[K\n");
}

TEST(ProgressTest, ElsewhereEachImageHasALineOfItsOwn) {
    std::ostringstream os;
    {
        audit::Progress progress(os, false, 2);
        progress.step("inbox · oled");
        progress.say("nyxtone-audit: a message");
        progress.step("inbox · dusk");
    }
    EXPECT_EQ(os.str(), "[1/2] inbox · oled\nnyxtone-audit: a message\n[2/2] inbox · dusk\n");
}

TEST(ProgressTest, NothingIsWrittenWithoutAStep) {
    std::ostringstream os;
    { audit::Progress progress(os, true, 3); }
    EXPECT_EQ(os.str(), "");
}

} // namespace
