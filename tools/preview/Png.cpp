// Reading and writing PNG files.
#include "Png.h"

#include "foundation/AtomicWrite.h"
#include "foundation/UniqueFd.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <span>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace preview {
namespace {

using device::UniqueFd;

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// The signature, then the first chunk: length 13, "IHDR", width, height.
constexpr size_t kHeaderBytes = 8 + 4 + 4 + 4 + 4;

uint32_t bigEndian(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

std::string checkHeader(std::span<const uint8_t> bytes) {
    if (bytes.size() < kHeaderBytes || std::memcmp(bytes.data(), kSignature, 8) != 0) {
        return "not a PNG file";
    }
    if (bigEndian(bytes.data() + 8) != 13 || std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) {
        return "a PNG file without its header chunk";
    }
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
    if (!S_ISREG(st.st_mode)) {
        return "not a regular file";
    }
    if (static_cast<uint64_t>(st.st_size) > kMaxPngBytes) {
        return "larger than " + std::to_string(kMaxPngBytes >> 20) + " MiB";
    }
    bytes.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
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
    if (c->bytes.size() - c->at < length) {
        return CAIRO_STATUS_READ_ERROR;
    }
    std::memcpy(data, c->bytes.data() + c->at, length);
    c->at += length;
    return CAIRO_STATUS_SUCCESS;
}

cairo_status_t appendTo(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

} // namespace

Surface makeImage(int width, int height) {
    Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) {
        return {};
    }
    return s;
}

PngRead readPng(const std::string& path) {
    PngRead result;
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
    const cairo_status_t status = cairo_surface_write_to_png_stream(surface, appendTo, &png);
    if (status != CAIRO_STATUS_SUCCESS) {
        return std::string("cannot encode the image: ") + cairo_status_to_string(status);
    }
    if (const int error = files::writeFileAtomically(path, png, 0644)) {
        return "cannot write " + path + ": " + std::strerror(error);
    }
    return "";
}

} // namespace preview
