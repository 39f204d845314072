// The texts of a rendered screen judged against what lies beneath them.
// Messenger's screenshot mode writes, beside the screen's picture, a report
// of every run of text it drew (the view, the characters, the ink's frame,
// the colour) and the same screen drawn without the text's ink. A text's
// visible glyph pixels are those where the two pictures differ; the pixels
// of the text-less picture there are what the glyphs are drawn over, the
// composite of every layer beneath (a half-transparent bar over a picture
// included). Each such pixel gives a ratio for the text's colour over it;
// the text's figure is the ratio nine in ten of them reach.
//
//   TextReport report = readTextReport(dir + "/inbox.plist");
//   std::vector<MeasuredText> texts = measureTexts(report, shown.get(), bare.get());
#pragma once

#include "PalettePairs.h"

#include <cairo.h>
#include <string>
#include <vector>

namespace audit {

struct TextReading {
    std::string viewClass;
    std::string identifier;
    std::string text;
    double x = 0, y = 0, width = 0, height = 0; // pixels of the picture
    Colour colour;                              // alpha includes the views' opacity
};

inline constexpr size_t kMaxReportedTexts = 10000;

struct TextReport {
    int width = 0;
    int height = 0;
    std::vector<TextReading> texts;
    std::string error; // the report is unusable
};

// Reads the report at `path` (a host path) through the property-list codec
// within its limits; a file that is no report, or that lists more than
// kMaxReportedTexts texts or a frame that is not a number, is an error.
TextReport readTextReport(const std::string& path);

struct MeasuredText {
    TextReading reading;
    PairJudgement judgement; // text as seen on `judgement.surface`
    size_t glyphPixels = 0;  // the visible glyph pixels measured
    bool visible = true;     // false: covered by what is drawn over it
};

// The texts' frames may together cover the picture this many times over,
// and never more pixels than kMaxMeasuredPixels: a screen's texts cover a
// small part of it, and a report that claims more is refused before a
// pixel is read, so that its cost stays bounded.
inline constexpr size_t kFramesPerPicture = 4;
inline constexpr size_t kMaxMeasuredPixels = size_t{16} << 20;

struct MeasuredTexts {
    std::vector<MeasuredText> texts; // one per text of the report, in its order
    std::string error;               // the pictures or the frames are refused
};

// Judges each text of `report` on the pictures drawn with (`shown`) and
// without (`bare`) the text's ink, ARGB images of one size. A text none of
// whose pixels differ between them is covered (not visible) unless its
// colour is that of what lies beneath, the worst failure of all: then it
// is judged on its whole frame.
MeasuredTexts measureTexts(const TextReport& report, cairo_surface_t* shown, cairo_surface_t* bare);

} // namespace audit
