// What decoding may cost: an image past the pixel limit is refused from its
// header, before anything is allocated for it; the decoded images alive in
// the process stay within the budget's bytes, which freed images give back;
// a decompression bomb costs a process a few MiB, not the gigabyte its
// pixels would take.
#include "../support/CaseNames.h"
#include "PNGFiles.h"
#include "coregraphics/CGDecodeBudget.h"
#include "coregraphics/CGPNG.h"

#include <atomic>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace {

using cgtest::PNGBytes;
using testsupport::caseName;
using testsupport::PrintTo;

constexpr uint8_t kGrey = 0, kRGBA = 6;

Ref<CGImage> decode(const PNGBytes& file, cg::DecodeBudget& budget, std::string* why) {
    return cg::decodePNG(file.data(), file.size(), budget, why);
}

struct SizeCase {
    const char* name;
    size_t limit; // pixels an image may have
    uint32_t width, height;
    bool accepted;
};

// No sides of at most 16384 multiply to the process's limit plus 1 or 2, so
// its nearest refusal is 3 pixels over.
const SizeCase kSizes[] = {
    {"AtASmallLimit", 12, 4, 3, true},
    {"OnePixelPastASmallLimit", 12, 13, 1, false},
    {"OneRowPastASmallLimit", 12, 4, 4, false},
    {"AtTheProcessLimit", cg::kMaxDecodedPixels, 4096, 4096, true},
    {"AtTheProcessLimitOneRowHigh", cg::kMaxDecodedPixels, 16384, 1024, true},
    {"ThreePixelsPastTheProcessLimit", cg::kMaxDecodedPixels, 1549, 10831, false},
    {"TheBombPastTheProcessLimit", cg::kMaxDecodedPixels, 8192, 8192, false},
};

class PixelLimit : public testing::TestWithParam<SizeCase> {};

TEST_P(PixelLimit, AdmitsImagesUpToItAndRefusesLargerOnesFromTheHeader) {
    const SizeCase& c = GetParam();
    cg::DecodeBudget budget(c.limit, cg::kMaxDecodedBytes);
    // One-bit grey: a large image in a small file, decoded to RGBA all the same.
    const PNGBytes file = cgtest::zeroImage(c.width, c.height, 1, kGrey);
    std::string why;
    Ref<CGImage> image = decode(file, budget, &why);
    if (c.accepted) {
        ASSERT_TRUE(image) << why;
        EXPECT_EQ(CGImageGetWidth(image), c.width);
        EXPECT_EQ(CGImageGetHeight(image), c.height);
        EXPECT_EQ(budget.liveBytes(), size_t{c.width} * c.height * 4);
        return;
    }
    EXPECT_FALSE(image);
    const std::string reason = "PNG: image too large: " + std::to_string(c.width) + " x " +
                               std::to_string(c.height) + " pixels, more than " +
                               std::to_string(c.limit);
    EXPECT_EQ(why, reason);
    EXPECT_EQ(budget.liveBytes(), 0u);
    // The header alone gives the same answer, not "truncated": the refusal
    // comes before the decoder reads, let alone allocates, any pixel.
    why.clear();
    EXPECT_FALSE(decode(cgtest::headerOnly(file), budget, &why));
    EXPECT_EQ(why, reason);
}

INSTANTIATE_TEST_SUITE_P(Table, PixelLimit, testing::ValuesIn(kSizes), caseName<SizeCase>);

// 16 × 16 RGBA: 1024 bytes decoded.
PNGBytes smallFile() {
    return cgtest::zeroImage(16, 16, 8, kRGBA);
}

TEST(DecodeBudget, RefusesOnceSpentAndRecoversWhenAnImageIsFreed) {
    cg::DecodeBudget budget(cg::kMaxDecodedPixels, 3 * 1024);
    const PNGBytes file = smallFile();
    std::string why;
    std::vector<Ref<CGImage>> held;
    for (int i = 0; i < 3; ++i) {
        held.push_back(decode(file, budget, &why));
        ASSERT_TRUE(held.back()) << why;
    }
    EXPECT_EQ(budget.liveBytes(), 3u * 1024);
    EXPECT_FALSE(decode(file, budget, &why));
    EXPECT_EQ(why, "PNG: decoding budget spent: 1024 bytes wanted, 3072 of 3072 held by "
                   "decoded images");
    held.erase(held.begin() + 1);
    EXPECT_EQ(budget.liveBytes(), 2u * 1024);
    held.push_back(decode(file, budget, &why));
    EXPECT_TRUE(held.back()) << why;
    held.clear();
    EXPECT_EQ(budget.liveBytes(), 0u);
}

TEST(DecodeBudget, AFileRefusedAfterItsHeaderGivesItsReservationBack) {
    cg::DecodeBudget budget(cg::kMaxDecodedPixels, 1024);
    PNGBytes truncated = smallFile();
    truncated.resize(truncated.size() - 20); // into the image data
    std::string why;
    EXPECT_FALSE(decode(truncated, budget, &why));
    EXPECT_EQ(why.find("budget"), std::string::npos) << why;
    EXPECT_EQ(budget.liveBytes(), 0u);
    EXPECT_TRUE(decode(smallFile(), budget, &why)) << why;
}

