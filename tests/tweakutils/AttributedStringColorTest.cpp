// NSAttributedString(color): when the receiver itself comes back, that every
// character is recoloured otherwise with everything else kept, that the
// receiver never changes, and the one log line of every failure.
#include "../support/AttributedText.h"
#include "../support/CaseNames.h"
#include "../support/NSLogCapture.h"
#include "foundation/NSDate.h"
#include "foundation/NSNumber.h"
#include "tweakutils/NSAttributedString+color.h"
#include "uikit/UIFont.h"

#include <gtest/gtest.h>

namespace {

using testsupport::NSLogCapture;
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

// "ab" whose text colour at index 0 is `value`, whatever it is.
Ref<NSAttributedString> underTheTextColourKey(Ref<objc_object> value) {
    return NSAttributedString::make(
        "ab"_ns, NSDictionary::make({{NSForegroundColorAttributeName(), std::move(value)}}));
}

// The colour's identity conversion reads what it is given by message, so a
// value that is not a colour raises there like any object sent a colour's
// message; the guard logs the exception and the receiver comes back, neither
// recoloured nor changed.
struct NonColourCase {
    const char* name;
    Ref<objc_object> (*value)();
};

class NonColourValue : public testing::TestWithParam<NonColourCase> {};

TEST_P(NonColourValue, RaisesInTheConversionAndAnswersTheReceiver) {
    Ref<NSAttributedString> receiver = underTheTextColourKey(GetParam().value());
    Ref<NSAttributedString> before = receiver->copy();
    NSLogCapture log;
    EXPECT_EQ(replaceColorsWith(receiver.get(), rgb(1, 1, 1).get()).get(), receiver.get());
    const std::vector<std::string> lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind(kPrefix, 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("getRed:green:blue:alpha:"), std::string::npos) << lines[0];
    EXPECT_TRUE(receiver->isEqualToAttributedString(before.get()));
}

INSTANTIATE_TEST_SUITE_P(
    ReplaceColorsWith, NonColourValue,
    testing::Values(
        NonColourCase{"String", [] { return Ref<objc_object>("red"_ns); }},
        NonColourCase{"ColourIdentityString", [] { return Ref<objc_object>("#FFFFFF"_ns); }},
        NonColourCase{"Number", [] { return Ref<objc_object>(NSNumber::numberWithInt(1)); }},
        NonColourCase{"Array", [] { return Ref<objc_object>(NSArray::make({rgb(1, 1, 1)})); }},
        NonColourCase{"Dictionary", [] { return Ref<objc_object>(NSDictionary::make({})); }},
        NonColourCase{"CoreGraphicsColour",
                      [] { return Ref<objc_object>(rgb(1, 1, 1)->CGColor()); }},
        NonColourCase{"Date", [] { return Ref<objc_object>(NSDate::date()); }}),
    caseName<NonColourCase>);

// An object of no colour class that answers a colour's reads: the conversion
// takes what it answers, as it would from a colour.
bool answerOrange(objc_object*, SEL, CGFloat* red, CGFloat* green, CGFloat* blue, CGFloat* alpha) {
    for (auto [out, value] : {std::pair{red, 1.0}, {green, 0.5}, {blue, 0.0}, {alpha, 1.0}}) {
        if (out) {
            *out = value;
        }
    }
    return true;
}

TEST(ReplaceColorsWith, AnObjectAnsweringAColoursReadsIsComparedByItsAnswer) {
    static const Class orangeish = [] {
        Class cls = objc_allocateClassPair(NSObject::class_(), "TestOrangeAnswerer");
        class_addMethod(cls, NYX_SEL("getRed:green:blue:alpha:"), &answerOrange);
        objc_registerClassPair(cls);
        return cls;
    }();
    Ref<NSAttributedString> s = underTheTextColourKey(class_createInstance(orangeish));
    NSLogCapture log;
    EXPECT_EQ(replaceColorsWith(s.get(), rgb(1, 0.5, 0).get()).get(), s.get());
    Ref<NSAttributedString> white = replaceColorsWith(s.get(), rgb(1, 1, 1).get());
    EXPECT_NE(white.get(), s.get());
    EXPECT_EQ(coloursOf(white.get(), NSForegroundColorAttributeName()), sameColour(2, "#FFFFFF"));
    EXPECT_TRUE(log.lines().empty());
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
