// `Messenger --screenshot SCREEN --out FILE.png`, each case a fresh app
// process on a device of its own: the picture's size follows the device's
// scale, its backgrounds are Messenger's light colours without the add-on
// and the palette's with it, and the command line refuses what it cannot
// do without leaving a file behind; so do memory limits too tight for the
// drawing, and faults while it draws.
#include "../support/CairoPixels.h"
#include "../support/CaseNames.h"
#include "../support/ChildProcess.h"
#include "../support/TempDevice.h"
#include "host/install/Install.h"
#include "host/messenger/MessengerPaths.h"

#include <cairo.h>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <sstream>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using testsupport::caseName;
using testsupport::PrintTo;

// A folder of the host for the pictures, removed afterwards.
class OutputFolder {
public:
    OutputFolder() {
        std::string pattern = (fs::temp_directory_path() / "nyxtone-shots-XXXXXX").string();
        path_ = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~OutputFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    OutputFolder(const OutputFolder&) = delete;
    OutputFolder& operator=(const OutputFolder&) = delete;

    std::string operator/(const std::string& name) const { return path_ + "/" + name; }
    // Every entry of the folder, hidden ones included.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const fs::directory_entry& e : fs::directory_iterator(path_)) {
            names.push_back(e.path().filename().string());
        }
        return names;
    }

private:
    std::string path_;
};

// A PNG file read back; pixels as 0xRRGGBB of opaque points.
class Picture {
public:
    explicit Picture(const std::string& path)
        : surface_(cairo_image_surface_create_from_png(path.c_str())) {}
    ~Picture() { cairo_surface_destroy(surface_); }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    bool valid() const { return cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS; }
    int width() const { return cairo_image_surface_get_width(surface_); }
    int height() const { return cairo_image_surface_get_height(surface_); }
    // The pixel under the point (x, y) at `scale`, 0xAARRGGBB.
    uint32_t pixelAt(double x, double y, int scale) const {
        return cairoPixel(surface_, static_cast<int>(x * scale), static_cast<int>(y * scale));
    }
    // "#RRGGBB AA" of the pixel under the point (x, y) at `scale`.
    std::string colourAt(double x, double y, int scale) const {
        const uint32_t argb = pixelAt(x, y, scale);
        char text[16];
        std::snprintf(text, sizeof text, "#%02X%02X%02X %02X", (argb >> 16) & 0xFF,
                      (argb >> 8) & 0xFF, argb & 0xFF, argb >> 24);
        return text;
    }

private:
    cairo_surface_t* surface_;
};

enum class AddOn { Removed, Enabled };

class Device {
public:
    Device(AddOn addOn, int scale) {
        install::Options options;
        options.package = addOn == AddOn::Enabled;
        options.samplePreferences = addOn == AddOn::Enabled;
        error_ = install::installDevice(dev_.root(), options);
        if (scale == 3) {
            dev_.write("/Library/Device/Screen.plist",
                       "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>scale</key>"
                       "<integer>3</integer></dict></plist>");
        }
    }

    const std::string& installError() const { return error_; }
    const TempDevice& device() const { return dev_; }

    // `wrapper` (a program and its arguments) runs the app in its place.
    ChildResult run(std::vector<std::string> arguments,
                    std::vector<std::string> wrapper = {}) const {
        std::vector<std::string> argv = std::move(wrapper);
        for (const std::string& a :
             {std::string(NYX_MESSENGER_EXECUTABLE), std::string("--device-root"), dev_.root()}) {
            argv.push_back(a);
        }
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return runChild(argv);
    }

    // The screenshot of `screen` as the device's Messenger takes it at the
    // device's scale; nullptr, with the failure recorded, when the app
    // fails or writes no image it can read.
    std::unique_ptr<Picture> screenshot(const std::string& screen) const {
        OutputFolder out;
        const ChildResult r = run({"--screenshot", screen, "--out", out / "shot.png"});
        EXPECT_EQ(r.status, 0) << screen << ": " << r.err;
        auto picture = std::make_unique<Picture>(out / "shot.png");
        EXPECT_TRUE(picture->valid()) << screen;
        return r.status == 0 && picture->valid() ? std::move(picture) : nullptr;
    }

    // The colour the palette gives backgrounds, as --report prints it.
    std::string paletteBackground() const {
        ChildResult r = run({"--report"});
        EXPECT_EQ(r.status, 0) << r.err;
        return parseReport(r.out)["palette.bgColor"];
    }

private:
    TempDevice dev_;
    std::string error_;
};

// The file names of the libraries a run mapped, as the dynamic linker
// reports each file it loads (LD_DEBUG=files) on the standard error.
std::set<std::string> mappedLibraries(const ChildResult& r) {
    std::set<std::string> names;
    std::istringstream lines(r.err);
    for (std::string line; std::getline(lines, line);) {
        const size_t at = line.find("file=");
        if (at == std::string::npos) {
            continue;
        }
        const std::string path = line.substr(at + 5, line.find_first_of(" \t", at) - at - 5);
        names.insert(path.substr(path.rfind('/') + 1));
    }
    return names;
}

const std::vector<std::string> kLoggingLoader = {"/usr/bin/env", "LD_DEBUG=files"};

