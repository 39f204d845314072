// NSAttributedString(color): when the receiver itself comes back, that every
// character is recoloured otherwise with everything else kept, that the
// receiver never changes, and the one log line of every failure.
#include "../support/AttributedText.h"
#include "../support/CaseNames.h"
#include "foundation/NSLog.h"
#include "tweakutils/NSAttributedString+color.h"
#include "uikit/UIFont.h"

#include <gtest/gtest.h>

namespace {

using testsupport::caseName;
using testsupport::coloursOf;
using testsupport::PrintTo;
using testsupport::sameColour;
using testsupport::withoutColours;

Ref<UIColor> rgb(CGFloat r, CGFloat g, CGFloat b, CGFloat a = 1) {
    return UIColor::colorWithRed(r, g, b, a);
}

// "Hi " in `first` (nil: no colour) at 15 points, "link" in blue with a link,
// " bye" with a font only.
Ref<NSMutableAttributedString> message(UIColor* first) {
    Ref<NSMutableAttributedString> s = NSMutableAttributedString::make("Hi link bye"_ns);
    s->addAttribute(NSFontAttributeName(), UIFont::systemFontOfSize(15).get(), NSMakeRange(0, 3));
    if (first) {
        s->addAttribute(NSForegroundColorAttributeName(), first, NSMakeRange(0, 3));
    }
    s->addAttribute(NSForegroundColorAttributeName(), rgb(0, 0, 1).get(), NSMakeRange(3, 4));
    s->addAttribute(NSLinkAttributeName(), "https://example.invalid/x"_ns.get(), NSMakeRange(3, 4));
    s->addAttribute(NSFontAttributeName(), UIFont::systemFontOfSize(12).get(), NSMakeRange(7, 4));
    return s;
}

constexpr const char* kPrefix = "-----------------Exception:";

TEST(ReplaceColorsWith, FirstCharacterInTheColourGivesTheVerySameObject) {
    // Red at index 0 but at half alpha against an opaque red, with a blue
    // run later: identity texts leave alpha out and only index 0 counts.
    Ref<NSAttributedString> s = message(rgb(1, 0, 0, 0.5).get())->copy();
    NSLogCapture log;
    EXPECT_EQ(replaceColorsWith(s.get(), rgb(1, 0, 0).get()).get(), s.get());
    // 254.99 truncates to FE, not FF: a different colour.
    EXPECT_NE(replaceColorsWith(s.get(), rgb(254.99 / 255, 0, 0).get()).get(), s.get());
    EXPECT_TRUE(log.lines().empty());
}

struct RecolourCase {
    const char* name;
    Ref<UIColor> (*first)();
};

class Recolours : public testing::TestWithParam<RecolourCase> {};

TEST_P(Recolours, EveryCharacterWithEverythingElseKept) {
    Ref<UIColor> first = GetParam().first();
    Ref<NSMutableAttributedString> receiver = message(first.get());
    Ref<NSAttributedString> before = receiver->copy();
    NSLogCapture log;

    Ref<NSAttributedString> result = replaceColorsWith(receiver.get(), rgb(0.8, 0.8, 0.8).get());

    ASSERT_TRUE(result);
    EXPECT_NE(result.get(), receiver.get());
    EXPECT_FALSE(result->isKindOfClass(NSMutableAttributedString::class_()));
    EXPECT_EQ(result->string()->text(), "Hi link bye");
    EXPECT_EQ(coloursOf(result.get(), NSForegroundColorAttributeName()), sameColour(11, "#CCCCCC"));
    EXPECT_TRUE(withoutColours(result.get())
                    ->isEqualToAttributedString(withoutColours(receiver.get()).get()));
    // The mutable receiver itself is untouched.
    EXPECT_TRUE(receiver->isEqualToAttributedString(before.get()));
    EXPECT_TRUE(log.lines().empty());
}

INSTANTIATE_TEST_SUITE_P(
    ReplaceColorsWith, Recolours,
    testing::Values(RecolourCase{"NoColourAtIndexZero", [] { return Ref<UIColor>(); }},
                    RecolourCase{"AnotherColourAtIndexZero", [] { return rgb(1, 0, 0); }},
                    // The colour asked for, but only from index 3 on.
                    RecolourCase{"TheColourOnlyLater", [] { return rgb(0, 0, 1); }}),
    caseName<RecolourCase>);

TEST(ReplaceColorsWith, AValueThatIsNoColourCountsAsNone) {
    Ref<NSAttributedString> s = NSAttributedString::make(
        "ab"_ns, NSDictionary::make({{NSForegroundColorAttributeName(), "red"_ns}}));
    Ref<NSAttributedString> result = replaceColorsWith(s.get(), rgb(1, 1, 1).get());
    EXPECT_EQ(coloursOf(result.get(), NSForegroundColorAttributeName()), sameColour(2, "#FFFFFF"));
}

struct FailureCase {
    const char* name;
    Ref<NSAttributedString> (*receiver)();
    Ref<UIColor> (*color)();
};

class Failures : public testing::TestWithParam<FailureCase> {};

TEST_P(Failures, AnswerTheReceiverWithOneLogLine) {
    Ref<NSAttributedString> receiver = GetParam().receiver();
    Ref<NSAttributedString> before = receiver->copy();
    NSLogCapture log;
    EXPECT_EQ(replaceColorsWith(receiver.get(), GetParam().color().get()).get(), receiver.get());
    const std::vector<std::string> lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind(kPrefix, 0), 0u) << lines[0];
    EXPECT_GT(lines[0].size(), std::string(kPrefix).size()) << "the exception is in the line";
    EXPECT_TRUE(receiver->isEqualToAttributedString(before.get()));
}

INSTANTIATE_TEST_SUITE_P(
    ReplaceColorsWith, Failures,
    testing::Values(
        FailureCase{"Empty", [] { return NSAttributedString::make(""_ns); },
                    [] { return rgb(1, 1, 1); }},
        FailureCase{"EmptyMutable",
                    [] { return Ref<NSAttributedString>(NSMutableAttributedString::make(""_ns)); },
                    [] { return rgb(1, 1, 1); }},
        FailureCase{"NilColourOverOtherColours", [] { return message(rgb(1, 0, 0).get())->copy(); },
                    [] { return Ref<UIColor>(); }},
        FailureCase{"NilColourOverNone", [] { return NSAttributedString::make("plain"_ns); },
                    [] { return Ref<UIColor>(); }}),
    caseName<FailureCase>);

TEST(ReplaceColorsWith, NilReceiverGivesNil) {
    NSLogCapture log;
    EXPECT_FALSE(replaceColorsWith(nullptr, rgb(1, 1, 1).get()));
    EXPECT_TRUE(log.lines().empty());
}

} // namespace
