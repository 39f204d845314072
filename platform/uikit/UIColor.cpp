// UIColor's methods: the initialisers, the class methods built on them, the
// conversions between models and the named colours.
#include "UIColor.h"

#include "UIColorDrawing.h"
#include "objc/Class.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>

namespace {

// Implements colours as wrappers around a Core Graphics colour, whose model decides how the
// components are read. Class methods allocate on the receiving class and send the matching
// initialiser, and an initialiser that succeeds ends in one helper that stores the colour and, for
// patterns, the image. Hue, saturation and brightness are only a form for input and output,
// converted to RGB on the way in and worked out again on the way out. The named colours come from
// a table that drives both their creation and their registration.
struct Rgb {
    CGFloat red;
    CGFloat green;
    CGFloat blue;
};

// The usual hexcone conversion from hue, saturation and brightness (value).
// The hue wraps around; one that is not a finite number counts as 0.
Rgb rgbFromHsb(CGFloat hue, CGFloat saturation, CGFloat brightness) {
    // Without saturation the hue has no effect, so grey is answered before the hue is looked at.
    if (saturation == 0) {
        return {brightness, brightness, brightness};
    }
    // Subtracting the floor brings negative hues into range as well: -0.25 becomes 0.75. Infinity
    // and NaN must be caught here, because converting a NaN to int below is undefined.
    const CGFloat wrapped = std::isfinite(hue) ? hue - std::floor(hue) : 0.0;
    const CGFloat h6 = wrapped * 6.0;
    // h6 lies in [0, 6); rounding can make it 6.0 for a hue just below 1.
    const int sector = static_cast<int>(h6) % 6;
    // When rounding makes h6 exactly 6, the fraction is 0 and the sector is 0, which gives the
    // same colour as hue 0.
    const CGFloat f = h6 - std::floor(h6);
    const CGFloat v = brightness;
    // p is the lowest component, while q falls and t rises across a sector. Hue 0.25 at full
    // saturation and brightness has h6 = 1.5, so sector 1 with f = 0.5 gives q = 0.5 and the
    // result {0.5, 1, 0}.
    const CGFloat p = v * (1 - saturation);
    const CGFloat q = v * (1 - saturation * f);
    const CGFloat t = v * (1 - saturation * (1 - f));
    switch (sector) {
    case 0:
        return {v, t, p};
    case 1:
        return {q, v, p};
    case 2:
        return {p, v, t};
    case 3:
        return {p, q, v};
    case 4:
        return {t, p, v};
    default:
        return {v, p, q};
    }
}

struct Hsb {
    CGFloat hue;
    CGFloat saturation;
    CGFloat brightness;
};

// The inverse: brightness is the largest component, saturation the spread
// relative to it, hue the position on the colour wheel in [0, 1). Greys
// (no spread) have hue and saturation 0.
Hsb hsbFromRgb(Rgb c) {
    const CGFloat max = std::max({c.red, c.green, c.blue});
    const CGFloat min = std::min({c.red, c.green, c.blue});
    const CGFloat delta = max - min;
    // Components are not clamped, so the largest can be zero or negative; the test keeps such
    // colours away from the division.
    const CGFloat saturation = max > 0 ? delta / max : 0.0;
    // The negated comparison also catches a NaN spread, which "delta <= 0" would let through to
    // the divisions below.
    if (!(delta > 0)) {
        return {0.0, saturation, max};
    }
    CGFloat h6;
    // The hue is measured from the largest primary, with red at 0, green at 2 and blue at 4 on a
    // wheel of 6. Orange {1, 0.5, 0} gives 0.5, a hue of about 0.083. On a tie the earlier branch
    // wins: yellow counts from red and gives 1, the same as green's branch would.
    if (max == c.red) {
        h6 = (c.green - c.blue) / delta;
        // Reds that lean towards blue come out negative and move up one full turn: magenta gives
        // -1, then 5, a hue of 5/6.
        if (h6 < 0) {
            h6 += 6;
        }
    } else if (max == c.green) {
        h6 = 2 + (c.blue - c.red) / delta;
    } else {
        h6 = 4 + (c.red - c.green) / delta;
    }
    return {h6 / 6, saturation, max};
}

void store(CGFloat* out, CGFloat value) {
    if (out) {
        *out = value;
    }
}

CGColorSpaceModel modelOf(::CGColor* color) {
    return CGColorSpaceGetModel(CGColorGetColorSpace(color));
}

// The readers below index components by model, so accepting another model here also calls for
// cases in getRed and description.
bool isHeldModel(CGColorSpaceModel model) {
    return model == kCGColorSpaceModelMonochrome || model == kCGColorSpaceModelRGB ||
           model == kCGColorSpaceModelPattern;
}

// The leading space separates the numbers as they are appended one after another; %g drops
// trailing zeros, so 1.0 reads as 1 and a third as 0.333333.
void appendNumber(std::string& out, CGFloat value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, " %g", value);
    out += buffer;
}

} // namespace