// Messenger's launch draws nothing, so it maps none of the drawing libraries
// (nor what cairo brings) and no ICU, with the add-on or without; its first
// drawing maps them.
TEST(LaunchLibraries, ALaunchMapsNoDrawingLibraryAScreenshotMapsThem) {
    const char* const kLazy[] = {"libcairo.so.2",      "libpixman-1.so.0", "libpng16.so.16",
                                 "libfontconfig.so.1", "libfreetype.so.6", "libX11.so.6",
                                 "libpango-1.0.so.0",  "libicuuc.so.72"};
    for (AddOn addOn : {AddOn::Removed, AddOn::Enabled}) {
        Device device(addOn, 2);
        ASSERT_EQ(device.installError(), "");
        const ChildResult launch = device.run({}, kLoggingLoader);
        ASSERT_EQ(launch.status, 0) << launch.err;
        const std::set<std::string> mapped = mappedLibraries(launch);
        ASSERT_TRUE(mapped.count("libuikit.so")) << "the loader logged no files";
        for (const char* name : kLazy) {
            EXPECT_FALSE(mapped.count(name))
                << name << (addOn == AddOn::Enabled ? " with" : " without") << " the add-on";
        }
    }
    Device device(AddOn::Removed, 2);
    OutputFolder out;
    const ChildResult shot =
        device.run({"--screenshot", "inbox", "--out", out / "inbox.png"}, kLoggingLoader);
    ASSERT_EQ(shot.status, 0) << shot.err;
    const std::set<std::string> mapped = mappedLibraries(shot);
    for (const char* name : {"libcairo.so.2", "libpixman-1.so.0", "libpng16.so.16"}) {
        EXPECT_TRUE(mapped.count(name)) << name;
    }
}

struct ScaleCase {
    const char* name;
    int scale;
};

class Screenshot : public testing::TestWithParam<ScaleCase> {};

// Points of the inbox where nothing but a background shows: the root view
// left of the search bar (the bars above draw themselves), and the search
// field right of its text.
struct Point {
    double x, y;
};
constexpr Point kRootPoint{4, 114};
constexpr Point kSearchFieldPoint{300, 114};

// What the two points of the inbox show, drawn on a device of the case's
// scale; the picture must have the window's size in pixels.
std::pair<std::string, std::string> inboxBackgrounds(const Device& device, int scale) {
    OutputFolder out;
    ChildResult r = device.run({"--screenshot", "inbox", "--out", out / "inbox.png"});
    EXPECT_EQ(r.status, 0) << r.err;
    Picture picture(out / "inbox.png");
    EXPECT_TRUE(picture.valid());
    if (!picture.valid()) {
        return {};
    }
    EXPECT_EQ(picture.width(), 375 * scale);
    EXPECT_EQ(picture.height(), 812 * scale);
    return {picture.colourAt(kRootPoint.x, kRootPoint.y, scale),
            picture.colourAt(kSearchFieldPoint.x, kSearchFieldPoint.y, scale)};
}

TEST_P(Screenshot, InboxIsTheWindowAtTheDevicesScaleInMessengersLightColours) {
    Device device(AddOn::Removed, GetParam().scale);
    ASSERT_EQ(device.installError(), "");
    const auto [root, searchField] = inboxBackgrounds(device, GetParam().scale);
    EXPECT_EQ(root, "#FFFFFF FF");
    EXPECT_EQ(searchField, "#F4F4F4 FF");
}

TEST_P(Screenshot, InboxWithTheAddOnShowsThePalettesBackground) {
    Device device(AddOn::Enabled, GetParam().scale);
    ASSERT_EQ(device.installError(), "");
    const std::string background = device.paletteBackground() + " FF";
    ASSERT_NE(background, "#FFFFFF FF");
    const auto [root, searchField] = inboxBackgrounds(device, GetParam().scale);
    EXPECT_EQ(root, background);
    EXPECT_EQ(searchField, background);
}

// Points of the keyboard screens where one colour shows, and what it is
// without the add-on and with it (a palette member by its report name, or
// a colour): the conversation's keyboard (a key's face, the gap between two
// keys, the dock) and an incoming bubble (outside its rounded corner, and
// inside it clear of text); the passcode screen's PIN keypad.
struct KeyboardPoint {
    const char* name;
    const char* screen;
    Point at;
    const char* light;
    const char* dark;
};

const KeyboardPoint kKeyboardPoints[] = {
    {"KeyFace", "conversation", {18, 622}, "#FFFFFF FF", "#6B6B6B FF"},
    {"BetweenKeys", "conversation", {37.5, 622}, "#D1D4D9 FF", "#2B2B2B FF"},
    {"Dock", "conversation", {180, 808}, "#D1D4D9 FF", "#000000 FF"},
    {"BubbleCorner", "conversation", {13, 97}, "#FFFFFF FF", "palette.bgColor"},
    {"BubbleInside", "conversation", {290, 100}, "#F0F0F0 FF", "palette.incomingBubbleColor"},
    {"PINKeyFace", "passcode", {30, 562}, "#FFFFFF FF", "#6B6B6B FF"},
    {"PINKeypadBackground", "passcode", {125, 536}, "#D1D4D9 FF", "keypad"},
};

