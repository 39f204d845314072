// Reading and writing PNG files.
#include "Png.h"

#include "foundation/AtomicWrite.h"
#include "objc/UniqueFd.h"

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <png.h>
#include <span>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace preview {
namespace {

using files::UniqueFd;

// Reads PNG files into cairo surfaces and writes surfaces back as PNG. On the way in, readPng
// loads the whole file under a size bound, checkHeader judges the dimensions from the raw bytes,
// and only then does cairo decode from memory through a Cursor. On the way out, encodePng converts
// cairo's premultiplied pixels to straight samples and has libpng append to a string, which is
// written to disk only when complete. libpng reports errors by a long jump, which is why the
// encoding calls sit in a function of their own, writeRows.
constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// The signature, then the first chunk: length 13, "IHDR", width, height.
constexpr size_t kHeaderBytes = 8 + 4 + 4 + 4 + 4;

uint32_t bigEndian(const uint8_t* p) {
    // The first three bytes are widened before the shift; as plain int, a byte of 0x80 or more
    // shifted by 24 would not fit. The bytes 0, 0, 4, 0x92 give 1170.
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

std::string checkHeader(std::span<const uint8_t> bytes) {
    // The length test comes first, since every fixed offset read below lies within these 24 bytes.
    if (bytes.size() < kHeaderBytes || std::memcmp(bytes.data(), kSignature, 8) != 0) {
        return "not a PNG file";
    }
    if (bigEndian(bytes.data() + 8) != 13 || std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) {
        return "a PNG file without its header chunk";
    }
    // Width and height are bounded here, before decoding, so that a small file claiming a huge
    // image does not make cairo allocate for it.
    const uint32_t width = bigEndian(bytes.data() + 16);
    const uint32_t height = bigEndian(bytes.data() + 20);
    if (width == 0 || height == 0 || width > kMaxPngSide || height > kMaxPngSide) {
        return "a PNG image of " + std::to_string(width) + "x" + std::to_string(height) +
               " pixels (at most " + std::to_string(kMaxPngSide) + " on a side is read)";
    }
    return "";
}

std::string readAll(int fd, std::vector<uint8_t>& bytes) {
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        return std::strerror(errno);
    }
    // The type is asked of the open descriptor, so the answer holds for the very file that is then
    // read. Pipes and devices have no meaningful size to allocate by.
    if (!S_ISREG(st.st_mode)) {
        return "not a regular file";
    }
    if (static_cast<uint64_t>(st.st_size) > kMaxPngBytes) {
        return "larger than " + std::to_string(kMaxPngBytes >> 20) + " MiB";
    }
    bytes.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    // One read may return less than asked, so reading goes on until the size fstat gave is reached
    // or nothing more comes.
    while (got < bytes.size()) {
        const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        got += static_cast<size_t>(n);
    }
    bytes.resize(got); // a file that shrank while read is judged as it was read
    return "";
}

struct Cursor {
    std::span<const uint8_t> bytes;
    size_t at = 0;
};

cairo_status_t readFromCursor(void* closure, unsigned char* data, unsigned int length) {
    auto* c = static_cast<Cursor*>(closure);
    // `at` never passes the end, so the subtraction cannot wrap. A request that exceeds the rest
    // is refused whole, which makes a truncated file a decoding error.
    if (c->bytes.size() - c->at < length) {
        return CAIRO_STATUS_READ_ERROR;
    }
    std::memcpy(data, c->bytes.data() + c->at, length);
    c->at += length;
    return CAIRO_STATUS_SUCCESS;
}

void appendTo(png_structp png, png_bytep data, size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))
        ->append(reinterpret_cast<const char*>(data), length);
}

void flushNothing(png_structp) {}

[[noreturn]] void onError(png_structp png, png_const_charp) {
    // libpng does not allow its error handler to return; this lands at the setjmp in writeRows.
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

uint8_t unpremultiply(uint32_t c, uint32_t a) {
    // Adding a / 2 rounds to nearest: c = 64 with a = 128 gives 16384 / 128 = 128. A colour above
    // its alpha, which valid premultiplied data does not have, is capped at 255, and full
    // transparency gives 0 instead of a division by zero.
    return a == 0 ? 0 : static_cast<uint8_t>(std::min(255u, (c * 255u + a / 2u) / a));
}

// A cairo ARGB32 or RGB24 surface's rows as PNG samples: straight RGBA, or
// RGB when the surface has no alpha or every pixel is opaque.
std::vector<uint8_t> samplesOf(cairo_surface_t* surface, int& colourType) {
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const auto pixel = [&](int x, int y) {
        uint32_t p;
        // Cairo stores a pixel as one 32-bit number in the machine's byte order, so it is loaded
        // whole and taken apart by shifts. Rows are stride bytes apart, which may be more than
        // width * 4.
        std::memcpy(&p, data + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 4, 4);
        return p;
    };
    bool opaque = true;
    // RGB24 leaves the top byte undefined, so it is not looked at and the surface counts as
    // opaque. For ARGB32 the scan ends at the first pixel that is not.
    if (cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32) {
        for (int y = 0; y < height && opaque; ++y) {
            for (int x = 0; x < width && opaque; ++x) {
                opaque = pixel(x, y) >> 24 == 0xFF;
            }
        }
    }
    const size_t channels = opaque ? 3 : 4;
    colourType = opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA;
    std::vector<uint8_t> samples(static_cast<size_t>(width) * height * channels);
    uint8_t* o = samples.data();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x, o += channels) {
            const uint32_t p = pixel(x, y);
            // With alpha 255 unpremultiply gives back each colour unchanged, so one path serves
            // both cases.
            const uint32_t a = opaque ? 0xFF : p >> 24;
            o[0] = unpremultiply(p >> 16 & 0xFF, a), o[1] = unpremultiply(p >> 8 & 0xFF, a);
            o[2] = unpremultiply(p & 0xFF, a);
            if (!opaque) {
                o[3] = static_cast<uint8_t>(a);
            }
        }
    }
    return samples;
}

