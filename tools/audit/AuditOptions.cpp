// Parsing of nyxtone-audit's command line.
#include "AuditOptions.h"

#include "host/programs/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace audit {
namespace {

// Turns the command line into Options in two stages. CLI11 first collects the values of each flag
// as plain text in a Raw, then applyAll checks them and fills an Options. The checks report
// failure as a non-empty string and success as an empty one; applyAll hands back the first
// failure, and parseOptions then drops the half-filled Options. The same makeCommandLine serves
// parsing and usage(), so the help lists the flags that parsing accepts.
constexpr int kMaxTimeoutSeconds = 3600;
constexpr int kMaxJobs = 256;

constexpr const char* kSynopsis =
    "usage: nyxtone-audit [--theme NAME]... [--custom KEY=COLOUR]... [--screen NAME]...\n"
    "                     [--min-ratio RATIO] [--json] [--annotate DIR] [--pairs-only]\n"
    "                     [--messenger FILE] [--timeout SECONDS] [--jobs N]\n"
    "       nyxtone-audit --help | --version\n";

// The 4.5 here and in the --min-ratio help is typed out, as is the 120 in the --timeout help, so a
// change to either default in Options must be repeated in these texts.
constexpr const char* kFooter =
    "Judges the contrast of every installed theme's and the custom palette's text on the\n"
    "surfaces the add-on paints: the palette's pairs, and each text of Messenger's screens\n"
    "against the pixels beneath it. Prints a table (or JSON with --json); --annotate DIR\n"
    "writes each screen with its failing texts framed in red.\n"
    "\n"
    "Exit status: 0 when every pair and text reaches RATIO (4.5), 1 when one does not or a\n"
    "screen could not be audited, 2 when the command line is refused.";

// Matches whole names, case included. std::begin and std::end let it take a vector or a plain
// array alike.
template <class Range>
bool contains(const Range& names, std::string_view name) {
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

std::string inQuotes(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

// A contrast ratio runs from 1 (none) to 21 (black on white).
std::string setRatio(std::string_view text, double& field) {
    double ratio = 0;
    const auto [rest, error] = std::from_chars(text.data(), text.data() + text.size(), ratio);
    // Stopping short of the end refuses trailing text, such as "4.5:1", where parsing ends at the
    // colon. The isfinite test is needed for "nan", which from_chars accepts and which would pass
    // both range comparisons, since each is false for NaN.
    if (error != std::errc() || rest != text.data() + text.size() || !std::isfinite(ratio) ||
        ratio < 1 || ratio > 21) {
        return "--min-ratio takes a contrast ratio from 1 to 21, not " + inQuotes(text);
    }
    field = ratio;
    return "";
}

// A non-empty field stands for "already given", so the field must start empty. Refusing an empty
// value keeps that true: were it stored, a second use of the flag would go unnoticed.
std::string setOnce(std::string_view flag, std::string_view value, std::string& field) {
    if (!field.empty()) {
        return std::string(flag) + " given twice";
    }
    if (value.empty()) {
        return std::string(flag) + " needs a non-empty value";
    }
    field = value;
    return "";
}

// Values as typed, in the order given, with numbers still as text. Vectors keep repeats, which is
// how applyAll can tell a flag given twice from one given once.
struct Raw {
    std::vector<std::string> themes, custom, screens, minRatio, annotate, messenger, timeout, jobs;
    bool json = false;
    bool pairsOnly = false;
};

// Checks run in the order written here, not in the order typed: with both an empty --theme and a
// --min-ratio of 0, the theme is the one reported.
std::string applyAll(const Raw& raw, Options& options) {
    for (const std::string& t : raw.themes) {
        if (t.empty()) {
            return "--theme needs a theme name";
        }
        // A name asked for twice is kept once, at its first position.
        if (!contains(options.themes, t)) {
            options.themes.push_back(t);
        }
    }
    for (const std::string& c : raw.custom) {
        if (std::string e = preview::addCustomColour(c, options.custom); !e.empty()) {
            return e;
        }
    }
    for (const std::string& s : raw.screens) {
        if (!contains(preview::kScreens, s)) {
            return "no screen named " + inQuotes(s) + " (the screens are " +
                   preview::joinNames(preview::kScreens) + ")";
        }
        if (!contains(options.screens, s)) {
            options.screens.push_back(s);
        }
    }
    // Counted here rather than through setOnce, because minRatio already holds its default and so
    // cannot show whether the flag was given. The loop below therefore runs at most once.
    if (raw.minRatio.size() > 1) {
        return "--min-ratio given twice";
    }
    for (const std::string& r : raw.minRatio) {
        if (std::string e = setRatio(r, options.minRatio); !e.empty()) {
            return e;
        }
    }
    for (const std::string& d : raw.annotate) {
        if (std::string e = setOnce("--annotate", d, options.annotateDir); !e.empty()) {
            return e;
        }
    }
    for (const std::string& m : raw.messenger) {
        if (std::string e = setOnce("--messenger", m, options.messengerExecutable); !e.empty()) {
            return e;
        }
    }
    // With no value the loop does nothing and the default in Options stands; the same goes for
    // --jobs, whose 0 means one per processor.
    for (const std::string& t : raw.timeout) {
        if (std::string e = preview::parseWholeNumber("--timeout", "a whole number of seconds", t,
                                                      kMaxTimeoutSeconds, options.timeoutSeconds);
            !e.empty()) {
            return e;
        }
    }
    for (const std::string& j : raw.jobs) {
        if (std::string e =
                preview::parseWholeNumber("--jobs", "a whole number", j, kMaxJobs, options.jobs);
            !e.empty()) {
            return e;
        }
    }
    // Tests what was typed, so a contradictory command line is refused instead of having flags
    // silently ignored.
    if (raw.pairsOnly && (!raw.screens.empty() || !raw.annotate.empty())) {
        return "--pairs-only renders no screen, so --screen and --annotate have nothing to do";
    }
    options.json = raw.json;
    options.pairsOnly = raw.pairsOnly;
    std::vector<std::string> ordered;
    // Walks the known screens and picks those asked for, which puts them in kScreens order
    // whatever order they were typed in. No name is lost, since unknown ones were refused above.
    // With none asked for, the list stays empty.
    for (std::string_view s : preview::kScreens) {
        if (contains(options.screens, s)) {
            ordered.emplace_back(s);
        }
    }
    options.screens = std::move(ordered);
    return "";
}

// The options are bound to the vectors and flags of `raw` by reference, so `raw` must outlive the
// returned app.
std::unique_ptr<CLI::App> makeCommandLine(Raw& raw) {
    std::unique_ptr<CLI::App> app = programs::makeApp("nyxtone-audit", kSynopsis, kFooter);
    const auto option = [&](const char* name, std::vector<std::string>& into, const char* value,
                            const char* help) {
        // CLI11 lets a vector option swallow several values after one flag;
        // allow_extra_args(false) limits each use to one, so repeating the flag is the way to give
        // more.
        app->add_option(name, into, help)->allow_extra_args(false)->type_name(value);
    };
    option("--theme", raw.themes, "NAME", "only this installed theme (repeatable)");
    option("--custom", raw.custom, "KEY=COLOUR",
           "audit a \"custom\" palette with COLOUR under KEY, one of backgroundColor, "
           "secondaryColor, textColor, barColor, tintColor (repeatable, one key each)");
    option("--screen", raw.screens, "NAME",
           "only this screen: inbox, conversation, mediatray, settings, alert, actionsheet, "
           "empty, passcode (repeatable)");
    option("--min-ratio", raw.minRatio, "RATIO",
           "the WCAG contrast ratio every pair and text must reach, 1 to 21 (4.5)");
    option("--annotate", raw.annotate, "DIR",
           "write each screen with its failing texts framed in red into DIR");
    option("--messenger", raw.messenger, "FILE",
           "stage FILE as the devices' Messenger instead of the one built here");
    option("--timeout", raw.timeout, "SECONDS",
           "give each screenshot this long before it is stopped (120)");
    option("--jobs", raw.jobs, "N", "take N screenshots at once (the number of processors)");
    app->add_flag("--json", raw.json, "print the results as one JSON document");
    app->add_flag("--pairs-only", raw.pairsOnly,
                  "judge the palettes' pairs only, without rendering the screens");
    return app;
}

} // namespace

std::string usage() {
    // Nothing is parsed into this Raw; it only gives the options something to bind to while the
    // help is made.
    Raw raw;
    return makeCommandLine(raw)->help();
}

ParsedOptions parseOptions(std::span<const std::string_view> args) {
    return programs::parseCommandLine<ParsedOptions, Options, Raw>(
        args, makeCommandLine, [](const Raw& raw) -> ParsedOptions {
            Options options;
            if (std::string error = applyAll(raw, options); !error.empty()) {
                return {std::nullopt, std::move(error)};
            }
            return {std::move(options), ""};
        });
}

// An empty list means no --screen was given, and is widened to every screen only here.
std::vector<std::string> screensToAudit(const Options& options) {
    if (!options.screens.empty()) {
        return options.screens;
    }
    return {std::begin(preview::kScreens), std::end(preview::kScreens)};
}

} // namespace audit
