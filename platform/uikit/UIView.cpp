// UIView's methods. +appearance is a class method, so that a subclass's
// proxy is its own: the receiver is the class asked.
#include "UIView.h"

#include "UIAppearance.h"
#include "UIViewController.h"
#include "UIViewTree.h"
#include "UIWindow.h"
#include "objc/Class.h"
#include "objc/NSException.h"
#include "objc/NoDestructor.h"
#include "quartzcore/CALayer.h"

#include <algorithm>

namespace {

// Implements the view methods as static functions and registers them in a class table, so the
// facade calls and the calls made here go through selectors and an override takes part. Geometry
// is reduced to a stored center and bounds; the function below turns them back into a frame:
// center (160, 40) with size 320 x 80 gives origin (0, 0). Tree changes are handed to
// UIViewTree::move, while layout and tint changes walk down the subviews recursively. Hidden,
// alpha and clipping live in the layer, so initWithFrame: has to run before they are used.
CGRect frameOf(CGPoint center, CGRect bounds) {
    return CGRectMake(center.x - bounds.size.width / 2, center.y - bounds.size.height / 2,
                      bounds.size.width, bounds.size.height);
}

} // namespace

struct UIViewImp {
    // --- Initialisation -----------------------------------------------------

    // A view initialised twice (an initialiser that calls another) keeps the
    // layer it has, which may already hold its subviews' layers.
    static Ref<UIView> initWithFrame(UIView* self, SEL, CGRect frame) {
        // The layer's link to its delegate is cleared again in the destructor, because the layer
        // can be held elsewhere and outlive the view.
        if (!self->layer_) {
            self->layer_ = CALayer::layer();
            self->layer_->setDelegate(self);
        }
        // Runs on a repeated initialisation too, so the last frame given wins. It is a send, so a
        // subclass's setFrame:, setCenter: or setBounds: runs while that subclass's own
        // initialiser may still be unfinished.
        self->setFrame(frame);
        return Ref<UIView>(self);
    }
    // Goes through initWithFrame:, so a subclass that overrides only that initialiser is still set
    // up properly by a plain init.
    static Ref<NSObject> init(UIView* self, SEL) { return self->initWithFrame(CGRectZero); }

    // --- Geometry -----------------------------------------------------------

    static CGRect frame(UIView* self, SEL) { return frameOf(self->center_, self->bounds_); }
    // Splits the frame into the two stored values. Frame (10, 20, 100, 50) gives center (60, 45)
    // and bounds size 100 x 50, from which frame() computes (10, 20) again. The bounds origin is
    // passed through unchanged, so a shifted content origin survives a new frame.
    static void setFrame(UIView* self, SEL, CGRect f) {
        self->setCenter(CGPointMake(f.origin.x + f.size.width / 2, f.origin.y + f.size.height / 2));
        self->setBounds(CGRect{self->bounds_.origin, f.size});
    }
    static CGRect bounds(UIView* self, SEL) { return self->bounds_; }
    static void setBounds(UIView* self, SEL, CGRect b) {
        // Compared before bounds_ is overwritten; afterwards the sizes would always match. A
        // change of origin alone does not ask for layout.
        const bool resized = !CGSizeEqualToSize(b.size, self->bounds_.size);
        self->bounds_ = b;
        if (resized) {
            self->setNeedsLayout();
        }
    }
    static CGPoint center(UIView* self, SEL) { return self->center_; }
    static void setCenter(UIView* self, SEL, CGPoint c) { self->center_ = c; }
    // The offered size is ignored here; a subclass that measures its content overrides this, and
    // sizeToFit picks that up through the send.
    static CGSize sizeThatFits(UIView* self, SEL, CGSize) { return self->bounds_.size; }
    // Holding the frame's origin means the center moves. Frame (10, 20, 100, 50) fitted to 60 x 30
    // becomes (10, 20, 60, 30), and the center goes from (60, 45) to (40, 35).
    static void sizeToFit(UIView* self, SEL) {
        const CGRect f = self->frame();
        self->setFrame(CGRect{f.origin, self->sizeThatFits(f.size)});
    }

    // --- The tree -----------------------------------------------------------

    static UIView* superview(UIView* self, SEL) { return self->superview_; }
    static Ref<NSArray> subviews(UIView* self, SEL) {
        return NSArray::make({self->subviews_.begin(), self->subviews_.end()});
    }
    static Ref<UIWindow> window(UIView* self, SEL) { return UIViewTree::windowOf(self); }
    static void addSubview(UIView* self, SEL, UIView* view) {
        // The current count is the index just past the last subview, so the view ends up
        // frontmost: with three subviews it is given index 3.
        UIViewTree::move(view, self, self->subviews_.size());
    }
    static void insertSubview(UIView* self, SEL, UIView* view, long index) {
        // Has to come before the cast: -1 as size_t is the largest value there is, which would
        // count as past the end and quietly append.
        if (index < 0) {
            objc_raise(NSRangeException, "insertSubview:atIndex: was given a negative index");
        }
        UIViewTree::move(view, self, static_cast<size_t>(index));
    }
    static void removeFromSuperview(UIView* self, SEL) {
        // A view without a superview stops here, so removing it twice sends no second round of
        // move notifications.
        if (self->superview_) {
            UIViewTree::move(self, nullptr, 0);
        }
    }
    // Walks up the borrowed superview pointers starting at the receiver itself, so a view counts
    // as its own descendant. A null argument answers false, since the loop ends before comparing
    // against null.
    static bool isDescendantOfView(UIView* self, SEL, UIView* view) {
        for (UIView* v = self; v; v = v->superview_) {
            if (v == view) {
                return true;
            }
        }
        return false;
    }
    static void willMoveToSuperview(UIView*, SEL, UIView*) {}
    static void didMoveToSuperview(UIView*, SEL) {}
    static void willMoveToWindow(UIView*, SEL, UIWindow*) {}
    static void didMoveToWindow(UIView*, SEL) {}

