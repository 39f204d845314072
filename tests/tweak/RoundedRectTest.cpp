// FBRoundedRectImageSpec's initialiser as the add-on replaces it, with the
// built-in palette (the environment of the program, KeyboardTest.cpp): which outer and inner
// colours are replaced and by what, that the other seven arguments arrive as given, and the image
// Messenger makes of the result.
#include "../support/CaseNames.h"
#include "../uikit/ImageFixtures.h"
#include "RoundedRectSpecs.h"

#include <gtest/gtest.h>

namespace {

using testsupport::caseName;

struct ColourCase {
    const char* name;
    Colour outer;
    Colour inner;
    const char* outerBecomes; // a palette name, "given" or "nil"
    const char* innerBecomes; // also "lighterIncoming"
};

const ColourCase kColours[] = {
    {"BlackOuter", Colour::Black, Colour::Red, "bgColor", "given"},
    {"ClearOuter", Colour::Clear, Colour::Red, "bgColor", "given"},
    {"HalfBlackOuter", Colour::HalfBlack, Colour::Red, "bgColor", "given"},
    {"WhiteOuter", Colour::White, Colour::Red, "given", "given"},
    {"NilOuter", Colour::Nil, Colour::Red, "nil", "given"},
    {"NilInner", Colour::Black, Colour::Nil, "bgColor", "nil"},
    {"InnerOfTheBackground", Colour::Red, Colour::Background, "given", "lighterIncoming"},
    {"InnerDarkGrey", Colour::Red, Colour::DarkGrey, "given", "incomingBubbleColor"},
    {"InnerIncomingGrey", Colour::Red, Colour::IncomingGrey, "given", "incomingBubbleColor"},
    {"InnerNearIncomingGrey", Colour::Red, Colour::NearIncomingGrey, "given", "given"},
    {"InnerBlack", Colour::Red, Colour::Black, "given", "given"},
    {"InnerWhite", Colour::Red, Colour::White, "given", "given"},
};

class RoundedRectColours : public testing::TestWithParam<ColourCase> {};

TEST_P(RoundedRectColours, AreReplacedByTheirIdentity) {
    const ColourCase& c = GetParam();
    Ref<UIColor> outer = make(c.outer), inner = make(c.inner);
    SpecArguments args;
    args.outer = outer.get();
    args.inner = inner.get();
    Ref<NSObject> spec = makeSpec(args);
    ASSERT_TRUE(spec);
    EXPECT_EQ(colourOf(spec.get(), "outerColor"), expected(c.outerBecomes, outer.get()));
    EXPECT_EQ(colourOf(spec.get(), "innerColor"), expected(c.innerBecomes, inner.get()));
}

INSTANTIATE_TEST_SUITE_P(Table, RoundedRectColours, testing::ValuesIn(kColours),
                         caseName<ColourCase>);

// A black stroke is not an outer colour: it and everything else arrive as given.
TEST(RoundedRectArguments, TheOtherSevenArriveAsGiven) {
    Ref<UIColor> stroke = make(Colour::Black);
    SpecArguments args;
    args.radii = {1.5, 2.25, 0.0, 17.0};
    args.stroke = stroke.get();
    args.strokeWidth = 0.75;
    args.inset = UIEdgeInsetsMake(1, 2, 3, 4.5);
    Ref<NSObject> spec = makeSpec(args);
    ASSERT_TRUE(spec);
    EXPECT_EQ(send<Ref<UIColor>>(spec.get(), NYX_SEL("innerStrokeColor")).get(), stroke.get());
    EXPECT_EQ(send<CGFloat>(spec.get(), NYX_SEL("innerStrokeWidth")), 0.75);
    EXPECT_EQ(send<UIEdgeInsets>(spec.get(), NYX_SEL("contentInset")), args.inset);
    EXPECT_EQ(radiiOf(spec.get()), args.radii);
}

// A bubble's image: the corner outside the shape in the background, the
// middle in the incoming bubble colour.
TEST(RoundedRectImage, KeepsTheBubblesShapeInTheDarkColours) {
    Ref<UIColor> clear = make(Colour::Clear), grey = make(Colour::IncomingGrey);
    SpecArguments args;
    args.outer = clear.get();
    args.inner = grey.get();
    Ref<NSObject> spec = makeSpec(args);
    Ref<UIImage> image = send<Ref<UIImage>>(spec.get(), NYX_SEL("image"));
    ASSERT_TRUE(image);
    const uitest::Grid pixels = uitest::pixelsOf(image.get());
    EXPECT_EQ(pixels.front().front(), bytesOf(palette("bgColor")));
    EXPECT_EQ(pixels[pixels.size() / 2][pixels.front().size() / 2],
              bytesOf(palette("incomingBubbleColor")));
}

} // namespace
