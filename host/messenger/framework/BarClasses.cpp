// Messenger's bars and blur view.
//
// `MNExpandableNavigationBar` (over UINavigationBar) asks for a white bar
// tint and its blue tint when made and again on every layout pass, as
// Messenger's views ask for their look once they sit in their window.
// `_MNTabBar` (over UITabBar) is translucent white, made so in
// initWithFrame:; it answers `isTranslucent` and `barTintColor` with
// UITabBar's own methods. `PABlurView` (over UIView) is a frosted panel: it
// draws its tint over what lies below (-drawRect:), has a `setTintColor:` of
// its own, and its `addVibrancy`, sent from initWithFrame:, adds a white
// wash over it and answers that view.
#include "BarClasses.h"

#include "host/messenger/MessengerColors.h"
#include "uikit/UIGraphics.h"
#include "uikit/UINavigationBar.h"
#include "uikit/UITabBar.h"

namespace messenger {
namespace {

constexpr double kBlurTintAlpha = 0.8;
constexpr double kVibrancyAlpha = 0.35;

template <const char* Name>
Class named() {
    static const Class cls = objc_getClass(Name);
    return cls;
}

constexpr char kExpandableBar[] = "MNExpandableNavigationBar";
constexpr char kTabBar[] = "_MNTabBar";
constexpr char kBlurView[] = "PABlurView";

void navigationBarLook(UINavigationBar* bar) {
    bar->setBarTintColor(rgb(kWhite).get());
    bar->setTintColor(rgb(kBlue).get());
}

Ref<UIView> expandableBarInit(UINavigationBar* self, SEL cmd, CGRect frame) {
    Ref<UIView> view = sendSuper<Ref<UIView>>(named<kExpandableBar>(), self, cmd, frame);
    if (view) {
        navigationBarLook(self);
    }
    return view;
}

void expandableBarLayout(UINavigationBar* self, SEL cmd) {
    sendSuper<void>(named<kExpandableBar>(), self, cmd);
    navigationBarLook(self);
}

Ref<UIView> tabBarInit(UITabBar* self, SEL cmd, CGRect frame) {
    Ref<UIView> view = sendSuper<Ref<UIView>>(named<kTabBar>(), self, cmd, frame);
    if (view) {
        self->setTranslucent(true);
        self->setBarTintColor(rgb(kWhite).get());
        self->setTintColor(rgb(kBlue).get());
    }
    return view;
}

Ref<UIView> blurInit(UIView* self, SEL cmd, CGRect frame) {
    Ref<UIView> view = sendSuper<Ref<UIView>>(named<kBlurView>(), self, cmd, frame);
    if (!view) {
        return view;
    }
    self->setTintColor(rgb(kWhite, kBlurTintAlpha).get());
    send<Ref<UIView>>(self, NYX_SEL("addVibrancy"));
    return view;
}

void blurSetTintColor(UIView* self, SEL cmd, UIColor* color) {
    sendSuper<void>(named<kBlurView>(), self, cmd, color);
}

Ref<UIView> blurAddVibrancy(UIView* self, SEL) {
    Ref<UIView> wash = makeView<UIView>(UIView::class_(), self->bounds());
    self->addSubview(wash.get());
    wash->setBackgroundColor(rgb(kWhite, kVibrancyAlpha).get());
    return wash;
}

void blurDrawRect(UIView* self, SEL, CGRect rect) {
    Ref<UIColor> tint = self->tintColor();
    if (!tint) {
        return;
    }
    tint->setFill();
    UIRectFill(rect);
}

// A class pair over `superclass`, given its methods by `addMethods` before
// it is registered; nil when the name is taken.
template <class AddMethods>
Class defineClass(Class superclass, const char* name, AddMethods addMethods) {
    Class cls = objc_allocateClassPair(superclass, name);
    if (!cls) {
        return nullptr;
    }
    addMethods(cls);
    objc_registerClassPair(cls);
    return cls;
}

Class defineExpandableBar(Class superclass) {
    return defineClass(superclass, kExpandableBar, [](Class cls) {
        class_addMethod(cls, sel_registerName("initWithFrame:"), &expandableBarInit);
        class_addMethod(cls, sel_registerName("layoutSubviews"), &expandableBarLayout);
    });
}

Class defineTabBar(Class superclass) {
    return defineClass(superclass, kTabBar, [](Class cls) {
        class_addMethod(cls, sel_registerName("initWithFrame:"), &tabBarInit);
    });
}

Class defineBlurView(Class superclass) {
    return defineClass(superclass, kBlurView, [](Class cls) {
        class_addMethod(cls, sel_registerName("initWithFrame:"), &blurInit);
        class_addMethod(cls, sel_registerName("setTintColor:"), &blurSetTintColor);
        class_addMethod(cls, sel_registerName("addVibrancy"), &blurAddVibrancy);
        class_addMethod(cls, sel_registerName("drawRect:"), &blurDrawRect);
    });
}

constexpr ClassDefinition kDefinitions[] = {
    {kExpandableBar, "UINavigationBar", &defineExpandableBar},
    {kTabBar, "UITabBar", &defineTabBar},
    {kBlurView, "UIView", &defineBlurView},
};

} // namespace

std::span<const ClassDefinition> barClassDefinitions() {
    return kDefinitions;
}

} // namespace messenger
