// View controllers, alerts and action sheets.
#include "Alerts.h"

#include "ClassCache.h"
#include "InstanceVariables.h"
#include "Palette.h"
#include "uikit/UIAlertController.h"

namespace nyxtone::alerts {
namespace {

constinit CachedClass knockoutBackdrop{"_UIDimmingKnockoutBackdropView"};

void viewControllerViewDidLoadImp(UIViewController* self, SEL cmd) {
    viewControllerViewDidLoad.callOriginal(self, cmd);
    self->setExtendedLayoutIncludesOpaqueBars(true);
}

// The first subview of `view`, or nil when it has none.
Ref<UIView> firstSubview(UIView* view) {
    if (!view) {
        return nullptr;
    }
    Ref<NSArray> subviews = view->subviews();
    return objc_cast<UIView>(subviews->firstObject());
}

// The alert's parts: the frosted backdrops give way, and what lies on
// them takes the darker background.
void darkenParts(UIView* view) {
    Ref<UIView> content = firstSubview(firstSubview(view).get());
    if (!content) {
        return;
    }
    Ref<NSArray> parts = content->subviews();
    for (const Ref<objc_object>& element : parts->elements()) {
        auto* part = static_cast<UIView*>(element.get());
        if (knockoutBackdrop.isKindOf(part)) {
            part->setHidden(true);
        } else {
            part->setBackgroundColor(darkerBgColor);
        }
    }
}

void alertControllerViewDidLoadImp(UIViewController* self, SEL cmd) {
    alertControllerViewDidLoad.callOriginal(self, cmd);
    Ref<UIView> view = self->view();
    view->setTintColor(mainTextColor);
    darkenParts(view.get());
    Ref<NSArray> fields = send<Ref<NSArray>>(self, NYX_SEL("textFields"));
    if (!fields) {
        return;
    }
    for (const Ref<objc_object>& field : fields->elements()) {
        send<void>(field.get(), NYX_SEL("setTextColor:"), static_cast<UIColor*>(mainTextColor));
    }
}

void cancelBackgroundLayoutSubviewsImp(UIView* self, SEL cmd) {
    cancelBackgroundLayoutSubviews.callOriginal(self, cmd);
    // A class without the variable, or a variable holding nil, gives nil,
    // and messaging nil does nothing.
    objc_object* panel = objectIvar(self, "backgroundView");
    send<void>(panel, NYX_SEL("setBackgroundColor:"), static_cast<UIColor*>(darkerBgColor));
}

} // namespace

constinit decltype(viewControllerViewDidLoad) viewControllerViewDidLoad{
    &viewControllerViewDidLoadImp};
constinit decltype(alertControllerViewDidLoad) alertControllerViewDidLoad{
    &alertControllerViewDidLoadImp};
constinit decltype(cancelBackgroundLayoutSubviews) cancelBackgroundLayoutSubviews{
    &cancelBackgroundLayoutSubviewsImp};

} // namespace nyxtone::alerts
