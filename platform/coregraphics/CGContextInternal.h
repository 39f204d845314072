// For the platform's other libraries only: cairo drawing into a bitmap
// context, for what Core Graphics' own calls do not cover (text).
//
//   {
//       cg::ContextCairo layer(ctx);            // ctx: a bitmap context
//       cairo_t* cr = layer.cairo();            // user space = the context's
//       pango_cairo_show_layout(cr, layout);    // current space (CTM applied)
//   }                                           // flushed: buffer holds its bytes
//
// The cairo_t draws onto a transparent layer as large as the bitmap, whose
// matrix is the context's transform at construction (followed by the flip
// to cairo's y-down pixels, so a flipped UIKit context gives top-left
// points). flush(), and the destructor, composite the layer onto the
// context's pixels through the context's clip, with its blend mode and
// alpha as they are at that moment, convert to the context's layout, and
// clear the layer for further drawing. Between flushes the buffer does not
// yet show what was drawn through cairo. One layer per context at a time;
// the context must outlive it. Not thread-safe, like the context itself.
#pragma once

#include "CGContext.h"

#include <cairo.h>

namespace cg {

class NYX_EXPORT ContextCairo {
public:
    explicit ContextCairo(CGContextRef ctx);
    ~ContextCairo();
    ContextCairo(const ContextCairo&) = delete;
    ContextCairo& operator=(const ContextCairo&) = delete;

    // Nil when the context was nil; otherwise valid until destruction.
    cairo_t* cairo() const { return cr_; }
    void flush();

private:
    Ref<CGContext> ctx_;
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
};

} // namespace cg
