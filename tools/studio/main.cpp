// nyxtone-studio: a local web page to design a palette on Messenger's
// rendered screens, with the contrast audit beside them (docs/studio.md).
#include "Studio.h"
#include "host/programs/CommandLine.h"
#include "host/programs/ProgramOutput.h"

#include <csignal>
#include <filesystem>
#include <iostream>
#include <thread>
#include <unistd.h>

namespace {

constexpr const char* kSynopsis = "usage: nyxtone-studio --device DIR [--port N]\n";

// The page's files are installed with the tool: share/nyxtone-studio next
// to the folder of the executable.
std::string webFolder() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? "" : (exe.parent_path().parent_path() / "share" / "nyxtone-studio").string();
}

// The Settings app is built and installed beside the tool.
std::string settingsApp() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? "Settings" : (exe.parent_path() / "Settings").string();
}

int run(int argc, char** argv) {
    std::unique_ptr<CLI::App> app = programs::makeApp("nyxtone-studio", kSynopsis);
    studio::Config config;
    int port = 0;
    app->add_option("--device", config.deviceRoot, "the staged device to design for and save to")
        ->required();
    app->add_option("--port", port, "the loopback port to serve on; 0: any free port")
        ->check(CLI::Range(0, 65535));
    if (std::optional<int> status = programs::parseCommandLine(*app, argc, argv)) {
        return *status;
    }
    config.webDir = webFolder();
    config.settingsApp = settingsApp();
    std::string error;
    std::unique_ptr<studio::Studio> s = studio::Studio::open(config, error);
    if (!s) {
        std::cerr << "nyxtone-studio: " << error << std::endl;
        return 1;
    }
    const int bound = s->bind(port);
    if (bound < 0) {
        std::cerr << "nyxtone-studio: cannot listen on 127.0.0.1:" << port << std::endl;
        return 1;
    }
    // SIGINT and SIGTERM stop the server, so that the scratch devices are removed.
    sigset_t stopping;
    sigemptyset(&stopping);
    sigaddset(&stopping, SIGINT);
    sigaddset(&stopping, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopping, nullptr);
    std::thread waiter([&] {
        int signal = 0;
        sigwait(&stopping, &signal);
        s->stop();
    });
    waiter.detach();
    std::cout << "nyxtone-studio: http://127.0.0.1:" << bound << "/" << std::endl;
    return s->listen() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    return programs::runProgram("nyxtone-studio", [&] { return run(argc, argv); });
}