// The keypad's white 40/255 at 0.7 over the palette's background, as an
// 8-bit compositor makes it: alpha 0.7 is 179 of 255, and the keypad's part
// and the background's part are each rounded to a whole channel value.
std::string keypadOver(const std::string& background) {
    constexpr int kAlpha = 179;
    const auto channel = [&](int at) {
        const int under = std::stoi(background.substr(1 + 2 * at, 2), nullptr, 16);
        return static_cast<int>(std::lround(40.0 * kAlpha / 255) +
                                std::lround(under * (255.0 - kAlpha) / 255));
    };
    char text[16];
    std::snprintf(text, sizeof text, "#%02X%02X%02X FF", channel(0), channel(1), channel(2));
    return text;
}

class KeyboardScreenshot : public testing::TestWithParam<KeyboardPoint> {};

TEST_P(KeyboardScreenshot, IsLightWithoutTheAddOnAndDarkWithIt) {
    const KeyboardPoint& p = GetParam();
    for (const AddOn addOn : {AddOn::Removed, AddOn::Enabled}) {
        Device device(addOn, 2);
        ASSERT_EQ(device.installError(), "");
        const std::unique_ptr<Picture> shot = device.screenshot(p.screen);
        ASSERT_TRUE(shot);
        const Picture& picture = *shot;
        std::string expected = addOn == AddOn::Removed ? p.light : p.dark;
        if (addOn == AddOn::Enabled && expected == "keypad") {
            expected = keypadOver(device.paletteBackground());
        } else if (expected.starts_with("palette.")) {
            ChildResult report = device.run({"--report"});
            expected = parseReport(report.out)[expected] + " FF";
        }
        EXPECT_EQ(picture.colourAt(p.at.x, p.at.y, 2), expected)
            << (addOn == AddOn::Removed ? "without" : "with") << " the add-on";
    }
}

INSTANTIATE_TEST_SUITE_P(Points, KeyboardScreenshot, testing::ValuesIn(kKeyboardPoints),
                         caseName<KeyboardPoint>);

const ScaleCase kScales[] = {{"NoScreenSetting", 2}, {"Scale3", 3}};
INSTANTIATE_TEST_SUITE_P(Devices, Screenshot, testing::ValuesIn(kScales), caseName<ScaleCase>);

// What an alert and an action sheet show where only a background does, by
// hand from the layout: the alert's card (270 by 157 points) sits in the
// middle of the screen, its header's top left (70, 335) clear of its round
// corner and its labels; the action sheet's cancel panel spans 8 to 367
// across and 721 to 778 down, and (30, 725) lies clear of its corner and
// its title. Over the inbox's white, UIKit's dimming (black at 0.4) leaves
// 255 * 0.6 = 153 of each channel.
struct AlertPixelCase {
    const char* name;
    const char* screen;
    Point point;
    const char* light; // the colour without the add-on
    // "darker" for the palette's darker background, "dimmed" for its main
    // background under the dimming, or a colour.
    const char* dark;
};

// "#RRGGBB" with each channel at 0.6 of its value, rounded: what black at
// 0.4 over it leaves.
std::string dimmed(const std::string& hex) {
    char text[8];
    const unsigned long rgb = std::stoul(hex.substr(1), nullptr, 16);
    const auto channel = [&](int shift) {
        return static_cast<unsigned>(std::lround(static_cast<double>((rgb >> shift) & 0xFF) * 0.6));
    };
    std::snprintf(text, sizeof text, "#%02X%02X%02X", channel(16), channel(8), channel(0));
    return text;
}

class AlertPixels : public testing::TestWithParam<AlertPixelCase> {};

