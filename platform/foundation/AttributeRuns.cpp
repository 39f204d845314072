// The attribute runs of attributed strings.
#include "AttributeRuns.h"

#include "objc/NSException.h"
#include "objc/NoDestructor.h"

#include <algorithm>

namespace foundation::detail {

// Looks up and edits a sorted list of runs, where a run lasts until the next one's start or, for
// the last, until length_. An edit splits the runs at the ends of its range, works on whole runs,
// then merges equal neighbours around the place it touched. Equality tries the pointers first, so
// runs sharing one dictionary skip the isEqual: message, and nil equals only nil.
bool attributesEqual(NSDictionary* a, NSDictionary* b) {
    return a == b || (a && b && send<bool>(a, NYX_SEL("isEqual:"), b));
}

NSDictionary* emptyAttributes() {
    static NoDestructor<Ref<NSDictionary>> empty(NSDictionary::make({}));
    return empty->get();
}

AttributeRuns::AttributeRuns(unsigned long length, Ref<NSDictionary> attributes) : length_(length) {
    if (length > 0) {
        runs_.push_back({0, std::move(attributes)});
    }
}

size_t AttributeRuns::runAt(unsigned long index) const {
    // Finds the first run that starts after `index`; the one before it holds `index`. With starts
    // 0, 5 and 9, index 5 finds position 2 and answers 1. With no runs the subtraction would wrap.
    auto after =
        std::upper_bound(runs_.begin(), runs_.end(), index,
                         [](unsigned long i, const AttributeRun& run) { return i < run.start; });
    return static_cast<size_t>(after - runs_.begin()) - 1;
}

NSRange AttributeRuns::rangeOf(size_t run) const {
    const unsigned long end = run + 1 < runs_.size() ? runs_[run + 1].start : length_;
    return NSMakeRange(runs_[run].start, end - runs_[run].start);
}

size_t AttributeRuns::split(unsigned long index) {
    if (index >= length_) {
        return runs_.size();
    }
    if (index == 0) { // the first run always starts at 0
        return 0;
    }
    const size_t run = runAt(index);
    if (runs_[run].start == index) {
        return run;
    }
    // Both halves share one dictionary, so the neighbours stay equal until coalesce runs.
    runs_.insert(runs_.begin() + static_cast<long>(run) + 1, {index, runs_[run].attributes});
    return run + 1;
}

void AttributeRuns::coalesce(size_t first, size_t last) {
    // Begins one run early, because the run at `first` may now equal its predecessor. Of equal
    // neighbours std::unique keeps the earliest, whose start is right for the merged run.
    const auto begin = runs_.begin() + static_cast<long>(first > 0 ? first - 1 : 0);
    const auto end = runs_.begin() + static_cast<long>(std::min(last + 1, runs_.size()));
    auto kept = std::unique(begin, end, [](const AttributeRun& a, const AttributeRun& b) {
        return attributesEqual(a.attributes.get(), b.attributes.get());
    });
    runs_.erase(kept, end);
}

void AttributeRuns::replace(NSRange range, unsigned long inserted, Ref<NSDictionary> attributes) {
    // The start is split before the end: a split inserts a run, which would shift a `last` taken
    // earlier.
    const size_t first = split(range.location);
    const size_t last = split(NSMaxRange(range));
    runs_.erase(runs_.begin() + static_cast<long>(first), runs_.begin() + static_cast<long>(last));
    for (size_t i = first; i < runs_.size(); ++i) {
        // These runs start at or after the range's end, so the subtraction cannot wrap. Replacing
        // {2, 3} with 1 character moves a start of 5 to 3.
        runs_[i].start = runs_[i].start - range.length + inserted;
    }
    length_ = length_ - range.length + inserted;
    if (inserted > 0) {
        runs_.insert(runs_.begin() + static_cast<long>(first),
                     {range.location, std::move(attributes)});
    }
    coalesce(first, first + 1);
}

bool AttributeRuns::operator==(const AttributeRuns& other) const {
    return length_ == other.length_ &&
           std::equal(runs_.begin(), runs_.end(), other.runs_.begin(), other.runs_.end(),
                      [](const AttributeRun& a, const AttributeRun& b) {
                          return a.start == b.start &&
                                 attributesEqual(a.attributes.get(), b.attributes.get());
                      });
}

} // namespace foundation::detail

namespace foundation::detail {

void requireRange(const char* method, NSRange range, unsigned long length) {
    // Subtracting avoids the overflow that location + length could have. For length 5, {5, 0}
    // passes and {5, 1} raises.
    if (range.location <= length && range.length <= length - range.location) {
        return;
    }
    objc_raise(NSRangeException, std::string(method) + ": range {" +
                                     std::to_string(range.location) + ", " +
                                     std::to_string(range.length) +
                                     "} out of bounds; string length " + std::to_string(length));
}

void requireObject(const char* method, const char* what, objc_object* object) {
    if (!object) {
        objc_raise(NSInvalidArgumentException, std::string(method) + ": nil " + what);
    }
}

Ref<NSDictionary> immutableAttributes(NSDictionary* attributes) {
    if (!attributes || attributes->entries().empty()) {
        return emptyAttributes();
    }
    // Only the exact class passes through; an instance of a subclass is copied.
    if (object_getClass(attributes) == NSDictionary::class_()) {
        return attributes;
    }
    std::vector<std::pair<Ref<objc_object>, Ref<objc_object>>> entries(
        attributes->entries().begin(), attributes->entries().end());
    return NSDictionary::make(std::move(entries));
}

} // namespace foundation::detail
