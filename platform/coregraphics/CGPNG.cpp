// PNG coding through libpng. libpng reports errors by longjmp, so each
// setjmp frame below holds no C++ object with a destructor: everything it
// fills lives in a state struct owned by the caller.
#include "CGPNG.h"

#include "CGDrawingLibraries.h"
#include "CGFormat.h"

#include <cmath>
#include <csetjmp>
#include <cstring>
#include <optional>
#include <png.h>

namespace {

namespace libs = cg::libs;

// libpng's png_jmpbuf, through the table: the library's own macro names the
// linked function.
#define NYX_PNG_JMPBUF(png) (*libs::png_set_longjmp_fn((png), longjmp, sizeof(jmp_buf)))

struct ReadState {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t pos = 0;
    std::string error;
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    std::shared_ptr<cg::Pixels> pixels; // straight RGBA, then premultiplied
    std::vector<png_bytep> rows;
};

void readBytes(png_structp png, png_bytep out, png_size_t length) {
    auto* s = static_cast<ReadState*>(libs::png_get_io_ptr(png));
    if (length > s->size - s->pos) {
        libs::png_error(png, "truncated data");
    }
    std::memcpy(out, s->data + s->pos, length);
    s->pos += length;
}

void onError(png_structp png, png_const_charp message) {
    auto* s = static_cast<ReadState*>(libs::png_get_error_ptr(png));
    if (s && s->error.empty()) {
        s->error = message ? message : "corrupt data";
    }
    libs::png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

uint32_t bigEndian32(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

struct DeclaredSize {
    uint32_t width, height;
};

// The size the header declares, read before libpng sees the file so that an
// image over the limit is refused before anything is allocated or decoded
// for it. A PNG's first chunk is IHDR, so the size sits at a fixed place;
// nothing when the file starts otherwise, and libpng then refuses it.
std::optional<DeclaredSize> declaredSize(const uint8_t* bytes, size_t length) {
    constexpr size_t kHeaderEnd = 8 + 8 + 8; // signature, chunk length and type, the two sides
    if (length < kHeaderEnd || std::memcmp(bytes + 12, "IHDR", 4) != 0) {
        return std::nullopt;
    }
    return DeclaredSize{bigEndian32(bytes + 16), bigEndian32(bytes + 20)};
}

// Reads the chunks before the image data and sets the transformations to
// straight RGBA, 8 bits a sample. Returns false with state.error set; no
// C++ objects live in this frame.
bool readHeader(png_structp png, png_infop info, ReadState& state) {
    if (setjmp(NYX_PNG_JMPBUF(png))) {
        return false;
    }
    libs::png_set_read_fn(png, &state, readBytes);
    libs::png_set_user_limits(png, cg::kMaxPNGSide, cg::kMaxPNGSide);
    libs::png_set_chunk_malloc_max(png, 16u << 20);
    // A bad checksum refuses the file whichever chunk it is in; libpng's
    // default drops an ancillary chunk silently, which for transparency
    // would change the pixels.
    libs::png_set_crc_action(png, PNG_CRC_DEFAULT, PNG_CRC_ERROR_QUIT);
    libs::png_read_info(png, info);
    state.width = libs::png_get_image_width(png, info);
    state.height = libs::png_get_image_height(png, info);
    const int type = libs::png_get_color_type(png, info);
    const int depth = libs::png_get_bit_depth(png, info);
    const bool transparency = libs::png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (type == PNG_COLOR_TYPE_PALETTE) {
        libs::png_set_palette_to_rgb(png);
    }
    if (type == PNG_COLOR_TYPE_GRAY && depth < 8) {
        libs::png_set_expand_gray_1_2_4_to_8(png);
    }
    if (transparency) {
        libs::png_set_tRNS_to_alpha(png);
    }
    if (depth == 16) {
        libs::png_set_scale_16(png);
    }
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) {
        libs::png_set_gray_to_rgb(png);
    }
    if (!(type & PNG_COLOR_MASK_ALPHA) && !transparency) {
        libs::png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    }
    libs::png_set_interlace_handling(png);
    libs::png_read_update_info(png, info);
    if (libs::png_get_rowbytes(png, info) != size_t{state.width} * 4) {
        state.error = "unexpected row layout";
        return false;
    }
    return true;
}

// Decodes the image data into state.rows and reads the chunks after it.
// Returns false with state.error set; no C++ objects live in this frame.
bool readPixels(png_structp png, ReadState& state) {
    if (setjmp(NYX_PNG_JMPBUF(png))) {
        return false;
    }
    libs::png_read_image(png, state.rows.data());
    libs::png_read_end(png, nullptr);
    return true;
}

// libpng's read structures, destroyed with the owner.
class Reader {
public:
    explicit Reader(ReadState& state)
        : png_(libs::png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, onError, onWarning)),
          info_(png_ ? libs::png_create_info_struct(png_) : nullptr) {}
    ~Reader() { libs::png_destroy_read_struct(&png_, info_ ? &info_ : nullptr, nullptr); }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    png_structp png() const { return png_; }
    png_infop info() const { return info_; }

private:
    png_structp png_;
    png_infop info_;
};

std::string tooLarge(size_t width, size_t height, const cg::DecodeBudget& budget) {
    return "image too large: " + std::to_string(width) + " x " + std::to_string(height) +
           " pixels, more than " + std::to_string(budget.maxImagePixels());
}

std::string overBudget(size_t bytes, const cg::DecodeBudget& budget) {
    return "decoding budget spent: " + std::to_string(bytes) + " bytes wanted, " +
           std::to_string(budget.liveBytes()) + " of " + std::to_string(budget.maxLiveBytes()) +
           " held by decoded images";
}

struct WriteState {
    std::vector<uint8_t> out;
    std::vector<uint8_t> pixels;
    std::vector<png_bytep> rows;
    png_uint_32 width = 0, height = 0;
    int colourType = 0;
};

void writeBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* s = static_cast<WriteState*>(libs::png_get_io_ptr(png));
    s->out.insert(s->out.end(), data, data + length);
}

