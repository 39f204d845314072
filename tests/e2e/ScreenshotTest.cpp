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
    // "#RRGGBB AA" of the pixel under the point (x, y) at `scale`.
    std::string colourAt(double x, double y, int scale) const {
        const uint32_t argb =
            cairoPixel(surface_, static_cast<int>(x * scale), static_cast<int>(y * scale));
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

struct ScaleCase {
    const char* name;
    int scale;
};

class Screenshot : public testing::TestWithParam<ScaleCase> {};

// Points of the inbox where nothing but a background shows: the root view
// right of the title and above the search field, and the search field right
// of its text.
struct Point {
    double x, y;
};
constexpr Point kRootPoint{200, 20};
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
    OutputFolder out;
    for (const AddOn addOn : {AddOn::Removed, AddOn::Enabled}) {
        Device device(addOn, 2);
        ASSERT_EQ(device.installError(), "");
        ChildResult r = device.run({"--screenshot", p.screen, "--out", out / "shot.png"});
        ASSERT_EQ(r.status, 0) << r.err;
        Picture picture(out / "shot.png");
        ASSERT_TRUE(picture.valid());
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

TEST(ScreenshotFiles, EveryScreenIsDrawnWithTheAddOn) {
    Device device(AddOn::Enabled, 2);
    ASSERT_EQ(device.installError(), "");
    OutputFolder out;
    for (const char* name : {"inbox", "conversation", "settings", "passcode"}) {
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
};
INSTANTIATE_TEST_SUITE_P(Table, ScreenshotRefusal, testing::ValuesIn(kRefusals),
                         caseName<RefusalCase>);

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
        // Below what the drawing takes (about 93 MiB of address space at
        // scale 2): the libraries would abort or crash part of the way.
        for (const int mebibytes : {56, 64, 72, 80, 88}) {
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

} // namespace
