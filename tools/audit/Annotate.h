// A screen with its failing texts marked: each framed in red, its ratio
// beside it on a white tag, drawn with cairo and pango over a copy of the
// screenshot.
//
//   Surface marked = annotate(shown.get(), failing);
//   preview::writePngAtomically(marked.get(), dir + "/inbox-oled.png");
#pragma once

#include "Measure.h"
#include "preview/Png.h"

#include <vector>

namespace audit {

// The red of the frames, and their width in pixels.
inline constexpr double kFrameRed[3] = {0.9, 0.05, 0.05};
inline constexpr double kFrameWidth = 2;

// A copy of `shown` with every text of `failing` framed (its frame grown by
// the frame's width on each side) and tagged "RATIO:1"; empty when cairo
// cannot make the image.
preview::Surface annotate(cairo_surface_t* shown, const std::vector<MeasuredText>& failing);

} // namespace audit
