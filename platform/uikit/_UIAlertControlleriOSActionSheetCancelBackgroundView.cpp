// The action sheet's cancel part: its panel made with it, and laid out to
// its bounds on every layout pass.
#include "_UIAlertControlleriOSActionSheetCancelBackgroundView.h"

#include "UILazySubview.h"
#include "objc/Class.h"
#include "quartzcore/CALayer.h"

namespace {
using CancelBackground = _UIAlertControlleriOSActionSheetCancelBackgroundView;
} // namespace

// Builds a view whose one panel covers it. The initialiser makes the panel through the
// backgroundView_ slot and styles it once; each layout pass then only resizes it, so the styling
// needs no repeating.
struct _UIAlertControlleriOSActionSheetCancelBackgroundViewImp {
    static Ref<UIView> initWithFrame(CancelBackground* self, SEL cmd, CGRect frame) {
        sendSuper<Ref<UIView>>(CancelBackground::class_(), self, cmd, frame);
        Ref<UIView> panel = lazySubview(self->backgroundView_, UIView::class_(), self);
        panel->setBackgroundColor(UIColor::whiteColor().get());
        // The radius rounds the panel's own background; clipping to bounds holds its subviews
        // inside the same corners.
        panel->layer()->setCornerRadius(13);
        panel->setClipsToBounds(true);
        return Ref<UIView>(self);
    }
    static void layoutSubviews(CancelBackground* self, SEL) {
        // The panel takes the view's bounds, not its frame, because a subview's frame is in its
        // parent's coordinates.
        if (self->backgroundView_) {
            self->backgroundView_->setFrame(self->bounds());
        }
    }
};

Class _UIAlertControlleriOSActionSheetCancelBackgroundView::class_() {
    using Imp = _UIAlertControlleriOSActionSheetCancelBackgroundViewImp;
    // The static is initialised at the first call, so the class is registered once and later calls
    // return the same one.
    static const Class cls =
        ClassBuilder<CancelBackground>("_UIAlertControlleriOSActionSheetCancelBackgroundView",
                                       UIView::class_())
            .method("initWithFrame:", &Imp::initWithFrame)
            .method("layoutSubviews", &Imp::layoutSubviews)
            .ivar<&CancelBackground::backgroundView_>("backgroundView")
            .build();
    return cls;
}
