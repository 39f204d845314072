// attributedText of labels, text fields and text views: the text follows
// it, the holder takes the style of its first character, the holder's font
// and text colour fill the runs that have none, nil clears, and what is held
// is a copy. The same table runs over the three
// classes, which each register the methods themselves.
#include "foundation/NSMutableAttributedString.h"
#include "uikit/NSAttributedStringKeys.h"
#include "uikit/UILabel.h"
#include "uikit/UITextField.h"
#include "uikit/UITextView.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// One holder, reached through the selectors alone so the same test serves
// the three classes.
struct Holder {
    Ref<UIView> view;

    Ref<NSAttributedString> attributedText() {
        return send<Ref<NSAttributedString>>(view, NYX_SEL("attributedText"));
    }
    void setAttributedText(NSAttributedString* text) {
        send<void>(view, NYX_SEL("setAttributedText:"), text);
    }
    Ref<NSString> text() { return send<Ref<NSString>>(view, NYX_SEL("text")); }
    void setText(const char* text) {
        send<void>(view, NYX_SEL("setText:"), text ? NSString::make(text).get() : nullptr);
    }
    void setTextColor(UIColor* color) { send<void>(view, NYX_SEL("setTextColor:"), color); }
    void setFont(UIFont* font) { send<void>(view, NYX_SEL("setFont:"), font); }
    Ref<UIColor> textColor() { return send<Ref<UIColor>>(view, NYX_SEL("textColor")); }
    Ref<UIFont> font() { return send<Ref<UIFont>>(view, NYX_SEL("font")); }
};

class AttributedText : public testing::TestWithParam<Class> {
protected:
    Holder holder{makeView<UIView>(GetParam())};
};

std::string holderName(const testing::TestParamInfo<Class>& info) {
    return class_getName(info.param);
}

Ref<UIColor> red() {
    return UIColor::colorWithRed(1, 0, 0, 1);
}
Ref<UIFont> serif() {
    return UIFont::fontWithName("Times"_ns, 20);
}

// "Hello world": "Hello" red in Times 20 with a link, " world" with no
// colour or font.
Ref<NSMutableAttributedString> message() {
    Ref<NSMutableAttributedString> s = NSMutableAttributedString::make("Hello world"_ns);
    s->addAttribute(NSForegroundColorAttributeName(), red().get(), NSMakeRange(0, 5));
    s->addAttribute(NSFontAttributeName(), serif().get(), NSMakeRange(0, 5));
    s->addAttribute(NSLinkAttributeName(), "https://example.org"_ns.get(), NSMakeRange(0, 5));
    return s;
}

Ref<objc_object> at(NSAttributedString* s, NSString* key, unsigned long index,
                    NSRange* range = nullptr) {
    return s->attribute(key, index, range);
}

bool same(objc_object* a, objc_object* b) {
    return a == b || (a && b && send<bool>(a, NYX_SEL("isEqual:"), b));
}

TEST_P(AttributedText, IsRegisteredOnTheClassItself) {
    for (const char* selector : {"attributedText", "setAttributedText:"}) {
        SEL sel = sel_registerName(selector);
        EXPECT_NE(class_getMethodImplementation(GetParam(), sel), nullptr) << selector;
        EXPECT_EQ(class_getMethodImplementation(class_getSuperclass(GetParam()), sel), nullptr)
            << selector << " is inherited";
    }
}

TEST_P(AttributedText, SetsTheTextToItsString) {
    holder.setText("before");
    holder.setAttributedText(message().get());
    ASSERT_TRUE(holder.text());
    EXPECT_EQ(holder.text()->text(), "Hello world");
}

