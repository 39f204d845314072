// UIViewController's methods.
#include "UIViewController.h"

#include "UIView.h"
#include "UIWindow.h"
#include "objc/Class.h"
#include "objc/NSException.h"

#include <algorithm>

// Loads a controller's view on demand, links the two, and shows one controller's view over
// another's window. Ownership runs one way: a controller owns its view and the controller it
// presents, while the links back are plain pointers that must be cleared before their target goes
// away. Code that must not trigger loading reads view_ directly instead of calling view(). A
// separate function works out the frame left for a controller's view under a top bar.
struct UIViewControllerImp {
    static Ref<UIView> view(UIViewController* self, SEL) {
        if (self->view_) {
            return self->view_;
        }
        // view_ is still empty during this send, so a loadView that asks for view() before setting
        // one would start loading again without end.
        self->loadView();
        if (!self->view_) {
            objc_raise("NSInternalInconsistencyException", "loadView did not set a view");
        }
        // Sent with view_ already set, so viewDidLoad can call view() and simply gets the loaded
        // view.
        self->viewDidLoad();
        return self->view_;
    }
    static void setView(UIViewController* self, SEL, UIView* view) {
        // Done before the assignment, which may drop the last reference to the old view. Setting
        // the same view again is fine: its link is cleared here and restored below. After setting
        // null, the next view() loads again and sends viewDidLoad again.
        release(self);
        self->view_ = view;
        if (view) {
            view->viewController_ = self;
        }
    }
    // Clears the back-pointer of the view the controller lets go of.
    static void release(UIViewController* self) {
        // The view may have been given to another controller since; its link then belongs to that
        // one and is left alone.
        if (self->view_ && self->view_->viewController_ == self) {
            self->view_->viewController_ = nullptr;
        }
    }
    static bool isViewLoaded(UIViewController* self, SEL) { return self->view_ != nullptr; }
    static void loadView(UIViewController* self, SEL) {
        self->setView(makeView<UIView>(UIView::class_()));
    }
    static void viewDidLoad(UIViewController*, SEL) {}
    static UIResponder* nextResponder(UIViewController* self, SEL) {
        // Reads view_ so that walking the responder chain never loads a view; without one the
        // chain ends here.
        return self->view_ ? self->view_->superview() : nullptr;
    }
    static void present(UIViewController* self, SEL, UIViewController* controller, bool,
                        NSBlock* completion) {
        // Presenting does not load the presenter's own view: one not yet loaded is in no window,
        // so the call returns below.
        Ref<UIWindow> window = self->view_ ? self->view_->window() : nullptr;
        if (!controller || self->presentedViewController_ || !window) {
            return;
        }
        // Both links are set before controller->view(), so the presented controller's loadView and
        // viewDidLoad can already ask who presents it.
        self->presentedViewController_ = controller;
        controller->presentingViewController_ = self;
        Ref<UIView> view = controller->view();
        // The window's bounds, not its frame, because the view becomes a subview and its frame is
        // measured in the window's own space.
        view->setFrame(window->bounds());
        window->addSubview(view.get());
        if (completion) {
            completion->invoke(nullptr);
        }
    }
    // A controller that presents something dismisses that first. If A presents B and B presents C,
    // sending this to B takes C away and leaves B; sending it to C does the same through B.
    static void dismiss(UIViewController* self, SEL, bool, NSBlock* completion) {
        // Sent to a presented controller, the one presenting it dismisses.
        UIViewController* presenter =
            self->presentedViewController_ ? self : self->presentingViewController_;
        if (presenter && presenter->presentedViewController_) {
            // The local reference keeps the controller alive until its back link is cleared and
            // its view is removed, even if the presenter was its only owner.
            Ref<UIViewController> presented = std::move(presenter->presentedViewController_);
            presented->presentingViewController_ = nullptr;
            if (presented->view_) {
                presented->view_->removeFromSuperview();
            }
        }
        if (completion) {
            completion->invoke(nullptr);
        }
    }
    static Ref<UIViewController> presentedViewController(UIViewController* self, SEL) {
        return self->presentedViewController_;
    }
    // Turns the borrowed back link into a Ref, so the caller can hold on to the presenter.
    static Ref<UIViewController> presentingViewController(UIViewController* self, SEL) {
        return Ref<UIViewController>(self->presentingViewController_);
    }
    static bool extendedLayoutIncludesOpaqueBars(UIViewController* self, SEL) {
        return self->extendedLayoutIncludesOpaqueBars_;
    }
    // Only stores the flag; no layout is requested, and the new value counts the next time a
    // content frame is computed.
    static void setExtendedLayoutIncludesOpaqueBars(UIViewController* self, SEL, bool b) {
        self->extendedLayoutIncludesOpaqueBars_ = b;
    }
};

