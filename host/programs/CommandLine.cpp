// The shared command-line set-up of the programs.
#include "CommandLine.h"

#include "foundation/Device.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

#ifndef NYXTONE_VERSION
#error "NYXTONE_VERSION is defined by the build (the project's version)"
#endif

namespace programs {
namespace {

// CLI11's help with the program's own synopsis in place of the generated
// "Usage:" line, so that the help opens with the forms the program takes.
class SynopsisFormatter : public CLI::Formatter {
public:
    explicit SynopsisFormatter(std::string synopsis) : synopsis_(std::move(synopsis)) {}
    // CLI11 asks the formatter for this part when it builds the help. Both parameters are ignored,
    // so the text is the synopsis exactly as makeApp received it.
    std::string make_usage(const CLI::App* /*app*/, std::string /*name*/) const override {
        return synopsis_;
    }

private:
    std::string synopsis_;
};

} // namespace

const char* version() {
    return NYXTONE_VERSION;
}

std::unique_ptr<CLI::App> makeApp(const std::string& program, const std::string& synopsis,
                                  const std::string& footer) {
    auto app = std::make_unique<CLI::App>("", program);
    app->formatter(std::make_shared<SynopsisFormatter>(synopsis));
    app->set_version_flag("--version", program + " " + version(), "print the version and exit");
    app->set_help_flag("-h,--help", "print this help and exit");
    // Leftover arguments do not make the parse throw; they stay in the App. Every parse must
    // therefore be followed by unknownArgument, or a mistyped option would pass unnoticed.
    app->allow_extras();
    if (!footer.empty()) {
        app->footer(footer);
    }
    return app;
}

std::string unknownArgument(const CLI::App& app) {
    const std::vector<std::string> left = app.remaining();
    // For leftovers "--frob" and "x" the answer is: unknown argument "--frob". The second is not
    // mentioned.
    return left.empty() ? "" : "unknown argument \"" + left.front() + "\"";
}

int refuseCommandLine(const std::string& program, const std::string& why) {
    std::fprintf(stderr, "%s: %s\nRun with --help for more information.\n", program.c_str(),
                 why.c_str());
    return kCommandLineStatus;
}

bool chooseDeviceRoot(const std::string& program, const std::optional<std::string>& flag) {
    // The flag wins: when it is given the environment variable is not looked at, so even an empty
    // variable is no error then.
    if (flag) {
        if (flag->empty()) {
            refuseCommandLine(program, "--device-root needs a folder");
            return false;
        }
        device::setRoot(*flag);
        return true;
    }
    if (const char* env = std::getenv("NYXTONE_DEVICE_ROOT"); env && !*env) {
        refuseCommandLine(program, "NYXTONE_DEVICE_ROOT is set but empty; name a device "
                                   "folder, or unset it for the build's own device");
        return false;
    }
    return true;
}

std::optional<int> parseCommandLine(CLI::App& app, int argc, const char* const* argv) {
    // The help and version exceptions derive from CLI::ParseError, so their handlers must stand
    // before its own; otherwise --help would be refused with status 2.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        return 0;
    } catch (const CLI::CallForVersion& e) {
        // For this exception what() is the text given to set_version_flag: the program's name, a
        // space and the version.
        std::cout << e.what() << "\n";
        return 0;
    } catch (const CLI::ParseError& e) {
        return refuseCommandLine(app.get_name(), e.what());
    }
    // Reached only when the parse threw nothing, so --help beside an unknown argument still prints
    // the help and gives 0.
    if (const std::string unknown = unknownArgument(app); !unknown.empty()) {
        return refuseCommandLine(app.get_name(), unknown);
    }
    return std::nullopt;
}

ParsedArguments parseArguments(CLI::App& app, std::span<const std::string_view> args) {
    using Outcome = ParsedArguments::Outcome;
    // CLI11 takes a vector of arguments last first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    // The same order of handlers as in parseCommandLine, but nothing is printed here: the caller
    // acts on the outcome.
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        return {Outcome::Help, ""};
    } catch (const CLI::CallForVersion&) {
        return {Outcome::Version, ""};
    } catch (const CLI::ParseError& e) {
        return {Outcome::Refused, e.what()};
    }
    if (std::string unknown = unknownArgument(app); !unknown.empty()) {
        return {Outcome::Refused, std::move(unknown)};
    }
    return {Outcome::Parsed, ""};
}

} // namespace programs