TEST_P(AlertPixels, AreUIKitsLightOnesWithoutTheAddOnAndTheDarkerBackgroundWithIt) {
    const AlertPixelCase& c = GetParam();
    for (AddOn addOn : {AddOn::Removed, AddOn::Enabled}) {
        Device device(addOn, 2);
        ASSERT_EQ(device.installError(), "");
        const std::unique_ptr<Picture> shot = device.screenshot(c.screen);
        ASSERT_TRUE(shot);
        const Picture& picture = *shot;
        std::string expected = addOn == AddOn::Removed ? c.light : c.dark;
        if (expected == "darker" || expected == "dimmed") {
            ChildResult report = device.run({"--report"});
            std::map<std::string, std::string> palette = parseReport(report.out);
            expected = expected == "darker" ? palette["palette.darkerBgColor"]
                                            : dimmed(palette["palette.bgColor"]);
        }
        EXPECT_EQ(picture.colourAt(c.point.x, c.point.y, 2), expected + " FF")
            << (addOn == AddOn::Removed ? "without" : "with") << " the add-on";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, AlertPixels,
    testing::Values(AlertPixelCase{"AlertHeader", "alert", {70, 335}, "#F7F7F7", "darker"},
                    AlertPixelCase{
                        "ActionSheetCancelPanel", "actionsheet", {30, 725}, "#FFFFFF", "darker"},
                    AlertPixelCase{"DimmedInbox", "alert", {200, 20}, "#999999", "dimmed"}),
    caseName<AlertPixelCase>);

TEST(ScreenshotFiles, EveryScreenIsDrawnWithTheAddOn) {
    Device device(AddOn::Enabled, 2);
    ASSERT_EQ(device.installError(), "");
    OutputFolder out;
    for (const char* name : {"inbox", "conversation", "mediatray", "settings", "alert",
                             "actionsheet", "empty", "passcode"}) {
        ChildResult r = device.run({"--screenshot", name, "--out", out / "shot.png"});
        ASSERT_EQ(r.status, 0) << name << ": " << r.err;
        Picture picture(out / "shot.png");
        ASSERT_TRUE(picture.valid()) << name;
        EXPECT_EQ(picture.width(), 750) << name;
        EXPECT_EQ(picture.height(), 1624) << name;
    }
}

// The same screen on the same device gives the same file, byte for byte.
TEST(ScreenshotFiles, AreTheSameBytesEveryTime) {
    Device device(AddOn::Enabled, 2);
    ASSERT_EQ(device.installError(), "");
    OutputFolder out;
    std::string files[2];
    for (std::string& file : files) {
        ChildResult r = device.run({"--screenshot", "conversation", "--out", out / "shot.png"});
        ASSERT_EQ(r.status, 0) << r.err;
        std::ifstream in(out / "shot.png", std::ios::binary);
        file.assign(std::istreambuf_iterator<char>(in), {});
    }
    EXPECT_GT(files[0].size(), 100u);
    EXPECT_TRUE(files[0] == files[1]);
}

// The path is the host's: nothing lands under the device root. A file
// already there is replaced whole and keeps its permission bits.
TEST(ScreenshotFiles, ReplacesAHostFileKeepingItsPermissions) {
    Device device(AddOn::Removed, 2);
    ASSERT_EQ(device.installError(), "");
    OutputFolder out;
    const std::string path = out / "inbox.png";
    { std::ofstream(path) << "an older picture"; }
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    ChildResult r = device.run({"--screenshot", "inbox", "--out", path});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Picture(path).valid());
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(out.entries(), std::vector<std::string>{"inbox.png"});
    EXPECT_FALSE(fs::exists(device.device().host(path)));
}

struct RefusalCase {
    const char* name;
    std::vector<std::string> arguments; // "OUT" is the output folder
    int status;
    const char* message; // part of what the standard error says
};

class ScreenshotRefusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(ScreenshotRefusal, ExitsNonZeroSayingWhyAndWritesNothing) {
    Device device(AddOn::Enabled, 2);
    ASSERT_EQ(device.installError(), "");
    OutputFolder out;
    fs::create_directory(out / "folder.png");
    std::vector<std::string> arguments;
    for (const std::string& a : GetParam().arguments) {
        arguments.push_back(a.starts_with("OUT/") ? out / a.substr(4) : a);
    }
    ChildResult r = device.run(arguments);
    EXPECT_EQ(r.status, GetParam().status);
    EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
    EXPECT_EQ(out.entries(), std::vector<std::string>{"folder.png"});
    EXPECT_TRUE(fs::is_empty(out / "folder.png"));
}

const RefusalCase kRefusals[] = {
    {"UnknownScreen", {"--screenshot", "profile", "--out", "OUT/a.png"}, 2, "no screen named"},
    {"NoOut", {"--screenshot", "inbox"}, 2, "needs --out"},
    {"OutWithoutScreenshot", {"--out", "OUT/a.png"}, 2, "needs --screenshot"},
    {"OutWithAnotherMode", {"--dump-views", "inbox", "--out", "OUT/a.png"}, 2, "go one at a time"},
    {"FolderMissing", {"--screenshot", "inbox", "--out", "OUT/none/a.png"}, 1, "cannot write"},
    {"OutIsAFolder", {"--screenshot", "inbox", "--out", "OUT/folder.png"}, 1, "cannot write"},
    {"EmptyOut", {"--screenshot", "inbox", "--out", ""}, 2, "needs a file name"},
    {"TextReportWithoutScreenshot", {"--text-report", "OUT/a.plist"}, 2, "needs --screenshot"},
    {"TextBackgroundWithoutReport",
     {"--screenshot", "inbox", "--out", "OUT/a.png", "--text-background", "OUT/b.png"},
     2,
     "--text-background needs --text-report"},
    {"EmptyTextReport",
     {"--screenshot", "inbox", "--out", "OUT/a.png", "--text-report", ""},
     2,
     "need a file name"},
};
INSTANTIATE_TEST_SUITE_P(Table, ScreenshotRefusal, testing::ValuesIn(kRefusals),
                         caseName<RefusalCase>);

// ----- What the platform paints where nobody asked for white ----------------

// An opaque colour in 8-bit units, as worked out by hand.
struct Rgb {
    double r, g, b;
};

Rgb rgbOf(const std::string& hex) {
    const unsigned long v = std::stoul(hex.substr(1), nullptr, 16);
    return {static_cast<double>((v >> 16) & 0xFF), static_cast<double>((v >> 8) & 0xFF),
            static_cast<double>(v & 0xFF)};
}

// `white` (0 to 1) at `alpha` over `below`.
Rgb over(double white, double alpha, Rgb below) {
    const auto mix = [&](double c) { return alpha * white * 255 + (1 - alpha) * c; };
    return {mix(below.r), mix(below.g), mix(below.b)};
}

