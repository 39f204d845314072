// nyxtone-install: lays the package and the simulated Messenger out on a
// device root.
//
//   nyxtone-install --device DIR [--sample-preferences] [--without-framework]
//                   [--missing-class NAME]... [--package-only] [--outside-addons]
//                   [--social-clients]
//   nyxtone-install --help | --version
#include "Install.h"
#include "host/programs/CommandLine.h"
#include "host/programs/ProgramOutput.h"

#include <cstdio>
#include <optional>
#include <string>

namespace {

constexpr const char* kProgram = "nyxtone-install";

constexpr const char* kSynopsis =
    "usage: nyxtone-install --device DIR [--sample-preferences] [--without-framework]\n"
    "                       [--missing-class NAME]... [--package-only] [--outside-addons]\n"
    "                       [--social-clients]\n"
    "       nyxtone-install --help | --version\n";

int run(int argc, char** argv) {
    std::optional<std::string> root;
    install::Options options;
    bool withoutFramework = false;
    bool packageOnly = false;
    std::unique_ptr<CLI::App> app = programs::makeApp(kProgram, kSynopsis);
    app->add_option("--device", root, "the device root to lay the package out on")
        ->type_name("DIR");
    app->add_flag("--sample-preferences", options.samplePreferences,
                  "write the add-on's sample preference file");
    app->add_flag("--without-framework", withoutFramework,
                  "leave Messenger's shared framework out");
    app->add_option("--missing-class", options.missingClasses,
                    "leave this class out of Messenger's framework (repeatable)")
        ->type_name("NAME")
        ->allow_extra_args(false);
    app->add_flag("--package-only", packageOnly, "install the package without Messenger");
    app->add_flag("--outside-addons", options.outsideAddOns,
                  "install the outside add-ons beside the package");
    app->add_flag("--social-clients", options.socialClients,
                  "install the four social-network clients that open their URL schemes");
    if (std::optional<int> status = programs::parseCommandLine(*app, argc, argv)) {
        return *status;
    }
    options.framework = !withoutFramework;
    options.messenger = !packageOnly;
    if (!root) {
        return programs::refuseCommandLine(kProgram, "--device DIR is required");
    }
    if (root->empty()) {
        return programs::refuseCommandLine(kProgram, "--device needs a folder");
    }
    std::string error = install::installDevice(*root, options);
    if (!error.empty()) {
        std::fprintf(stderr, "nyxtone-install: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return programs::runProgram(kProgram, [&] { return run(argc, argv); });
}
