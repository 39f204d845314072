// Core Graphics maps its drawing libraries at the first drawing, not when it
// is loaded. This program links Core Graphics alone (no cairo, pixman or
// libpng of its own), and each test runs in a fresh process of its own, so
// what the process maps is what Core Graphics made it map.
#include "../support/FreshProcess.h"
#include "Pixels.h"
#include "coregraphics/CGPNG.h"

#include <gtest/gtest.h>
#include <link.h>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using cgtest::Bytes;
using cgtest::kRed;
using cgtest::pixelAt;
using cgtest::rgbaContext;
using testsupport::inFreshProcess;

// The libraries a drawing maps, and those cairo brings along.
const char* const kDrawingLibraries[] = {"libcairo.so.2", "libpixman-1.so.0", "libpng16.so.16"};
const char* const kBroughtByCairo[] = {"libfontconfig.so.1", "libfreetype.so.6", "libX11.so.6",
                                       "libxcb.so.1"};

// The file names (without folders) of every object the process has mapped.
std::set<std::string> mappedNames() {
    std::set<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            const std::string path = info->dlpi_name ? info->dlpi_name : "";
            static_cast<std::set<std::string>*>(data)->insert(path.substr(path.rfind('/') + 1));
            return 0;
        },
        &names);
    return names;
}

void expectNoneMapped() {
    const std::set<std::string> mapped = mappedNames();
    for (const char* name : kDrawingLibraries) {
        EXPECT_FALSE(mapped.count(name)) << name << " is mapped before any drawing";
    }
    for (const char* name : kBroughtByCairo) {
        EXPECT_FALSE(mapped.count(name)) << name << " is mapped before any drawing";
    }
}

void expectAllMapped() {
    const std::set<std::string> mapped = mappedNames();
    for (const char* name : kDrawingLibraries) {
        EXPECT_TRUE(mapped.count(name)) << name << " is not mapped after the first drawing";
    }
}

void fillRed(CGContextRef ctx, CGRect rect) {
    CGContextSetRGBFillColor(ctx, 1, 0, 0, 1);
    CGContextFillRect(ctx, rect);
}

TEST(DrawingLibraries, AContextAndItsStateMapNothingTheFirstFillMapsThem) {
    inFreshProcess([] {
        expectNoneMapped();
        Ref<CGContext> ctx = rgbaContext(4, 4);
        ASSERT_TRUE(ctx);
        CGContextSaveGState(ctx);
        CGContextTranslateCTM(ctx, 1, 1);
        CGContextRestoreGState(ctx);
        expectNoneMapped();

        fillRed(ctx, CGRectMake(0, 0, 2, 2));
        expectAllMapped();
        EXPECT_EQ(pixelAt(ctx, 0, 3), kRed);
        EXPECT_EQ(pixelAt(ctx, 2, 1), Bytes(4, 0));
    });
}

// A path goes through cairo (a circle's coverage), and its first fill maps
// the libraries as a rectangle's does.
TEST(DrawingLibraries, TheFirstPathFillMapsThemAndDraws) {
    inFreshProcess([] {
        Ref<CGContext> ctx = rgbaContext(8, 8);
        CGContextAddEllipseInRect(ctx, CGRectMake(0, 0, 8, 8));
        expectNoneMapped();
        CGContextSetRGBFillColor(ctx, 0, 0, 1, 1);
        CGContextFillPath(ctx);
        expectAllMapped();
        EXPECT_EQ(pixelAt(ctx, 4, 4), Bytes({0, 0, 0xFF, 0xFF}));
        EXPECT_EQ(pixelAt(ctx, 0, 0), Bytes(4, 0)) << "a corner outside the circle";
    });
}

// Coding PNG files is a first drawing too.
TEST(DrawingLibraries, ThePNGCoderMapsThemAtItsFirstUse) {
    inFreshProcess([] {
        Ref<CGContext> ctx = rgbaContext(2, 1);
        Ref<CGImage> image = CGBitmapContextCreateImage(ctx);
        expectNoneMapped();
        Ref<NSData> file = CGImageCopyPNGData(image);
        ASSERT_TRUE(file);
        expectAllMapped();
        Ref<CGImage> back = CGImageCreateWithPNGDataObject(file.get());
        ASSERT_TRUE(back);
        EXPECT_EQ(CGImageGetWidth(back), 2u);
    });
}

// The first drawings of a process come from several threads at once: the
// libraries are mapped and their functions resolved once, and every thread
// draws with them (ThreadSanitizer runs this program).
TEST(DrawingLibraries, FirstDrawingsOnManyThreadsAtOnceAllDraw) {
    inFreshProcess([] {
        expectNoneMapped();
        constexpr int kThreads = 8;
        std::vector<Ref<CGContext>> contexts;
        for (int i = 0; i < kThreads; ++i) {
            contexts.push_back(rgbaContext(3, 3));
        }
        std::vector<std::thread> threads;
        for (int i = 0; i < kThreads; ++i) {
            threads.emplace_back(
                [ctx = contexts[i].get()] { fillRed(ctx, CGRectMake(0.5, 0.5, 2, 2)); });
        }
        for (std::thread& t : threads) {
            t.join();
        }
        expectAllMapped();
        for (const Ref<CGContext>& ctx : contexts) {
            EXPECT_EQ(pixelAt(ctx, 1, 1), kRed) << "a pixel the rectangle covers whole";
            EXPECT_EQ(pixelAt(ctx, 1, 0)[3], 0x80) << "a pixel it covers by half";
        }
    });
}

} // namespace
