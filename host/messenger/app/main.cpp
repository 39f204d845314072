// The simulated Messenger app: one process that starts the platform, lets
// the injection loader map the add-ons that name Messenger, then runs the
// app's own code. With --report it prints what the add-on did, what
// Messenger's classes answer afterwards and what colours its screens ended
// with, one "key = value" per line; with --dump-views it prints a screen's
// view tree after layout (ViewDump.h); with --screen and --layout-passes it
// builds a screen and lays it out as often as asked, as a run loop would;
// with --screenshot it draws a screen at the device's scale into a PNG file
// (Screenshot.h).
//
//   Messenger [--device-root DIR] [--preload-framework]
//             [--report | --dump-views SCREEN | --screen SCREEN --layout-passes N |
//              --screenshot SCREEN --out FILE.png
//                [--text-report FILE.plist [--text-background FILE.png]]]
//   Messenger --help | --version
#include "Screens.h"
#include "Screenshot.h"
#include "ViewDump.h"
#include "foundation/Device.h"
#include "foundation/NSBundle.h"
#include "foundation/NSNumber.h"
#include "host/messenger/MessengerPaths.h"
#include "host/programs/CommandLine.h"
#include "host/programs/ProgramOutput.h"
#include "substrate/Loader.h"
#include "substrate/Substrate.h"
#include "uikit/UIAppearance.h"
#include "uikit/UIApplication.h"
#include "uikit/UIColorHexForm.h"
#include "uikit/UIScreen.h"
#include "uikit/UIWindow.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <optional>
#include <string>
#include <vector>

namespace {

struct Options {
    std::optional<std::string> deviceRoot; // --device-root
    bool report = false;
    bool preloadFramework = false;
    std::optional<std::string> dumpScreen;     // --dump-views
    std::optional<std::string> layoutScreen;   // --screen
    std::optional<long> layoutPasses;          // --layout-passes
    std::optional<std::string> shotScreen;     // --screenshot
    std::optional<std::string> out;            // --out: a host path
    std::optional<std::string> textReport;     // --text-report: a host path
    std::optional<std::string> textBackground; // --text-background: a host path
};

// How many -load messages had been sent when each phase of the start ended:
// Messenger's own preloading, then the add-ons' start-up.
struct Phases {
    size_t beforeAddOns = 0;
    size_t afterAddOns = 0;
};

void line(const std::string& key, const std::string& value) {
    std::printf("%s = %s\n", key.c_str(), value.c_str());
}

std::string hex(objc_object* color) {
    UIColor* c = objc_cast<UIColor>(color);
    if (!c) {
        return "nil";
    }
    UIColorHexForm form;
    return std::string(UIColorGetHexForm(c, form));
}

const char* yesNo(bool b) {
    return b ? "YES" : "NO";
}

Ref<NSBundle> frameworkBundle() {
    return NSBundle::bundleWithPath(NSString::make(messenger::kFrameworkPath));
}

// Every library the process has mapped from the device, by the device path
// of the file mapped, in the order the dynamic linker lists them.
void reportImages() {
    std::vector<std::string> paths;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                if (info->dlpi_phdr[i].p_type != PT_LOAD) {
                    continue;
                }
                const auto* first =
                    reinterpret_cast<const void*>(info->dlpi_addr + info->dlpi_phdr[i].p_vaddr);
                if (std::optional<std::string> path = device::imageDevicePath(first)) {
                    static_cast<std::vector<std::string>*>(data)->push_back(*path);
                }
                break;
            }
            return 0;
        },
        &paths);
    size_t n = 0;
    for (const std::string& path : paths) {
        line("image." + std::to_string(++n), path);
    }
}

// What the add-on exported: the palette's own symbols, looked up by name.
void reportPalette() {
    for (const char* name : {"bgColor", "darkerBgColor", "mainTextColor", "barColor",
                             "incomingBubbleColor", "tintColor"}) {
        auto** slot = static_cast<UIColor**>(dlsym(RTLD_DEFAULT, name));
        line(std::string("palette.") + name, slot ? hex(*slot) : "not exported");
    }
    auto** theme = static_cast<NSString**>(dlsym(RTLD_DEFAULT, "theme"));
    line("palette.theme", theme && *theme ? (*theme)->text() : "not exported");
}