    static UIResponder* nextResponder(UIView* self, SEL);

    // --- Layout -------------------------------------------------------------

    static void setNeedsLayout(UIView* self, SEL) { self->needsLayout_ = true; }
    static void layoutSubviews(UIView*, SEL) {}
    static void layoutIfNeeded(UIView* self, SEL) {
        if (self->needsLayout_) {
            // Cleared before the send so that a setNeedsLayout made inside layoutSubviews stays
            // set; clearing it afterwards would erase that request.
            self->needsLayout_ = false;
            self->layoutSubviews();
        }
        // A copy: layoutSubviews of a subview may change this list.
        const std::vector<Ref<UIView>> subviews = self->subviews_;
        for (const Ref<UIView>& sub : subviews) {
            sub->layoutIfNeeded();
        }
    }

    // --- Properties ---------------------------------------------------------

    static bool isHidden(UIView* self, SEL) { return self->layer()->isHidden(); }
    static void setHidden(UIView* self, SEL, bool h) { self->layer()->setHidden(h); }
    static CGFloat alpha(UIView* self, SEL) { return self->layer()->opacity(); }
    static void setAlpha(UIView* self, SEL, CGFloat a) {
        // Narrowed to float on the way to the layer, so an alpha such as 0.1 may not compare equal
        // to the same double when read back. No range is enforced here.
        self->layer()->setOpacity(static_cast<float>(a));
    }
    static bool clipsToBounds(UIView* self, SEL) { return self->layer()->masksToBounds(); }
    static void setClipsToBounds(UIView* self, SEL, bool c) { self->layer()->setMasksToBounds(c); }
    static NSString* accessibilityIdentifier(UIView* self, SEL) {
        return self->accessibilityIdentifier_.get();
    }
    static void setAccessibilityIdentifier(UIView* self, SEL, NSString* identifier) {
        self->accessibilityIdentifier_ = identifier;
    }

    static Ref<UIColor> backgroundColor(UIView* self, SEL) { return self->backgroundColor_; }
    static void setBackgroundColor(UIView* self, SEL, UIColor* c) {
        // Noted even when the colour is null: clearing the background is also the view's own
        // choice, and the proxy's value no longer applies.
        self->noteOwnSetting(NYX_SEL("setBackgroundColor:"));
        self->backgroundColor_ = c;
        // The colour's CGColor stays valid for the call, as a temporary lives to the end of the
        // full expression. A null colour clears the layer's background.
        self->layer()->setBackgroundColor(c ? c->CGColor().get() : nullptr);
    }

    // Climbs by sending tintColor to each superview, so an override on the way decides for
    // everything beneath it. With a tintless window, a red card and a tintless label in the card,
    // the label answers red.
    static Ref<UIColor> tintColor(UIView* self, SEL) {
        if (self->tintColor_) {
            return self->tintColor_;
        }
        if (self->superview_) {
            return self->superview_->tintColor();
        }
        return systemTint();
    }
    // The system's default blue, #007AFF: one colour for the process, made on
    // first use, so that every view without a tint answers the same object.
    static UIColor* systemTint() {
        static NoDestructor<Ref<UIColor>> blue(UIColor::colorWithRed(0.0, 122.0 / 255.0, 1.0, 1.0));
        return blue->get();
    }
    static void setTintColor(UIView* self, SEL, UIColor* c) {
        self->noteOwnSetting(NYX_SEL("setTintColor:"));
        self->tintColor_ = c;
        // Sent after the colour is stored, so a view that asks for tintColor in its notification
        // gets the new one. There is no comparison with the old colour; setting the same one
        // notifies again.
        tellInheritors(self);
    }
    static void tellInheritors(UIView* view) {
        view->tintColorDidChange();
        // A copy, because tintColorDidChange may add or remove subviews while the loop runs.
        const std::vector<Ref<UIView>> subviews = view->subviews_;
        for (const Ref<UIView>& sub : subviews) {
            // A subview with its own tint ends the descent: everything under it inherits from it
            // or from something nearer, so nothing changes there.
            if (!sub->tintColor_) {
                tellInheritors(sub);
            }
        }
    }
    static void tintColorDidChange(UIView*, SEL) {}

