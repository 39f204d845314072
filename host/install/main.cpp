// nyxtone-install: lays the package and the simulated Messenger out on a
// device root.
//
//   nyxtone-install --device DIR [--sample-preferences] [--without-framework]
//                   [--missing-class NAME]... [--package-only] [--outside-addons]
//                   [--social-clients]
//   nyxtone-install --deb FILE --device DIR     the package, as a package manager would
//   nyxtone-install --remove PACKAGE --device DIR
//   nyxtone-install --stage DIR                 the package's files alone, to build it from
//   nyxtone-install --help | --version
#include "Install.h"
#include "PackageInstall.h"
#include "host/programs/CommandLine.h"
#include "host/programs/ProgramOutput.h"

#include <cstdio>
#include <optional>
#include <string>

namespace {

// Turns one command line into one of four jobs: laying out a device, installing a package file,
// removing a package, or staging the package's own files. The run function binds options to local
// variables, parses, refuses combinations that don't belong together, and then calls a single
// install function. That function answers with an error text, which said turns into the exit
// status. The checks on the command line come before the install call, so a refused one leaves the
// device untouched.
constexpr const char* kProgram = "nyxtone-install";

constexpr const char* kSynopsis =
    "usage: nyxtone-install --device DIR [--sample-preferences] [--without-framework]\n"
    "                       [--missing-class NAME]... [--package-only] [--outside-addons]\n"
    "                       [--social-clients]\n"
    "       nyxtone-install --deb FILE --device DIR\n"
    "       nyxtone-install --remove PACKAGE --device DIR\n"
    "       nyxtone-install --stage DIR\n"
    "       nyxtone-install --help | --version\n";

// The package's files alone, as the package lays them out: what its .deb
// is built from.
install::Options stagingOptions() {
    // Fields not named here keep the defaults of install::Options, so a new part that is on by
    // default must be switched off here too, or it would end up in the staged folder.
    install::Options options;
    options.messenger = false;
    options.systemApps = false;
    options.systemPrograms = false;
    return options;
}

// An empty text means success and gives status 0; anything else goes to standard error and gives
// 1.
int said(const std::string& error) {
    if (error.empty()) {
        return 0;
    }
    std::fprintf(stderr, "nyxtone-install: %s\n", error.c_str());
    return 1;
}

int run(int argc, char** argv) {
    // Optionals tell an option that was left out from one given an empty value; the two get
    // different refusals below.
    std::optional<std::string> root;
    std::optional<std::string> deb;
    std::optional<std::string> remove;
    std::optional<std::string> stage;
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
    // Takes one name per flag, so a list is written as --missing-class A --missing-class B.
    // Without allow_extra_args(false) the vector option would also swallow the plain words after
    // its first name.
    app->add_option("--missing-class", options.missingClasses,
                    "leave this class out of Messenger's framework (repeatable)")
        ->type_name("NAME")
        ->allow_extra_args(false);
    app->add_flag("--package-only", packageOnly, "install the package without Messenger");
    app->add_flag("--outside-addons", options.outsideAddOns,
                  "install the outside add-ons beside the package");
    app->add_flag("--social-clients", options.socialClients,
                  "install the four social-network clients that open their URL schemes");
    app->add_option("--deb", deb, "install this package file onto the device")->type_name("FILE");
    app->add_option("--remove", remove, "take this package away from the device")
        ->type_name("PACKAGE");
    app->add_option("--stage", stage, "lay the package's own files out in DIR, to build it from")
        ->type_name("DIR");
    if (std::optional<int> status = programs::parseCommandLine(*app, argc, argv)) {
        return *status;
    }
    // Gathers every flag that only shapes a laid-out device. A new flag of that kind must be added
    // here, or it would be silently ignored beside --deb, --remove or --stage.
    const bool layoutOptions = options.samplePreferences || withoutFramework ||
                               !options.missingClasses.empty() || packageOnly ||
                               options.outsideAddOns || options.socialClients;
    // Counts the modes given: --deb with --remove makes 2 and is refused, while 0 means a plain
    // device layout.
    if (int(deb.has_value()) + int(remove.has_value()) + int(stage.has_value()) > 1) {
        return programs::refuseCommandLine(kProgram, "--deb, --remove and --stage go alone");
    }
    if ((deb || remove || stage) && layoutOptions) {
        // At most one of the three is set by now, so the chain names the one the user typed.
        return programs::refuseCommandLine(kProgram,
                                           std::string(deb      ? "--deb"
                                                       : remove ? "--remove"
                                                                : "--stage") +
                                               " takes none of the options of a laid-out device");
    }
    // Handled before the --device check because staging brings its own folder and would otherwise
    // be refused for lacking a device.
    if (stage) {
        if (root) {
            return programs::refuseCommandLine(kProgram, "--stage takes no --device");
        }
        if (stage->empty()) {
            return programs::refuseCommandLine(kProgram, "--stage needs a folder");
        }
        return said(install::installDevice(*stage, stagingOptions()));
    }
    // The flags say what to leave out and the options say what to include, hence the negation. It
    // has to follow parsing, which fills the flags.
    options.framework = !withoutFramework;
    options.messenger = !packageOnly;
    if (!root) {
        return programs::refuseCommandLine(kProgram, "--device DIR is required");
    }
    if (root->empty()) {
        return programs::refuseCommandLine(kProgram, "--device needs a folder");
    }
    if (deb) {
        if (deb->empty()) {
            return programs::refuseCommandLine(kProgram, "--deb needs a file");
        }
        return said(install::installDeb(*root, *deb));
    }
    if (remove) {
        // An empty name needs no check of its own, since a valid name has at least two characters.
        if (!install::isPackageName(*remove)) {
            return programs::refuseCommandLine(kProgram, "--remove needs a package name, not \"" +
                                                             *remove + "\"");
        }
        return said(install::removePackage(*root, *remove));
    }
    return said(install::installDevice(*root, options));
}

} // namespace

int main(int argc, char** argv) {
    return programs::runProgram(kProgram, [&] { return run(argc, argv); });
}
