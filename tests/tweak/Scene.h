// What the rows' tests build: a view of a class named by a case, placed as
// the case says (inside a superview of a named class, at the top of a
// controller's view or in a window), kept alive with everything around it;
// the colours the cases ask for; and classes made for the tests alone.
//
//   Scene scene{"UICollectionView", "UIView", "MNComposeViewController"};
//   scene.view()->setBackgroundColor(given(Given::Black).get());
#pragma once

#include "AddOnStarted.h"
#include "uikit/UIWindow.h"

#include <gtest/gtest.h>
#include <string>

// A run-time subclass that only the tests define, made on first use; nil
// when the superclass is missing.
inline Class testClass(const char* superclass, const char* name) {
    if (Class cls = objc_getClass(name)) {
        return cls;
    }
    Class super = objc_getClass(superclass);
    EXPECT_NE(super, nullptr) << superclass;
    Class cls = super ? objc_allocateClassPair(super, name) : nullptr;
    if (cls) {
        objc_registerClassPair(cls);
    }
    return cls;
}

// The test-only classes: names no host class has.
inline void defineTestClasses() {
    testClass("MNComposeViewController", "NyxTestComposeController");
    testClass("MNAudioPlayerControlsView", "NyxTestAudioControls");
    testClass("MNMontageComposerTextView", "NyxTestMontageTextView");
    testClass("UILabel", "_NyxTestPrivateLabel");
    testClass("UILabel", "NyxTestLabel");
}

inline Ref<UIView> makeNamedView(const char* className) {
    Class cls = objc_getClass(className);
    EXPECT_NE(cls, nullptr) << className;
    return cls ? makeView<UIView>(cls, CGRectMake(0, 0, 100, 40)) : nullptr;
}

// Where a case puts its view. `superview` and `middle` are class names or
// empty; `owner` is empty (no owner: a loose tree), "window" (a window
// without a controller, so the owner is the application) or the class of a
// controller whose root view is the top of the tree.
struct Placement {
    const char* viewClass;
    const char* superview = "";
    const char* owner = "";
    const char* middle = ""; // a view between the view and its superview
};

class Scene {
public:
    explicit Scene(const Placement& p) {
        defineTestClasses();
        view_ = makeNamedView(p.viewClass);
        Ref<UIView> top = view_;
        if (*p.middle) {
            middle_ = makeNamedView(p.middle);
            middle_->addSubview(top.get());
            top = middle_;
        }
        if (*p.superview) {
            superview_ = makeNamedView(p.superview);
            superview_->addSubview(top.get());
            top = superview_;
        }
        place(top.get(), p.owner);
    }
    Scene(const char* viewClass, const char* superview = "", const char* owner = "")
        : Scene(Placement{viewClass, superview, owner}) {}

    UIView* view() const { return view_.get(); }

private:
    void place(UIView* top, const std::string& owner) {
        if (owner.empty()) {
            return;
        }
        if (owner == "window") {
            window_ = makeView<UIWindow>(UIWindow::class_(), CGRectMake(0, 0, 375, 812));
            window_->addSubview(top);
            return;
        }
        Class cls = objc_getClass(owner);
        ASSERT_NE(cls, nullptr) << owner;
        controller_ = objc_new<UIViewController>(cls);
        controller_->setView(top);
    }

    Ref<UIView> view_;
    Ref<UIView> middle_;
    Ref<UIView> superview_;
    Ref<UIViewController> controller_;
    Ref<UIWindow> window_;
};

// The colours cases ask for, each made afresh.
enum class Given {
    White,
    LightGrey,     // #F4F4F4
    NearLightGrey, // #F4F4F5: one digit off
    HalfWhite,
    Red,
    Black,
    HalfBlack,
    Clear,
    Nil,
    Palette, // the darker background, a palette colour that is none of the three
};

inline Ref<UIColor> given(Given g) {
    auto rgb = [](int r, int gr, int b, double a = 1.0) {
        return UIColor::colorWithRed(r / 255.0, gr / 255.0, b / 255.0, a);
    };
    switch (g) {
    case Given::White:
        return rgb(255, 255, 255);
    case Given::LightGrey:
        return rgb(0xF4, 0xF4, 0xF4);
    case Given::NearLightGrey:
        return rgb(0xF4, 0xF4, 0xF5);
    case Given::HalfWhite:
        return rgb(255, 255, 255, 0.5);
    case Given::Red:
        return rgb(255, 0, 0);
    case Given::Black:
        return rgb(0, 0, 0);
    case Given::HalfBlack:
        return rgb(0, 0, 0, 0.5);
    case Given::Clear:
        return UIColor::clearColor();
    case Given::Nil:
        return nullptr;
    case Given::Palette:
        return Ref<UIColor>(palette("darkerBgColor"));
    }
    return nullptr;
}