// "replaced", or "skipped (REASON)" with the reason the platform gives.
std::string replacementOutcome(const MSHookRecord& r) {
    if (r.installed()) {
        return "replaced";
    }
    std::string_view text = MSHookOutcomeText(r.outcome);
    const size_t colon = text.find(": ");
    if (colon != std::string_view::npos) {
        text.remove_prefix(colon + 2);
    }
    return "skipped (" + std::string(text) + ")";
}

void replacementLine(std::string_view className, std::string_view selector,
                     const std::string& outcome) {
    std::string key = "replacement.";
    key += className.empty() ? "(nil)" : className;
    key += '.';
    key += selector;
    line(key, outcome);
}

// The add-on adds updateTextColor to FBRichTextState right after it replaces
// FBRichTextLayer's drawing. Whose method answers tells what happened: one in
// the add-on's image (the one exporting its palette) when it was added,
// Messenger's own when the class kept its method.
std::string addedMethodOutcome(const char* className, const char* selector) {
    Class cls = objc_getClass(className);
    if (!cls) {
        return "skipped (no such class)";
    }
    IMP imp = class_getMethodImplementation(cls, sel_registerName(selector));
    Dl_info method{};
    Dl_info addOn{};
    if (imp && dladdr(reinterpret_cast<void*>(imp), &method) &&
        dladdr(dlsym(RTLD_DEFAULT, "bgColor"), &addOn) && method.dli_fbase == addOn.dli_fbase) {
        return "replaced";
    }
    return imp ? "skipped (class has its own method)" : "skipped (not added)";
}

// The replacement requests in the order they took effect, which is the
// table's order, the added method in its place.
void reportReplacements() {
    size_t attempted = 0;
    std::string inherited;
    for (const MSHookRecord& r : MSHookJournal()) {
        ++attempted;
        replacementLine(r.className, r.selector, replacementOutcome(r));
        if (r.outcome == MSHookOutcome::OverrodeInherited) {
            inherited += (inherited.empty() ? "" : " ") + std::string(r.className) + "." +
                         std::string(r.selector);
        }
        // A nil class leaves the record without its kind, so the selector alone places it.
        if (r.selector == "drawInContext:parameters:") {
            replacementLine("FBRichTextState", "updateTextColor",
                            addedMethodOutcome("FBRichTextState", "updateTextColor"));
        }
    }
    line("hooks.attempted", std::to_string(attempted));
    line("hooks.inherited", inherited.empty() ? "none" : inherited);
}

void reportLoader(const Phases& phases) {
    for (const MSLoadRecord& r : MSLoaderJournal()) {
        line("loader." + r.name, MSLoadRecordOutcome(r));
    }
    reportReplacements();
    size_t n = 0;
    for (const NSBundleLoadRecord& r : NSBundleLoadJournal()) {
        const char* phase = n < phases.beforeAddOns  ? "by Messenger before the add-ons"
                            : n < phases.afterAddOns ? "by the add-ons"
                                                     : "by Messenger";
        line("bundle.load." + std::to_string(++n),
             std::string(phase) + ": " + NSBundleLoadRecordText(r));
    }
}

// The text colour a set of title text attributes names, "unset" without one.
std::string titleColor(NSDictionary* attributes) {
    if (!attributes) {
        return "unset";
    }
    return hex(attributes->objectForKey(NSForegroundColorAttributeName()).get());
}

// Bars made now, after start-up, and put in a window: what they hold is what
// the appearance proxies gave them on entering it.
void reportBars() {
    Ref<UIWindow> window = makeView<UIWindow>(UIWindow::class_(), UIScreen::mainScreen()->bounds());
    Ref<UINavigationBar> navigation =
        makeView<UINavigationBar>(UINavigationBar::class_(), CGRectMake(0, 0, 375, 44));
    Ref<UITabBar> tab = makeView<UITabBar>(UITabBar::class_(), CGRectMake(0, 763, 375, 49));
    window->addSubview(navigation);
    window->addSubview(tab);
    line("bar.navigation.titleColor", titleColor(navigation->titleTextAttributes()));
    line("bar.navigation.tintColor", hex(navigation->tintColor()));
    line("bar.tab.barTintColor", hex(tab->barTintColor()));
    // The system's status bar: the class this device's system has, and the
    // colour its time and battery are drawn in.
    Ref<UIView> status = UIApplication::sharedApplication()->statusBar();
    line("bar.status.class", class_getName(object_getClass(status.get())));
    line("bar.status.foregroundColor", hex(send<Ref<UIColor>>(status, NYX_SEL("foregroundColor"))));
}