bool writeRows(png_structp writer, png_infop info, png_uint_32 width, png_uint_32 height,
               int colourType, std::vector<png_bytep>& rows, std::string& png) {
    // This must precede the calls that can fail. The jump runs no destructors, so this function
    // has no local objects that need one: the rows and the output belong to encodePng, which also
    // destroys the writer on either result.
    if (setjmp(png_jmpbuf(writer))) {
        return false;
    }
    png_set_write_fn(writer, &png, appendTo, flushNothing);
    png_set_compression_level(writer, 1);
    png_set_filter(writer, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_IHDR(writer, info, width, height, 8, colourType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(writer, info);
    png_write_image(writer, rows.data());
    png_write_end(writer, nullptr);
    return true;
}

// Encodes with the settings that suit screen images: the "Up" filter on
// every row and compression level 1. Answers "" or what failed.
std::string encodePng(cairo_surface_t* surface, std::string& png) {
    const cairo_format_t format = cairo_image_surface_get_format(surface);
    if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) {
        return "an image format the encoder does not take";
    }
    // Drawing still pending in cairo has to reach memory before samplesOf reads the pixels.
    cairo_surface_flush(surface);
    int colourType = 0;
    const std::vector<uint8_t> samples = samplesOf(surface, colourType);
    const auto width = static_cast<png_uint_32>(cairo_image_surface_get_width(surface));
    const auto height = static_cast<png_uint_32>(cairo_image_surface_get_height(surface));
    const size_t rowBytes = size_t{width} * (colourType == PNG_COLOR_TYPE_RGB ? 3 : 4);
    std::vector<png_bytep> rows(height);
    for (png_uint_32 y = 0; y < height; ++y) {
        // The rows point into samples, which therefore has to live until writeRows is done. The
        // cast is there because libpng's row type is not const.
        rows[y] = const_cast<png_bytep>(samples.data() + y * rowBytes);
    }
    png_structp writer =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
    png_infop info = writer ? png_create_info_struct(writer) : nullptr;
    // This covers both failures, as info stays null when the writer could not be made.
    if (!info) {
        png_destroy_write_struct(&writer, nullptr);
        return "out of memory";
    }
    const bool ok = writeRows(writer, info, width, height, colourType, rows, png);
    png_destroy_write_struct(&writer, &info);
    return ok ? "" : "libpng cannot encode it";
}

} // namespace

Surface makeImage(int width, int height) {
    Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    // Cairo reports failure through a surface in an error state, not a null pointer; it is turned
    // into an empty Surface so that callers can test it simply.
    if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) {
        return {};
    }
    return s;
}

PngRead readPng(const std::string& path) {
    PngRead result;
    // O_NONBLOCK keeps the open from hanging on a named pipe without a writer; readAll then
    // refuses it as not a regular file.
    const UniqueFd fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd) {
        result.error = std::strerror(errno);
        return result;
    }
    std::vector<uint8_t> bytes;
    result.error = readAll(fd.get(), bytes);
    if (result.error.empty()) {
        result.error = checkHeader(bytes);
    }
    if (!result.error.empty()) {
        return result;
    }
    // The cursor only views bytes, which stays alive and unchanged through the decoding below.
    Cursor cursor{bytes};
    Surface s(cairo_image_surface_create_from_png_stream(readFromCursor, &cursor));
    const cairo_status_t status = cairo_surface_status(s.get());
    if (status != CAIRO_STATUS_SUCCESS) {
        result.error = std::string("a PNG file that cannot be decoded (") +
                       cairo_status_to_string(status) + ")";
        return result;
    }
    result.surface = std::move(s);
    return result;
}

std::string writePngAtomically(cairo_surface_t* surface, const std::string& path) {
    std::string png;
    // Encoding is finished in memory before the path is touched, so a failure here leaves an
    // existing file as it was, and partial output is dropped with the string.
    if (std::string error = encodePng(surface, png); !error.empty()) {
        return "cannot encode the image: " + error;
    }
    if (const int error = files::writeFileAtomically(path, png, 0644)) {
        return "cannot write " + path + ": " + std::strerror(error);
    }
    return "";
}

} // namespace preview