    static CALayer* layer(UIView* self, SEL) { return self->layer_.get(); }

    static Ref<UIAppearance> appearance(objc_object* self, SEL) {
        return UIAppearance::appearanceForClass(static_cast<Class>(self));
    }
};

// The controller's root view answers the controller; every other view its
// superview.
UIResponder* UIViewImp::nextResponder(UIView* self, SEL) {
    // The chain therefore runs from a root view to its controller, and the controller's own
    // nextResponder continues at that view's superview.
    if (self->viewController_) {
        return self->viewController_;
    }
    return self->superview_;
}

// Subviews held elsewhere outlive this view and must not point back to it.
UIView::~UIView() {
    for (const Ref<UIView>& sub : subviews_) {
        sub->superview_ = nullptr;
    }
    if (layer_) {
        layer_->setDelegate(nullptr);
    }
}

void UIView::willMoveToWindow(UIWindow* window) {
    send<void>(this, NYX_SEL("willMoveToWindow:"), window);
}

CALayer* UIView::layer() {
    return send<CALayer*>(this, NYX_SEL("layer"));
}

// Records a selector at most once, and not at all while applyingAppearance_ is set. Without that
// test the proxy's own values would be taken for the view's choice and block later ones.
void UIView::noteOwnSetting(SEL setter) {
    if (applyingAppearance_ || setItself(setter)) {
        return;
    }
    ownSettings_.push_back(setter);
}

bool UIView::setItself(SEL setter) const {
    return std::find(ownSettings_.begin(), ownSettings_.end(), setter) != ownSettings_.end();
}

// Built on the first call and then reused. A function in UIViewImp is reachable by selector only
// if listed here, under the same string the header sends; systemTint and tellInheritors are plain
// helpers and are not listed.
Class UIView::class_() {
    static const Class cls =
        ClassBuilder<UIView>("UIView", UIResponder::class_())
            .classMethod("appearance", &UIViewImp::appearance)
            .method("initWithFrame:", &UIViewImp::initWithFrame)
            .method("init", &UIViewImp::init)
            .method("frame", &UIViewImp::frame)
            .method("setFrame:", &UIViewImp::setFrame)
            .method("bounds", &UIViewImp::bounds)
            .method("setBounds:", &UIViewImp::setBounds)
            .method("center", &UIViewImp::center)
            .method("setCenter:", &UIViewImp::setCenter)
            .method("sizeThatFits:", &UIViewImp::sizeThatFits)
            .method("sizeToFit", &UIViewImp::sizeToFit)
            .method("superview", &UIViewImp::superview)
            .method("subviews", &UIViewImp::subviews)
            .method("window", &UIViewImp::window)
            .method("addSubview:", &UIViewImp::addSubview)
            .method("insertSubview:atIndex:", &UIViewImp::insertSubview)
            .method("removeFromSuperview", &UIViewImp::removeFromSuperview)
            .method("isDescendantOfView:", &UIViewImp::isDescendantOfView)
            .method("willMoveToSuperview:", &UIViewImp::willMoveToSuperview)
            .method("didMoveToSuperview", &UIViewImp::didMoveToSuperview)
            .method("willMoveToWindow:", &UIViewImp::willMoveToWindow)
            .method("didMoveToWindow", &UIViewImp::didMoveToWindow)
            .method("nextResponder", &UIViewImp::nextResponder)
            .method("setNeedsLayout", &UIViewImp::setNeedsLayout)
            .method("layoutIfNeeded", &UIViewImp::layoutIfNeeded)
            .method("layoutSubviews", &UIViewImp::layoutSubviews)
            .method("isHidden", &UIViewImp::isHidden)
            .method("setHidden:", &UIViewImp::setHidden)
            .method("alpha", &UIViewImp::alpha)
            .method("setAlpha:", &UIViewImp::setAlpha)
            .method("clipsToBounds", &UIViewImp::clipsToBounds)
            .method("setClipsToBounds:", &UIViewImp::setClipsToBounds)
            .method("accessibilityIdentifier", &UIViewImp::accessibilityIdentifier)
            .method("setAccessibilityIdentifier:", &UIViewImp::setAccessibilityIdentifier)
            .method("backgroundColor", &UIViewImp::backgroundColor)
            .method("setBackgroundColor:", &UIViewImp::setBackgroundColor)
            .method("tintColor", &UIViewImp::tintColor)
            .method("setTintColor:", &UIViewImp::setTintColor)
            .method("tintColorDidChange", &UIViewImp::tintColorDidChange)
            .method("layer", &UIViewImp::layer)
            .ivar<&UIView::backgroundColor_>("_backgroundColor")
            .ivar<&UIView::tintColor_>("_tintColor")
            .ivar<&UIView::layer_>("_layer")
            .build();
    return cls;
}

// A static C++ function, so it sends to UIView's class whatever subclass name it is called
// through, unless that subclass declares its own. A subclass's proxy comes from sending the
// selector to the subclass.
Ref<UIAppearance> UIView::appearance() {
    return send<Ref<UIAppearance>>(class_(), NYX_SEL("appearance"));
}
