// Runs part of a test in a new process of the test program, for what only a
// fresh process shows: which libraries it has mapped, say, whichever tests
// ran before in this one. GoogleTest's "threadsafe" death-test style
// executes the program again, runs the test up to this point and then
// `body`; the test fails with the child's output when `body` fails.
//
//   inFreshProcess([] { EXPECT_FALSE(mapped("libcairo.so.2")); draw(); ... });
#pragma once

#include <cstdlib>
#include <gtest/gtest.h>

namespace testsupport {

template <class Body>
void inFreshProcess(Body body) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            body();
            std::_Exit(testing::Test::HasFailure() ? 1 : 0);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace testsupport
