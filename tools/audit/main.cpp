// nyxtone-audit: the contrast of every installed theme's and a custom
// palette's text on the surfaces the add-on paints (docs/audit.md).
#include "Audit.h"
#include "AuditOptions.h"
#include "host/programs/CommandLine.h"
#include "host/programs/ProgramOutput.h"
#include "preview/ChildProcess.h"

#include <iostream>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

int run(int argc, char** argv) {
    // Skips the program's name. The views point into argv, which lasts as long as the program.
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    const audit::ParsedOptions parsed = audit::parseOptions(args);
    if (!parsed.options) {
        return programs::refuseCommandLine("nyxtone-audit", parsed.error);
    }
    // Help is looked at before version, so it wins when both are set; each returns before any
    // audit work starts.
    if (parsed.options->help) {
        std::cout << audit::usage();
        return 0;
    }
    if (parsed.options->version) {
        std::cout << "nyxtone-audit " << programs::version() << "\n";
        return 0;
    }
    preview::catchInterruptions();
    // The last argument tells whether standard error is a terminal, so redirecting standard output
    // does not change it.
    return audit::run(*parsed.options, std::cout, std::cerr, isatty(STDERR_FILENO) == 1);
}

} // namespace

int main(int argc, char** argv) {
    return programs::runProgram("nyxtone-audit", [&] { return run(argc, argv); });
}
