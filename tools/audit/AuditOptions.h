// The command line of nyxtone-audit, parsed into Options without touching
// the file system. Theme names are checked later, against the themes the
// staged package installs, as the preview checks them.
//
//   ParsedOptions parsed = parseOptions({argv + 1, argv + argc});
//   if (!parsed.options) { return programs::refuseCommandLine("nyxtone-audit", parsed.error); }
#pragma once

#include "preview/PreviewOptions.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace audit {

inline constexpr double kDefaultMinRatio = 4.5;

struct Options {
    std::vector<std::string> themes;           // as asked; empty: every installed theme
    std::vector<std::string> screens;          // in the order of preview::kScreens; empty: all
    std::vector<preview::CustomColour> custom; // non-empty: a "custom" palette too
    double minRatio = kDefaultMinRatio;        // what every pair and text must reach
    bool json = false;                         // --json: one JSON document on stdout
    bool pairsOnly = false;                    // --pairs-only: no screens rendered
    std::string annotateDir;                   // --annotate DIR
    std::string messengerExecutable;           // staged in place of the Messenger built here
    int timeoutSeconds = 120;                  // per screenshot
    int jobs = 0;                              // screenshots at once; 0: one per processor
    bool help = false;
    bool version = false;
};

struct ParsedOptions {
    std::optional<Options> options; // nullopt when the command line is refused
    std::string error;              // one line saying why
};

// `args` is the command line without the program's name.
ParsedOptions parseOptions(std::span<const std::string_view> args);

// The screens to render: those asked for, or all of them.
std::vector<std::string> screensToAudit(const Options& options);

std::string usage();

} // namespace audit
