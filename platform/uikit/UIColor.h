// UIColor: an immutable colour in one of three models, each backed by the
// Core Graphics colour it answers to -CGColor: grey (white and alpha, 2
// components), RGB (red, green, blue and alpha, 4) and pattern (an image,
// 1 component: alpha). Components are kept as given, not clamped.
//
//   Ref<UIColor> c = UIColor::colorWithRed(1.0, 0.5, 0.0, 1.0);
//   CGFloat r = 0, a = 0;
//   c->getRed(&r, nullptr, nullptr, &a);   // out-parameters may be null
//
// Every facade method sends its selector, so a replacement installed on the
// class (or, for class methods, on its metaclass) is reached from C++ too.
// The class methods make their colour with +alloc and the matching -init...;
// the initialisers never go through a class method, so replacing
// +colorWithRed:green:blue:alpha: leaves alloc + initWithRed:... untouched.
// The named colours (+whiteColor, +redColor, ...) are shared instances made
// through +alloc and -init..., never through a replaceable class method.
#pragma once

#include "UIImage.h"
#include "coregraphics/CGColor.h"
#include "foundation/NSString.h"

class NYX_EXPORT UIColor : public NSObject {
public:
    static Class class_();

    static Ref<UIColor> alloc() { return make(send<Ref<NSObject>>(class_(), NYX_SEL("alloc"))); }

    static Ref<UIColor> colorWithRed(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha) {
        return send<Ref<UIColor>>(class_(), NYX_SEL("colorWithRed:green:blue:alpha:"), red, green,
                                  blue, alpha);
    }
    static Ref<UIColor> colorWithWhite(CGFloat white, CGFloat alpha) {
        return send<Ref<UIColor>>(class_(), NYX_SEL("colorWithWhite:alpha:"), white, alpha);
    }
    // Hue wraps around (1.25 is 0.25); the colour is kept as RGB.
    static Ref<UIColor> colorWithHue(CGFloat hue, CGFloat saturation, CGFloat brightness,
                                     CGFloat alpha) {
        return send<Ref<UIColor>>(class_(), NYX_SEL("colorWithHue:saturation:brightness:alpha:"),
                                  hue, saturation, brightness, alpha);
    }
    static Ref<UIColor> colorWithPatternImage(UIImage* image) {
        return send<Ref<UIColor>>(class_(), NYX_SEL("colorWithPatternImage:"), image);
    }
    // Nil for a nil colour or one of a model UIColor does not hold.
    static Ref<UIColor> colorWithCGColor(::CGColor* color) {
        return send<Ref<UIColor>>(class_(), NYX_SEL("colorWithCGColor:"), color);
    }

    // Grey: black 0, darkGray 1/3, gray 0.5, lightGray 2/3, white 1, clear 0
    // at alpha 0. The others are RGB.
    static Ref<UIColor> blackColor() { return named(NYX_SEL("blackColor")); }
    static Ref<UIColor> darkGrayColor() { return named(NYX_SEL("darkGrayColor")); }
    static Ref<UIColor> grayColor() { return named(NYX_SEL("grayColor")); }
    static Ref<UIColor> lightGrayColor() { return named(NYX_SEL("lightGrayColor")); }
    static Ref<UIColor> whiteColor() { return named(NYX_SEL("whiteColor")); }
    static Ref<UIColor> clearColor() { return named(NYX_SEL("clearColor")); }
    static Ref<UIColor> redColor() { return named(NYX_SEL("redColor")); }
    static Ref<UIColor> greenColor() { return named(NYX_SEL("greenColor")); }
    static Ref<UIColor> blueColor() { return named(NYX_SEL("blueColor")); }
    static Ref<UIColor> cyanColor() { return named(NYX_SEL("cyanColor")); }
    static Ref<UIColor> yellowColor() { return named(NYX_SEL("yellowColor")); }
    static Ref<UIColor> magentaColor() { return named(NYX_SEL("magentaColor")); }
    static Ref<UIColor> orangeColor() { return named(NYX_SEL("orangeColor")); }
    static Ref<UIColor> purpleColor() { return named(NYX_SEL("purpleColor")); }
    static Ref<UIColor> brownColor() { return named(NYX_SEL("brownColor")); }

