// nyxtone-preview: Messenger's screens before and after, under every
// installed theme, as PNG files and one contact sheet (docs/preview.md).
#include "ChildProcess.h"
#include "Preview.h"
#include "PreviewOptions.h"
#include "host/programs/ProgramOutput.h"

#include <iostream>
#include <string_view>
#include <vector>

namespace {

int run(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    const preview::ParsedOptions parsed = preview::parseOptions(args);
    if (!parsed.options) {
        std::cerr << "nyxtone-preview: " << parsed.error << "\n" << preview::kUsage;
        return 2;
    }
    if (parsed.options->help) {
        std::cout << preview::kUsage;
        return 0;
    }
    preview::catchInterruptions();
    return preview::run(*parsed.options, std::cout, std::cerr);
}

} // namespace

int main(int argc, char** argv) {
    return programs::runProgram("nyxtone-preview", [&] { return run(argc, argv); });
}
