// The rounded-rectangle row with custom colours whose background is
// Messenger's own dark grey "#333333": an inside of that grey is compared
// with the background first, so it gets the lighter incoming colour rather
// than the incoming colour itself.
#include "RoundedRectSpecs.h"

#include <gtest/gtest.h>

namespace {

[[maybe_unused]] testing::Environment* const kEnvironment = testing::AddGlobalTestEnvironment(
    new AddOnStarted({.theme = "",
                      .entries = "<key>useCustomColors</key><true/>"
                                 "<key>backgroundColor</key><string>#333333</string>"}));

TEST(RoundedRectOnDarkGrey, AnInsideOfTheBackgroundsGreyGetsTheLighterIncomingColour) {
    ASSERT_EQ(hex(palette("bgColor")), "#333333");
    Ref<UIColor> grey = make(Colour::DarkGrey), black = make(Colour::Black);
    SpecArguments args;
    args.inner = grey.get();
    args.outer = black.get();
    Ref<NSObject> spec = makeSpec(args);
    ASSERT_TRUE(spec);
    const std::string lighter = hex(lighterColor(palette("incomingBubbleColor")).get());
    ASSERT_NE(lighter, hex(palette("incomingBubbleColor")));
    EXPECT_EQ(colourOf(spec.get(), "innerColor"), lighter);
    EXPECT_EQ(colourOf(spec.get(), "outerColor"), "#333333");
}

} // namespace