void reportAppearance() {
    Ref<UIAppearance> nav = UINavigationBar::appearance();
    Ref<UIAppearance> tab = UITabBar::appearance();
    Ref<objc_object> attributes = nav->recordedValue(NYX_SEL("setTitleTextAttributes:"));
    std::string title = "unset";
    if (NSDictionary* d = objc_cast<NSDictionary>(attributes.get())) {
        title = "NSForegroundColorAttributeName:" +
                hex(d->objectForKey(NSForegroundColorAttributeName()).get());
    }
    line("appearance.UINavigationBar.titleTextAttributes", title);
    Ref<objc_object> navTint = nav->recordedValue(NYX_SEL("setTintColor:"));
    line("appearance.UINavigationBar.tintColor", navTint ? hex(navTint) : "unset");
    Ref<objc_object> barTint = tab->recordedValue(NYX_SEL("setBarTintColor:"));
    line("appearance.UITabBar.barTintColor", barTint ? hex(barTint) : "unset");
    reportBars();
}

// Messenger asking its own classes; a class this build lacks reads "missing".
template <class R, class... A>
void ask(const char* key, const char* className, const char* selector, auto format, A... args) {
    Class cls = objc_getClass(className);
    if (!cls) {
        line(key, "missing");
        return;
    }
    Ref<NSObject> obj = objc_new(cls);
    line(key, format(send<R>(obj, sel_registerName(selector), args...)));
}

void reportMessenger() {
    ask<bool>("messenger.MNM4LocalSwitch.isOff", "MNM4LocalSwitch", "isOff", yesNo);
    ask<bool>("messenger.MIGConfiguration.usesDarkMode", "MIGConfiguration", "usesDarkMode", yesNo);
    Class defaults = objc_getClass("MIGDefaultConfiguration");
    Ref<NSObject> config = send<Ref<NSObject>>(defaults, NYX_SEL("sharedConfiguration"));
    bool before = send<bool>(config, NYX_SEL("usesDarkMode"));
    send<void>(config, NYX_SEL("toggleDarkModeWithSource:"), NSString::make("settings").get());
    bool after = send<bool>(config, NYX_SEL("usesDarkMode"));
    line("messenger.MIGDefaultConfiguration.toggle",
         defaults ? std::string(yesNo(before)) + " -> " + yesNo(after) : "missing");
    ask<bool>("messenger.MNDarkModeSettings.darkModeEnabled", "MNDarkModeSettings",
              "darkModeEnabled", yesNo);

    Ref<NSObject> settings =
        send<Ref<NSObject>>(objc_getClass("MNUserSettings"), NYX_SEL("standardSettings"));
    auto setting = [&](const char* key) {
        Ref<objc_object> v =
            send<Ref<objc_object>>(settings, NYX_SEL("objectForKey:"), NSString::make(key).get());
        return v ? objc_description(v)->text() : std::string("nil");
    };
    line("messenger.MNUserSettings.dark_mode_enabled",
         settings ? setting("dark_mode_enabled") : "missing");

    auto theme = [&](bool m4, bool dark) {
        Ref<objc_object> t =
            send<Ref<objc_object>>(objc_new(objc_getClass("MIGAppConfiguration")),
                                   NYX_SEL("themeUsingM4:usingDarkMode:"), m4, dark);
        if (!t) {
            return std::string("missing");
        }
        std::string s;
        for (const char* part :
             {"primaryColor", "redColor", "greenColor", "purpleColor", "backgroundColor"}) {
            // Appended piece by piece: a literal prepended to a temporary
            // string makes GCC 12 at -O3 report a -Wrestrict overlap inside
            // std::string::insert that cannot happen.
            s += s.empty() ? "" : " ";
            s += part;
            s += ':';
            s += hex(send<Ref<UIColor>>(t, sel_registerName(part)));
        }
        return s;
    };
    line("messenger.MIGAppConfiguration.theme(NO,NO)", theme(false, false));
    line("messenger.MIGAppConfiguration.theme(YES,YES)", theme(true, true));

    Class colors = objc_getClass("MNColors");
    for (const char* name : {"messengerBlueColor", "messengerLightBlueColor", "darkGrayColor",
                             "lightBackgroundColor"}) {
        line(std::string("messenger.MNColors.") + name,
             colors ? hex(send<Ref<UIColor>>(colors, sel_registerName(name))) : "missing");
    }
}