void flushNothing(png_structp) {}

void onWriteError(png_structp png, png_const_charp) {
    libs::png_longjmp(png, 1);
}

bool encode(png_structp png, png_infop info, WriteState& state) {
    if (setjmp(NYX_PNG_JMPBUF(png))) {
        return false;
    }
    libs::png_set_write_fn(png, &state, writeBytes, flushNothing);
    // Screen images: the "Up" filter and the fastest level cost a fifth of
    // the default's encoding for files about a fifth larger.
    libs::png_set_compression_level(png, 1);
    libs::png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    libs::png_set_IHDR(png, info, state.width, state.height, 8, state.colourType,
                       PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    libs::png_write_info(png, info);
    libs::png_write_image(png, state.rows.data());
    libs::png_write_end(png, nullptr);
    return true;
}

uint8_t unpremultiply(uint8_t c, uint8_t a) {
    return a == 0 ? 0 : static_cast<uint8_t>(std::min(255u, (c * 255u + a / 2u) / a));
}

uint8_t premultiply(uint8_t c, uint8_t a) {
    return static_cast<uint8_t>((c * a + 127u) / 255u);
}

// Premultiplied four-byte pixels, alpha at byte `alpha` and R, G, B from
// byte `colour`, as straight RGBA, or as RGB when every pixel is opaque (the
// colours then need no division).
void fourByteSamples(const uint8_t* in, size_t count, size_t alpha, size_t colour,
                     WriteState& state) {
    bool opaque = true;
    for (size_t i = 0; i < count && opaque; ++i) {
        opaque = in[i * 4 + alpha] == 0xFF;
    }
    if (opaque) {
        state.colourType = PNG_COLOR_TYPE_RGB;
        state.pixels.resize(count * 3);
        for (size_t i = 0; i < count; ++i) {
            std::memcpy(state.pixels.data() + i * 3, in + i * 4 + colour, 3);
        }
        return;
    }
    state.colourType = PNG_COLOR_TYPE_RGBA;
    state.pixels.resize(count * 4);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* px = in + i * 4;
        const uint8_t a = px[alpha];
        uint8_t* o = state.pixels.data() + i * 4;
        o[0] = unpremultiply(px[colour], a), o[1] = unpremultiply(px[colour + 1], a);
        o[2] = unpremultiply(px[colour + 2], a), o[3] = a;
    }
}

