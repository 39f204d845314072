// PNG files: what a screenshot leaves is read back in bounded time and
// memory or refused with its reason; the contact sheet is written
// atomically and never through a link.
#include "preview/Png.h"

#include "../support/CaseNames.h"
#include "../support/TempDevice.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using preview::readPng;
using preview::Surface;
using testsupport::caseName;
using testsupport::PrintTo;

namespace fs = std::filesystem;

// A 3x2 PNG, encoded by cairo.
std::string smallPng() {
    Surface s = preview::makeImage(3, 2);
    std::string bytes;
    // Cairo hands over the encoded file in pieces, so each call appends. The lambda has no
    // captures because it must convert to a C callback; the string travels through the closure
    // pointer.
    cairo_surface_write_to_png_stream(
        s.get(),
        [](void* out, const unsigned char* data, unsigned int n) {
            static_cast<std::string*>(out)->append(reinterpret_cast<const char*>(data), n);
            return CAIRO_STATUS_SUCCESS;
        },
        &bytes);
    return bytes;
}

// The valid header with the declared size replaced.
std::string declaring(uint32_t width, uint32_t height) {
    std::string bytes = smallPng();
    // Width and height sit at bytes 16 and 20, after the signature and the header chunk's length
    // and type, most significant byte first: 100000 is 00 01 86 a0. The chunk's checksum is left
    // as it was, so the expected message also shows that the size is judged before the checksum.
    for (int i = 0; i < 4; ++i) {
        bytes[16 + i] = static_cast<char>(width >> (24 - 8 * i));
        bytes[20 + i] = static_cast<char>(height >> (24 - 8 * i));
    }
    return bytes;
}

struct HostilePng {
    const char* name;
    std::string (*bytes)();
    // Null where the decoder's reason is left open; then only the start of the message is
    // compared.
    const char* error;
};

const HostilePng kHostile[] = {
    {"Empty", [] { return std::string(); }, "not a PNG file"},
    {"Text", [] { return std::string("GIF89a, not what was asked for"); }, "not a PNG file"},
    {"SignatureOnly", [] { return smallPng().substr(0, 8); }, "not a PNG file"},
    {"WithoutHeaderChunk",
     [] {
         // Bytes 12 to 15 are the first chunk's type; four letters replace four, so nothing after
         // them moves.
         std::string b = smallPng();
         b.replace(12, 4, "IDAT");
         return b;
     },
     "a PNG file without its header chunk"},
    {"HugeDeclaredSize", [] { return declaring(100000, 100000); },
     "a PNG image of 100000x100000 pixels (at most 8192 on a side is read)"},
    {"ZeroWidth", [] { return declaring(0, 2); },
     "a PNG image of 0x2 pixels (at most 8192 on a side is read)"},
    {"Truncated", [] { return smallPng().substr(0, smallPng().size() - 20); },
     "a PNG file that cannot be decoded (error while reading from input stream)"},
    {"CorruptData",
     [] {
         std::string b = smallPng();
         // Bytes 0 to 32 are the signature and the header chunk, the last 12 the IEND chunk. Both
         // stay whole, so the header checks pass and the damage is left for the decoder to find.
         for (size_t i = 40; i < b.size() - 12; ++i) {
             b[i] = static_cast<char>(~b[i]);
         }
         return b;
     },
     nullptr},
};

class RefusedPng : public testing::TestWithParam<HostilePng> {
protected:
    TempDevice dir_;
};

TEST_P(RefusedPng, IsRefusedWithItsReason) {
    dir_.write("/shot.png", GetParam().bytes());
    const preview::PngRead r = readPng(dir_.host("/shot.png"));
    EXPECT_FALSE(r.surface);
    if (GetParam().error) {
        EXPECT_EQ(r.error, GetParam().error);
    } else {
        EXPECT_EQ(r.error.rfind("a PNG file that cannot be decoded", 0), 0u) << r.error;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, RefusedPng, testing::ValuesIn(kHostile), caseName<HostilePng>);

TEST(ReadPng, RefusesWhatIsNotARegularFileWithoutBlocking) {
    TempDevice dir;
    // Opening a FIFO for reading normally waits for a writer, and none comes here: a reader that
    // opened it plainly would hang the test rather than fail it.
    ASSERT_EQ(mkfifo(dir.host("/fifo.png").c_str(), 0600), 0);
    EXPECT_EQ(readPng(dir.host("/fifo.png")).error, "not a regular file");
    fs::create_directory(dir.host("/folder.png"));
    EXPECT_EQ(readPng(dir.host("/folder.png")).error, "not a regular file");
    EXPECT_EQ(readPng(dir.host("/missing.png")).error, "No such file or directory");
}

// Sparse: the size is refused from fstat, before a byte is read.
TEST(ReadPng, RefusesAFileOverTheBoundUnread) {
    TempDevice dir;
    dir.write("/big.png", smallPng());
    // Grown with zeros to 67108865 bytes, one over the bound. The content still begins as a valid
    // PNG, so the size is the first thing wrong with it.
    ASSERT_EQ(truncate(dir.host("/big.png").c_str(), (off_t{64} << 20) + 1), 0);
    EXPECT_EQ(readPng(dir.host("/big.png")).error, "larger than 64 MiB");
}

TEST(WritePng, RoundTripsThePixels) {
    TempDevice dir;
    Surface s = preview::makeImage(2, 1);
    auto* px = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s.get()));
    // Opaque, so that premultiplying changes nothing and the values come back exactly. With a
    // single row, px[1] needs no stride.
    px[0] = 0xff102030;
    px[1] = 0xffa0b0c0;
    cairo_surface_mark_dirty(s.get());
    ASSERT_EQ(preview::writePngAtomically(s.get(), dir.host("/sheet.png")), "");
    const preview::PngRead r = readPng(dir.host("/sheet.png"));
    ASSERT_TRUE(r.surface) << r.error;
    const auto* back =
        reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(r.surface.get()));
    EXPECT_EQ(back[0], 0xff102030u);
    EXPECT_EQ(back[1], 0xffa0b0c0u);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.root()), fs::directory_iterator()), 1)
        << "no temporary file is left";
}

