// The preview with the real Messenger's screenshots: every screen is light
// without the add-on and dark under each installed theme, in that theme's
// own colours. The background a person sees is the colour most of the
// screenshot's pixels have. Under a memory limit too tight for a
// screenshot, each is refused by Messenger and reported by the preview.
#include "../support/ChildProcess.h"
#include "../support/TempDevice.h"
#include "PropertyList.h"
#include "preview/Png.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <unordered_map>

namespace {

const std::string kLayoutThemes = std::string(NYX_LAYOUT_DIR) +
                                  "/Library/MobileSubstrate/DynamicLibraries/"
                                  "com.larkspan.nyxtone.bundle/themes.plist";

// The colour most opaque pixels have, as 0xRRGGBB. Transparent pixels are
// left out: they show whatever a viewer puts behind the image.
uint32_t dominant(cairo_surface_t* s) {
    const int w = cairo_image_surface_get_width(s);
    const int h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s) / 4;
    const auto* px = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s));
    std::unordered_map<uint32_t, size_t> counts;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint32_t p = px[y * stride + x];
            if (p >> 24 == 0xff) {
                ++counts[p & 0xffffff];
            }
        }
    }
    uint32_t best = 0;
    size_t most = 0;
    for (const auto& [colour, n] : counts) {
        if (n > most) {
            best = colour;
            most = n;
        }
    }
    return best;
}

// Relative luminance after BT.709's weights, on the encoded values: enough
// to tell a light screen from a dark one.
double luminance(uint32_t rgb) {
    return (0.2126 * (rgb >> 16 & 0xff) + 0.7152 * (rgb >> 8 & 0xff) + 0.0722 * (rgb & 0xff)) /
           255.0;
}

uint32_t parseHex(const std::string& s) {
    return static_cast<uint32_t>(std::stoul(s.substr(1), nullptr, 16));
}

std::string hex(uint32_t rgb) {
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", rgb);
    return text;
}

cairo_surface_t* load(std::vector<preview::Surface>& keep, const std::string& path) {
    preview::PngRead r = preview::readPng(path);
    EXPECT_TRUE(r.surface) << path << ": " << r.error;
    keep.push_back(std::move(r.surface));
    return keep.back().get();
}

TEST(PreviewScreenshots, BeforeIsLightAndEveryThemeIsDarkInItsOwnColours) {
    TempDevice work;
    const std::string out = work.root() + "/preview";
    const ChildResult r = runChild({NYX_PREVIEW, "--out", out}, std::chrono::seconds(600));
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const std::optional<nyx::plist::Node> themes = nyx::plist::readFile(kLayoutThemes);
    ASSERT_TRUE(themes.has_value());
    std::vector<preview::Surface> keep;
    for (const char* screen : {"inbox", "conversation", "settings", "empty", "passcode"}) {
        cairo_surface_t* before = load(keep, out + "/" + screen + "-before.png");
        ASSERT_NE(before, nullptr);
        EXPECT_GT(luminance(dominant(before)), 0.75) << screen << ": " << hex(dominant(before));
        for (const auto& [name, colours] : themes->dictionary()) {
            cairo_surface_t* after = load(keep, out + "/" + screen + "-" + name + ".png");
            ASSERT_NE(after, nullptr);
            const uint32_t seen = dominant(after);
            EXPECT_LT(luminance(seen), 0.25) << screen << " under " << name << ": " << hex(seen);
            std::set<uint32_t> own;
            for (const auto& [key, value] : colours.dictionary()) {
                if (key == "backgroundColor" || key == "secondaryColor" || key == "barColor") {
                    own.insert(parseHex(value.string()));
                }
            }
            EXPECT_TRUE(own.count(seen)) << screen << " under " << name << ": " << hex(seen);
        }
    }
    EXPECT_TRUE(load(keep, out + "/contact-sheet.png"));
}

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Shots taken at once write the same bytes, the contact sheet included, as
// shots taken one at a time.
TEST(PreviewScreenshots, AtOnceWriteTheSameFilesAsOneAtATime) {
    TempDevice work;
    std::map<std::string, std::string> files[2];
    const char* jobs[2] = {"1", "4"};
    for (int i = 0; i < 2; ++i) {
        const std::string out = work.root() + "/preview-" + jobs[i];
        const ChildResult r =
            runChild({NYX_PREVIEW, "--out", out, "--theme", "midnight", "--jobs", jobs[i]},
                     std::chrono::seconds(600));
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        for (const auto& e : std::filesystem::directory_iterator(out)) {
            files[i][e.path().filename().string()] = fileBytes(e.path().string());
        }
    }
    EXPECT_EQ(files[0].size(), 19u)
        << "eight screens before and under the theme, the two Settings panes, and the sheet";
    ASSERT_EQ(files[0].size(), files[1].size());
    for (const auto& [name, bytes] : files[0]) {
        EXPECT_TRUE(files[1][name] == bytes) << name << " differs";
    }
}

