// The colour conversions and derived colours of UIColor(Larkspan).
#include "ImageContext.h"
#include "UIColor+Larkspan.h"
#include "foundation/NSScanner.h"

#include <string_view>

namespace {

// 0.7 as a single-precision constant, widened: slightly below 0.7.
constexpr double kLightThreshold = 0.7f;

struct Rgba {
    CGFloat red = 0;
    CGFloat green = 0;
    CGFloat blue = 0;
    CGFloat alpha = 0;
};

// The colour's red, green, blue and alpha; all 0 when it cannot be read so
// (nil, a pattern colour).
Rgba readRgba(UIColor* color) {
    Rgba c;
    if (color) {
        color->getRed(&c.red, &c.green, &c.blue, &c.alpha);
    }
    return c;
}

struct Hsba {
    CGFloat hue = 0;
    CGFloat saturation = 0;
    CGFloat brightness = 0;
    CGFloat alpha = 0;
};

bool readHsba(UIColor* color, Hsba& c) {
    return color && color->getHue(&c.hue, &c.saturation, &c.brightness, &c.alpha);
}

} // namespace

Ref<UIColor> lk_colorFromHexString(NSString* hexString) {
    unsigned int rgb = 0;
    // Scan location 1 lies beyond the end of an empty string, where the
    // scanner would raise; such a string has no digit and reads as 0. Text
    // without hexadecimal digits leaves rgb 0 as well: black.
    if (hexString && hexString->length() > 0) {
        Ref<NSScanner> scanner = NSScanner::scannerWithString(hexString);
        scanner->setScanLocation(1);
        static_cast<void>(scanner->scanHexInt(&rgb));
    }
    return UIColor::colorWithRed(((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                                 (rgb & 0xFF) / 255.0, 1.0);
}

std::string_view lk_hexFormOfColor(UIColor* color, HexForm& form) {
    return UIColorGetHexForm(color, form);
}

Ref<NSString> lk_hexStringFromColor(UIColor* color) {
    HexForm form;
    return color ? NSString::make(lk_hexFormOfColor(color, form)) : nullptr;
}

bool isLightColor(UIColor* self) {
    if (!self) {
        return false;
    }
    CGFloat lightness = 0;
    Ref<CGColor> cg = self->CGColor();
    if (CGColorSpaceGetModel(CGColorGetColorSpace(cg)) == kCGColorSpaceModelRGB) {
        const CGFloat* c = CGColorGetComponents(cg);
        lightness = ((c[0] * 299 + c[1] * 587) + c[2] * 114) / 1000;
    } else {
        // Leaves the lightness at 0 when the colour is not grey.
        self->getWhite(&lightness, nullptr);
    }
    return lightness >= kLightThreshold;
}

Ref<UIColor> midColorFrom(UIColor* self, UIColor* other) {
    if (!self) {
        return nullptr;
    }
    if (CGColorGetNumberOfComponents(self->CGColor()) < 2) {
        return Ref<UIColor>(self);
    }
    const Rgba a = readRgba(self);
    const Rgba b = readRgba(other);
    return UIColor::alloc()->initWithRed((a.red + b.red) * 0.5, (a.green + b.green) * 0.5,
                                         (a.blue + b.blue) * 0.5, (a.alpha + b.alpha) * 0.5);
}

Ref<UIColor> offsetColor(UIColor* self) {
    if (!self) {
        return nullptr;
    }
    Ref<UIColor> contrast = isLightColor(self) ? UIColor::blackColor() : UIColor::whiteColor();
    return midColorFrom(self, contrast);
}

Ref<UIColor> darkerColor(UIColor* self) {
    Hsba c;
    if (!readHsba(self, c)) {
        return nullptr;
    }
    return UIColor::colorWithHue(c.hue, c.saturation, c.brightness * 0.75, c.alpha);
}

Ref<UIColor> lighterColor(UIColor* self) {
    Hsba c;
    if (!readHsba(self, c)) {
        return nullptr;
    }
    if (lk_hexStringFromColor(self)->text() == "#000000") {
        c.brightness = 0.06;
    }
    return UIColor::colorWithHue(c.hue, c.saturation, std::min(c.brightness * 1.3, 1.0), c.alpha);
}

Ref<UIColor> inverseColor(UIColor* self) {
    if (!self) {
        return nullptr;
    }
    const Rgba c = readRgba(self);
    return UIColor::colorWithRed(1 - c.red, 1 - c.green, 1 - c.blue, c.alpha);
}

Ref<UIImage> imageWithColor(UIColor* color, CGRect bounds) {
    if (!color) {
        return nullptr;
    }
    tweakutils::ImageContext drawing(bounds.size, 0);
    if (!drawing) {
        return nullptr;
    }
    color->setFill();
    UIRectFill(bounds);
    return drawing.image();
}
