// Messenger's attributed and rich text classes (RichTextClasses.h).
#include "RichTextClasses.h"

#include "ViewClasses.h"
#include "host/messenger/MessengerColors.h"
#include "objc/Class.h"
#include "uikit/NSAttributedStringKeys.h"
#include "uikit/UIButton.h"
#include "uikit/UIFont.h"
#include "uikit/UIGraphics.h"
#include "uikit/UITextDrawing.h"

#include <algorithm>
#include <atomic>
#include <dlfcn.h>

namespace messenger {
namespace {

// UIKit's attributed-string drawing function, a C symbol.
constexpr const char* kDrawAttributedStringSymbol = "UIDrawAttributedString";

void fbLabelSetAttributedText(FBLabel* self, SEL, NSAttributedString* text) {
    self->attributedText_ = text ? text->copy() : nullptr;
    Ref<NSString> characters = text ? text->string() : nullptr;
    static const Class cls = objc_getClass("_FBLabel");
    sendSuper<void>(cls, self, NYX_SEL("setText:"), characters.get());
}

Ref<NSAttributedString> fbLabelAttributedText(FBLabel* self, SEL) {
    return self->attributedText_;
}

FBRichTextState* richTextState(objc_object* object) {
    static const Class cls = objc_getClass("FBRichTextState");
    auto* ns = static_cast<NSObject*>(object);
    return ns && cls && ns->isKindOfClass(cls) ? static_cast<FBRichTextState*>(ns) : nullptr;
}

// UIKit's attributed-string drawing, from its drawing library when the
// process has mapped it (whatever draws views maps it; an app that only runs
// does not, and the framework does not make it). Looked up on each drawing
// until found, so a library mapped later is found, and kept from then on:
// the library is never unmapped once something has drawn with it. Nil
// while there is none.
using DrawAttributedString = decltype(&UIDrawAttributedString);

DrawAttributedString attributedStringDrawing() {
    static std::atomic<DrawAttributedString> found{nullptr};
    if (DrawAttributedString draw = found.load(std::memory_order_acquire)) {
        return draw;
    }
    void* library = dlopen("libuikitdrawing.so", RTLD_NOW | RTLD_NOLOAD);
    if (!library) {
        return nullptr;
    }
    auto draw = reinterpret_cast<DrawAttributedString>(dlsym(library, kDrawAttributedStringSymbol));
    if (draw) {
        found.store(draw, std::memory_order_release);
    } else {
        dlclose(library); // only the reference NOLOAD added: the library stays mapped
    }
    return draw;
}

// +[FBRichTextLayer drawInContext:parameters:]: the state's attributed
// string over the context's clip, the bounds its view is drawn in.
void richTextLayerDraw(objc_object*, SEL, CGContextRef ctx, objc_object* parameters) {
    FBRichTextState* state = richTextState(parameters);
    DrawAttributedString draw = attributedStringDrawing();
    if (!ctx || !state || !state->attributedString_ || !draw) {
        return;
    }
    draw(state->attributedString_.get(), ctx, CGContextGetClipBoundingBox(ctx));
}

Ref<FBRichTextState> stateInit(FBRichTextState* self, SEL, NSAttributedString* text,
                               NSAttributedString* truncation) {
    self->attributedString_ = text;
    self->truncationAttributedString_ = truncation;
    return Ref<FBRichTextState>(self);
}

Class defineRichTextLayer(Class superclass) {
    Class cls = objc_allocateClassPair(superclass, "FBRichTextLayer");
    if (!cls) {
        return nullptr;
    }
    class_addMethod(object_getClass(cls), sel_registerName("drawInContext:parameters:"),
                    &richTextLayerDraw);
    objc_registerClassPair(cls);
    return cls;
}

void componentSetState(FBRichTextComponentView* self, SEL, NSObject* state) {
    self->state_ = state;
}
Ref<NSObject> componentState(FBRichTextComponentView* self, SEL) {
    return self->state_;
}

// Hosts a rich-text layer over the view's own, as Messenger's component
// views do.
void hostRichTextLayer(FBRichTextComponentView* view) {
    Class layerClass = objc_getClass("FBRichTextLayer");
    if (!layerClass) {
        return;
    }
    Ref<CALayer> layer = send<Ref<CALayer>>(layerClass, NYX_SEL("layer"));
    view->layer()->addSublayer(layer.get());
}

void componentDrawRect(FBRichTextComponentView* self, SEL, CGRect) {
    Class layerClass = objc_getClass("FBRichTextLayer");
    if (!layerClass || !self->state_) {
        return;
    }
    send<void>(layerClass, NYX_SEL("drawInContext:parameters:"), UIGraphicsGetCurrentContext(),
               static_cast<objc_object*>(self->state_.get()));
}

// The title in Messenger's blue, 17 points.
Ref<NSAttributedString> blueTitle(const char* text) {
    return NSAttributedString::make(
        NSString::make(text),
        NSDictionary::make({{NSForegroundColorAttributeName(), rgb(kBlue)},
                            {NSFontAttributeName(), UIFont::systemFontOfSize(17)}}));
}

// The title view spans the item, 16 points in at either side; the item lays
// it out again whenever it is laid out.
CGRect titleFrame(CGSize item) {
    return CGRectMake(16, 0, std::max(CGFloat(0), item.width - 32), item.height);
}

void actionItemLayoutSubviews(MNActionSheetButtonItemView* self, SEL) {
    if (self->titleView_) {
        self->titleView_->setFrame(titleFrame(self->bounds().size));
    }
}

Ref<UIView> actionItemInit(MNActionSheetButtonItemView* self, SEL cmd, CGRect frame) {
    static const Class cls = objc_getClass("MNActionSheetButtonItemView");
    Ref<UIView> view = sendSuper<Ref<UIView>>(cls, self, cmd, frame);
    if (!view) {
        return view;
    }
    Ref<UILabel> title = makeView<UILabel>(UILabel::class_(), titleFrame(frame.size));
    title->setTextAlignment(NSTextAlignmentCenter);
    self->addSubview(title.get());
    self->titleView_ = title;
    return view;
}

void actionItemSetTitle(MNActionSheetButtonItemView* self, SEL, NSString* title) {
    Ref<NSAttributedString> text =
        title ? blueTitle(title->text().c_str()) : Ref<NSAttributedString>();
    send<void>(self->titleView_.get(), NYX_SEL("setAttributedText:"), text.get());
}

const ClassDefinition kDefinitions[] = {
    {"FBRichTextState", "NSObject", &FBRichTextState::define},
    {"FBRichTextLayer", "CALayer", &defineRichTextLayer},
    {"MNActionSheetButtonItemView", "UIView", &MNActionSheetButtonItemView::define},
};

} // namespace

Class FBLabel::allocate(Class superclass, const char* name) {
    return ClassBuilder<FBLabel>(name, superclass)
        .method("setAttributedText:", &fbLabelSetAttributedText)
        .method("attributedText", &fbLabelAttributedText)
        .ivar<&FBLabel::attributedText_>("_attributedText")
        .build();
}

Class FBRichTextState::define(Class superclass) {
    return ClassBuilder<FBRichTextState>("FBRichTextState", superclass)
        .method("initWithAttributedString:truncationAttributedString:", &stateInit)
        .ivar<&FBRichTextState::attributedString_>("_attributedString")
        .ivar<&FBRichTextState::truncationAttributedString_>("_truncationAttributedString")
        .build();
}

Class FBRichTextComponentView::allocate(Class superclass, const char* name) {
    return ClassBuilder<FBRichTextComponentView>(name, superclass)
        .method("setRichTextState:", &componentSetState)
        .method("richTextState", &componentState)
        .method("drawRect:", &componentDrawRect)
        .ivar<&FBRichTextComponentView::state_>("_state")
        .build();
}

void addRichTextLayer(UIView* view) {
    hostRichTextLayer(static_cast<FBRichTextComponentView*>(view));
}

Class MNActionSheetButtonItemView::define(Class superclass) {
    return ClassBuilder<MNActionSheetButtonItemView>("MNActionSheetButtonItemView", superclass)
        .method("initWithFrame:", &actionItemInit)
        .method("setTitle:", &actionItemSetTitle)
        .method("layoutSubviews", &actionItemLayoutSubviews)
        .ivar<&MNActionSheetButtonItemView::titleView_>("_titleView")
        .build();
}

void addHighlightTitle(UIView* view) {
    auto* button = static_cast<UIButton*>(view);
    button->setTitle(NSString::make("Get Started"), UIControlStateNormal);
    button->setTitleColor(rgb(kBlue).get(), UIControlStateNormal);
    send<void>(button->titleLabel().get(), NYX_SEL("setAttributedText:"),
               blueTitle("Get Started").get());
}

std::span<const ClassDefinition> richTextClassDefinitions() {
    return kDefinitions;
}

} // namespace messenger
