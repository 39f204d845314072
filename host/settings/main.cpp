// The simulated Settings app: one process that loads every Settings entry of
// the device (Entries.h), each entry's preference bundle and its root pane,
// then does what the command line asks, as a user would in the app's panes
// (Panes.h): list the entries, show a pane, set a value, tap a row, or draw
// a pane into a PNG file.
//
//   Settings [--device-root DIR] list
//   Settings [--device-root DIR] show PANE
//   Settings [--device-root DIR] set PANE LABEL VALUE
//   Settings [--device-root DIR] tap PANE LABEL
//   Settings [--device-root DIR] --screenshot PANE --out FILE.png
//   Settings --help | --version
//
// An entry that cannot be opened is said on the standard error, and the
// others work. Status 0 when the command was done, 1 when it was refused
// (no such pane or row, a value the row does not take), 2 for a command line
// the app does not take.
#include "Entries.h"
#include "Panes.h"
#include "foundation/Device.h"
#include "host/messenger/app/Screenshot.h"
#include "host/programs/CommandLine.h"
#include "host/programs/ProgramOutput.h"
#include "uikit/UIApplication.h"
#include "uikit/UINavigationBar.h"
#include "uikit/UINavigationItem.h"
#include "uikit/UIScreen.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr const char* kProgram = "Settings";

constexpr const char* kSynopsis =
    "usage: Settings [--device-root DIR] list\n"
    "       Settings [--device-root DIR] show PANE\n"
    "       Settings [--device-root DIR] set PANE LABEL VALUE\n"
    "       Settings [--device-root DIR] tap PANE LABEL\n"
    "       Settings [--device-root DIR] --screenshot PANE --out FILE.png\n"
    "       Settings --help | --version\n";

constexpr const char* kFooter =
    "Words after \"--\" are the command's, options or not (a VALUE that starts with \"-\").\n"
    "PANE is an entry's label (\"nyxtone\"), then the labels of the links on the way to a\n"
    "child pane, \"/\"-separated (\"nyxtone/Custom Colours\"). A switch is set with on, off,\n"
    "true, false, 1 or 0; a list with one of its titles or values; an edit text with any\n"
    "text. Status 1 when the app refuses what is asked, 2 for a command line it does not take.";

constexpr int kRefused = 1;

struct Options {
    std::optional<std::string> deviceRoot;
    std::vector<std::string> words; // the command and its arguments
    std::optional<std::string> shotPane;
    std::optional<std::string> out;
};

struct Command {
    const char* name;
    size_t arguments;
    const char* form;
};
constexpr Command kCommands[] = {{"list", 0, "list"},
                                 {"show", 1, "show PANE"},
                                 {"set", 3, "set PANE LABEL VALUE"},
                                 {"tap", 2, "tap PANE LABEL"}};

// Answers nullopt when the app should go on, else the status to exit with.
std::optional<int> parse(int argc, char** argv, Options& options) {
    std::unique_ptr<CLI::App> app = programs::makeApp(kProgram, kSynopsis, kFooter);
    app->add_option("--device-root", options.deviceRoot,
                    "the device to run on (else NYXTONE_DEVICE_ROOT, else the build's)")
        ->type_name("DIR");
    app->add_option("command", options.words, "list, show, set or tap, and its arguments")
        ->type_name("COMMAND");
    app->add_option("--screenshot", options.shotPane, "draw PANE into the --out file")
        ->type_name("PANE");
    app->add_option("--out", options.out, "the PNG file of --screenshot (a host path)")
        ->type_name("FILE.png");
    // After "--" every word is the command's, so that a value may start with "-".
    int optionsEnd = 1;
    while (optionsEnd < argc && std::string_view(argv[optionsEnd]) != "--") {
        ++optionsEnd;
    }
    if (std::optional<int> status = programs::parseCommandLine(*app, optionsEnd, argv)) {
        return status;
    }
    options.words.insert(options.words.end(), argv + std::min(optionsEnd + 1, argc), argv + argc);
    if (options.shotPane.has_value() != options.out.has_value()) {
        return programs::refuseCommandLine(kProgram, options.out
                                                         ? "--out needs --screenshot PANE"
                                                         : "--screenshot needs --out FILE.png");
    }
    if (options.out && options.out->empty()) {
        return programs::refuseCommandLine(kProgram, "--out needs a file name");
    }
    if (options.shotPane) {
        return options.words.empty() ? std::nullopt
                                     : std::optional<int>(programs::refuseCommandLine(
                                           kProgram, "--screenshot takes no command"));
    }
    if (options.words.empty()) {
        return programs::refuseCommandLine(
            kProgram, "a command is required: list, show, set or tap (or --screenshot)");
    }
    for (const Command& c : kCommands) {
        if (options.words.front() == c.name) {
            if (options.words.size() == c.arguments + 1) {
                return std::nullopt;
            }
            return programs::refuseCommandLine(kProgram,
                                               std::string("the command is \"") + c.form + "\"");
        }
    }
    return programs::refuseCommandLine(kProgram, "unknown command \"" + options.words.front() +
                                                     "\" (the commands are list, show, set, tap)");
}

