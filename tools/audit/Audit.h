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
#include "preview/Png.h"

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

// One screen drawn by the Messenger of the device at `root` with its text
// report, and its visible texts judged. The screenshot, the text-less
// picture and the report are written at `stem`.png, `stem`-bare.png and
// `stem`.plist; `shown` is the screenshot read back, empty on an error.
struct RenderedScreen {
    ScreenAudit audit;
    std::string shotPath;
    preview::Surface shown;
    std::vector<MeasuredText> failing; // the visible texts below `minRatio`
};
RenderedScreen renderScreen(const std::string& root, const std::string& screen,
                            const std::string& stem, int timeoutSeconds, double minRatio);

// The table and the JSON document of the results.
std::string table(const std::vector<PaletteAudit>& audits, double minRatio);
std::string json(const std::vector<PaletteAudit>& audits, double minRatio);

// One line per image on `progress`: rewritten in place with a carriage
// return when `terminal`, else a line of its own.
int run(const Options& options, std::ostream& out, std::ostream& progress, bool terminal);

} // namespace audit