// The functions take the receiver and the selector first, as message sends deliver them; for class
// methods the receiver is the class object. UIColor declares this struct a friend, which opens its
// private fields and its make().
struct UIColorImp {
    // +alloc sent to the receiving class, so that subclasses get their own
    // instances.
    static Ref<UIColor> allocFor(objc_object* cls) {
        return UIColor::make(send<Ref<NSObject>>(cls, NYX_SEL("alloc")));
    }

    // Overwrites the image as well as the colour, so an initialiser that passes no image leaves
    // patternImage_ null. The answer is the receiver itself, as callers of an initialiser expect.
    static Ref<UIColor> adopt(UIColor* self, Ref<::CGColor> color, UIImage* pattern = nullptr) {
        self->cgColor_ = std::move(color);
        self->patternImage_ = pattern;
        return Ref<UIColor>(self);
    }

    static ::CGColor* cg(UIColor* self) { return self->cgColor_.get(); }

    // --- Initialisers ------------------------------------------------------

    static Ref<UIColor> initWithRed(UIColor* self, SEL, CGFloat red, CGFloat green, CGFloat blue,
                                    CGFloat alpha) {
        // The order is the one getRed reads back, with alpha last.
        const CGFloat components[] = {red, green, blue, alpha};
        return adopt(self, CGColorCreate(CGColorSpaceCreateDeviceRGB(), components));
    }

    static Ref<UIColor> initWithWhite(UIColor* self, SEL, CGFloat white, CGFloat alpha) {
        const CGFloat components[] = {white, alpha};
        return adopt(self, CGColorCreate(CGColorSpaceCreateDeviceGray(), components));
    }

    static Ref<UIColor> initWithHue(UIColor* self, SEL cmd, CGFloat hue, CGFloat saturation,
                                    CGFloat brightness, CGFloat alpha) {
        const Rgb c = rgbFromHsb(hue, saturation, brightness);
        // A direct call, not a message, so a replaced initWithRed:green:blue:alpha: is not reached
        // from here. The cmd passed on still names the hue selector, which initWithRed ignores.
        return initWithRed(self, cmd, c.red, c.green, c.blue, alpha);
    }

    static Ref<UIColor> initWithPatternImage(UIColor* self, SEL, UIImage* image) {
        // A pattern space without a base space has no colour components, so alpha stands alone and
        // the image has to be kept beside the Core Graphics colour.
        const CGFloat alpha[] = {1.0};
        return adopt(self, CGColorCreate(CGColorSpaceCreatePattern(nullptr), alpha), image);
    }

    // Shares the given colour, which is immutable. Nil (as an initialiser
    // that fails answers) for a nil colour or a model UIColor does not hold.
    static Ref<UIColor> initWithCGColor(UIColor* self, SEL, ::CGColor* color) {
        if (!color || !isHeldModel(modelOf(color))) {
            return nullptr;
        }
        // No image comes with a bare Core Graphics colour, so patternImage_ stays null even when
        // the model is pattern.
        return adopt(self, Ref<::CGColor>(color));
    }