int refuse(const std::string& why) {
    std::fprintf(stderr, "%s: %s\n", kProgram, why.c_str());
    return kRefused;
}

int list(const std::vector<settings::Entry>& entries) {
    for (const settings::Entry& e : entries) {
        if (e.root) {
            std::printf("%s\tbundle %s\tcontroller %s\n", e.label.c_str(), e.bundle.c_str(),
                        e.className.c_str());
        }
    }
    return 0;
}

// The pane drawn as the app shows it: a navigation bar with the pane's
// title (the label it was opened under) over its grouped table, in a window
// of the device's screen.
int screenshot(PSListController* pane, const std::string& out) {
    const CGRect bounds = UIScreen::mainScreen()->bounds();
    screen::Screen shown;
    shown.window = makeView<UIWindow>(UIWindow::class_(), bounds);
    Ref<UIViewController> container = objc_new<UIViewController>(UIViewController::class_());
    shown.window->setRootViewController(container.get());
    Ref<UIView> root = container->view();
    constexpr CGFloat kBarHeight = 88;
    Ref<UIView> table = pane->view();
    table->setFrame(CGRectMake(0, kBarHeight, bounds.size.width, bounds.size.height - kBarHeight));
    root->addSubview(table.get());
    Ref<UINavigationBar> bar = makeView<UINavigationBar>(
        UINavigationBar::class_(), CGRectMake(0, 0, bounds.size.width, kBarHeight));
    Ref<PSSpecifier> opener = pane->specifier();
    bar->pushNavigationItem(
        UINavigationItem::initWithTitle(opener ? opener->name().get() : nullptr).get(), false);
    root->addSubview(bar.get());
    // Shown and laid out once, as a run loop's first turn does.
    shown.window->makeKeyAndVisible();
    UIApplicationRunLayoutPass();
    return screen::screenshotCommand(shown, out, kProgram);
}

int runCommand(const std::vector<settings::Entry>& entries, const Options& options) {
    const std::vector<std::string>& w = options.words;
    const std::string& paneName = options.shotPane ? *options.shotPane : w.at(1);
    std::string error;
    Ref<PSListController> pane = settings::openPane(entries, paneName, error);
    if (!pane) {
        return refuse(error);
    }
    if (options.shotPane) {
        return screenshot(pane.get(), *options.out);
    }
    if (w[0] == "show") {
        std::fputs(settings::describePane(pane.get()).c_str(), stdout);
        return 0;
    }
    const std::string& label = w.at(2);
    Ref<PSSpecifier> cell = settings::findCell(pane.get(), label);
    if (!cell) {
        return refuse(paneName + ": no row \"" + label + "\"");
    }
    if (w[0] == "set") {
        error = settings::setCell(cell.get(), w.at(3));
        return error.empty() ? 0 : refuse(paneName + ": " + label + ": " + error);
    }
    const settings::Tap tap = settings::tapCell(pane.get(), cell.get());
    if (!tap.error.empty()) {
        return refuse(paneName + ": " + label + ": " + tap.error);
    }
    if (tap.opened) {
        std::printf("opened %s/%s\n", paneName.c_str(), label.c_str());
    }
    return 0;
}

int run(int argc, char** argv) {
    Options options;
    if (std::optional<int> status = parse(argc, argv, options)) {
        return *status;
    }
    if (!programs::chooseDeviceRoot(kProgram, options.deviceRoot)) {
        return programs::kCommandLineStatus;
    }
    const std::vector<settings::Entry> entries = settings::loadEntries();
    for (const settings::Entry& e : entries) {
        if (!e.error.empty()) {
            std::fprintf(stderr, "%s: %s; the entry is left out\n", kProgram, e.error.c_str());
        }
    }
    if (!options.shotPane && options.words.front() == "list") {
        return list(entries);
    }
    return runCommand(entries, options);
}

} // namespace

int main(int argc, char** argv) {
    return programs::runProgram(kProgram, [&] { return run(argc, argv); });
}
