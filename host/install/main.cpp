// nyxtone-install: lays the package and the simulated Messenger out on a
// device root.
//
//   nyxtone-install --device DIR [--sample-preferences] [--without-framework]
//                   [--missing-class NAME]... [--package-only] [--outside-addons]
//   nyxtone-install --help
#include "Install.h"
#include "host/programs/ProgramOutput.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kUsage =
    "usage: nyxtone-install --device DIR [--sample-preferences] [--without-framework]\n"
    "                       [--missing-class NAME]... [--package-only] [--outside-addons]\n"
    "       nyxtone-install --help\n";

int usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

int run(int argc, char** argv) {
    const char* root = nullptr;
    install::Options options;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (!std::strcmp(argv[i], "--device") && i + 1 < argc) {
            root = argv[++i];
        } else if (!std::strcmp(argv[i], "--sample-preferences")) {
            options.samplePreferences = true;
        } else if (!std::strcmp(argv[i], "--without-framework")) {
            options.framework = false;
        } else if (!std::strcmp(argv[i], "--missing-class") && i + 1 < argc) {
            options.missingClasses.emplace_back(argv[++i]);
        } else if (!std::strcmp(argv[i], "--outside-addons")) {
            options.outsideAddOns = true;
        } else if (!std::strcmp(argv[i], "--package-only")) {
            options.messenger = false;
        } else {
            return usage();
        }
    }
    if (!root) {
        return usage();
    }
    if (!*root) {
        std::fputs("nyxtone-install: --device needs a folder\n", stderr);
        return usage();
    }
    std::string error = install::installDevice(root, options);
    if (!error.empty()) {
        std::fprintf(stderr, "nyxtone-install: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return programs::runProgram("nyxtone-install", [&] { return run(argc, argv); });
}
