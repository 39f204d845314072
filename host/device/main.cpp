// nyxtone-device: starts, asks and stops a device's own processes (the
// supervisor with the notification service, backboardd and Messenger under
// it; Supervisor.h).
//
//   nyxtone-device start|status|stop --device DIR
//   nyxtone-device --help | --version
#include "Supervisor.h"
#include "foundation/Device.h"
#include "host/programs/CommandLine.h"
#include "host/programs/ProgramOutput.h"

#include <optional>
#include <string>

namespace {

constexpr const char* kProgram = "nyxtone-device";

constexpr const char* kSynopsis = "usage: nyxtone-device start|status|stop --device DIR\n"
                                  "       nyxtone-device --help | --version\n";

constexpr const char* kFooter =
    "status exits 0 when the device's processes run and 3 when they do not.";

// The root is optional rather than a plain string so that a missing --device and an empty one can
// each be refused with their own message. Neither argument is marked as required to the parser, so
// both are checked by hand once it has returned no status.
int run(int argc, char** argv) {
    std::optional<std::string> root;
    std::string command;
    std::unique_ptr<CLI::App> app = programs::makeApp(kProgram, kSynopsis, kFooter);
    app->add_option("command", command, "start, status or stop")
        ->type_name("COMMAND")
        ->check(CLI::IsMember({"start", "status", "stop"}));
    app->add_option("--device", root, "the device root")->type_name("DIR");
    if (std::optional<int> status = programs::parseCommandLine(*app, argc, argv)) {
        return *status;
    }
    if (command.empty()) {
        return programs::refuseCommandLine(kProgram,
                                           "a command is required: start, status or stop");
    }
    if (!root) {
        return programs::refuseCommandLine(kProgram, "--device DIR is required");
    }
    if (root->empty()) {
        return programs::refuseCommandLine(kProgram, "--device needs a folder");
    }
    // The root is set for the device code before a command runs, and the same path is passed on to
    // devproc.
    device::setRoot(*root);
    if (command == "start") {
        return devproc::start(*root);
    }
    // The parser admits three words and an empty command was refused above, so what is neither
    // start nor status is stop. A word added to that list needs its own branch here, or it would
    // stop the device.
    return command == "status" ? devproc::status(*root) : devproc::stop(*root);
}

} // namespace

int main(int argc, char** argv) {
    return programs::runProgram(kProgram, [&] { return run(argc, argv); });
}
