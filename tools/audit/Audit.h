// The audit itself: the palette of every installed theme (and of the custom
// colours) judged pair by pair, then, unless only the pairs are asked for,
// each screen of Messenger rendered on a device staged per palette and each
// of its texts judged on the pixels beneath it (Measure.h). Results go to
// `out` as a table or one JSON document; progress, one line per image, and
// failures go to `err`.
//
//   return audit::run(options, std::cout, std::cerr, isatty(STDERR_FILENO)); // the exit status
#pragma once

#include "AuditOptions.h"
#include "Measure.h"

#include <ostream>

namespace audit {

inline constexpr int kPassed = 0;
inline constexpr int kBelowThreshold = 1;
inline constexpr int kBadInput = 2;

struct ScreenAudit {
    std::string screen;
    std::vector<MeasuredText> texts; // those visible
    std::string error;               // the screen could not be audited
    std::string annotated;           // the image written by --annotate, if any
};

struct PaletteAudit {
    std::string name; // the theme's name, or "custom"
    bool custom = false;
    std::vector<PairJudgement> pairs;
    std::vector<ScreenAudit> screens;
};

// Whether a judgement reaches the threshold.
inline bool passes(const PairJudgement& j, double minRatio) {
    return j.ratio >= minRatio;
}

// The table and the JSON document of the results.
std::string table(const std::vector<PaletteAudit>& audits, double minRatio);
std::string json(const std::vector<PaletteAudit>& audits, double minRatio);

// One line per image on `progress`: rewritten in place with a carriage
// return when `terminal`, else a line of its own.
int run(const Options& options, std::ostream& out, std::ostream& progress, bool terminal);

} // namespace audit
