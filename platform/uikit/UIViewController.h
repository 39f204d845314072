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

protected:
    UIViewController() = default;
    ~UIViewController() override;
    friend class ClassBuilder<UIViewController>;
    friend struct UIViewControllerImp;

    Ref<UIView> view_;
    bool extendedLayoutIncludesOpaqueBars_ = false;
};