    // --- Class methods -----------------------------------------------------

    static Ref<UIColor> colorWithRed(objc_object* cls, SEL, CGFloat red, CGFloat green,
                                     CGFloat blue, CGFloat alpha) {
        return allocFor(cls)->initWithRed(red, green, blue, alpha);
    }

    static Ref<UIColor> colorWithWhite(objc_object* cls, SEL, CGFloat white, CGFloat alpha) {
        return allocFor(cls)->initWithWhite(white, alpha);
    }

    static Ref<UIColor> colorWithHue(objc_object* cls, SEL, CGFloat hue, CGFloat saturation,
                                     CGFloat brightness, CGFloat alpha) {
        return allocFor(cls)->initWithHue(hue, saturation, brightness, alpha);
    }

    static Ref<UIColor> colorWithPatternImage(objc_object* cls, SEL, UIImage* image) {
        return allocFor(cls)->initWithPatternImage(image);
    }

    static Ref<UIColor> colorWithCGColor(objc_object* cls, SEL, ::CGColor* color) {
        // The initialiser can answer nil, and that nil is then this method's answer too.
        return allocFor(cls)->initWithCGColor(color);
    }

    // --- Reading -----------------------------------------------------------

    static Ref<::CGColor> CGColor(UIColor* self, SEL) { return self->cgColor_; }

    static bool getRed(UIColor* self, SEL, CGFloat* red, CGFloat* green, CGFloat* blue,
                       CGFloat* alpha) {
        const CGFloat* c = CGColorGetComponents(cg(self));
        switch (modelOf(cg(self))) {
        // Grey repeats its white value for all three parts, and its alpha sits at index 1: {0.5,
        // 1} reads as 0.5, 0.5, 0.5 with alpha 1.
        case kCGColorSpaceModelMonochrome:
            store(red, c[0]);
            store(green, c[0]);
            store(blue, c[0]);
            store(alpha, c[1]);
            return true;
        case kCGColorSpaceModelRGB:
            store(red, c[0]);
            store(green, c[1]);
            store(blue, c[2]);
            store(alpha, c[3]);
            return true;
        default:
            return false;
        }
    }

    static bool getWhite(UIColor* self, SEL, CGFloat* white, CGFloat* alpha) {
        // Only the model counts, not the values: an RGB colour of {0.5, 0.5, 0.5} is refused
        // although it looks grey.
        if (modelOf(cg(self)) != kCGColorSpaceModelMonochrome) {
            return false;
        }
        const CGFloat* c = CGColorGetComponents(cg(self));
        store(white, c[0]);
        store(alpha, c[1]);
        return true;
    }

    static bool getHue(UIColor* self, SEL cmd, CGFloat* hue, CGFloat* saturation,
                       CGFloat* brightness, CGFloat* alpha) {
        // Reading into locals gives the conversion all three parts even when the caller wants just
        // the hue, and lets a pattern colour fail before an out-parameter is written.
        Rgb c{};
        CGFloat a = 0;
        if (!getRed(self, cmd, &c.red, &c.green, &c.blue, &a)) {
            return false;
        }
        const Hsb hsb = hsbFromRgb(c);
        store(hue, hsb.hue);
        store(saturation, hsb.saturation);
        store(brightness, hsb.brightness);
        store(alpha, a);
        return true;
    }

    // A new colour of the receiver's class, model and components but alpha.
    static Ref<UIColor> colorWithAlphaComponent(UIColor* self, SEL, CGFloat alpha) {
        ::CGColor* color = cg(self);
        // A colour that was never initialised has no components, so there would be no last one to
        // replace below.
        if (!color) {
            return nullptr;
        }
        std::array<CGFloat, ::CGColor::kMaxComponents> components{};
        const size_t count = CGColorGetNumberOfComponents(color);
        std::copy_n(CGColorGetComponents(color), count, components.begin());
        // Alpha is the last component in each held model: index 1 for grey, 3 for RGB and 0 for
        // patterns.
        components[count - 1] = alpha;
        // Allocating through isa_ keeps a subclass's class. The colour is then stored without
        // sending an initialiser, and the image goes along because the Core Graphics colour does
        // not carry it.
        Ref<UIColor> copy = allocFor(self->isa_);
        return adopt(copy, CGColorCreate(CGColorGetColorSpace(color), components.data()),
                     self->patternImage_);
    }