// The image's pixels in the file's sample order, and that order's type.
void samplesFor(CGImageRef image, WriteState& state) {
    const cg::Format f = cg::imageFormat(image);
    const size_t count = size_t{state.width} * state.height;
    const uint8_t* in = cg::imageBytes(image);
    size_t channels = 4;
    if (f.layout == cg::Layout::rgba || f.layout == cg::Layout::argb) {
        const bool last = f.layout == cg::Layout::rgba;
        fourByteSamples(in, count, last ? 3 : 0, last ? 0 : 1, state);
        channels = state.colourType == PNG_COLOR_TYPE_RGB ? 3 : 4;
    } else {
        if (f.layout == cg::Layout::rgbx) {
            channels = 3, state.colourType = PNG_COLOR_TYPE_RGB;
        } else if (f.layout == cg::Layout::grey) {
            channels = 1, state.colourType = PNG_COLOR_TYPE_GRAY;
        } else {
            channels = 2, state.colourType = PNG_COLOR_TYPE_GRAY_ALPHA;
        }
        state.pixels.resize(count * channels);
        for (size_t i = 0; i < count; ++i) {
            const cg::PremultipliedPixel px = cg::loadPixel(f.layout, in + i * f.bytesPerPixel);
            uint8_t* o = state.pixels.data() + i * channels;
            if (channels == 3) {
                o[0] = px.r, o[1] = px.g, o[2] = px.b;
            } else if (channels == 2) {
                o[0] = 0, o[1] = px.a;
            } else {
                o[0] = px.r;
            }
        }
    }
    state.rows.resize(state.height);
    for (png_uint_32 y = 0; y < state.height; ++y) {
        state.rows[y] = state.pixels.data() + size_t{y} * state.width * channels;
    }
}

} // namespace

namespace cg {

Ref<CGImage> decodePNG(const uint8_t* bytes, size_t length, DecodeBudget& budget,
                       std::string* error) {
    const auto fail = [&](const std::string& why) -> Ref<CGImage> {
        if (error) {
            *error = "PNG: " + why;
        }
        return nullptr;
    };
    if (!bytes || length < 8 || libs::png_sig_cmp(bytes, 0, 8) != 0) {
        return fail("not a PNG file");
    }
    const std::optional<DeclaredSize> declared = declaredSize(bytes, length);
    if (declared && !budget.admits(declared->width, declared->height)) {
        return fail(tooLarge(declared->width, declared->height, budget));
    }
    ReadState state;
    state.data = bytes;
    state.size = length;
    Reader reader(state);
    if (!reader.info()) {
        return fail("out of memory");
    }
    if (!readHeader(reader.png(), reader.info(), state)) {
        return fail(state.error.empty() ? "corrupt data" : state.error);
    }
    // The pixels are allocated between libpng's two frames, once the budget
    // has granted them, in the one buffer the image will keep.
    const size_t size = size_t{state.width} * state.height * 4;
    std::optional<DecodeLease> lease = budget.reserve(size);
    if (!lease) {
        return fail(overBudget(size, budget));
    }
    state.pixels = std::make_shared<Pixels>(size);
    state.rows.resize(state.height);
    for (png_uint_32 y = 0; y < state.height; ++y) {
        state.rows[y] = state.pixels->data() + size_t{y} * state.width * 4;
    }
    if (!readPixels(reader.png(), state)) {
        return fail(state.error.empty() ? "corrupt data" : state.error);
    }
    for (size_t i = 0; i < size; i += 4) {
        uint8_t* p = state.pixels->data() + i;
        p[0] = premultiply(p[0], p[3]), p[1] = premultiply(p[1], p[3]);
        p[2] = premultiply(p[2], p[3]);
    }
    return adoptImage(formatOf(Layout::rgba), state.width, state.height, std::move(state.pixels),
                      std::move(*lease));
}

} // namespace cg

Ref<CGImage> CGImageCreateWithPNGData(const uint8_t* bytes, size_t length, std::string* error) {
    return cg::decodePNG(bytes, length, cg::DecodeBudget::process(), error);
}

Ref<CGImage> CGImageCreateWithPNGDataObject(NSData* data) {
    return data ? CGImageCreateWithPNGData(data->contents().data(), data->contents().size())
                : nullptr;
}

Ref<NSData> CGImageCopyPNGData(CGImageRef image) {
    if (!image || CGImageGetWidth(image) == 0 || CGImageGetHeight(image) == 0) {
        return nullptr;
    }
    WriteState state;
    state.width = static_cast<png_uint_32>(CGImageGetWidth(image));
    state.height = static_cast<png_uint_32>(CGImageGetHeight(image));
    samplesFor(image, state);
    png_structp png =
        libs::png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onWriteError, onWarning);
    png_infop info = png ? libs::png_create_info_struct(png) : nullptr;
    if (!info) {
        libs::png_destroy_write_struct(&png, nullptr);
        return nullptr;
    }
    const bool ok = encode(png, info, state);
    libs::png_destroy_write_struct(&png, &info);
    return ok ? NSData::make(std::move(state.out)) : nullptr;
}
