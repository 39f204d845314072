// Parsing of nyxtone-preview's command line.
#include "PreviewOptions.h"

#include "PropertyList.h"
#include "host/programs/CommandLine.h"
#include "libcolorpicker/libcolorpicker.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <sched.h>
#include <thread>

namespace preview {
namespace {

// The upper ends accepted for --timeout and --jobs, both inclusive; jobsFor also holds the
// processor count to kMaxJobs.
constexpr int kMaxTimeoutSeconds = 3600;
constexpr int kMaxJobs = 256;

// Every flag takes a value; their values are checked in this order.
struct Flag {
    // Both the option's name for the command-line library and the text apply compares, so the
    // dashes belong to it.
    const char* name;
    const char* value; // the value's name in the help
    const char* help;
};

// A row's index ties it to its list in RawValues, and applyAll walks the rows from the top: with a
// bad --jobs and a bad --theme, the theme is the one reported, whatever their order on the command
// line. A new row also needs its own branch in apply.
constexpr Flag kFlags[] = {
    {"--out", "DIR", "the folder for the images (made if missing)"},
    {"--theme", "NAME", "only this installed theme (repeatable)"},
    {"--screen", "NAME",
     "only this screen: inbox, conversation, mediatray, settings, alert, actionsheet, empty, "
     "passcode "
     "(repeatable)"},
    {"--pane", "PANE",
     "also this Settings pane, as the Settings app names it (repeatable; by default the "
     "add-on's root and custom colours panes unless --screen is given)"},
    {"--custom", "KEY=COLOUR",
     "add a \"custom\" column with custom colours on and COLOUR stored under KEY, one of "
     "backgroundColor, secondaryColor, textColor, barColor, tintColor (repeatable, one key each)"},
    {"--messenger", "FILE", "stage FILE as the devices' Messenger instead of the one built here"},
    {"--timeout", "SECONDS", "give each screenshot this long before it is stopped (120)"},
    {"--jobs", "N", "take N screenshots at once (the number of processors)"},
};

// Compares as string_view, so it serves both the constant name tables and the vectors of strings
// in Options. Case matters.
template <class Range>
bool contains(const Range& names, std::string_view name) {
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

std::string inQuotes(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

// The colour goes into the preference file as a string; one that a property
// list cannot carry (a control character, bytes that are not UTF-8) is
// refused here rather than when the file is written.
bool storable(const std::string& colour) {
    // The XML itself is thrown away; only whether it could be made counts.
    return nyx::plist::toXml(nyx::plist::Node::makeString(colour)).has_value();
}

// Answers "" and appends to `custom`, or answers the reason and leaves `custom` as it was.
std::string addCustom(std::string_view value, std::vector<CustomColour>& custom) {
    // The first = splits the value: "textColor=#fff" has it at 9, giving the key "textColor" and
    // the colour "#fff". A later = stays in the colour and is left to the checks below.
    const size_t eq = value.find('=');
    if (eq == std::string_view::npos) {
        return "--custom takes KEY=COLOUR, not " + inQuotes(value);
    }
    const std::string key(value.substr(0, eq));
    const std::string colour(value.substr(eq + 1));
    if (!contains(kCustomColourKeys, key)) {
        return "no custom colour key " + inQuotes(key) + " (the keys are " +
               joinNames(kCustomColourKeys) + ")";
    }
    // A repeated key is refused even with the same colour, whereas a repeated screen, theme or
    // pane is just dropped.
    if (std::any_of(custom.begin(), custom.end(), [&](const auto& c) { return c.key == key; })) {
        return "--custom gives " + inQuotes(key) + " twice";
    }
    if (colour.empty()) {
        return "--custom " + key + "= needs a colour after the =";
    }
    // Comes before the colour picker's check because that refusal quotes the colour; this one
    // leaves it out, so control characters and broken UTF-8 are not echoed.
    if (!storable(colour)) {
        return "the colour given for " + inQuotes(key) +
               " cannot be stored in a property list (a control character or bytes that are "
               "not UTF-8)";
    }
    if (!LCPColorStringIsValid(colour)) {
        return "the colour given for " + inQuotes(key) + ", " + inQuotes(colour) +
               ", is not one the colour picker reads (#RGB, #RRGGBB, either with :ALPHA)";
    }
    custom.push_back({key, colour});
    return "";
}

// Unknown names must be refused here: orderScreens keeps only names in kScreens and would drop
// others without a word.
std::string addScreen(std::string_view name, std::vector<std::string>& screens) {
    if (!contains(kScreens, name)) {
        return "no screen named " + inQuotes(name) + " (the screens are " + joinNames(kScreens) +
               ")";
    }
    if (!contains(screens, name)) {
        screens.emplace_back(name);
    }
    return "";
}

// A whole number from 1 to `most`, or what `flag` takes ("a whole number
// of seconds") and what it was given.
std::string setWholeNumber(std::string_view flag, std::string_view what, std::string_view text,
                           int most, int& field) {
    int n = 0;
    // from_chars skips no spaces and takes no plus sign. "12s" stops at the s, so `rest` falls
    // short of the end; a number too big for int sets `error`; "-5" parses and is caught by n < 1.
    const auto [rest, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (error != std::errc() || rest != text.data() + text.size() || n < 1 || n > most) {
        return std::string(flag) + " takes " + std::string(what) + " from 1 to " +
               std::to_string(most) + ", not " + inQuotes(text);
    }
    // Written only once the text has passed, so a refusal keeps the earlier value. When the flag
    // is repeated, the last value stands.
    field = n;
    return "";
}

// The field itself records that the flag was given, so it must start empty. That is also why an
// empty value is refused: it would look like a flag not given.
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

std::string apply(std::string_view flag, std::string_view value, Options& options) {
    if (flag == "--out") {
        return setOnce(flag, value, options.outDir);
    }
    if (flag == "--messenger") {
        return setOnce(flag, value, options.messengerExecutable);
    }
    if (flag == "--theme") {
        if (value.empty()) {
            return "--theme needs a theme name";
        }
        // Whether the theme exists is not known yet; run checks the names once it has read the
        // installed themes.
        if (!contains(options.themes, value)) {
            options.themes.emplace_back(value);
        }
        return "";
    }
    if (flag == "--screen") {
        return addScreen(value, options.screens);
    }
    if (flag == "--pane") {
        // A name such as "..." has nothing to build a file name from, so its image would have no
        // path.
        if (paneFileName(value).empty()) {
            return "--pane needs a pane's name with a letter or a digit, not " + inQuotes(value);
        }
        if (!contains(options.panes, value)) {
            options.panes.emplace_back(value);
        }
        return "";
    }
    if (flag == "--custom") {
        return addCustom(value, options.custom);
    }
    if (flag == "--jobs") {
        return setWholeNumber(flag, "a whole number", value, kMaxJobs, options.jobs);
    }
    // What is left is --timeout, as `flag` comes only from kFlags. A flag without a branch above
    // would be read as a number of seconds.
    return setWholeNumber(flag, "a whole number of seconds", value, kMaxTimeoutSeconds,
                          options.timeoutSeconds);
}

// The screens asked for, put in the rows' order.
void orderScreens(std::vector<std::string>& screens) {
    // The order of this list becomes the order of the sheet's rows. An empty list stays empty,
    // which screensToRender takes as every screen.
    std::vector<std::string> ordered;
    for (std::string_view s : kScreens) {
        if (contains(screens, s)) {
            ordered.emplace_back(s);
        }
    }
    screens = std::move(ordered);
}

ParsedOptions refuse(std::string error) {
    return {std::nullopt, std::move(error)};
}

constexpr const char* kSynopsis =
    "usage: nyxtone-preview --out DIR [--theme NAME]... [--screen NAME]... [--pane PANE]...\n"
    "                       [--custom KEY=COLOUR]... [--messenger FILE] [--timeout SECONDS]\n"
    "                       [--jobs N]\n"
    "       nyxtone-preview --help | --version\n";

constexpr const char* kFooter =
    "Renders Messenger's screens without the add-on (\"before\") and with it under each\n"
    "installed theme, into DIR/SCREEN-before.png, DIR/SCREEN-THEME.png and\n"
    "DIR/contact-sheet.png (one row per screen, one column per theme), and the add-on's\n"
    "Settings panes under the first theme into DIR/pane-PANE.png.\n"
    "\n"
    "Exit status: 0 when every image was written, 1 when one or more were not,\n"
    "2 when the command line is refused.";

// The values of each flag, as given, in the order of kFlags.
using RawValues = std::array<std::vector<std::string>, std::size(kFlags)>;

// Stops at the first refusal and drops the options filled so far, so a caller gets complete
// options or an error.
ParsedOptions applyAll(const RawValues& raw) {
    Options options;
    for (size_t f = 0; f < raw.size(); ++f) {
        for (const std::string& value : raw[f]) {
            std::string error = apply(kFlags[f].name, value, options);
            if (!error.empty()) {
                return refuse(std::move(error));
            }
        }
    }
    // setOnce refuses an empty value, so an empty folder here means --out was not given.
    if (options.outDir.empty()) {
        return refuse("--out DIR is required: the folder the images go to");
    }
    orderScreens(options.screens);
    return {std::move(options), ""};
}

// The app keeps references to the lists in `raw` and fills them when it parses, so `raw` must
// outlive it.
std::unique_ptr<CLI::App> makeCommandLine(RawValues& raw) {
    std::unique_ptr<CLI::App> app = programs::makeApp("nyxtone-preview", kSynopsis, kFooter);
    for (size_t f = 0; f < raw.size(); ++f) {
        // A vector option would otherwise take several values in a row; this way each --theme
        // takes exactly one.
        app->add_option(kFlags[f].name, raw[f], kFlags[f].help)
            ->allow_extra_args(false)
            ->type_name(kFlags[f].value);
    }
    return app;
}

} // namespace

std::string usage() {
    // Stays empty: it is here only for the options to bind to.
    RawValues raw;
    return makeCommandLine(raw)->help();
}

ParsedOptions parseOptions(std::span<const std::string_view> args) {
    return programs::parseCommandLine<ParsedOptions, Options, RawValues>(
        args, makeCommandLine, [](const RawValues& raw) { return applyAll(raw); });
}

std::string addCustomColour(std::string_view value, std::vector<CustomColour>& custom) {
    return addCustom(value, custom);
}

std::string parseWholeNumber(std::string_view flag, std::string_view what, std::string_view text,
                             int most, int& field) {
    return setWholeNumber(flag, what, text, most, field);
}

std::vector<std::string> screensToRender(const Options& options) {
    if (!options.screens.empty()) {
        return options.screens;
    }
    return {std::begin(kScreens), std::end(kScreens)};
}

// Naming screens turns the default panes off: "--screen inbox" alone gives no pane, while "--pane"
// alone still leaves every screen to be rendered.
std::vector<std::string> panesToRender(const Options& options) {
    if (!options.panes.empty() || !options.screens.empty()) {
        return options.panes;
    }
    return {std::begin(kPanes), std::end(kPanes)};
}

// Runs of other characters become one dash between words, with none at either end: "Custom
// Colours!" gives "pane-custom-colours.png". Slashes and dots go the same way, so "../x" gives
// "pane-x.png" and stays in the output folder.
std::string paneFileName(std::string_view pane) {
    std::string slug;
    bool gap = false;
    for (const char c : pane) {
        // isalnum and tolower are undefined for a negative char, which a byte of UTF-8 can be.
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) && u < 0x80) {
            slug += gap && !slug.empty() ? "-" : "";
            slug += static_cast<char>(std::tolower(u));
            gap = false;
        } else {
            gap = true;
        }
    }
    return slug.empty() ? "" : "pane-" + slug + ".png";
}

int jobsFor(const Options& options) {
    // The parser accepts nothing below 1, so any other value means --jobs was not given.
    if (options.jobs > 0) {
        return options.jobs;
    }
    // The processors this process may run on, as nproc counts them.
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    // The affinity mask counts only the processors granted to this process, as under taskset. The
    // call fails when the kernel's mask is larger than cpu_set_t, hence the fallback.
    const unsigned processors = sched_getaffinity(0, sizeof allowed, &allowed) == 0
                                    ? static_cast<unsigned>(CPU_COUNT(&allowed))
                                    : std::thread::hardware_concurrency();
    // hardware_concurrency may answer 0 when it cannot tell, and at least one job is needed. 384
    // processors give 256 jobs.
    return processors == 0 ? 1 : static_cast<int>(std::min<unsigned>(processors, kMaxJobs));
}

template <class Name>
std::string join(std::span<const Name> names) {
    std::string out;
    for (const auto& n : names) {
        out += out.empty() ? "" : ", ";
        out += n;
    }
    return out;
}

std::string joinNames(std::span<const std::string_view> names) {
    return join(names);
}

std::string joinNames(std::span<const std::string> names) {
    return join(names);
}

} // namespace preview