// The first character's colour and font become the holder's, and so fill
// the runs that have none: " world" reads red in Times like "Hello".
TEST_P(AttributedText, TakesTheStyleOfTheFirstCharacter) {
    holder.setTextColor(UIColor::colorWithRed(0, 0, 1, 1).get());
    holder.setFont(UIFont::fontWithName("Menlo"_ns, 11).get());
    holder.setAttributedText(message().get());
    EXPECT_TRUE(same(holder.textColor().get(), red().get()));
    EXPECT_TRUE(same(holder.font().get(), serif().get()));
    Ref<NSAttributedString> got = holder.attributedText();
    ASSERT_TRUE(got);
    EXPECT_EQ(got->string()->text(), "Hello world");
    NSRange range{};
    EXPECT_TRUE(
        same(at(got.get(), NSForegroundColorAttributeName(), 0, &range).get(), red().get()));
    EXPECT_EQ(range, NSMakeRange(0, 11)) << "the filled run joins the first";
    EXPECT_TRUE(same(at(got.get(), NSFontAttributeName(), 10).get(), serif().get()));
    EXPECT_TRUE(at(got.get(), NSLinkAttributeName(), 4));
    EXPECT_FALSE(at(got.get(), NSLinkAttributeName(), 5));

    // The style stays the holder's once the text is plain again.
    holder.setText("Bye");
    EXPECT_TRUE(same(holder.textColor().get(), red().get()));
    EXPECT_TRUE(same(holder.font().get(), serif().get()));
}

// A first character without a colour or font has the defaults as its
// style, whatever the holder had and whatever later runs carry.
TEST_P(AttributedText, AFirstCharacterWithoutStyleGivesTheDefaults) {
    holder.setTextColor(UIColor::colorWithRed(0, 0, 1, 1).get());
    holder.setFont(serif().get());
    Ref<NSMutableAttributedString> s = NSMutableAttributedString::make("Hi there"_ns);
    s->addAttribute(NSForegroundColorAttributeName(), red().get(), NSMakeRange(1, 7));
    s->addAttribute(NSFontAttributeName(), serif().get(), NSMakeRange(1, 7));
    holder.setAttributedText(s.get());
    EXPECT_TRUE(same(holder.textColor().get(), UIColor::blackColor().get()));
    EXPECT_TRUE(same(holder.font().get(), UIFont::systemFontOfSize(17).get()));
}

// A value under the colour or font key that is no colour or font is no
// style: the defaults, never the object taken for one.
TEST_P(AttributedText, AValueOfTheWrongKindIsNoStyle) {
    holder.setTextColor(red().get());
    Ref<NSMutableAttributedString> s = NSMutableAttributedString::make("odd"_ns);
    s->addAttribute(NSForegroundColorAttributeName(), "red"_ns.get(), NSMakeRange(0, 3));
    s->addAttribute(NSFontAttributeName(), red().get(), NSMakeRange(0, 3));
    holder.setAttributedText(s.get());
    EXPECT_TRUE(same(holder.textColor().get(), UIColor::blackColor().get()));
    EXPECT_TRUE(same(holder.font().get(), UIFont::systemFontOfSize(17).get()));
}

// An empty string has no character at location 0, so no style to take;
// nil clears the text and nothing else.
TEST_P(AttributedText, EmptyOrNilTextLeavesTheStyleAsItWas) {
    Ref<UIColor> blue = UIColor::colorWithRed(0, 0, 1, 1);
    holder.setTextColor(blue.get());
    holder.setFont(serif().get());
    for (Ref<NSAttributedString> text :
         {NSAttributedString::make(""_ns), Ref<NSAttributedString>()}) {
        holder.setAttributedText(text.get());
        EXPECT_TRUE(same(holder.textColor().get(), blue.get()));
        EXPECT_TRUE(same(holder.font().get(), serif().get()));
    }
}

// The style is taken into the holder's storage: -setTextColor: and
// -setFont:, which a subclass or a replacement may have taken over, are not
// sent.
TEST_P(AttributedText, TakesTheStyleWithoutSendingTheSetters) {
    static int setterCalls = 0;
    const std::string name = std::string("NyxSetterCounting") + class_getName(GetParam());
    Class counting = objc_getClass(name.c_str());
    if (!counting) {
        counting = objc_allocateClassPair(GetParam(), name.c_str());
        auto countColour = +[](objc_object*, SEL, UIColor*) { ++setterCalls; };
        auto countFont = +[](objc_object*, SEL, UIFont*) { ++setterCalls; };
        class_addMethod(counting, sel_registerName("setTextColor:"), countColour);
        class_addMethod(counting, sel_registerName("setFont:"), countFont);
        objc_registerClassPair(counting);
    }
    Holder counted{makeView<UIView>(counting)};
    setterCalls = 0;
    counted.setAttributedText(message().get());
    EXPECT_EQ(setterCalls, 0);
    EXPECT_TRUE(same(counted.textColor().get(), red().get()));
    EXPECT_TRUE(same(counted.font().get(), serif().get()));
}