// Every child inherits the limit, refuses its screenshot with its own line
// and status 3, and the preview passes both on, writes no image and leaves
// no device behind.
TEST(PreviewUnderALimit, ReportsEachScreenshotsRefusalAndLeavesNothing) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's shadow memory alone takes more than the limit";
#endif
    const char* prlimit = "/usr/bin/prlimit";
    if (!std::filesystem::exists(prlimit)) {
        GTEST_SKIP() << prlimit << " is missing";
    }
    TempDevice work;
    const std::string temporary = work.root() + "/tmp";
    std::filesystem::create_directory(temporary);
    ASSERT_EQ(setenv("TMPDIR", temporary.c_str(), 1), 0);
    const std::string out = work.root() + "/preview";
    const ChildResult r = runChild({prlimit, "--as=" + std::to_string(48 << 20), "--", NYX_PREVIEW,
                                    "--out", out, "--theme", "midnight", "--screen", "inbox"},
                                   std::chrono::seconds(120));
    unsetenv("TMPDIR");
    EXPECT_EQ(r.status, 1) << r.err;
    for (const char* column : {"before", "midnight"}) {
        EXPECT_NE(r.err.find(std::string("nyxtone-preview: the inbox screen (") + column +
                             "): Messenger exited with status 3; its standard error:\n"
                             "Messenger: --screenshot needs about "),
                  std::string::npos)
            << r.err;
    }
    EXPECT_NE(r.err.find("MiB of address space; the limit is 48 MiB"), std::string::npos) << r.err;
    EXPECT_TRUE(std::filesystem::is_empty(out));
    EXPECT_TRUE(std::filesystem::is_empty(temporary)) << "the devices are removed";
}

// A fault while the contact sheet is drawn ends the preview at once with its
// line and status 4: the screenshots stay, no sheet is written and the
// devices were removed before.
TEST(PreviewSheetFault, EndsWithALineAndStatus4KeepingTheScreenshots) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's runtime must be the first library preloaded";
#endif
    TempDevice work;
    const std::string temporary = work.root() + "/tmp";
    std::filesystem::create_directory(temporary);
    ASSERT_EQ(setenv("TMPDIR", temporary.c_str(), 1), 0);
    ASSERT_EQ(setenv("LD_PRELOAD", NYX_SHEET_FAULT, 1), 0);
    const std::string out = work.root() + "/preview";
    const ChildResult r =
        runChild({NYX_PREVIEW, "--out", out, "--theme", "midnight", "--screen", "inbox"},
                 std::chrono::seconds(120));
    unsetenv("LD_PRELOAD");
    unsetenv("TMPDIR");
    EXPECT_EQ(r.status, 4) << r.err;
    EXPECT_EQ(r.err, "nyxtone-preview: the contact sheet's drawing failed, most likely for want "
                     "of memory; the sheet was not written (SIGSEGV)\n");
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(out)) {
        names.insert(e.path().filename().string());
    }
    EXPECT_EQ(names, (std::set<std::string>{"inbox-before.png", "inbox-midnight.png"}));
    EXPECT_TRUE(std::filesystem::is_empty(temporary)) << "the devices are removed";
}

} // namespace
