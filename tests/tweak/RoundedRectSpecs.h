// What the rounded-rectangle rows' programs share: the colours their cases
// give, an FBRoundedRectImageSpec made through Messenger's nine-argument initialiser,
// and what a case expects a colour to become.
#pragma once

#include "AddOnStarted.h"
#include "host/messenger/framework/RoundedRectClasses.h"
#include "tweakutils/UIColor+Larkspan.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

enum class Colour {
    Nil,
    Black,
    Clear,
    HalfBlack,
    White,
    Red,
    Background,       // a new colour with the identity of bgColor
    DarkGrey,         // Messenger's #333333
    IncomingGrey,     // Messenger's incoming #F0F0F0
    NearIncomingGrey, // #F0F0F1
};

// Greys are made as white values: the colour constructor the add-on
// replaces would turn #333333 into another colour before the row saw it.
inline Ref<UIColor> make(Colour c) {
    auto rgb = [](int r, int g, int b, double a = 1.0) {
        return UIColor::colorWithRed(r / 255.0, g / 255.0, b / 255.0, a);
    };
    switch (c) {
    case Colour::Nil:
        return nullptr;
    case Colour::Black:
        return rgb(0, 0, 0);
    case Colour::Clear:
        return UIColor::clearColor();
    case Colour::HalfBlack:
        return rgb(0, 0, 0, 0.5);
    case Colour::White:
        return UIColor::colorWithWhite(1, 1);
    case Colour::Red:
        return rgb(255, 0, 0);
    case Colour::Background: {
        CGFloat r = 0, g = 0, b = 0, a = 0;
        palette("bgColor")->getRed(&r, &g, &b, &a);
        return UIColor::colorWithRed(r, g, b, 0.5);
    }
    case Colour::DarkGrey:
        return UIColor::colorWithWhite(0x33 / 255.0, 1);
    case Colour::IncomingGrey:
        return UIColor::colorWithWhite(0xF0 / 255.0, 1);
    case Colour::NearIncomingGrey:
        return rgb(0xF0, 0xF0, 0xF1);
    }
    return nullptr;
}

struct SpecArguments {
    std::array<CGFloat, 4> radii{18, 18, 4, 18};
    UIColor* inner = nullptr;
    UIColor* outer = nullptr;
    UIColor* stroke = nullptr;
    CGFloat strokeWidth = 0;
    UIEdgeInsets inset{};
};

// An FBRoundedRectImageSpec as Messenger makes one: +alloc, then the initialiser.
inline Ref<NSObject> makeSpec(const SpecArguments& a) {
    Class cls = objc_getClass("FBRoundedRectImageSpec");
    EXPECT_NE(cls, nullptr);
    Ref<NSObject> spec = send<Ref<NSObject>>(cls, NYX_SEL("alloc"));
    return send<Ref<NSObject>>(spec.get(), sel_registerName(messenger::kFBRoundedRectInitializer),
                               a.radii[0], a.radii[1], a.radii[2], a.radii[3], a.inner, a.outer,
                               a.stroke, a.strokeWidth, a.inset);
}

// The identity text of the colour the FBRoundedRectImageSpec holds, "nil" for none.
inline std::string colourOf(NSObject* spec, const char* getter) {
    return hex(send<Ref<UIColor>>(spec, sel_registerName(getter)).get());
}

inline std::array<CGFloat, 4> radiiOf(NSObject* spec) {
    auto* s = static_cast<messenger::FBRoundedRectImageSpec*>(spec);
    return {s->topLeftRadius_, s->topRightRadius_, s->bottomLeftRadius_, s->bottomRightRadius_};
}

// What a case's colour becomes: "given" the colour itself, "nil", a palette
// member by name, or the lighter incoming bubble colour.
inline std::string expected(const std::string& becomes, UIColor* given) {
    if (becomes == "given") {
        return hex(given);
    }
    if (becomes == "nil") {
        return "nil";
    }
    if (becomes == "lighterIncoming") {
        return hex(lighterColor(palette("incomingBubbleColor")).get());
    }
    return hex(palette(becomes.c_str()));
}

// An opaque colour as the RGBA bytes a bitmap holds for it.
inline std::vector<uint8_t> bytesOf(UIColor* color) {
    CGFloat r = 0, g = 0, b = 0, a = 0;
    EXPECT_TRUE(color->getRed(&r, &g, &b, &a));
    auto byte = [](CGFloat v) { return static_cast<uint8_t>(std::lround(v * 255)); };
    return {byte(r), byte(g), byte(b), byte(a)};
}
