// The keyboard's drawing of its own content: the keys of the keyboard and
// of the PIN keypad, and the dock's globe and microphone, each light or dark
// as the view's render configuration answers -lightKeyboard at that moment.
#include "DevicePINKeypad.h"
#include "UIKeyboard.h"
#include "UIKeyboardDockView.h"
#include "UITextDrawing.h"
#include "UIViewDrawing.h"
#include "UIViewDrawingRegistration.h"
#include "UIViewRendering.h"

#include <cmath>
#include <string_view>

namespace {

constexpr CGFloat kKeyRadius = 5;
constexpr unsigned kLightLabel = 0x000000;
constexpr unsigned kDarkLabel = 0xFFFFFF;

void setSource(cairo_t* cr, unsigned rgb) {
    cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                         (rgb & 0xFF) / 255.0);
}

// A key: its face, light or dark, and its label centred on it.
void drawKey(cairo_t* cr, CGRect face, std::string_view label, CGFloat size, bool light) {
    setSource(cr, light ? UIKeyboard::kLightKey : UIKeyboard::kDarkKey);
    UIViewAddRoundedRectPath(cr, face, kKeyRadius);
    cairo_fill(cr);
    Ref<UIColor> ink = UIKeyboard::colorOf(light ? kLightLabel : kDarkLabel);
    UIDrawCentredLine(cr, label, face, UIFont::systemFontOfSize(size).get(), ink.get());
}

// A row of one-letter keys, `pitch` apart, from `left`.
void drawLetters(cairo_t* cr, std::string_view letters, CGFloat left, CGFloat top, CGFloat pitch,
                 CGFloat height, bool light) {
    for (size_t i = 0; i < letters.size(); ++i) {
        const CGRect face =
            CGRectMake(left + static_cast<CGFloat>(i) * pitch + 3, top, pitch - 6, height);
        drawKey(cr, face, letters.substr(i, 1), 20, light);
    }
}

// -[UIKeyboard _nyx_drawContentInContext:bounds:]: four rows of keys above
// the dock: the letters, shift and delete, then the number key, the space
// bar and return.
void drawKeyboard(UIKeyboard* self, SEL, cairo_t* cr, CGRect bounds) {
    const bool light = UIKeyboard::isLight(self);
    const CGFloat x = bounds.origin.x, width = bounds.size.width;
    const CGFloat pitch = width / 10, height = 36, top = bounds.origin.y + 8, rowPitch = 42;
    drawLetters(cr, "QWERTYUIOP", x, top, pitch, height, light);
    drawLetters(cr, "ASDFGHJKL", x + pitch / 2, top + rowPitch, pitch, height, light);
    drawLetters(cr, "ZXCVBNM", x + 1.5 * pitch, top + 2 * rowPitch, pitch, height, light);
    const CGFloat third = top + 2 * rowPitch, fourth = top + 3 * rowPitch;
    drawKey(cr, CGRectMake(x + 3, third, 1.3 * pitch - 6, height), "\u21E7", 20, light);
    drawKey(cr, CGRectMake(x + width - 1.3 * pitch + 3, third, 1.3 * pitch - 6, height), "\u232B",
            20, light);
    drawKey(cr, CGRectMake(x + 3, fourth, 2.5 * pitch - 6, height), "123", 16, light);
    drawKey(cr, CGRectMake(x + 2.5 * pitch + 3, fourth, 5 * pitch - 6, height), "space", 16, light);
    drawKey(cr, CGRectMake(x + 7.5 * pitch + 3, fourth, 2.5 * pitch - 6, height), "return", 16,
            light);
}

// -[UIKeyboardDockView _nyx_drawContentInContext:bounds:]: the globe at the
// left and the microphone at the right, outlined in the label colour.
void drawDock(UIKeyboardDockView* self, SEL, cairo_t* cr, CGRect bounds) {
    setSource(cr, UIKeyboard::isLight(self) ? kLightLabel : kDarkLabel);
    cairo_set_line_width(cr, 1.5);
    const double midY = bounds.origin.y + bounds.size.height / 2;
    const double globeX = bounds.origin.x + 30, micX = bounds.origin.x + bounds.size.width - 30;
    cairo_new_sub_path(cr);
    cairo_arc(cr, globeX, midY, 10, 0, 2 * M_PI);
    cairo_move_to(cr, globeX - 10, midY);
    cairo_line_to(cr, globeX + 10, midY);
    cairo_move_to(cr, globeX, midY - 10);
    cairo_line_to(cr, globeX, midY + 10);
    cairo_stroke(cr);
    UIViewAddRoundedRectPath(cr, CGRectMake(micX - 4, midY - 11, 8, 15), 4);
    cairo_move_to(cr, micX, midY + 8);
    cairo_line_to(cr, micX, midY + 11);
    cairo_stroke(cr);
}

// -[DevicePINKeypad _nyx_drawContentInContext:bounds:]: the digits 1 to 9
// in three columns, then 0 in the middle of the last row and delete at its
// right.
void drawKeypad(DevicePINKeypad* self, SEL, cairo_t* cr, CGRect bounds) {
    Ref<UIKBRenderConfig> config = self->renderConfig();
    const bool light = !config || config->lightKeyboard();
    constexpr CGFloat kGap = 6, kRow = 54;
    const CGFloat column = (bounds.size.width - 4 * kGap) / 3;
    constexpr std::string_view kLabels[] = {"1", "2", "3", "4", "5", "6",
                                            "7", "8", "9", "",  "0", "\u232B"};
    for (int i = 0; i < 12; ++i) {
        if (kLabels[i].empty()) {
            continue;
        }
        const CGRect face =
            CGRectMake(bounds.origin.x + kGap + (i % 3) * (column + kGap),
                       bounds.origin.y + kGap + (i / 3) * (kRow + kGap), column, kRow);
        drawKey(cr, face, kLabels[i], 26, light);
    }
}

} // namespace

void registerKeyboardDrawing() {
    class_addMethod(UIKeyboard::class_(), UIViewDrawContentSelector(), &drawKeyboard);
    class_addMethod(UIKeyboardDockView::class_(), UIViewDrawContentSelector(), &drawDock);
    class_addMethod(DevicePINKeypad::class_(), UIViewDrawContentSelector(), &drawKeypad);
}
