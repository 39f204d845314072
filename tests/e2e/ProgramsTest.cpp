// What every program a person runs does at its edges, each run a fresh
// process: output that cannot be written is said on the standard error and
// ends with a non-zero status, an empty device root is refused rather than
// taken for the build's own device, and every program answers --help,
// --version and a bad command line the same way.
#include "../support/CaseNames.h"
#include "../support/ChildProcess.h"
#include "../support/TempDevice.h"
#include "host/install/Install.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

using testsupport::caseName;
using testsupport::PrintTo;

// What every program says after the reason it refuses a command line.
constexpr const char* kHint = "Run with --help for more information.";

// "DEVICE" in an argument is a freshly installed device's root.
struct ProgramCase {
    const char* name;
    std::vector<std::string> argv;
};

// A device with Messenger and the add-on, and the arguments with "DEVICE"
// put in.
class Installed {
public:
    Installed() {
        install::Options options;
        options.samplePreferences = true;
        error_ = install::installDevice(dev_.root(), options);
    }
    const std::string& error() const { return error_; }
    std::vector<std::string> arguments(const std::vector<std::string>& argv) const {
        std::vector<std::string> out;
        for (const std::string& a : argv) {
            out.push_back(a == "DEVICE" ? dev_.root() : a);
        }
        return out;
    }

private:
    TempDevice dev_;
    std::string error_;
};

class OutputThatCannotBeWritten : public testing::TestWithParam<ProgramCase> {};

// The same run twice: into a pipe it prints something and exits 0, so the
// output exists; into /dev/full the program says so and exits 1.
TEST_P(OutputThatCannotBeWritten, IsSaidAndEndsWithStatus1) {
    Installed device;
    ASSERT_EQ(device.error(), "");
    const std::vector<std::string> argv = device.arguments(GetParam().argv);
    const ChildResult ok = runChild(argv);
    ASSERT_EQ(ok.status, 0) << ok.err;
    ASSERT_FALSE(ok.out.empty());

    const ChildResult full = runChild(argv, std::chrono::seconds(60), "/dev/full");
    EXPECT_EQ(full.status, 1) << full.err;
    EXPECT_NE(full.err.find(": cannot write the standard output: No space left on device"),
              std::string::npos)
        << full.err;
}

const ProgramCase kOutputs[] = {
    {"MessengerReport", {NYX_MESSENGER_EXECUTABLE, "--device-root", "DEVICE", "--report"}},
    {"MessengerDumpViews",
     {NYX_MESSENGER_EXECUTABLE, "--device-root", "DEVICE", "--dump-views", "conversation"}},
    {"MessengerLaunch", {NYX_MESSENGER_EXECUTABLE, "--device-root", "DEVICE"}},
    {"MessengerHelp", {NYX_MESSENGER_EXECUTABLE, "--help"}},
    {"InstallHelp", {NYX_INSTALL_EXECUTABLE, "--help"}},
    {"Demo", {NYX_DEMO_EXECUTABLE}},
    {"PreviewHelp", {NYX_PREVIEW_EXECUTABLE, "--help"}},
    {"SettingsShow", {NYX_SETTINGS_EXECUTABLE, "--device-root", "DEVICE", "show", "nyxtone"}},
};
INSTANTIATE_TEST_SUITE_P(Table, OutputThatCannotBeWritten, testing::ValuesIn(kOutputs),
                         caseName<ProgramCase>);

struct EmptyRootCase {
    const char* name;
    std::vector<std::string> argv;
    const char* environmentRoot; // NYXTONE_DEVICE_ROOT for the child; null: unset
    const char* message;
};

class EmptyDeviceRoot : public testing::TestWithParam<EmptyRootCase> {};

// Refused as a bad command line is: one line saying why, the hint to run
// with --help, status 2, and nothing of the build's device on the standard output.
TEST_P(EmptyDeviceRoot, IsRefusedWithStatus2) {
    const char* saved = std::getenv("NYXTONE_DEVICE_ROOT");
    const std::string before = saved ? saved : "";
    const char* root = GetParam().environmentRoot;
    ASSERT_EQ(root ? setenv("NYXTONE_DEVICE_ROOT", root, 1) : unsetenv("NYXTONE_DEVICE_ROOT"), 0);
    const ChildResult r = runChild(GetParam().argv);
    if (saved) {
        setenv("NYXTONE_DEVICE_ROOT", before.c_str(), 1);
    } else {
        unsetenv("NYXTONE_DEVICE_ROOT");
    }
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(kHint), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
}