UIViewController::~UIViewController() {
    // The presented controller may be held elsewhere and outlive this one, so its link back must
    // not be left dangling. The same holds for the view, handled by release.
    if (presentedViewController_) {
        presentedViewController_->presentingViewController_ = nullptr;
    }
    UIViewControllerImp::release(this);
}

namespace {

// The bar's translucent property, read through its getter; a bar without
// one is translucent, as UIKit's bars are unless told otherwise.
bool isTranslucent(UIView* bar) {
    static const SEL getter = sel_registerName("isTranslucent");
    // The test for the selector comes first, so a bar that does not implement the getter is never
    // sent it.
    return !bar->respondsToSelector(getter) || send<bool>(bar, getter);
}

} // namespace

CGRect UIViewControllerContentFrame(UIViewController* controller, CGRect bounds, UIView* bar) {
    // The controller is consulted only for an opaque bar; with no bar or a translucent one it is
    // not touched.
    if (!bar || isTranslucent(bar) || controller->extendedLayoutIncludesOpaqueBars()) {
        return bounds;
    }
    // The bar's frame and the bounds must share one coordinate space. With bounds (0, 0, 320, 480)
    // and an opaque bar at (0, 20, 320, 44), top is 64 and the result is (0, 64, 320, 416). A bar
    // reaching below the bounds is capped at their bottom edge, giving height 0 and not a negative
    // one.
    const CGFloat top = std::min(CGRectGetMaxY(bar->frame()), CGRectGetMaxY(bounds));
    return CGRectMake(bounds.origin.x, top, bounds.size.width, CGRectGetMaxY(bounds) - top);
}

Ref<UIView> UIViewController::view() {
    return send<Ref<UIView>>(this, NYX_SEL("view"));
}

void UIViewController::setView(UIView* view) {
    send<void>(this, NYX_SEL("setView:"), view);
}

// Made once, on first use. The selector strings must match those the header sends; release is
// called directly and has no entry.
Class UIViewController::class_() {
    static const Class cls =
        ClassBuilder<UIViewController>("UIViewController", UIResponder::class_())
            .method("view", &UIViewControllerImp::view)
            .method("setView:", &UIViewControllerImp::setView)
            .method("isViewLoaded", &UIViewControllerImp::isViewLoaded)
            .method("loadView", &UIViewControllerImp::loadView)
            .method("viewDidLoad", &UIViewControllerImp::viewDidLoad)
            .method("nextResponder", &UIViewControllerImp::nextResponder)
            .method("presentViewController:animated:completion:", &UIViewControllerImp::present)
            .method("dismissViewControllerAnimated:completion:", &UIViewControllerImp::dismiss)
            .method("presentedViewController", &UIViewControllerImp::presentedViewController)
            .method("presentingViewController", &UIViewControllerImp::presentingViewController)
            .method("extendedLayoutIncludesOpaqueBars",
                    &UIViewControllerImp::extendedLayoutIncludesOpaqueBars)
            .method("setExtendedLayoutIncludesOpaqueBars:",
                    &UIViewControllerImp::setExtendedLayoutIncludesOpaqueBars)
            .build();
    return cls;
}
