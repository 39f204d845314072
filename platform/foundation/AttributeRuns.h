// AttributeRuns: the attribute runs of an attributed string, internal to
// Foundation. A sorted vector of runs, each a start index (UTF-16) and an
// immutable attributes dictionary that holds up to the next run's start, so
// that a look-up is a binary search. AttributedContents pairs the runs with
// the text; attributed strings share theirs with their copies
// (CopyOnWrite.h).
//
// Invariants kept by every operation: the runs cover [0, length) with no
// empty run, the first starts at 0, and no two neighbours have equal
// attributes (they are coalesced into one).
#pragma once

#include "NSDictionary.h"
#include "NSRange.h"

#include <vector>

namespace foundation::detail {

struct AttributeRun {
    unsigned long start = 0;
    Ref<NSDictionary> attributes;
};

// Pointer-equal or -isEqual:.
bool attributesEqual(NSDictionary* a, NSDictionary* b);

// An immutable dictionary with no entries, shared.
NSDictionary* emptyAttributes();

class AttributeRuns {
public:
    AttributeRuns() = default;
    // `length` characters that all carry `attributes`.
    AttributeRuns(unsigned long length, Ref<NSDictionary> attributes);

    unsigned long length() const { return length_; }
    size_t count() const { return runs_.size(); }

    // The run that holds `index`, which is below length().
    size_t runAt(unsigned long index) const;
    NSRange rangeOf(size_t run) const;
    NSDictionary* attributes(size_t run) const { return runs_[run].attributes.get(); }

    // Whether `holds` answers true for the attributes of every run that
    // `range` (within bounds) overlaps.
    template <class P>
    bool allOf(NSRange range, P holds) const {
        if (range.length == 0) {
            return true;
        }
        // Changes over the whole string, the common ones, start at run 0
        // without a search.
        const unsigned long end = NSMaxRange(range);
        for (size_t run = range.location == 0 ? 0 : runAt(range.location);
             run < runs_.size() && runs_[run].start < end; ++run) {
            if (!holds(runs_[run].attributes.get())) {
                return false;
            }
        }
        return true;
    }

    // Gives every run inside `range` (within bounds) the attributes that
    // `change` makes from its old ones (answering nil, or the old dictionary
    // itself, when nothing changes), splitting the runs at the range's ends and
    // coalescing after.
    template <class F>
    void update(NSRange range, F change) {
        if (range.length == 0) {
            return;
        }
        const size_t before = runs_.size();
        const size_t first = split(range.location);
        const size_t last = split(NSMaxRange(range));
        // Runs that were neither split nor given other attributes are still
        // coalesced as they were, so they are not compared again.
        bool changed = runs_.size() != before;
        for (size_t i = first; i < last; ++i) {
            Ref<NSDictionary> next = change(runs_[i].attributes.get());
            if (next && next.get() != runs_[i].attributes.get()) {
                runs_[i].attributes = std::move(next);
                changed = true;
            }
        }
        if (changed) {
            coalesce(first, last);
        }
    }

    // Replaces the characters of `range` (within bounds) with `inserted`
    // characters carrying `attributes`; the runs after it shift.
    void replace(NSRange range, unsigned long inserted, Ref<NSDictionary> attributes);

    bool operator==(const AttributeRuns& other) const;

private:
    // Makes a run start at `index` (at most length()) and answers its
    // position; length() answers the position past the last run.
    size_t split(unsigned long index);
    // Merges equal neighbours among the runs from `first` - 1 to `last`.
    void coalesce(size_t first, size_t last);

    std::vector<AttributeRun> runs_;
    unsigned long length_ = 0;
};

// What an attributed string holds: its text (nil reads as the empty string)
// and the runs of its attributes, as long as the text.
struct AttributedContents {
    Ref<NSString> text;
    AttributeRuns runs;
};

} // namespace foundation::detail

namespace foundation::detail {

// Raises NSRangeException, naming `method`, unless `range` lies within a
// string of `length` characters.
void requireRange(const char* method, NSRange range, unsigned long length);
// Raises NSInvalidArgumentException, naming `method`, when `object` is nil.
void requireObject(const char* method, const char* what, objc_object* object);
// An immutable dictionary with the entries of `attributes` (the same object
// when it already is one; the shared empty one for nil), so that later
// changes to a caller's mutable dictionary do not reach the string.
Ref<NSDictionary> immutableAttributes(NSDictionary* attributes);

} // namespace foundation::detail