    Ref<UIColor> initWithRed(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha) {
        return send<Ref<UIColor>>(this, NYX_SEL("initWithRed:green:blue:alpha:"), red, green, blue,
                                  alpha);
    }
    Ref<UIColor> initWithWhite(CGFloat white, CGFloat alpha) {
        return send<Ref<UIColor>>(this, NYX_SEL("initWithWhite:alpha:"), white, alpha);
    }
    Ref<UIColor> initWithHue(CGFloat hue, CGFloat saturation, CGFloat brightness, CGFloat alpha) {
        return send<Ref<UIColor>>(this, NYX_SEL("initWithHue:saturation:brightness:alpha:"), hue,
                                  saturation, brightness, alpha);
    }
    Ref<UIColor> initWithPatternImage(UIImage* image) {
        return send<Ref<UIColor>>(this, NYX_SEL("initWithPatternImage:"), image);
    }
    Ref<UIColor> initWithCGColor(::CGColor* color) {
        return send<Ref<UIColor>>(this, NYX_SEL("initWithCGColor:"), color);
    }

    // The Core Graphics colour behind this one, owned by the UIColor and the
    // same object on every call. The method is named as the platform's
    // property; inside this class and its subclasses the type is spelled
    // ::CGColor, because the method's name hides it there.
    Ref<::CGColor> CGColor() { return send<Ref<::CGColor>>(this, NYX_SEL("CGColor")); }

    // Conversions. Each answers whether the colour could be read in that form
    // and writes only the non-null out-parameters, and only on success.
    // RGB: RGB and grey colours. White: grey colours only. HSB: RGB and grey
    // (grey has hue and saturation 0).
    bool getRed(CGFloat* red, CGFloat* green, CGFloat* blue, CGFloat* alpha) {
        return send<bool>(this, NYX_SEL("getRed:green:blue:alpha:"), red, green, blue, alpha);
    }
    bool getWhite(CGFloat* white, CGFloat* alpha) {
        return send<bool>(this, NYX_SEL("getWhite:alpha:"), white, alpha);
    }
    bool getHue(CGFloat* hue, CGFloat* saturation, CGFloat* brightness, CGFloat* alpha) {
        return send<bool>(this, NYX_SEL("getHue:saturation:brightness:alpha:"), hue, saturation,
                          brightness, alpha);
    }

    // The same colour with another alpha, in the same model.
    Ref<UIColor> colorWithAlphaComponent(CGFloat alpha) {
        return send<Ref<UIColor>>(this, NYX_SEL("colorWithAlphaComponent:"), alpha);
    }

    // Make this the fill colour, the stroke colour or both of UIKit's
    // current context (UIGraphics.h); nothing without one.
    void setFill() { send<void>(this, NYX_SEL("setFill")); }
    void setStroke() { send<void>(this, NYX_SEL("setStroke")); }
    void set() { send<void>(this, NYX_SEL("set")); }

    // "<UIColor: RGB 1 0.5 0 1>", "<UIColor: grey 1 1>" or
    // "<UIColor: pattern 16x16>" (the image's size).
    Ref<NSString> description() { return send<Ref<NSString>>(this, NYX_SEL("description")); }

private:
    UIColor() = default;
    friend class ClassBuilder<UIColor>;
    friend struct UIColorImp;

    static Ref<UIColor> make(Ref<NSObject> allocated) {
        return staticRefCast<UIColor>(std::move(allocated));
    }
    static Ref<UIColor> named(SEL sel) { return send<Ref<UIColor>>(class_(), sel); }

    // Set once by an initialiser; a colour that was allocated but never
    // initialised has none and reads as no model at all.
    Ref<::CGColor> cgColor_;
    Ref<UIImage> patternImage_;
};