const EmptyRootCase kEmptyRoots[] = {
    {"MessengerFlag",
     {NYX_MESSENGER_EXECUTABLE, "--device-root", "", "--report"},
     nullptr,
     "Messenger: --device-root needs a folder"},
    {"MessengerFlagForAScreenshot",
     // A folder that is not there: a run that went ahead could write nothing.
     {NYX_MESSENGER_EXECUTABLE, "--device-root", "", "--screenshot", "inbox", "--out",
      "/nonexistent-nyxtone-folder/x.png"},
     nullptr,
     "Messenger: --device-root needs a folder"},
    {"MessengerEnvironment",
     {NYX_MESSENGER_EXECUTABLE, "--report"},
     "",
     "Messenger: NYXTONE_DEVICE_ROOT is set but empty"},
    {"SettingsFlag",
     {NYX_SETTINGS_EXECUTABLE, "--device-root", "", "list"},
     nullptr,
     "Settings: --device-root needs a folder"},
    {"SettingsEnvironment",
     {NYX_SETTINGS_EXECUTABLE, "list"},
     "",
     "Settings: NYXTONE_DEVICE_ROOT is set but empty"},
    {"DeviceFlag",
     {NYX_DEVICE_EXECUTABLE, "status", "--device", ""},
     nullptr,
     "nyxtone-device: --device needs a folder"},
    {"DeviceCommand",
     {NYX_DEVICE_EXECUTABLE, "--device", "/nonexistent-nyxtone-folder"},
     nullptr,
     "nyxtone-device: a command is required"},
    {"InstallFlag",
     {NYX_INSTALL_EXECUTABLE, "--device", "", "--sample-preferences"},
     nullptr,
     "nyxtone-install: --device needs a folder"},
    {"PreviewHasNoSuchFlag",
     {NYX_PREVIEW_EXECUTABLE, "--device-root", "", "--out", "x"},
     nullptr,
     "nyxtone-preview: unknown argument \"--device-root\""},
};
INSTANTIATE_TEST_SUITE_P(Table, EmptyDeviceRoot, testing::ValuesIn(kEmptyRoots),
                         caseName<EmptyRootCase>);

// A flag's folder wins over an empty variable, which is then never read.
TEST(DeviceRoot, AFlagNamingAFolderOverridesAnEmptyVariable) {
    Installed device;
    ASSERT_EQ(device.error(), "");
    ASSERT_EQ(setenv("NYXTONE_DEVICE_ROOT", "", 1), 0);
    const ChildResult r = runChild(
        device.arguments({NYX_MESSENGER_EXECUTABLE, "--device-root", "DEVICE", "--report"}));
    unsetenv("NYXTONE_DEVICE_ROOT");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(parseReport(r.out)["device.root"], device.arguments({"DEVICE"})[0]);
}

// ----- The command line every program shares --------------------------------

enum class Line { Help, Version, UnknownOption, MissingValue };

struct CommandLineCase {
    std::string name;
    std::string program;
    std::string executable;
    Line line;
    std::vector<std::string> arguments;
    std::string named; // what the output must name: an option of the program
};

class ProgramCommandLine : public testing::TestWithParam<CommandLineCase> {};

// --help and --version answer on the standard output with status 0; an
// unknown option and an option without its value are named on the standard
// error, with the hint, status 2 and nothing on the standard output.
TEST_P(ProgramCommandLine, AnswersAsEveryProgramDoes) {
    const CommandLineCase& c = GetParam();
    std::vector<std::string> argv{c.executable};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    const ChildResult r = runChild(argv);
    switch (c.line) {
    case Line::Help:
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out.rfind("usage: " + c.program, 0), 0u) << r.out;
        EXPECT_NE(r.out.find(c.named), std::string::npos) << r.out;
        EXPECT_EQ(r.err, "");
        return;
    case Line::Version:
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, c.program + " " + NYX_VERSION + "\n");
        EXPECT_EQ(r.err, "");
        return;
    case Line::UnknownOption:
    case Line::MissingValue:
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_EQ(r.err.rfind(c.program + ": ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(kHint), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
        return;
    }
}

struct Program {
    const char* name;
    const char* executable;
    const char* anOption;        // one option its help lists
    const char* optionWithValue; // one that takes a value; null: it takes none
};

const Program kPrograms[] = {
    {"Messenger", NYX_MESSENGER_EXECUTABLE, "--dump-views", "--device-root"},
    {"nyxtone-install", NYX_INSTALL_EXECUTABLE, "--sample-preferences", "--device"},
    {"nyxtone-preview", NYX_PREVIEW_EXECUTABLE, "--custom", "--out"},
    {"nyxtone-demo", NYX_DEMO_EXECUTABLE, "--version", nullptr},
    {"nyxtone-device", NYX_DEVICE_EXECUTABLE, "--device", "--device"},
    {"Settings", NYX_SETTINGS_EXECUTABLE, "--screenshot", "--device-root"},
};

std::vector<CommandLineCase> commandLineCases() {
    std::vector<CommandLineCase> cases;
    for (const Program& p : kPrograms) {
        std::string id = p.name;
        std::erase(id, '-');
        cases.push_back({id + "Help", p.name, p.executable, Line::Help, {"--help"}, p.anOption});
        cases.push_back({id + "Version", p.name, p.executable, Line::Version, {"--version"}, ""});
        cases.push_back({id + "UnknownOption",
                         p.name,
                         p.executable,
                         Line::UnknownOption,
                         {"--no-such-option"},
                         "--no-such-option"});
        if (p.optionWithValue) {
            cases.push_back({id + "MissingValue",
                             p.name,
                             p.executable,
                             Line::MissingValue,
                             {p.optionWithValue},
                             p.optionWithValue});
        } else {
            // A program that takes no arguments refuses one rather than ignore it.
            cases.push_back({id + "RefusesAnArgument",
                             p.name,
                             p.executable,
                             Line::UnknownOption,
                             {"extra"},
                             "extra"});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Table, ProgramCommandLine, testing::ValuesIn(commandLineCases()),
                         caseName<CommandLineCase>);

} // namespace
