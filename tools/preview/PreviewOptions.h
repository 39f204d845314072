// The command line of nyxtone-preview, parsed into Options without touching
// the file system: what a person asked for, checked against what the tool
// knows without staging a device (screens, custom-colour keys). Theme names
// are checked later, against the themes the staged package installs
// (Themes.h).
//
//   ParsedOptions parsed = parseOptions({argv + 1, argv + argc});
//   if (!parsed.options) { fprintf(stderr, "%s\n", parsed.error.c_str()); return 2; }
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace preview {

// Messenger's screens, in the order the contact sheet's rows take.
inline constexpr std::string_view kScreens[] = {"inbox", "conversation", "mediatray", "settings",
                                                "alert", "actionsheet",  "empty",     "passcode"};

// The add-on's Settings panes drawn by default, by the Settings app's names
// for them: the entry's label, then the links' labels.
inline constexpr std::string_view kPanes[] = {"nyxtone", "nyxtone/Custom Colours"};

// The preference keys of the custom palette, as the add-on reads them
// (the background and text keys are the add-on's own choice, tweak/Palette.h).
inline constexpr std::string_view kCustomColourKeys[] = {"backgroundColor", "secondaryColor",
                                                         "textColor", "barColor", "tintColor"};

struct CustomColour {
    std::string key;
    std::string colour; // as typed: the add-on parses it
};

struct Options {
    std::string outDir;
    std::vector<std::string> themes;  // as asked, each once; empty: every installed theme
    std::vector<std::string> screens; // in the order of kScreens; empty means all of them
    std::vector<CustomColour> custom; // non-empty: an extra "custom" column
    std::vector<std::string> panes;   // Settings panes asked for, each once, in that order
    std::string messengerExecutable;  // staged in place of the Messenger built here
    int timeoutSeconds = 120;         // per screenshot
    int jobs = 0;                     // screenshots at once; 0: one per processor
    bool help = false;                // --help: print usage() and nothing else
    bool version = false;             // --version: print the version and nothing else
};

struct ParsedOptions {
    std::optional<Options> options; // nullopt when the command line is refused
    std::string error;              // one line saying why
};

// Adds the --custom value KEY=COLOUR to `custom`: answers "" or why it is
// refused (no "=", an unknown key, a key given twice, an empty colour, one a
// property list cannot hold, one the colour picker does not read).
std::string addCustomColour(std::string_view value, std::vector<CustomColour>& custom);

// Sets `field` to `text` when it is a whole number from 1 to `most`; else
// answers what `flag` takes (`what`, "a whole number of seconds") and what
// it was given.
std::string parseWholeNumber(std::string_view flag, std::string_view what, std::string_view text,
                             int most, int& field);

// `args` is the command line without the program's name.
ParsedOptions parseOptions(std::span<const std::string_view> args);

// The screens to render: those asked for, or all of them.
std::vector<std::string> screensToRender(const Options& options);

// The Settings panes to draw: those asked for; else, unless --screen
// narrowed the preview to some of Messenger's screens, kPanes.
std::vector<std::string> panesToRender(const Options& options);

// The image of a pane in DIR: "pane-" and the pane's name in lower case,
// each run of characters other than letters and digits made one "-"
// ("nyxtone/Custom Colours" is "pane-nyxtone-custom-colours.png"); empty
// when the name has no letter or digit.
std::string paneFileName(std::string_view pane);

// How many screenshots are taken at once: those asked for, or one per
// processor (at least one).
int jobsFor(const Options& options);

// "a, b, c": for messages that list the choices.
std::string joinNames(std::span<const std::string_view> names);
std::string joinNames(std::span<const std::string> names);

// The help: the synopsis, every option, what the tool writes and its exit
// statuses.
std::string usage();

} // namespace preview