// Per screen, how many views ended with each background and text colour.
void reportScreens() {
    for (const screen::Definition& d : screen::definitions()) {
        screen::Screen built = screen::build(d);
        screen::ColourCounts counts;
        for (UIWindow* window : screen::shownWindows(built)) {
            counts += screen::countColours(window);
        }
        const std::string prefix = std::string("screen.") + d.name;
        line(prefix + ".views", std::to_string(counts.views));
        for (const auto& [colour, n] : counts.backgrounds) {
            line(prefix + ".bg." + colour, std::to_string(n));
        }
        for (const auto& [colour, n] : counts.texts) {
            line(prefix + ".text." + colour, std::to_string(n));
        }
    }
}

constexpr const char* kProgram = "Messenger";

constexpr const char* kSynopsis = "usage: Messenger [--device-root DIR] [--preload-framework]\n"
                                  "                 [--report | --dump-views SCREEN |"
                                  " --screen SCREEN --layout-passes N |\n"
                                  "                  --screenshot SCREEN --out FILE.png\n"
                                  "                    [--text-report FILE.plist"
                                  " [--text-background FILE.png]]]\n"
                                  "       Messenger --help | --version\n";

std::optional<long> count(const std::string& text) {
    long n = 0;
    const char* end = text.data() + text.size();
    auto [rest, error] = std::from_chars(text.data(), end, n);
    if (error != std::errc() || rest != end || n < 0) {
        return std::nullopt;
    }
    return n;
}

// One clear line for a screen the app does not have.
const screen::Definition* findScreen(const char* name) {
    const screen::Definition* d = screen::find(name);
    if (!d) {
        std::fprintf(stderr, "Messenger: no screen named \"%s\" (the screens are %s)\n", name,
                     screen::screenNames().c_str());
    }
    return d;
}

// Answers nullopt when the app should go on, else the status to exit with.
std::optional<int> parse(int argc, char** argv, Options& options) {
    std::unique_ptr<CLI::App> app = programs::makeApp(kProgram, kSynopsis);
    app->add_option("--device-root", options.deviceRoot,
                    "the device to run on (else NYXTONE_DEVICE_ROOT, else the build's)")
        ->type_name("DIR");
    app->add_flag("--preload-framework", options.preloadFramework,
                  "load the shared framework before the add-ons");
    app->add_flag("--report", options.report, "print what the add-on did, one key = value a line");
    app->add_option("--dump-views", options.dumpScreen, "print SCREEN's view tree after layout")
        ->type_name("SCREEN");
    app->add_option("--screen", options.layoutScreen, "build SCREEN for --layout-passes")
        ->type_name("SCREEN");
    app->add_option("--layout-passes", options.layoutPasses, "lay the screen out N times")
        ->type_name("N")
        ->check([](const std::string& text) {
            return count(text) ? std::string()
                               : "takes a whole number from 0, not \"" + text + "\"";
        });
    app->add_option("--screenshot", options.shotScreen, "draw SCREEN into the --out file")
        ->type_name("SCREEN");
    app->add_option("--out", options.out, "the PNG file of --screenshot (a host path)")
        ->type_name("FILE.png");
    app->add_option("--text-report", options.textReport,
                    "with --screenshot, also list every text drawn, its frame and colour, "
                    "as a property list (a host path)")
        ->type_name("FILE.plist");
    app->add_option("--text-background", options.textBackground,
                    "with --text-report, also draw the screen without the text's ink (a host "
                    "path)")
        ->type_name("FILE.png");
    if (std::optional<int> status = programs::parseCommandLine(*app, argc, argv)) {
        return status;
    }
    const int modes = options.report + options.dumpScreen.has_value() +
                      (options.layoutScreen.has_value() || options.layoutPasses.has_value()) +
                      (options.shotScreen.has_value() || options.out.has_value());
    if (modes > 1) {
        return programs::refuseCommandLine(
            kProgram, "--report, --dump-views, --screen and --screenshot go one at a time");
    }
    if (options.layoutScreen.has_value() != options.layoutPasses.has_value()) {
        return programs::refuseCommandLine(kProgram, options.layoutScreen
                                                         ? "--screen needs --layout-passes N"
                                                         : "--layout-passes needs --screen SCREEN");
    }
    return std::nullopt;
}

