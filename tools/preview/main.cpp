// nyxtone-preview: Messenger's screens before and after, under every
// installed theme, as PNG files and one contact sheet (docs/preview.md).
#include "ChildProcess.h"
#include "Preview.h"
#include "PreviewOptions.h"
#include "host/programs/CommandLine.h"
#include "host/programs/ProgramOutput.h"
#include "host/programs/ProgressLine.h"

#include <iostream>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

// The views in args point into argv, which lasts as long as the program. Help is tested before
// version, so it wins when both are set.
int run(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    const preview::ParsedOptions parsed = preview::parseOptions(args);
    if (!parsed.options) {
        return programs::refuseCommandLine("nyxtone-preview", parsed.error);
    }
    if (parsed.options->help) {
        std::cout << preview::usage();
        return 0;
    }
    if (parsed.options->version) {
        std::cout << "nyxtone-preview " << programs::version() << "\n";
        return 0;
    }
    // Comes after the early returns and before the run that starts the work, so help and version
    // leave without it.
    preview::catchInterruptions();
    return preview::run(*parsed.options, std::cout, std::cerr,
                        programs::terminalWidth(STDOUT_FILENO));
}

} // namespace

int main(int argc, char** argv) {
    return programs::runProgram("nyxtone-preview", [&] { return run(argc, argv); });
}