// The fill-in is the holder's colour and font as they stand when asked.
TEST_P(AttributedText, FillsInTheColourAndFontSetAfterwards) {
    holder.setAttributedText(message().get());
    Ref<UIColor> green = UIColor::colorWithRed(0, 1, 0, 1);
    holder.setTextColor(green.get());
    holder.setFont(serif().get());
    Ref<NSAttributedString> got = holder.attributedText();
    EXPECT_TRUE(same(at(got.get(), NSForegroundColorAttributeName(), 7).get(), green.get()));
    EXPECT_TRUE(same(at(got.get(), NSForegroundColorAttributeName(), 0).get(), red().get()));
    NSRange range{};
    EXPECT_TRUE(same(at(got.get(), NSFontAttributeName(), 0, &range).get(), serif().get()));
    EXPECT_EQ(range, NSMakeRange(0, 11)) << "equal fonts make one range";
}

TEST_P(AttributedText, UnsetColourAndFontFillInAsBlackAndTheSystemFont) {
    holder.setAttributedText(NSAttributedString::make("plain"_ns).get());
    Ref<NSAttributedString> got = holder.attributedText();
    EXPECT_TRUE(same(at(got.get(), NSForegroundColorAttributeName(), 0).get(),
                     UIColor::blackColor().get()));
    EXPECT_TRUE(
        same(at(got.get(), NSFontAttributeName(), 0).get(), UIFont::systemFontOfSize(17).get()));
}

TEST_P(AttributedText, SettingTextReplacesItWithAPlainOne) {
    holder.setAttributedText(message().get());
    holder.setText("Bye");
    Ref<NSAttributedString> got = holder.attributedText();
    ASSERT_TRUE(got);
    EXPECT_EQ(got->string()->text(), "Bye");
    NSRange range{};
    Ref<NSDictionary> attributes = got->attributesAtIndex(0, &range);
    EXPECT_EQ(range, NSMakeRange(0, 3));
    EXPECT_EQ(attributes->count(), 2u) << objc_description(attributes.get())->text();
    EXPECT_TRUE(same(attributes->objectForKey(NSForegroundColorAttributeName()).get(), red().get()))
        << "the colour the attributed text left the holder";
    EXPECT_TRUE(same(attributes->objectForKey(NSFontAttributeName()).get(), serif().get()));
}

TEST_P(AttributedText, NilClearsTextAndAttributedText) {
    holder.setAttributedText(message().get());
    holder.setAttributedText(nullptr);
    EXPECT_FALSE(holder.text());
    EXPECT_FALSE(holder.attributedText());
    holder.setText(nullptr);
    EXPECT_FALSE(holder.attributedText()) << "no text, no attributed text";
}

// What was set is held as a copy: later changes to the caller's mutable
// string, and to the string answered, do not reach the holder.
TEST_P(AttributedText, HoldsACopy) {
    Ref<NSMutableAttributedString> source = message();
    holder.setAttributedText(source.get());
    source->replaceCharactersInRange(NSMakeRange(0, 5), "Howdy"_ns.get());
    source->removeAttribute(NSForegroundColorAttributeName(), NSMakeRange(0, 5));
    Ref<NSAttributedString> got = holder.attributedText();
    EXPECT_EQ(got->string()->text(), "Hello world");
    EXPECT_TRUE(same(at(got.get(), NSForegroundColorAttributeName(), 0).get(), red().get()));
    if (auto* answered = objc_cast<NSMutableAttributedString>(got.get())) {
        answered->removeAttribute(NSForegroundColorAttributeName(), NSMakeRange(0, 11));
    }
    EXPECT_TRUE(same(at(holder.attributedText().get(), NSForegroundColorAttributeName(), 0).get(),
                     red().get()));
}

INSTANTIATE_TEST_SUITE_P(Holders, AttributedText,
                         testing::Values(UILabel::class_(), UITextField::class_(),
                                         UITextView::class_()),
                         holderName);

TEST(AttributedTextFacade, SendsTheSelectors) {
    Ref<UILabel> label = makeView<UILabel>(UILabel::class_());
    label->setAttributedText(message().get());
    EXPECT_EQ(label->text()->text(), "Hello world");
    EXPECT_EQ(label->attributedText()->length(), 11u);
}

} // namespace
