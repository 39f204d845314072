// What the runtime's per-class caches hold, over all classes, counted from
// the tables the runtime reports made and retired since the test program
// started: tables in use (the shared empty table aside) and tables retired
// because a reader might still be reading them.
//
//   const testsupport::CacheStatistics before = testsupport::cacheStatistics();
//   ... fill and change caches ...
//   EXPECT_EQ(testsupport::cacheStatistics().retiredBytes, before.retiredBytes);
#pragma once

#include <cstdint>

namespace testsupport {

// Counts start when the program's static objects are made, so a table made
// earlier and retired later makes the live counts go below zero: compare
// counts taken at two points, not one count with zero.
struct CacheStatistics {
    int64_t liveTables = 0;
    int64_t liveBytes = 0;
    int64_t retiredTables = 0;
    int64_t retiredBytes = 0;
};

CacheStatistics cacheStatistics();

} // namespace testsupport
