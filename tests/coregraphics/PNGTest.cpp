// PNG coding: files written by an independent Python encoder decode to the
// pixels it meant; files we write decode in Python to ours; encoding is
// deterministic; hostile files are refused quickly with a reason.
#include "../support/CaseNames.h"
#include "PNGFiles.h"
#include "Pixels.h"
#include "coregraphics/CGFormat.h"
#include "coregraphics/CGPNG.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <zlib.h>

namespace {

using cgtest::Bytes;
using testsupport::caseName;
using testsupport::PrintTo;

std::string tempPath(const std::string& name) {
    return (std::filesystem::temp_directory_path() /
            ("nyx-png-" + std::to_string(getpid()) + "-" + name))
        .string();
}

// Runs the oracle and answers what it printed; fails the test on an error.
std::string oracle(const std::string& args) {
    const std::string out = tempPath("oracle.txt");
    const std::string command = "python3 " NYX_PNG_ORACLE " " + args + " > " + out;
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(out);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    std::filesystem::remove(out);
    return text;
}

Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), {});
}

void writeFile(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// Premultiplied RGBA hex, one row a line, as the oracle prints pixels.
std::string hexRows(CGImageRef image) {
    const uint8_t* p = cg::imageBytes(image);
    std::ostringstream out;
    for (size_t y = 0; y < CGImageGetHeight(image); ++y) {
        for (size_t x = 0; x < CGImageGetWidth(image) * 4; ++x) {
            char buf[3];
            std::snprintf(buf, sizeof buf, "%02x", p[y * CGImageGetBytesPerRow(image) + x]);
            out << buf;
        }
        out << "\n";
    }
    return out.str();
}

Ref<CGImage> decodeBytes(const Bytes& bytes, std::string* why = nullptr) {
    return CGImageCreateWithPNGData(bytes.data(), bytes.size(), why);
}

class Decoding : public testing::TestWithParam<const char*> {};

TEST_P(Decoding, GivesThePixelsTheFileHolds) {
    const std::string file = tempPath(std::string(GetParam()) + ".png");
    const std::string expected = oracle(std::string("encode ") + GetParam() + " " + file);
    std::string why;
    Ref<CGImage> image = decodeBytes(readFile(file), &why);
    std::filesystem::remove(file);
    ASSERT_TRUE(image) << why;
    EXPECT_EQ(CGImageGetAlphaInfo(image), kCGImageAlphaPremultipliedLast);
    EXPECT_EQ(hexRows(image), expected);
}

INSTANTIATE_TEST_SUITE_P(Table, Decoding,
                         testing::Values("grey1", "grey8", "greyalpha8", "rgb8", "rgba8", "palette",
                                         "rgb16", "rgba16", "greytrns", "rgbtrns", "gama", "text",
                                         "bkgd", "textafter", "private"),
                         [](const testing::TestParamInfo<const char*>& kind) {
                             return std::string(kind.param);
                         });

struct ChecksumCase {
    const char* name;
    const char* kind;  // the oracle's file
    const char* chunk; // whose checksum is spoiled
};

// An ancillary chunk is one a decoder may skip when it does not know it,
// never one whose bytes it may take as they come: each bad checksum refuses
// the file, transparency (which changes the pixels) and those that do not
// alike.
const ChecksumCase kChecksums[] = {
    {"PaletteTransparency", "palette", "tRNS"},
    {"ColourKeyTransparency", "rgbtrns", "tRNS"},
    {"Gamma", "gama", "gAMA"},
    {"Text", "text", "tEXt"},
    {"BackgroundColour", "bkgd", "bKGD"},
    {"TextAfterTheImageData", "textafter", "tEXt"},
    {"PrivateChunk", "private", "prIv"},
};

class BadChecksum : public testing::TestWithParam<ChecksumCase> {};

TEST_P(BadChecksum, InAnAncillaryChunkRefusesTheFile) {
    const std::string file = tempPath(std::string(GetParam().name) + ".png");
    oracle(std::string("encode ") + GetParam().kind + " " + file);
    Bytes bytes = readFile(file);
    std::filesystem::remove(file);
    ASSERT_TRUE(decodeBytes(bytes)) << "the unspoiled file decodes";
    cgtest::spoilChecksum(bytes, GetParam().chunk);
    std::string why;
    EXPECT_FALSE(decodeBytes(bytes, &why));
    EXPECT_EQ(why, std::string("PNG: ") + GetParam().chunk + ": CRC error");
}

INSTANTIATE_TEST_SUITE_P(Table, BadChecksum, testing::ValuesIn(kChecksums), caseName<ChecksumCase>);

// A 3 × 2 image with transparent, half and opaque pixels of several colours.
Ref<CGImage> sample() {
    Ref<CGContext> ctx = cgtest::rgbaContext(3, 2);
    CGContextSetRGBFillColor(ctx, 1, 0, 0, 0.5);
    CGContextFillRect(ctx, CGRectMake(0, 0, 1, 1));
    CGContextSetRGBFillColor(ctx, 0.2, 0.4, 0.6, 1);
    CGContextFillRect(ctx, CGRectMake(1, 0, 2, 1));
    CGContextSetRGBFillColor(ctx, 0, 1, 1, 0.25);
    CGContextFillRect(ctx, CGRectMake(1, 1, 1, 1));
    return CGBitmapContextCreateImage(ctx);
}

TEST(Encoding, PythonReadsTheStraightPixelsAndOnlyTheNeededChunks) {
    Ref<NSData> png = CGImageCopyPNGData(sample());
    ASSERT_TRUE(png);
    const std::string file = tempPath("ours.png");
    writeFile(file, png->contents());
    const std::string read = oracle("decode " + file);
    std::filesystem::remove(file);
    // Top row: transparent, cyan at 0x40 (premultiplied 0 0x40 0x40 → 0 0xFF 0xFF),
    // none; bottom row: red at 0x80 (0x80 → 0xFF), then blue-grey twice.
    EXPECT_EQ(read, "3 2 IHDR,IDAT,IEND\n"
                    "0000000000ffff4000000000\n"
                    "ff000080336699ff336699ff\n");
}

// Python's reading of a file we write: its colour type and filters, then
// its pixels as straight RGBA.
std::string pythonReads(CGImageRef image) {
    Ref<NSData> png = CGImageCopyPNGData(image);
    EXPECT_TRUE(png);
    if (!png) {
        return "";
    }
    const std::string file = tempPath("read.png");
    writeFile(file, png->contents());
    const std::string read = oracle("header " + file) + oracle("decode " + file);
    std::filesystem::remove(file);
    return read;
}

// 2 × 2 in four colours (y up: red and blue-grey are the bottom row), every
// pixel opaque but for the white one's `alphaOfLast`.
Ref<CGImage> fourColours(CGFloat alphaOfLast) {
    Ref<CGContext> ctx = cgtest::rgbaContext(2, 2);
    const CGFloat colours[4][4] = {
        {1, 0, 0, 1}, {0.2, 0.4, 0.6, 1}, {0, 0, 0, 1}, {1, 1, 1, alphaOfLast}};
    for (int i = 0; i < 4; ++i) {
        CGContextSetRGBFillColor(ctx, colours[i][0], colours[i][1], colours[i][2], colours[i][3]);
        CGContextFillRect(ctx, CGRectMake(i % 2, i / 2, 1, 1));
    }
    return CGBitmapContextCreateImage(ctx);
}

// An image with alpha whose every pixel is opaque is written as RGB, one
// with a single pixel short of opaque keeps its alpha; both with the "Up"
// filter on every row, and both read back as the pixels drawn.
TEST(Encoding, AnOpaqueImageIsWrittenAsRgbAndAnyOtherKeepsItsAlpha) {
    Ref<CGImage> opaque = fourColours(1);
    const std::string opaqueRows = hexRows(opaque);
    EXPECT_EQ(pythonReads(opaque), "colour 2 filters 2\n"
                                   "2 2 IHDR,IDAT,IEND\n"
                                   "000000ffffffffff\n"
                                   "ff0000ff336699ff\n");
    EXPECT_EQ(hexRows(CGImageCreateWithPNGDataObject(CGImageCopyPNGData(opaque))), opaqueRows);
    Ref<CGImage> almost = fourColours(254.0 / 255.0);
    EXPECT_EQ(pythonReads(almost), "colour 6 filters 2\n"
                                   "2 2 IHDR,IDAT,IEND\n"
                                   "000000fffffffffe\n"
                                   "ff0000ff336699ff\n");
    EXPECT_EQ(hexRows(CGImageCreateWithPNGDataObject(CGImageCopyPNGData(almost))), hexRows(almost));
}

TEST(Encoding, IsDeterministicAndDecodingThenEncodingIsStable) {
    Ref<CGImage> image = sample();
    Ref<NSData> first = CGImageCopyPNGData(image);
    Ref<NSData> second = CGImageCopyPNGData(image);
    EXPECT_EQ(first->contents(), second->contents());
    Ref<CGImage> back = CGImageCreateWithPNGDataObject(first);
    ASSERT_TRUE(back);
    EXPECT_EQ(hexRows(back), hexRows(image));
    EXPECT_EQ(CGImageCopyPNGData(back)->contents(), first->contents());
}

TEST(Encoding, GreyAndAlphaOnlyImagesKeepTheirSamples) {
    Bytes grey{0x00, 0x80, 0xFF, 0x11};
    Ref<CGContext> g = CGBitmapContextCreate(grey.data(), 2, 2, 8, 2,
                                             CGColorSpaceCreateDeviceGray(), kCGImageAlphaNone);
    Ref<CGImage> back =
        CGImageCreateWithPNGDataObject(CGImageCopyPNGData(CGBitmapContextCreateImage(g)));
    EXPECT_EQ(hexRows(back), "000000ff808080ff\nffffffff111111ff\n");
    Bytes alpha{0x00, 0xFF};
    Ref<CGContext> a = CGBitmapContextCreate(alpha.data(), 2, 1, 8, 2, nullptr, kCGImageAlphaOnly);
    back = CGImageCreateWithPNGDataObject(CGImageCopyPNGData(CGBitmapContextCreateImage(a)));
    EXPECT_EQ(hexRows(back), "00000000000000ff\n");
}

// A valid file to spoil: the sample's own encoding.
Bytes goodFile() {
    return CGImageCopyPNGData(sample())->contents();
}

void putBE32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (24 - 8 * i));
    }
}

