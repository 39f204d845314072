// Journal<Record>: an ordered, thread-safe list of records with one text form,
// for the platform's journals of what it did (method replacements, add-ons
// loaded, bundles loaded), which the simulated apps print.
//
//   std::string describe(const LoadRecord& r) { return r.name + " loaded"; }
//   objc::Journal<LoadRecord> journal(&describe);
//   journal.append({"nyxtone"});
//   journal.text();    // "nyxtone loaded\n": each record formatted, one a line
//
// Records are copied out, so a caller never holds a reference into the list
// while another thread appends. It lives in the runtime, the lowest layer,
// so that every library above it can keep its journal in the same form.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace objc {

template <class Record>
class Journal {
public:
    using Formatter = std::string (*)(const Record&);

    explicit Journal(Formatter formatter) : format_(formatter) {}
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    void append(Record record) {
        std::lock_guard guard(lock_);
        records_.push_back(std::move(record));
    }

    void clear() {
        std::lock_guard guard(lock_);
        records_.clear();
    }

    // Every record since the journal was made or last cleared, in order.
    [[nodiscard]] std::vector<Record> records() const {
        std::lock_guard guard(lock_);
        return records_;
    }

    [[nodiscard]] size_t size() const {
        std::lock_guard guard(lock_);
        return records_.size();
    }

    // One record in the journal's text form, without a line end.
    [[nodiscard]] std::string format(const Record& record) const { return format_(record); }

    [[nodiscard]] std::string text() const {
        std::string text;
        for (const Record& r : records()) {
            text += format_(r);
            text += '\n';
        }
        return text;
    }

private:
    mutable std::mutex lock_;
    std::vector<Record> records_;
    const Formatter format_;
};

} // namespace objc