    // --- Comparison and description -----------------------------------------

    // Same model and equal components; pattern colours are equal when they
    // paint the same image.
    static bool isEqual(UIColor* self, SEL, objc_object* other) {
        UIColor* that = objc_cast<UIColor>(other);
        if (!that) {
            return false;
        }
        // Tested before the contents, so that an uninitialised colour still equals itself; the
        // last line would answer false for it.
        if (that == self) {
            return true;
        }
        // Patterns are compared apart because their image lives outside the Core Graphics colour.
        // Alpha counts too, so one image at alphas 1 and 0.5 makes two unequal colours.
        if (modelOf(cg(self)) == kCGColorSpaceModelPattern) {
            return modelOf(cg(that)) == kCGColorSpaceModelPattern &&
                   self->patternImage_ == that->patternImage_ &&
                   CGColorGetAlpha(cg(self)) == CGColorGetAlpha(cg(that));
        }
        return cg(self) && cg(that) && CGColorEqualToColor(cg(self), cg(that));
    }

    static unsigned long hash(UIColor* self, SEL) {
        // Equal patterns share their image, so hashing its address gives them equal hashes. Alpha
        // is left out: the same image at two alphas collides, which a hash may do.
        if (modelOf(cg(self)) == kCGColorSpaceModelPattern) {
            return std::hash<const void*>{}(self->patternImage_.get());
        }
        // Equality of these colours is decided by their Core Graphics colours, so the hash is
        // asked of the same object and has to agree with CGColorEqualToColor.
        return send<unsigned long>(self->cgColor_, NYX_SEL("hash"));
    }

    static Ref<NSString> description(UIColor* self, SEL) {
        std::string text = "<UIColor:";
        const CGFloat* c = CGColorGetComponents(cg(self));
        switch (modelOf(cg(self))) {
        case kCGColorSpaceModelMonochrome:
            text += " grey";
            break;
        case kCGColorSpaceModelRGB:
            text += " RGB";
            break;
        case kCGColorSpaceModelPattern: {
            // A pattern without an image prints as 0x0.
            const CGSize size = self->patternImage_ ? self->patternImage_->size() : CGSizeZero;
            char buffer[64];
            std::snprintf(buffer, sizeof buffer, " pattern %gx%g", size.width, size.height);
            text += buffer;
            // Returns here because the loop below would append the alpha, which a pattern's text
            // leaves out.
            return NSString::make(text + ">");
        }
        default:
            return NSString::make("<UIColor: uninitialised>");
        }
        for (size_t i = 0; i < CGColorGetNumberOfComponents(cg(self)); ++i) {
            appendNumber(text, c[i]);
        }
        return NSString::make(text + ">");
    }

    // --- Named colours -----------------------------------------------------

    struct Named {
        const char* selector;
        // Chooses the initialiser and with it the model, so a grey entry can be read by getWhite
        // and the others cannot.
        bool grey;
        Rgb rgb; // for grey, the white value is `red`
        CGFloat alpha;
    };

