// UIViewController: owns a view, loaded on first request.
//
//   Ref<UIViewController> c = objc_new<UIViewController>(UIViewController::class_());
//   c->isViewLoaded();   // false
//   c->view();           // loadView, then viewDidLoad, once
//
// A subclass overrides loadView to make its own view (setting it with
// setView:) and viewDidLoad to finish it. The view's back-pointer to its
// controller is borrowed and cleared when the controller lets go of it.
#pragma once

#include "UIResponder.h"
#include "coregraphics/CGGeometry.h"
#include "foundation/NSBlock.h"

class UIView;

class NYX_EXPORT UIViewController : public UIResponder {
public:
    static Class class_();

    // Loads the view when there is none yet: sends loadView and then
    // viewDidLoad. A loadView that sets no view raises
    // NSInternalInconsistencyException.
    Ref<UIView> view();
    void setView(UIView* view);
    bool isViewLoaded() { return send<bool>(this, NYX_SEL("isViewLoaded")); }
    // The default makes a plain UIView.
    void loadView() { send<void>(this, NYX_SEL("loadView")); }
    // The default does nothing.
    void viewDidLoad() { send<void>(this, NYX_SEL("viewDidLoad")); }

    bool extendedLayoutIncludesOpaqueBars() {
        return send<bool>(this, NYX_SEL("extendedLayoutIncludesOpaqueBars"));
    }
    void setExtendedLayoutIncludesOpaqueBars(bool includes) {
        send<void>(this, NYX_SEL("setExtendedLayoutIncludesOpaqueBars:"), includes);
    }

    // Presenting shows `controller`'s view (loading it first) over the whole
    // window this controller's view is in, in front of everything the window
    // holds, and calls `completion` (may be nil) with nil. A controller that
    // already presents one, or whose view is in no window, presents nothing
    // and the completion is not called. Animation is not modelled. The
    // presenting controller owns the presented one until it is dismissed;
    // the presented one's link back is borrowed.
    void presentViewController(UIViewController* controller, bool animated, NSBlock* completion) {
        send<void>(this, NYX_SEL("presentViewController:animated:completion:"), controller,
                   animated, completion);
    }
    // Takes the presented controller's view out of the window and forgets it;
    // sent to the presented controller it dismisses itself. `completion` is
    // called once done, also when nothing was presented.
    void dismissViewControllerAnimated(bool animated, NSBlock* completion) {
        send<void>(this, NYX_SEL("dismissViewControllerAnimated:completion:"), animated,
                   completion);
    }
    Ref<UIViewController> presentedViewController() {
        return send<Ref<UIViewController>>(this, NYX_SEL("presentedViewController"));
    }
    Ref<UIViewController> presentingViewController() {
        return send<Ref<UIViewController>>(this, NYX_SEL("presentingViewController"));
    }

protected:
    UIViewController() = default;
    ~UIViewController() override;
    friend class ClassBuilder<UIViewController>;
    friend struct UIViewControllerImp;

    Ref<UIView> view_;
    Ref<UIViewController> presentedViewController_;
    UIViewController* presentingViewController_ = nullptr;
    bool extendedLayoutIncludesOpaqueBars_ = false;
};

// Where `controller`'s view goes in a container of `bounds` whose top bar is
// `bar`: the whole of `bounds`, under the bar, when the bar is translucent
// or the controller's extendedLayoutIncludesOpaqueBars is YES; otherwise
// the part of `bounds` below the bar. A bar is translucent unless it answers
// NO to isTranslucent; no bar leaves the whole of `bounds`.
NYX_EXPORT CGRect UIViewControllerContentFrame(UIViewController* controller, CGRect bounds,
                                               UIView* bar);
