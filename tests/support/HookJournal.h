// The hook journal from a point on: the journal is the whole process's and
// only grows, so a test reads the records of its own requests after a mark.
//
//   testsupport::HookJournalSince since;
//   MSHookMessageEx(cls, sel, replacement, &slot);
//   EXPECT_EQ(since.records().size(), 1u);
#pragma once

#include "substrate/Substrate.h"

#include <cstddef>
#include <string>
#include <vector>

namespace testsupport {

class HookJournalSince {
public:
    HookJournalSince();

    // The records of the requests that took effect since the mark was made.
    std::vector<MSHookRecord> records() const;
    // The part of MSHookJournalText that those records added.
    std::string text() const;

private:
    size_t start_;
    size_t textStart_;
};

} // namespace testsupport