testing::AssertionResult near(uint32_t argb, Rgb want) {
    const int r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    const auto off = [](int got, double w) { return std::abs(got - w) > 1; };
    if ((argb >> 24) != 0xFF || off(r, want.r) || off(g, want.g) || off(b, want.b)) {
        return testing::AssertionFailure() << std::hex << argb << std::dec << ", wanted (" << want.r
                                           << ", " << want.g << ", " << want.b << ") within 1";
    }
    return testing::AssertionSuccess();
}

// The points of the settings and the inbox where a picker, a light blur, the
// edit menu's body and Messenger's pass-through view lie, and what each
// shows over the background `behind` them: the settings' root view for the
// first three, the conversations' table for the last.
struct SurfacePoint {
    const char* what;
    const char* screen;
    Point at;
    Rgb (*shows)(Rgb behind);
};

const SurfacePoint kSurfaces[] = {
    {"picker", "settings", {187, 592}, [](Rgb behind) { return behind; }},
    {"light blur", "settings", {187, 670}, [](Rgb behind) { return over(1.0, 0.3, behind); }},
    {"edit menu", "settings", {110, 504}, [](Rgb behind) { return over(0.1, 0.9, behind); }},
    {"pass-through view", "inbox", {187, 729}, [](Rgb behind) { return behind; }},
};

// Each surface drawn over what lies behind it; `behind` gives that for the
// surface's screen.
void checkSurfaces(const Device& device, Rgb (*behind)(const std::string& screen, Rgb palette),
                   Rgb palette) {
    for (const SurfacePoint& s : kSurfaces) {
        const std::unique_ptr<Picture> shot = device.screenshot(s.screen);
        ASSERT_TRUE(shot);
        const Picture& picture = *shot;
        EXPECT_TRUE(near(picture.pixelAt(s.at.x, s.at.y, 2), s.shows(behind(s.screen, palette))))
            << s.what;
    }
}

// Messenger's own light colours behind: the settings' #F4F4F4 (the blur
// shows 0.3 · 255 + 0.7 · 244 = 247.3, the menu 22.95 + 24.4 = 47.35), the
// inbox's white table.
TEST(ScreenshotSurfaces, WithoutTheAddOnShowMessengersLightBackgroundsThroughThem) {
    Device device(AddOn::Removed, 2);
    ASSERT_EQ(device.installError(), "");
    checkSurfaces(device,
                  [](const std::string& screen, Rgb) {
                      return screen == "inbox" ? Rgb{255, 255, 255} : Rgb{244, 244, 244};
                  },
                  {});
}

// The palette's background behind every one of them: no white band.
TEST(ScreenshotSurfaces, WithTheAddOnShowThePalettesBackgroundThroughThem) {
    Device device(AddOn::Enabled, 2);
    ASSERT_EQ(device.installError(), "");
    const std::string background = device.paletteBackground();
    ASSERT_EQ(background.size(), 7u) << background;
    checkSurfaces(
        device, [](const std::string&, Rgb palette) { return palette; }, rgbOf(background));
}

// ----- Under memory limits and faults ---------------------------------------

// A sanitizer's shadow memory alone takes more than any of these limits.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// Sets a limit on itself, then runs the program it is given.
constexpr const char* kPrlimit = "/usr/bin/prlimit";

enum class Limit { AddressSpace, Data };

struct LimitCase {
    std::string name;
    std::string screen;
    Limit limit;
    int mebibytes;
    int status;          // what the app exits with; a signal never passes
    const char* message; // part of its standard error, when it refuses
};

std::vector<LimitCase> limitCases() {
    std::vector<LimitCase> cases;
    const auto add = [&](const std::string& screen, Limit limit, int mebibytes, int status) {
        const char* kind = limit == Limit::AddressSpace ? "AddressSpace" : "Data";
        cases.push_back({screen + kind + std::to_string(mebibytes), screen, limit, mebibytes,
                         status,
                         limit == Limit::AddressSpace ? "MiB of address space; the limit is"
                                                      : "MiB of data space; the limit is"});
    };
    for (const char* screen : {"inbox", "conversation", "settings"}) {
        // Below what the drawing takes (about 62 MiB of address space at
        // scale 2): the libraries would abort or crash part of the way.
        for (const int mebibytes : {24, 40, 48, 56}) {
            add(screen, Limit::AddressSpace, mebibytes, 3);
        }
        add(screen, Limit::Data, 16, 3);
        add(screen, Limit::Data, 24, 3);
        // Room enough: the limit changes nothing of the picture. 104 MiB
        // is too little for pango's threads with stacks of RLIMIT_STACK's
        // 8 MiB and an arena each.
        add(screen, Limit::AddressSpace, 104, 0);
        add(screen, Limit::Data, 64, 0);
    }
    return cases;
}

class ScreenshotUnderLimit : public testing::TestWithParam<LimitCase> {};