TEST(DecodeBudget, ThePublicDecoderDrawsOnTheProcessBudget) {
    cg::DecodeBudget& process = cg::DecodeBudget::process();
    EXPECT_EQ(process.maxImagePixels(), cg::kMaxDecodedPixels);
    EXPECT_EQ(process.maxLiveBytes(), cg::kMaxDecodedBytes);
    const size_t before = process.liveBytes();
    const PNGBytes file = smallFile();
    Ref<CGImage> image = CGImageCreateWithPNGData(file.data(), file.size());
    ASSERT_TRUE(image);
    EXPECT_EQ(process.liveBytes(), before + 1024);
    // A provider's bytes outlive the image that handed them out: they are
    // given back with the provider, not with the image.
    Ref<CGDataProvider> provider(CGImageGetDataProvider(image));
    image = nullptr;
    EXPECT_EQ(process.liveBytes(), before + 1024);
    provider = nullptr;
    EXPECT_EQ(process.liveBytes(), before);
}

TEST(DecodeBudget, LeasesGiveBackWhenEndedMovedOrAssignedOver) {
    cg::DecodeBudget budget(1, 100);
    std::optional<cg::DecodeLease> a = budget.reserve(60);
    ASSERT_TRUE(a);
    EXPECT_FALSE(budget.reserve(41));
    std::optional<cg::DecodeLease> b = budget.reserve(40);
    ASSERT_TRUE(b);
    EXPECT_EQ(budget.liveBytes(), 100u);
    *a = std::move(*b); // a's 60 go back; a holds b's 40, b nothing
    EXPECT_EQ(budget.liveBytes(), 40u);
    EXPECT_EQ(b->bytes(), 0u);
    b.reset();
    EXPECT_EQ(budget.liveBytes(), 40u);
    a.reset();
    EXPECT_EQ(budget.liveBytes(), 0u);
}

// Threads take and give back single bytes of a small budget as fast as they
// can; counting the leases held at every moment, never more than the
// budget's bytes are out, and all of them come back.
TEST(DecodeBudget, ThreadsRacingForTheLastBytesNeverOverspendIt) {
    constexpr size_t kCapacity = 16;
    cg::DecodeBudget budget(1, kCapacity);
    std::atomic<size_t> held{0}, mostHeld{0}, granted{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            while (!go.load()) {
            }
            std::vector<cg::DecodeLease> mine;
            for (int i = 0; i < 20000; ++i) {
                if (std::optional<cg::DecodeLease> lease = budget.reserve(1)) {
                    const size_t now = held.fetch_add(1) + 1;
                    size_t most = mostHeld.load();
                    while (now > most && !mostHeld.compare_exchange_weak(most, now)) {
                    }
                    granted.fetch_add(1);
                    mine.push_back(std::move(*lease));
                }
                if (mine.size() == 2 || (i % 3 == 0 && !mine.empty())) {
                    held.fetch_sub(1);
                    mine.pop_back();
                }
            }
            held.fetch_sub(mine.size());
        });
    }
    go.store(true);
    for (std::thread& t : threads) {
        t.join();
    }
    EXPECT_GT(granted.load(), kCapacity);
    EXPECT_LE(mostHeld.load(), kCapacity);
    EXPECT_EQ(budget.liveBytes(), 0u);
}

// Peak memory of the decoder's own process, decoding each file and keeping
// every image it made.
struct ProbeRun {
    int status = -1;
    long maxRssKiB = 0;
};

ProbeRun runProbe(const std::vector<std::string>& files) {
    std::vector<std::string> argv{NYX_PNG_DECODE_PROBE};
    argv.insert(argv.end(), files.begin(), files.end());
    std::vector<char*> args;
    for (std::string& a : argv) {
        args.push_back(a.data());
    }
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ProbeRun run;
    if (spawned != 0) {
        return run;
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.maxRssKiB = usage.ru_maxrss;
    return run;
}

// 8192 × 8192 RGBA in 261 KB, as seven icons of an app. Decoded in full
// each would cost over 512 MiB (its pixels, and a copy for the image);
// refused from the header, they leave the probe at its own start-up peak.
TEST(Bomb, SevenOfThemCostTheProcessAFewMiB) {
    const PNGBytes bomb = cgtest::zeroImage(8192, 8192, 8, kRGBA);
    ASSERT_LT(bomb.size(), 300u * 1024);
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("nyx-png-bomb-" + std::to_string(getpid()) + ".png"))
                                 .string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bomb.data()),
               static_cast<std::streamsize>(bomb.size()));
    const ProbeRun small = runProbe({});
    const ProbeRun bombs = runProbe(std::vector<std::string>(7, path));
    std::filesystem::remove(path);
    ASSERT_EQ(small.status, 0);
    ASSERT_EQ(bombs.status, 0);
    RecordProperty("maxRssKiB", std::to_string(bombs.maxRssKiB));
    // One of the images would be 256 MiB.
    EXPECT_LT(bombs.maxRssKiB, small.maxRssKiB + 16 * 1024)
        << "empty run " << small.maxRssKiB << " KiB";
}

} // namespace