// IHDR with another size and a CRC that matches it, so only the limits
// stand in the way.
Bytes withSize(uint32_t width, uint32_t height) {
    Bytes b = goodFile();
    putBE32(b, 16, width);
    putBE32(b, 20, height);
    putBE32(b, 29, static_cast<uint32_t>(crc32(0, b.data() + 12, 17)));
    return b;
}

struct HostileCase {
    const char* name;
    Bytes (*bytes)();
    const char* reason; // a part of the error text
};

const HostileCase kHostile[] = {
    {"Empty", [] { return Bytes{}; }, "not a PNG"},
    {"NotAPNG", [] { return Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0}; }, "not a PNG"},
    {"TruncatedInTheHeader",
     [] {
         Bytes b = goodFile();
         b.resize(20);
         return b;
     },
     "truncated"},
    {"TruncatedInTheData",
     [] {
         Bytes b = goodFile();
         b.resize(b.size() - 20);
         return b;
     },
     ""},
    {"WithoutTheEnd",
     [] {
         Bytes b = goodFile();
         b.resize(b.size() - 12);
         return b;
     },
     ""},
    {"BadHeaderChecksum",
     [] {
         Bytes b = goodFile();
         b[29] ^= 0xFF;
         return b;
     },
     "CRC"},
    {"CorruptData",
     [] {
         Bytes b = goodFile();
         b[45] ^= 0x55;
         return b;
     },
     ""},
    {"TooWide", [] { return withSize(20000, 1); }, "IHDR"},
    {"TooTall", [] { return withSize(1, 20000); }, "IHDR"},
    {"TooManyPixels", [] { return withSize(16384, 16384); }, "too large"},
    {"ZeroWidth", [] { return withSize(0, 1); }, ""},
};

class Hostile : public testing::TestWithParam<HostileCase> {};

TEST_P(Hostile, IsRefusedWithAReason) {
    std::string why;
    EXPECT_FALSE(decodeBytes(GetParam().bytes(), &why));
    EXPECT_EQ(why.rfind("PNG: ", 0), 0u) << why;
    EXPECT_NE(why.find(GetParam().reason), std::string::npos) << why;
}

INSTANTIATE_TEST_SUITE_P(Table, Hostile, testing::ValuesIn(kHostile), caseName<HostileCase>);

} // namespace
