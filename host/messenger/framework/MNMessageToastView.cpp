// MNMessageToastView's initialiser (MNMessageToastView.h).
#include "MNMessageToastView.h"

#include "MNMessageToastViewConfiguration.h"
#include "host/messenger/MessengerColors.h"
#include "host/messenger/MessengerImages.h"
#include "objc/Class.h"
#include "uikit/UIFont.h"
#include "uikit/UILabel.h"

namespace messenger {
namespace {

// Builds the whole toast in one initialiser. The image and title are fetched from the
// configuration by message, the image decides the frame, and the superclass initialiser then runs
// before any subview is added. A nil configuration still gives a view, of the default size and
// without a title.
Ref<UIView> toastInit(MNMessageToastView* self, SEL, NSObject* configuration) {
    static const Class cls = objc_getClass("MNMessageToastView");
    Ref<UIImage> background =
        configuration ? send<Ref<UIImage>>(configuration, NYX_SEL("backgroundImage")) : nullptr;
    Ref<NSString> title =
        configuration ? send<Ref<NSString>>(configuration, NYX_SEL("title")) : nullptr;
    const CGRect bounds{CGPointZero,
                        background ? background->size() : MNMessageToastViewConfiguration::kSize};
    // The class is named outright rather than taken from self, so an instance of a subclass still
    // reaches the right superclass.
    Ref<UIView> view = sendSuper<Ref<UIView>>(cls, self, NYX_SEL("initWithFrame:"), bounds);
    if (!view) {
        return view;
    }
    // Added before the label, because later subviews lie in front and the title has to show over
    // the image.
    addImageView(view.get(), background.get(), bounds);
    Ref<UILabel> label = makeView<UILabel>(UILabel::class_(), bounds);
    label->setTextAlignment(NSTextAlignmentCenter);
    label->setFont(UIFont::systemFontOfSize(13).get());
    view->addSubview(label.get());
    label->setText(title.get());
    label->setTextColor(rgb(kWhite).get());
    return view;
}

} // namespace

Class MNMessageToastView::define(Class superclass) {
    return ClassBuilder<MNMessageToastView>("MNMessageToastView", superclass)
        .method("initWithConfiguration:", &toastInit)
        .build();
}

} // namespace messenger
