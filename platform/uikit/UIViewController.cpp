// UIViewController's methods.
#include "UIViewController.h"

#include "UIView.h"
#include "objc/Class.h"
#include "objc/NSException.h"

struct UIViewControllerImp {
    static Ref<UIView> view(UIViewController* self, SEL) {
        if (self->view_) {
            return self->view_;
        }
        self->loadView();
        if (!self->view_) {
            objc_raise("NSInternalInconsistencyException", "loadView did not set a view");
        }
        self->viewDidLoad();
        return self->view_;
    }
    static void setView(UIViewController* self, SEL, UIView* view) {
        release(self);
        self->view_ = view;
        if (view) {
            view->viewController_ = self;
        }
    }
    // Clears the back-pointer of the view the controller lets go of.
    static void release(UIViewController* self) {
        if (self->view_ && self->view_->viewController_ == self) {
            self->view_->viewController_ = nullptr;
        }
    }
    static bool isViewLoaded(UIViewController* self, SEL) { return self->view_ != nullptr; }
    static void loadView(UIViewController* self, SEL) {
        self->setView(makeView<UIView>(UIView::class_()));
    }
    static void viewDidLoad(UIViewController*, SEL) {}
    static Ref<UIResponder> nextResponder(UIViewController* self, SEL) {
        return self->view_ ? self->view_->superview() : nullptr;
    }
    static bool extendedLayoutIncludesOpaqueBars(UIViewController* self, SEL) {
        return self->extendedLayoutIncludesOpaqueBars_;
    }
    static void setExtendedLayoutIncludesOpaqueBars(UIViewController* self, SEL, bool b) {
        self->extendedLayoutIncludesOpaqueBars_ = b;
    }
};

UIViewController::~UIViewController() {
    UIViewControllerImp::release(this);
}

Ref<UIView> UIViewController::view() {
    return send<Ref<UIView>>(this, NYX_SEL("view"));
}

void UIViewController::setView(UIView* view) {
    send<void>(this, NYX_SEL("setView:"), view);
}

Class UIViewController::class_() {
    static const Class cls =
        ClassBuilder<UIViewController>("UIViewController", UIResponder::class_())
            .method("view", &UIViewControllerImp::view)
            .method("setView:", &UIViewControllerImp::setView)
            .method("isViewLoaded", &UIViewControllerImp::isViewLoaded)
            .method("loadView", &UIViewControllerImp::loadView)
            .method("viewDidLoad", &UIViewControllerImp::viewDidLoad)
            .method("nextResponder", &UIViewControllerImp::nextResponder)
            .method("extendedLayoutIncludesOpaqueBars",
                    &UIViewControllerImp::extendedLayoutIncludesOpaqueBars)
            .method("setExtendedLayoutIncludesOpaqueBars:",
                    &UIViewControllerImp::setExtendedLayoutIncludesOpaqueBars)
            .build();
    return cls;
}
