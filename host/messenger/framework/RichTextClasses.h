// Messenger's classes of attributed and rich text: its own label, which keeps
// the attributed text it is given in a variable of its own; the rich-text
// state a message bubble draws from, the layer class that draws it, and the
// component view that hosts both; an action sheet's button item with its
// title view; and the business button whose title is attributed.
#pragma once

#include "foundation/NSAttributedString.h"
#include "quartzcore/CALayer.h"
#include "uikit/UILabel.h"

#include <span>

namespace messenger {

// _FBLabel: a UILabel that stores its attributed text itself, in
// "_attributedText" (an immutable copy of what it is given), and answers it
// from there; the label shows the string's characters through UILabel's
// plain text.
class FBLabel : public UILabel {
public:
    // Makes the class (unregistered attributes aside, like a class pair):
    // the light look is added by the view table.
    static Class allocate(Class superclass, const char* name);
    Ref<NSAttributedString> attributedText_;

protected:
    FBLabel() = default;
    friend class ClassBuilder<FBLabel>;
};

// FBRichTextState: what one rich-text drawing shows, "_attributedString",
// and the text it shows when truncated, "_truncationAttributedString" (nil
// when there is none).
class FBRichTextState : public NSObject {
public:
    static Class define(Class superclass);
    Ref<NSAttributedString> attributedString_;
    Ref<NSAttributedString> truncationAttributedString_;

protected:
    FBRichTextState() = default;
    friend class ClassBuilder<FBRichTextState>;
};

// MNActionSheetButtonItemView: one button of an action sheet, its title in
// the label held in "_titleView", in Messenger's blue.
class MNActionSheetButtonItemView : public UIView {
public:
    static Class define(Class superclass);
    Ref<UIView> titleView_;

protected:
    MNActionSheetButtonItemView() = default;
    friend class ClassBuilder<MNActionSheetButtonItemView>;
};

// FBRichTextComponentView: the view of one rich-text message. It hosts an
// FBRichTextLayer and draws its state, "_state", through
// +[FBRichTextLayer drawInContext:parameters:] whenever it is drawn
// (-drawRect:), as Messenger's bubbles draw.
class FBRichTextComponentView : public UIView {
public:
    static Class allocate(Class superclass, const char* name);
    Ref<NSObject> state_;

protected:
    FBRichTextComponentView() = default;
    friend class ClassBuilder<FBRichTextComponentView>;
};

// The view table's parts: the component view's hosted layer, and the
// business button's title, "Get Started" as attributed text in Messenger's
// blue.
void addRichTextLayer(UIView* view);
void addHighlightTitle(UIView* view);

// FBRichTextState, FBRichTextLayer and MNActionSheetButtonItemView, in
// definition order (the other classes are among the view table's).
struct ClassDefinition;
std::span<const ClassDefinition> richTextClassDefinitions();

} // namespace messenger