    static constexpr std::array kNamed{
        Named{"blackColor", true, {0.0, 0, 0}, 1.0},
        Named{"darkGrayColor", true, {1.0 / 3.0, 0, 0}, 1.0},
        Named{"grayColor", true, {0.5, 0, 0}, 1.0},
        Named{"lightGrayColor", true, {2.0 / 3.0, 0, 0}, 1.0},
        Named{"whiteColor", true, {1.0, 0, 0}, 1.0},
        Named{"clearColor", true, {0.0, 0, 0}, 0.0},
        Named{"redColor", false, {1.0, 0.0, 0.0}, 1.0},
        Named{"greenColor", false, {0.0, 1.0, 0.0}, 1.0},
        Named{"blueColor", false, {0.0, 0.0, 1.0}, 1.0},
        Named{"cyanColor", false, {0.0, 1.0, 1.0}, 1.0},
        Named{"yellowColor", false, {1.0, 1.0, 0.0}, 1.0},
        Named{"magentaColor", false, {1.0, 0.0, 1.0}, 1.0},
        Named{"orangeColor", false, {1.0, 0.5, 0.0}, 1.0},
        Named{"purpleColor", false, {0.5, 0.0, 0.5}, 1.0},
        Named{"brownColor", false, {0.6, 0.4, 0.2}, 1.0},
    };

    // Made once, on first use of any of them, and shared for the life of
    // the process.
    static const std::array<Ref<UIColor>, kNamed.size()>& namedColors() {
        // The language runs a local static's initialiser once even when several threads arrive
        // together, so callers see only the finished array.
        static const auto colors = [] {
            std::array<Ref<UIColor>, kNamed.size()> made;
            for (size_t i = 0; i < kNamed.size(); ++i) {
                const Named& n = kNamed[i];
                Ref<UIColor> c = UIColor::alloc();
                made[i] = n.grey ? c->initWithWhite(n.rgb.red, n.alpha)
                                 : c->initWithRed(n.rgb.red, n.rgb.green, n.rgb.blue, n.alpha);
            }
            return made;
        }();
        return colors;
    }

    // One implementation per colour, so that each stays correct whatever
    // selector it is later called under (a swapped implementation receives
    // the other selector).
    template <size_t I>
    static Ref<UIColor> namedColor(objc_object*, SEL) {
        return namedColors()[I];
    }

    // Each row needs its own instance of namedColor, whose index must be a compile-time constant,
    // so a plain loop cannot do this. The comma fold makes one classMethod call per row, in table
    // order.
    template <size_t... I>
    static void addNamed(ClassBuilder<UIColor>& builder, std::index_sequence<I...>) {
        (builder.classMethod(kNamed[I].selector, &namedColor<I>), ...);
    }
};

// Each string must match the selector the header sends, and the function beside it must take its
// arguments in the order of the selector's parts.
Class UIColor::class_() {
    static const Class cls = [] {
        using I = UIColorImp;
        ClassBuilder<UIColor> builder("UIColor", NSObject::class_());
        builder.classMethod("colorWithRed:green:blue:alpha:", &I::colorWithRed)
            .classMethod("colorWithWhite:alpha:", &I::colorWithWhite)
            .classMethod("colorWithHue:saturation:brightness:alpha:", &I::colorWithHue)
            .classMethod("colorWithPatternImage:", &I::colorWithPatternImage)
            .classMethod("colorWithCGColor:", &I::colorWithCGColor)
            .method("initWithRed:green:blue:alpha:", &I::initWithRed)
            .method("initWithWhite:alpha:", &I::initWithWhite)
            .method("initWithHue:saturation:brightness:alpha:", &I::initWithHue)
            .method("initWithPatternImage:", &I::initWithPatternImage)
            .method("initWithCGColor:", &I::initWithCGColor)
            .method("CGColor", &I::CGColor)
            .method("getRed:green:blue:alpha:", &I::getRed)
            .method("getWhite:alpha:", &I::getWhite)
            .method("getHue:saturation:brightness:alpha:", &I::getHue)
            .method("colorWithAlphaComponent:", &I::colorWithAlphaComponent)
            .method("isEqual:", &I::isEqual)
            .method("hash", &I::hash)
            .method("description", &I::description);
        // The table's methods and the drawing methods join the same builder, so both calls have to
        // come before build().
        I::addNamed(builder, std::make_index_sequence<I::kNamed.size()>{});
        addUIColorDrawingMethods(builder);
        return builder.build();
    }();
    return cls;
}
