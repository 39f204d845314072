/*
 * Notes the journal's two lengths at construction and later returns what lies beyond them.
 */
#include "HookJournal.h"

namespace testsupport {

HookJournalSince::HookJournalSince()
    : start_(MSHookJournal().size()), textStart_(MSHookJournalText().size()) {}

std::vector<MSHookRecord> HookJournalSince::records() const {
    std::vector<MSHookRecord> all = MSHookJournal();
    // With 3 records at the mark and 5 now, the last 2 remain.
    all.erase(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(start_));
    return all;
}

std::string HookJournalSince::text() const {
    return MSHookJournalText().substr(textStart_);
}

} // namespace testsupport