TEST_P(ScreenshotUnderLimit, EndsWithAMessageAndAStatusNeverASignalAndLeavesNoFile) {
    if (kSanitized) {
        GTEST_SKIP() << "a sanitizer's shadow memory alone takes more than the limit";
    }
    if (!fs::exists(kPrlimit)) {
        GTEST_SKIP() << kPrlimit << " is missing";
    }
    const LimitCase& c = GetParam();
    Device device(AddOn::Enabled, 2);
    ASSERT_EQ(device.installError(), "");
    OutputFolder out;
    const std::string bytes = std::to_string(static_cast<long long>(c.mebibytes) << 20);
    const std::string flag = c.limit == Limit::AddressSpace ? "--as=" : "--data=";
    ChildResult r = device.run({"--screenshot", c.screen, "--out", out / "shot.png"},
                               {kPrlimit, flag + bytes, "--"});
    ASSERT_EQ(r.status, c.status) << "(-1: ended by a signal) " << r.err;
    if (c.status == 0) {
        Picture picture(out / "shot.png");
        EXPECT_TRUE(picture.valid());
        EXPECT_EQ(picture.width(), 750);
        return;
    }
    EXPECT_NE(r.err.find("Messenger: --screenshot needs about "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_TRUE(out.entries().empty());
}

INSTANTIATE_TEST_SUITE_P(Table, ScreenshotUnderLimit, testing::ValuesIn(limitCases()),
                         caseName<LimitCase>);

// A device with an add-on whose drawing ends in the fault the environment
// names: the fault is the app's message and status 4, and no file is left.
struct FaultCase {
    const char* name; // the signal
};

class ScreenshotFault : public testing::TestWithParam<FaultCase> {};

TEST_P(ScreenshotFault, EndsWithAMessageAndStatus4AndLeavesNoFile) {
    Device device(AddOn::Enabled, 2);
    ASSERT_EQ(device.installError(), "");
    const std::string dir = "/Library/MobileSubstrate/DynamicLibraries/";
    {
        std::ifstream library(NYX_FAULTING_ADDON, std::ios::binary);
        device.device().write(dir + "Faulting.dylib",
                              std::string(std::istreambuf_iterator<char>(library), {}));
    }
    device.device().write(dir + "Faulting.plist",
                          "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>Filter</key>"
                          "<dict><key>Bundles</key><array><string>" +
                              std::string(messenger::kBundleIdentifier) +
                              "</string></array></dict></dict></plist>");
    OutputFolder out;
    ASSERT_EQ(setenv("NYX_TEST_FAULT", GetParam().name, 1), 0);
    ChildResult r = device.run({"--screenshot", "inbox", "--out", out / "inbox.png"});
    unsetenv("NYX_TEST_FAULT");
    EXPECT_EQ(r.status, 4) << "(-1: ended by a signal) " << r.err;
    EXPECT_NE(r.err.find("Messenger: --screenshot stopped: the drawing failed"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find(std::string("(") + GetParam().name + ")"), std::string::npos) << r.err;
    EXPECT_TRUE(out.entries().empty());
}

const FaultCase kFaults[] = {{"SIGSEGV"}, {"SIGBUS"}, {"SIGTRAP"}, {"SIGABRT"}};
INSTANTIATE_TEST_SUITE_P(Signals, ScreenshotFault, testing::ValuesIn(kFaults), caseName<FaultCase>);

// ----- Controls on the screens ------------------------------------------------

// The luminance range (BT.601, 0 to 255) of the pixels in a rectangle of
// points.
struct Ink {
    int darkest = 255;
    int brightest = 0;
};

struct Area {
    double x, y, width, height; // points
};

Ink inkIn(const Picture& picture, Area a, int scale) {
    Ink ink;
    for (double y = a.y; y < a.y + a.height; y += 1.0 / scale) {
        for (double x = a.x; x < a.x + a.width; x += 1.0 / scale) {
            const std::string c = picture.colourAt(x, y, scale);
            const int red = std::stoi(c.substr(1, 2), nullptr, 16);
            const int green = std::stoi(c.substr(3, 2), nullptr, 16);
            const int blue = std::stoi(c.substr(5, 2), nullptr, 16);
            const int luminance = (red * 299 + green * 587 + blue * 114) / 1000;
            ink.darkest = std::min(ink.darkest, luminance);
            ink.brightest = std::max(ink.brightest, luminance);
        }
    }
    return ink;
}

// A point of a screen and what it shows: a colour ("#RRGGBB"), or a palette
// member ("palette.bgColor") as --report prints it.
struct ShownPoint {
    const char* what;
    double x, y;
    const char* light;
    const char* dark;
};

struct ScreenPoints {
    const char* name;
    const char* screen;
    std::vector<ShownPoint> points;
};

const ScreenPoints kControlScreens[] = {
    {"MediaTray",
     "mediatray",
     {
         {"the toast's left end", 108, 367.5, "#0084FF", "palette.darkerBgColor"},
         {"a photo's rounded corner", 129.25, 604.25, "#000000", "palette.bgColor"},
         {"the middle of a photo", 187, 650, "#F6A96C", "#F6A96C"},
         {"the send button's pill", 191.5, 779, "#0084FF", "palette.tintColor"},
         {"the edit button's pill", 136.5, 779, "#FFFFFF", "#FFFFFF"},
     }},
    {"Settings",
     "settings",
     {
         {"the on switch's track", 316, 189.5, "#42B72A", "palette.tintColor"},
         {"the switch's knob", 343.5, 189.5, "#FFFFFF", "#FFFFFF"},
         {"a section header beside its title", 300, 100, "#FFFFFF", "palette.bgColor"},
     }},
    {"Empty",
     "empty",
     {
         {"the empty list", 40, 200, "#FFFFFF", "palette.bgColor"},
         {"the list beside the null state's title", 40, 407, "#FFFFFF", "palette.bgColor"},
     }},
};

class ControlScreenshot : public testing::TestWithParam<ScreenPoints> {};

TEST_P(ControlScreenshot, IsLightWithoutTheAddOnAndInThePalettesColoursWithIt) {
    for (const AddOn addOn : {AddOn::Removed, AddOn::Enabled}) {
        const bool dark = addOn == AddOn::Enabled;
        SCOPED_TRACE(dark ? "with the add-on" : "without the add-on");
        Device device(addOn, 2);
        ASSERT_EQ(device.installError(), "");
        std::map<std::string, std::string> report;
        if (dark) {
            ChildResult r = device.run({"--report"});
            ASSERT_EQ(r.status, 0) << r.err;
            report = parseReport(r.out);
        }
        const std::unique_ptr<Picture> shot = device.screenshot(GetParam().screen);
        ASSERT_TRUE(shot);
        const Picture& picture = *shot;
        for (const ShownPoint& p : GetParam().points) {
            const std::string expected = dark ? p.dark : p.light;
            const std::string colour =
                expected.starts_with("palette.") ? report[expected] : expected;
            ASSERT_FALSE(colour.empty()) << expected;
            EXPECT_EQ(picture.colourAt(p.x, p.y, 2), colour + " FF") << p.what;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, ControlScreenshot, testing::ValuesIn(kControlScreens),
                         caseName<ScreenPoints>);

// Text where the controls put it: the send button's white title is drawn
// inverted with the add-on (dark ink on its pill), section titles and the
// null state's title show, dark without the add-on and light with it.
struct InkCase {
    const char* name;
    const char* screen;
    Area area;
    bool darkInkWithoutAddOn;
    bool darkInkWithAddOn;
};

const InkCase kInks[] = {
    {"SendButtonTitle", "mediatray", {196, 770, 38, 18}, false, true},
    {"EditButtonTitle", "mediatray", {141, 770, 30, 18}, false, true},
    {"SectionTitle", "settings", {16, 98, 80, 20}, true, false},
    {"NullStateTitle", "empty", {120, 394, 135, 28}, true, false},
};

class ControlInk : public testing::TestWithParam<InkCase> {};

TEST_P(ControlInk, IsDarkOrLightAsTheAddOnDecides) {
    const InkCase& c = GetParam();
    for (const AddOn addOn : {AddOn::Removed, AddOn::Enabled}) {
        SCOPED_TRACE(addOn == AddOn::Enabled ? "with the add-on" : "without the add-on");
        Device device(addOn, 2);
        ASSERT_EQ(device.installError(), "");
        const std::unique_ptr<Picture> shot = device.screenshot(c.screen);
        ASSERT_TRUE(shot);
        const Picture& picture = *shot;
        const Ink ink = inkIn(picture, c.area, 2);
        const bool darkInk = addOn == AddOn::Enabled ? c.darkInkWithAddOn : c.darkInkWithoutAddOn;
        if (darkInk) {
            EXPECT_LT(ink.darkest, 48) << "dark ink";
        } else {
            EXPECT_GT(ink.brightest, 150) << "light ink";
            EXPECT_GT(ink.darkest, 8) << "no black ink";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, ControlInk, testing::ValuesIn(kInks), caseName<InkCase>);
// --- The inbox's bars and the status bar, drawn -------------------------------

// A rectangle of the picture, in points.
struct Box {
    double x, y, width, height;
};

// A picture of the inbox at scale 2 on a device whose add-on is enabled with
// custom colours that tell the bar colour from the background, or removed;
// and the system version of `version` (nullptr: no version file).
class BarsPicture {
public:
    static constexpr const char* kBar = "#402010";
    static constexpr const char* kBackground = "#0B0F14";
    static constexpr const char* kText = "#E0E0E0";

    BarsPicture(AddOn addOn, const char* version) : device_(addOn, 2) {
        EXPECT_EQ(device_.installError(), "");
        if (addOn == AddOn::Enabled) {
            device_.device().write(
                "/var/mobile/Library/Preferences/com.larkspan.nyxtonesettings.plist",
                std::string("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                            "<key>enabled</key><true/><key>useCustomColors</key><true/>"
                            "<key>backgroundColor</key><string>") +
                    kBackground + "</string><key>barColor</key><string>" + kBar +
                    "</string><key>textColor</key><string>" + kText + "</string></dict></plist>");
        }
        if (version) {
            device_.device().write(
                "/System/Library/CoreServices/SystemVersion.plist",
                std::string("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                            "<key>ProductVersion</key><string>") +
                    version + "</string></dict></plist>");
        }
        ChildResult r = device_.run({"--screenshot", "inbox", "--out", out_ / "inbox.png"});
        EXPECT_EQ(r.status, 0) << r.err;
        picture_ = std::make_unique<Picture>(out_ / "inbox.png");
        EXPECT_TRUE(picture_->valid());
    }

    std::string at(double x, double y) const { return picture_->colourAt(x, y, 2); }

    // Whether some pixel of the box is exactly `colour`.
    bool holds(Box box, const std::string& colour) const {
        for (double y = box.y; y < box.y + box.height; y += 0.5) {
            for (double x = box.x; x < box.x + box.width; x += 0.5) {
                if (at(x, y) == colour) {
                    return true;
                }
            }
        }
        return false;
    }

private:
    Device device_;
    OutputFolder out_;
    std::unique_ptr<Picture> picture_;
};

// The battery's inside, filled in the status bar's foreground colour.
constexpr Point kBatteryInside{338, 22};
// The navigation bar right of its title's left end, below the status bar.
constexpr Point kNavigationBar{100, 70};
// The tab bar at its left edge, beside the first item.
constexpr Point kTabBar{10, 770};
// The blur panel left of the pass-through banner.
constexpr Point kBlurPanel{8, 730};
// The first tab's icon, the selected one, at its middle.
constexpr Point kSelectedIcon{62, 781};
// The second tab's icon (People), at its head.
constexpr Point kOtherIcon{187.5, 772};
// The title "Chats", centred across, 12 points into the bar's lower 44.
constexpr Box kTitle{150, 56, 75, 22};

// The time, in the status bar's left corner.
constexpr Box kTime{20, 12, 56, 20};

struct VersionCase {
    const char* name;
    const char* version;
};

class StatusBarPicture : public testing::TestWithParam<VersionCase> {};

// Legacy and modern: each status bar class alone draws the time and the
// battery, black in Messenger's light look and white with the add-on.
TEST_P(StatusBarPicture, IsWhiteWithTheAddOnAndDarkWithout) {
    BarsPicture light(AddOn::Removed, GetParam().version);
    EXPECT_EQ(light.at(kBatteryInside.x, kBatteryInside.y), "#000000 FF");
    EXPECT_TRUE(light.holds(kTime, "#000000 FF")) << "the time";
    BarsPicture dark(AddOn::Enabled, GetParam().version);
    EXPECT_EQ(dark.at(kBatteryInside.x, kBatteryInside.y), "#FFFFFF FF");
    EXPECT_TRUE(dark.holds(kTime, "#FFFFFF FF")) << "the time";
}

const VersionCase kVersions[] = {{"Legacy", "12.4"}, {"Modern", "13.7"}};
INSTANTIATE_TEST_SUITE_P(Systems, StatusBarPicture, testing::ValuesIn(kVersions),
                         caseName<VersionCase>);

// The status bar is white on every screen with the add-on, whatever the
// screen lays beneath it.
TEST(StatusBarPicture, IsWhiteOnEveryScreenWithTheAddOn) {
    Device device(AddOn::Enabled, 2);
    ASSERT_EQ(device.installError(), "");
    OutputFolder out;
    for (const char* name : {"inbox", "conversation", "settings"}) {
        ChildResult r = device.run({"--screenshot", name, "--out", out / "shot.png"});
        ASSERT_EQ(r.status, 0) << name << ": " << r.err;
        Picture picture(out / "shot.png");
        ASSERT_TRUE(picture.valid()) << name;
        EXPECT_EQ(picture.colourAt(kBatteryInside.x, kBatteryInside.y, 2), "#FFFFFF FF") << name;
    }
}

// Without the add-on: the bars in UIKit's translucent light grey and
// Messenger's white, the title black, the selected icon in Messenger's blue
// and the others in UIKit's grey, the blur panel white.
TEST(InboxBars, AreMessengersLightBarsWithoutTheAddOn) {
    BarsPicture p(AddOn::Removed, nullptr);
    // Messenger's white bar tint at 0.85 over the white root: white.
    EXPECT_EQ(p.at(kNavigationBar.x, kNavigationBar.y), "#FFFFFF FF");
    EXPECT_TRUE(p.holds(kTitle, "#000000 FF"));
    EXPECT_EQ(p.at(kTabBar.x, kTabBar.y), "#FFFFFF FF");
    EXPECT_EQ(p.at(kSelectedIcon.x, kSelectedIcon.y), "#0084FF FF");
    EXPECT_EQ(p.at(kOtherIcon.x, kOtherIcon.y), "#999999 FF");
    EXPECT_EQ(p.at(kBlurPanel.x, kBlurPanel.y), "#FFFFFF FF");
}

// With the add-on: the navigation bar in the bar colour (still translucent,
// over the background), the title in the main text colour, the tab bar
// opaque in the bar colour, the selected icon in the accent the add-on makes
// of Messenger's blue, the blur panel the bar colour at its alpha over the
// background.
TEST(InboxBars, TakeTheBarColourWithTheAddOn) {
    BarsPicture p(AddOn::Enabled, nullptr);
    EXPECT_EQ(p.at(kTabBar.x, kTabBar.y), std::string(BarsPicture::kBar) + " FF");
    EXPECT_TRUE(p.holds(kTitle, std::string(BarsPicture::kText) + " FF"));
    EXPECT_EQ(p.at(kOtherIcon.x, kOtherIcon.y), "#999999 FF");
    // #402010 at 0.85 over #0B0F14, per channel: 64·0.85 + 11·0.15 = 56.05,
    // 32·0.85 + 15·0.15 = 29.45, 16·0.85 + 20·0.15 = 16.6.
    EXPECT_EQ(p.at(kNavigationBar.x, kNavigationBar.y), "#381D11 FF");
    // The blur's tint is the bar colour, opaque: the panel shows it whole.
    EXPECT_EQ(p.at(kBlurPanel.x, kBlurPanel.y), std::string(BarsPicture::kBar) + " FF");
}

} // namespace
