// The attributed and rich text replacements and the method the add-on adds
// to Messenger's rich-text state.
#include "RichText.h"

#include "InstanceVariables.h"
#include "Palette.h"
#include "foundation/NSKeyValueCoding.h"
#include "foundation/NSMutableAttributedString.h"
#include "objc/NSException.h"
#include "tweakutils/NSAttributedString+color.h"
#include "uikit/NSAttributedStringKeys.h"
#include "uikit/UIImageView.h"
#include "uikit/UITextField.h"

namespace nyxtone::richtext {
namespace {

Ref<NSAttributedString> recoloured(NSAttributedString* text) {
    return replaceColorsWith(text, mainTextColor);
}

void labelSetAttributedTextImp(UILabel* self, SEL cmd, NSAttributedString* text) {
    const bool privateLabel = class_getName(object_getClass(self))[0] == '_';
    labelSetAttributedText.callOriginal(self, cmd, privateLabel ? text : recoloured(text).get());
}

// A setter handing the text on recoloured, always. `Row` names the
// replacement the function belongs to, so that each row has its own.
template <auto& Row>
void handOnRecoloured(objc_object* self, SEL cmd, NSAttributedString* text) {
    Row.callOriginal(self, cmd, recoloured(text).get());
}

Ref<NSAttributedString> fbLabelAttributedTextImp(objc_object* self, SEL cmd) {
    Ref<NSAttributedString> stored = fbLabelAttributedText.callOriginal(self, cmd);
    return recoloured(stored.get());
}

// The label's attributed text read, recoloured and set back.
void recolourAttributedText(NSObject* label) {
    Ref<NSAttributedString> text = send<Ref<NSAttributedString>>(label, NYX_SEL("attributedText"));
    send<void>(label, NYX_SEL("setAttributedText:"), recoloured(text.get()).get());
}

void highlightButtonLayoutSubviewsImp(UIButton* self, SEL cmd) {
    highlightButtonLayoutSubviews.callOriginal(self, cmd);
    if (!self->backgroundColor()) {
        self->setBackgroundColor(darkerBgColor);
    }
    Ref<UILabel> title = self->titleLabel();
    if (title) {
        recolourAttributedText(title.get());
    }
}

void actionSheetItemLayoutSubviewsImp(UIView* self, SEL cmd) {
    actionSheetItemLayoutSubviews.callOriginal(self, cmd);
    auto* titleView = static_cast<NSObject*>(objectIvar(self, "_titleView"));
    if (!titleView) {
        return;
    }
    recolourAttributedText(titleView);
    send<void>(titleView, NYX_SEL("setTextColor:"), static_cast<UIColor*>(mainTextColor));
}

// The bar's "_searchField", or nil where the bar has none: a key the bar
// does not know raises, and is taken as no field rather than let out of
// layout.
Ref<objc_object> searchField(UIView* bar) {
    try {
        return valueForKey(bar, "_searchField");
    } catch (const NSExceptionThrown& e) {
        if (e.name() != "NSUndefinedKeyException") {
            throw;
        }
        return nullptr;
    }
}

void searchBarLayoutSubviewsImp(UIView* self, SEL cmd) {
    searchBarLayoutSubviews.callOriginal(self, cmd);
    const Ref<objc_object> found = searchField(self);
    auto* field = objc_cast<UITextField>(found.get());
    if (!field) {
        return;
    }
    Ref<UIView> left = field->leftView();
    // Only an image view has an image to make a template of; any other left
    // view is tinted alone.
    if (auto* icon = objc_cast<UIImageView>(left.get())) {
        Ref<UIImage> image = icon->image();
        Ref<UIImage> shape =
            image ? image->imageWithRenderingMode(UIImageRenderingModeAlwaysTemplate) : nullptr;
        icon->setImage(shape.get());
    }
    if (left) {
        left->setTintColor(mainTextColor);
    }
    field->setTextColor(mainTextColor);
    field->setTintColor(::tintColor);
}

void richTextLayerDrawImp(objc_object* cls, SEL cmd, CGContextRef ctx, NSObject* parameters) {
    // Anything but a rich-text state would not answer, and the drawing
    // would end in an unrecognised selector.
    static const SEL update = sel_registerName("updateTextColor");
    if (parameters && parameters->respondsToSelector(update)) {
        send<void>(parameters, update);
    }
    richTextLayerDraw.callOriginal(cls, cmd, ctx, parameters);
}

// The string in the variable `name` replaced by a mutable copy with the
// three colour attributes over its whole length; nothing where the class
// has no such variable or it holds no attributed string.
void recolourRichText(NSObject* state, std::string_view name) {
    Ivar ivar = nullptr;
    auto* text = objc_cast<NSAttributedString>(objectIvar(state, name, &ivar));
    if (!text) {
        return;
    }
    Ref<NSMutableAttributedString> copy =
        NSMutableAttributedString::alloc()->initWithAttributedString(text);
    Ref<UIColor> clear = UIColor::clearColor();
    copy->addAttribute(NSForegroundColorAttributeName(), mainTextColor,
                       NSMakeRange(0, copy->length()));
    copy->addAttribute(NSBackgroundColorAttributeName(), clear.get(),
                       NSMakeRange(0, copy->length()));
    copy->addAttribute(kCTForegroundColorAttributeName(), mainTextColor,
                       NSMakeRange(0, copy->length()));
    // Stored through the runtime, not by writing the variable's word: the
    // copy must be retained and the string it replaces released, and the
    // variable would otherwise hold an object nothing owns.
    object_setIvar(state, ivar, copy.get());
}

} // namespace

void updateTextColor(NSObject* self, SEL) {
    recolourRichText(self, "_attributedString");
    recolourRichText(self, "_truncationAttributedString");
}

constinit decltype(labelSetAttributedText) labelSetAttributedText{&labelSetAttributedTextImp};
constinit decltype(textFieldSetAttributedText) textFieldSetAttributedText{
    &handOnRecoloured<textFieldSetAttributedText>};
constinit decltype(textViewSetAttributedText) textViewSetAttributedText{
    &handOnRecoloured<textViewSetAttributedText>};
constinit decltype(fbLabelSetAttributedText) fbLabelSetAttributedText{
    &handOnRecoloured<fbLabelSetAttributedText>};
constinit decltype(fbLabelAttributedText) fbLabelAttributedText{&fbLabelAttributedTextImp};
constinit decltype(highlightButtonLayoutSubviews) highlightButtonLayoutSubviews{
    &highlightButtonLayoutSubviewsImp};
constinit decltype(actionSheetItemLayoutSubviews) actionSheetItemLayoutSubviews{
    &actionSheetItemLayoutSubviewsImp};
constinit decltype(searchBarLayoutSubviews) searchBarLayoutSubviews{&searchBarLayoutSubviewsImp};
constinit decltype(richTextLayerDraw) richTextLayerDraw{&richTextLayerDrawImp};

} // namespace nyxtone::richtext