// The app's screen, once the app has started.
int runScreen(const screen::Definition& definition, const Options& options) {
    screen::Screen built = screen::build(definition);
    if (options.dumpScreen) {
        for (UIWindow* window : screen::shownWindows(built)) {
            screen::dumpViews(window, stdout);
        }
        return 0;
    }
    if (options.shotScreen) {
        return screen::screenshotCommand(built, *options.out, kProgram,
                                         options.textReport.value_or(""),
                                         options.textBackground.value_or(""));
    }
    screen::runLayoutPasses(built, *options.layoutPasses);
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
    if (options.out && options.out->empty()) {
        return programs::refuseCommandLine(kProgram, "--out needs a file name");
    }
    if (options.shotScreen.has_value() != options.out.has_value()) {
        return programs::refuseCommandLine(kProgram, options.out
                                                         ? "--out needs --screenshot SCREEN"
                                                         : "--screenshot needs --out FILE.png");
    }
    if ((options.textReport && options.textReport->empty()) ||
        (options.textBackground && options.textBackground->empty())) {
        return programs::refuseCommandLine(kProgram, "--text-report and --text-background need a "
                                                     "file name");
    }
    if (options.textReport && !options.shotScreen) {
        return programs::refuseCommandLine(kProgram, "--text-report needs --screenshot SCREEN");
    }
    if (options.textBackground && !options.textReport) {
        return programs::refuseCommandLine(kProgram, "--text-background needs --text-report");
    }
    // A screen the app does not have is refused before the app starts.
    const std::optional<std::string>& screenName = options.dumpScreen     ? options.dumpScreen
                                                   : options.layoutScreen ? options.layoutScreen
                                                                          : options.shotScreen;
    const screen::Definition* requested = screenName ? findScreen(screenName->c_str()) : nullptr;
    if (screenName && !requested) {
        return programs::kCommandLineStatus;
    }
    if (!NSBundle::bundleWithPath(NSString::make(messenger::kBundlePath))) {
        std::fprintf(stderr, "Messenger: not installed on the device at %s (run nyxtone-install)\n",
                     device::root().c_str());
        return 1;
    }
    NSBundle::setMainBundlePath(messenger::kBundlePath);
    if (options.preloadFramework) {
        Ref<NSBundle> framework = frameworkBundle();
        if (framework) {
            framework->load();
        }
    }
    Phases phases;
    phases.beforeAddOns = NSBundleLoadJournal().size();
    MSLoadAddOns(messenger::kBundleIdentifier);
    phases.afterAddOns = NSBundleLoadJournal().size();

    // The app's own code: it needs its framework, whoever loaded it.
    Ref<NSBundle> framework = frameworkBundle();
    if (framework && !framework->isLoaded()) {
        framework->load();
    }
    if (requested) {
        return runScreen(*requested, options);
    }
    if (!options.report) {
        const std::vector<MSLoadRecord> addOns = MSLoaderJournal();
        std::printf(
            "Messenger started on the device at %s; %zu add-on(s) loaded, %zu method "
            "replacement(s) requested. Run with --report for details.\n",
            device::root().c_str(),
            static_cast<size_t>(std::count_if(addOns.begin(), addOns.end(),
                                              [](const MSLoadRecord& r) { return r.loaded; })),
            MSHookJournal().size());
        return 0;
    }
    line("device.root", device::root());
    reportPalette();
    reportLoader(phases);
    reportImages();
    reportAppearance();
    reportMessenger();
    reportScreens();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return programs::runProgram(kProgram, [&] { return run(argc, argv); });
}
