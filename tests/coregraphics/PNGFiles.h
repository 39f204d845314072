// PNG files made byte by byte for the decoder's tests: chunks with their
// checksums, images of zero samples of any size compressed as they are
// produced (a 256 MiB image in a few KiB of file, without holding its
// samples), and a checksum spoiled on purpose.
#pragma once

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <vector>
#include <zlib.h>

namespace cgtest {

using PNGBytes = std::vector<uint8_t>;

inline void appendBE32(PNGBytes& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<uint8_t>(v >> shift));
    }
}

// Length, type, data and the CRC of type and data.
inline void appendChunk(PNGBytes& out, std::string_view type, const PNGBytes& data) {
    appendBE32(out, static_cast<uint32_t>(data.size()));
    const size_t typeAt = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    appendBE32(out, static_cast<uint32_t>(
                        crc32(0, out.data() + typeAt, static_cast<uInt>(out.size() - typeAt))));
}

// The signature and the header of a non-interlaced image.
inline PNGBytes pngHeader(uint32_t width, uint32_t height, uint8_t depth, uint8_t colourType) {
    PNGBytes out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    PNGBytes ihdr;
    appendBE32(ihdr, width);
    appendBE32(ihdr, height);
    ihdr.insert(ihdr.end(), {depth, colourType, 0, 0, 0});
    appendChunk(out, "IHDR", ihdr);
    return out;
}

inline size_t samplesPerPixel(uint8_t colourType) {
    switch (colourType) {
    case 2:
        return 3;
    case 4:
        return 2;
    case 6:
        return 4;
    default:
        return 1; // grey, palette
    }
}

// A whole file of `height` rows of zero samples (filter 0): transparent
// black, or black. Deflate sees one row at a time.
inline PNGBytes zeroImage(uint32_t width, uint32_t height, uint8_t depth, uint8_t colourType) {
    PNGBytes out = pngHeader(width, height, depth, colourType);
    const size_t rowBytes = 1 + (size_t{width} * samplesPerPixel(colourType) * depth + 7) / 8;
    std::vector<uint8_t> row(rowBytes, 0);
    PNGBytes idat(1 << 16);
    z_stream z{};
    if (deflateInit(&z, Z_BEST_COMPRESSION) != Z_OK) {
        throw std::runtime_error("deflateInit");
    }
    size_t filled = 0;
    for (uint32_t y = 0; y <= height; ++y) {
        const bool last = y == height;
        z.next_in = row.data();
        z.avail_in = last ? 0 : static_cast<uInt>(rowBytes);
        int status = Z_OK;
        do {
            if (filled == idat.size()) {
                idat.resize(idat.size() * 2);
            }
            z.next_out = idat.data() + filled;
            z.avail_out = static_cast<uInt>(idat.size() - filled);
            status = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            filled = idat.size() - z.avail_out;
        } while (z.avail_in > 0 || (last && status != Z_STREAM_END));
    }
    deflateEnd(&z);
    idat.resize(filled);
    appendChunk(out, "IDAT", idat);
    appendChunk(out, "IEND", {});
    return out;
}

// The signature and the header alone: what a decoder has seen when it
// reaches the end of IHDR.
inline PNGBytes headerOnly(const PNGBytes& file) {
    constexpr size_t kHeaderEnd = 8 + 4 + 4 + 13 + 4;
    return {file.begin(), file.begin() + static_cast<std::ptrdiff_t>(kHeaderEnd)};
}

// Flips the CRC of the first chunk of `type`; throws when there is none.
inline void spoilChecksum(PNGBytes& file, std::string_view type) {
    for (size_t at = 8; at + 12 <= file.size();) {
        const size_t length = size_t{file[at]} << 24 | size_t{file[at + 1]} << 16 |
                              size_t{file[at + 2]} << 8 | file[at + 3];
        if (std::memcmp(file.data() + at + 4, type.data(), 4) == 0) {
            file[at + 8 + length] ^= 0xFF;
            return;
        }
        at += 12 + length;
    }
    throw std::runtime_error("no such chunk");
}

} // namespace cgtest
