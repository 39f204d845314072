// The drawing libraries under Core Graphics (cairo, pixman, libpng), mapped
// with dlopen at the first drawing rather than linked: an app that runs
// without drawing never maps them, nor the fifteen libraries cairo brings
// (fontconfig, freetype, the X client libraries). Internal to the library.
//
//   cg::libs::cairo_fill(cr);     // as cairo_fill(cr), through the table
//
// Each forwarder calls the function drawingLibraries() resolved. The first
// call maps the three libraries and resolves every function of the lists
// below, once per process and safe from any thread; a library or function
// that is missing raises NSGenericException ("Core Graphics cannot work: "
// and what the dynamic linker said), and the next call tries again.
#pragma once

#include <cairo.h>
#include <pixman.h>
#include <png.h>

// Every function of each library that Core Graphics calls. A function
// called directly instead fails the library's link (-z defs).
#define NYX_CAIRO_FUNCTIONS(X)                                                                     \
    X(cairo_close_path)                                                                            \
    X(cairo_create)                                                                                \
    X(cairo_curve_to)                                                                              \
    X(cairo_destroy)                                                                               \
    X(cairo_fill)                                                                                  \
    X(cairo_identity_matrix)                                                                       \
    X(cairo_image_surface_create)                                                                  \
    X(cairo_image_surface_get_data)                                                                \
    X(cairo_image_surface_get_stride)                                                              \
    X(cairo_line_to)                                                                               \
    X(cairo_matrix_init)                                                                           \
    X(cairo_move_to)                                                                               \
    X(cairo_paint)                                                                                 \
    X(cairo_reset_clip)                                                                            \
    X(cairo_restore)                                                                               \
    X(cairo_save)                                                                                  \
    X(cairo_set_antialias)                                                                         \
    X(cairo_set_fill_rule)                                                                         \
    X(cairo_set_line_width)                                                                        \
    X(cairo_set_matrix)                                                                            \
    X(cairo_set_operator)                                                                          \
    X(cairo_stroke)                                                                                \
    X(cairo_surface_destroy)                                                                       \
    X(cairo_surface_flush)                                                                         \
    X(cairo_surface_set_device_offset)                                                             \
    X(cairo_surface_status)

#define NYX_PIXMAN_FUNCTIONS(X)                                                                    \
    X(pixman_f_transform_init_identity)                                                            \
    X(pixman_image_composite32)                                                                    \
    X(pixman_image_create_bits)                                                                    \
    X(pixman_image_create_solid_fill)                                                              \
    X(pixman_image_get_format)                                                                     \
    X(pixman_image_set_filter)                                                                     \
    X(pixman_image_set_repeat)                                                                     \
    X(pixman_image_set_transform)                                                                  \
    X(pixman_image_unref)                                                                          \
    X(pixman_transform_from_pixman_f_transform)

#define NYX_PNG_FUNCTIONS(X)                                                                       \
    X(png_create_info_struct)                                                                      \
    X(png_create_read_struct)                                                                      \
    X(png_create_write_struct)                                                                     \
    X(png_destroy_read_struct)                                                                     \
    X(png_destroy_write_struct)                                                                    \
    X(png_error)                                                                                   \
    X(png_get_bit_depth)                                                                           \
    X(png_get_color_type)                                                                          \
    X(png_get_error_ptr)                                                                           \
    X(png_get_image_height)                                                                        \
    X(png_get_image_width)                                                                         \
    X(png_get_io_ptr)                                                                              \
    X(png_get_rowbytes)                                                                            \
    X(png_get_valid)                                                                               \
    X(png_longjmp)                                                                                 \
    X(png_read_end)                                                                                \
    X(png_read_image)                                                                              \
    X(png_read_info)                                                                               \
    X(png_read_update_info)                                                                        \
    X(png_set_IHDR)                                                                                \
    X(png_set_chunk_malloc_max)                                                                    \
    X(png_set_compression_level)                                                                   \
    X(png_set_crc_action)                                                                          \
    X(png_set_expand_gray_1_2_4_to_8)                                                              \
    X(png_set_filler)                                                                              \
    X(png_set_filter)                                                                              \
    X(png_set_gray_to_rgb)                                                                         \
    X(png_set_interlace_handling)                                                                  \
    X(png_set_longjmp_fn)                                                                          \
    X(png_set_palette_to_rgb)                                                                      \
    X(png_set_read_fn)                                                                             \
    X(png_set_scale_16)                                                                            \
    X(png_set_tRNS_to_alpha)                                                                       \
    X(png_set_user_limits)                                                                         \
    X(png_set_write_fn)                                                                            \
    X(png_sig_cmp)                                                                                 \
    X(png_write_end)                                                                               \
    X(png_write_image)                                                                             \
    X(png_write_info)

namespace cg {

// The libraries' names as the dynamic linker finds them: their sonames,
// which stay fixed across a library's compatible releases.
inline constexpr const char* kCairoLibrary = "libcairo.so.2";
inline constexpr const char* kPixmanLibrary = "libpixman-1.so.0";
inline constexpr const char* kPNGLibrary = "libpng16.so.16";

struct DrawingLibraries {
// The member is named as the function, so its name cannot be parenthesised.
// NOLINTNEXTLINE(bugprone-macro-parentheses)
#define NYX_DRAWING_MEMBER(name) decltype(&::name) name = nullptr;
    NYX_CAIRO_FUNCTIONS(NYX_DRAWING_MEMBER)
    NYX_PIXMAN_FUNCTIONS(NYX_DRAWING_MEMBER)
    NYX_PNG_FUNCTIONS(NYX_DRAWING_MEMBER)
#undef NYX_DRAWING_MEMBER
};

// The table, resolved on the first call (see above). Raises when a library
// or one of its functions is missing.
const DrawingLibraries& drawingLibraries();

// The forwarders, one per function, named as the function and taking its
// parameters as it declares them.
namespace libs {
// A function's pointer type without attributes some compilers make part of
// it (clang's noreturn, on png_error and png_longjmp), so that one
// specialisation below matches every function.
template <class R, class... A>
auto plainSignature(R (*)(A...)) -> R (*)(A...);
template <auto Member, class F>
struct Forwarder;
template <auto Member, class R, class... A>
struct Forwarder<Member, R (*)(A...)> {
    static R call(A... args) { return (drawingLibraries().*Member)(args...); }
};
#define NYX_DRAWING_FORWARDER(name)                                                                \
    inline constexpr auto name =                                                                   \
        &Forwarder<&DrawingLibraries::name, decltype(plainSignature(&::name))>::call;
NYX_CAIRO_FUNCTIONS(NYX_DRAWING_FORWARDER)
NYX_PIXMAN_FUNCTIONS(NYX_DRAWING_FORWARDER)
NYX_PNG_FUNCTIONS(NYX_DRAWING_FORWARDER)
#undef NYX_DRAWING_FORWARDER
} // namespace libs

} // namespace cg