// What Python's independent reader makes of the file written for `pixels`
// (premultiplied ARGB32, two rows of one pixel: a single row has nothing to
// filter "Up" against): its colour type and filters, then its straight RGBA
// pixels.
std::string pythonReads(const std::array<uint32_t, 2>& pixels) {
    TempDevice dir;
    Surface s = preview::makeImage(1, 2);
    const int stride = cairo_image_surface_get_stride(s.get());
    for (size_t y = 0; y < 2; ++y) {
        std::memcpy(cairo_image_surface_get_data(s.get()) + y * static_cast<size_t>(stride),
                    &pixels[y], 4);
    }
    cairo_surface_mark_dirty(s.get());
    // EXPECT, not ASSERT: GoogleTest's ASSERT macros return without a value, which does not
    // compile in a function that returns a string.
    EXPECT_EQ(preview::writePngAtomically(s.get(), dir.host("/sheet.png")), "");
    std::string out;
    for (const char* what : {"header", "decode"}) {
        const std::string command = std::string(NYX_PYTHON) + " " + NYX_PNG_ORACLE + " " + what +
                                    " " + dir.host("/sheet.png") + " > " + dir.host("/read.txt");
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        out += dir.read("/read.txt");
    }
    return out;
}

TEST(WritePng, AnOpaqueImageIsRgbAndATranslucentOneKeepsItsAlphaBothFilteredUp) {
    // In a PNG, colour type 2 is RGB, 6 is RGB with alpha, and filter 2 is Up. Here both pixels
    // have alpha ff, so the alpha channel is left out.
    EXPECT_EQ(pythonReads({0xff102030, 0xffa0b0c0}),
              "colour 2 filters 2\n1 2 IHDR,IDAT,IEND\n102030ff\na0b0c0ff\n");
    // Alpha 0x80 is 128, so the premultiplied 0x40 becomes 64 * 255 / 128 = 127.5, rounded to
    // 0x80; likewise 0x20 gives 0x40 and 0x10 gives 0x20.
    EXPECT_EQ(pythonReads({0xff102030, 0x80402010}),
              "colour 6 filters 2\n1 2 IHDR,IDAT,IEND\n102030ff\n80402080\n");
    // Alpha 0 cannot be divided by; such a pixel comes out as zero in all four channels.
    EXPECT_EQ(pythonReads({0x00000000, 0xff102030}),
              "colour 6 filters 2\n1 2 IHDR,IDAT,IEND\n00000000\n102030ff\n");
}

TEST(WritePng, ReplacesALinkAtTheTargetRatherThanWritingThroughIt) {
    TempDevice dir;
    dir.write("/victim", "keep me");
    ASSERT_EQ(symlink(dir.host("/victim").c_str(), dir.host("/sheet.png").c_str()), 0);
    Surface s = preview::makeImage(1, 1);
    // Opening the target for writing would follow the link and overwrite the victim; the link
    // itself has to be replaced by the finished file.
    ASSERT_EQ(preview::writePngAtomically(s.get(), dir.host("/sheet.png")), "");
    EXPECT_EQ(dir.read("/victim"), "keep me");
    EXPECT_FALSE(fs::is_symlink(dir.host("/sheet.png")));
    EXPECT_TRUE(readPng(dir.host("/sheet.png")).surface);
}

TEST(WritePng, ReportsAFolderThatCannotBeWrittenAndLeavesNothing) {
    TempDevice dir;
    Surface s = preview::makeImage(1, 1);
    // The folder does not exist, so the system's reason is ENOENT; the message names the target
    // asked for, not a temporary file.
    const std::string error = preview::writePngAtomically(s.get(), dir.host("/gone/sheet.png"));
    EXPECT_EQ(error, "cannot write " + dir.host("/gone/sheet.png") + ": " + std::strerror(ENOENT));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.root()), fs::directory_iterator()), 0);
}

} // namespace
