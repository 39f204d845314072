// Appearance proxies applied when a view enters a window: through the
// view's own setter, the nearest class's value winning, and never over what
// the view set itself.
#include "../support/RaisedName.h"
#include "Recording.h"
#include "uikit/UIAppearance.h"

#include <gtest/gtest.h>

namespace {

// Each test makes its own classes, since a proxy lives for the process.
Class subclass(Class superclass, const std::string& name) {
    // Class names are global to the Objective-C runtime and can be registered only once, so
    // callers must pass a name that no other test uses.
    Class c = objc_allocateClassPair(superclass, name);
    objc_registerClassPair(c);
    return c;
}

// Asks by selector because classes made at run time have no C++ wrapper of their own. The answer
// is typed as UIAppearance so that the tests can call ordinary setters on it.
Ref<UIAppearance> proxy(Class cls) {
    return send<Ref<UIAppearance>>(cls, NYX_SEL("appearance"));
}

// Gives each test a fresh chain, UIView then base_ then derived_, so settings recorded on one
// test's proxies cannot reach another test's views.
class Appearance : public testing::Test {
protected:
    void SetUp() override {
        const std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
        base_ = subclass(UIView::class_(), "AppearanceBase" + test);
        derived_ = subclass(base_, "AppearanceDerived" + test);
    }

    // Adding to the window is the moment the proxies apply, so a test must record its proxy
    // settings before calling this.
    Ref<UIView> enter(Class cls) {
        Ref<UIView> view = makeView<UIView>(cls);
        window_->addSubview(view);
        return view;
    }

    Ref<UIWindow> window_ = recording::window("W");
    Ref<UIColor> red_ = UIColor::redColor();
    Ref<UIColor> green_ = UIColor::greenColor();
    Ref<UIColor> blue_ = UIColor::blueColor();
    Class base_ = nullptr;
    Class derived_ = nullptr;
};

TEST_F(Appearance, TheClassProxyAppliesWhenTheViewEntersAWindow) {
    proxy(base_)->setBackgroundColor(red_);
    Ref<UIView> view = makeView<UIView>(base_);
    EXPECT_EQ(view->backgroundColor(), nullptr) << "not before it enters a window";
    Ref<UIView> holder = makeView<UIView>(UIView::class_());
    holder->addSubview(view);
    EXPECT_EQ(view->backgroundColor(), nullptr) << "nor in a view outside any window";
    // Only the holder is added here; the view gets its colour because entry is passed down to
    // everything below the holder.
    window_->addSubview(holder);
    EXPECT_EQ(view->backgroundColor().get(), red_.get()) << "the subtree enters with its parent";
}

TEST_F(Appearance, ASuperclassProxyAppliesToSubclasses) {
    proxy(base_)->setBackgroundColor(red_);
    EXPECT_EQ(enter(derived_)->backgroundColor().get(), red_.get());
    EXPECT_EQ(enter(UIView::class_())->backgroundColor(), nullptr) << "not to the superclass";
}

TEST_F(Appearance, TheNearestClassWins) {
    proxy(base_)->setBackgroundColor(red_);
    proxy(base_)->setTintColor(green_);
    // derived_ records a background but no tint, so the search has to run for each property: blue
    // is found on derived_, while green is found one class up on base_.
    proxy(derived_)->setBackgroundColor(blue_);
    Ref<UIView> derived = enter(derived_);
    EXPECT_EQ(derived->backgroundColor().get(), blue_.get());
    EXPECT_EQ(derived->tintColor().get(), green_.get()) << "other settings still come from above";
    EXPECT_EQ(enter(base_)->backgroundColor().get(), red_.get());
}

TEST_F(Appearance, AViewsOwnSettingBeforeEntryWins) {
    proxy(base_)->setBackgroundColor(red_);
    proxy(base_)->setTintColor(red_);
    Ref<UIView> view = makeView<UIView>(base_);
    // Set while the view is outside any window, so the proxy's red comes second and has to give
    // way.
    view->setBackgroundColor(green_);
    window_->addSubview(view);
    EXPECT_EQ(view->backgroundColor().get(), green_.get());
    EXPECT_EQ(view->tintColor().get(), red_.get()) << "only the property it set is its own";
}

TEST_F(Appearance, AViewsOwnSettingAfterEntryWinsOnTheNextEntry) {
    proxy(base_)->setBackgroundColor(red_);
    Ref<UIView> view = enter(base_);
    // The view already shows the proxy's red. Leaving and entering again gives the proxy a second
    // chance to overwrite the green.
    view->setBackgroundColor(green_);
    view->removeFromSuperview();
    window_->addSubview(view);
    EXPECT_EQ(view->backgroundColor().get(), green_.get());
}

TEST_F(Appearance, AValueFromTheProxyDoesNotCountAsTheViewsOwn) {
    proxy(base_)->setBackgroundColor(red_);
    Ref<UIView> view = enter(base_);
    // Had the red from the first entry been marked as the view's own setting, the blue would be
    // held back on the second entry.
    proxy(base_)->setBackgroundColor(blue_);
    view->removeFromSuperview();
    window_->addSubview(view);
    EXPECT_EQ(view->backgroundColor().get(), blue_.get());
}

TEST_F(Appearance, TheProxyAppliesThroughTheViewsOwnSetter) {
    // Static because a lambda turned into a plain function pointer cannot capture; it can still
    // reach a static local.
    static std::vector<std::string> calls;
    calls.clear();
    class_addMethod(
        derived_, sel_registerName("setBackgroundColor:"),
        +[](UIView* self, SEL cmd, UIColor* color) {
            calls.push_back("derived setter");
            // Hands the colour on to the inherited setter, which stores it. Without this the call
            // would be counted but the final colour check would fail.
            sendSuper<void>(object_getClass(self), self, cmd, color);
        });
    proxy(base_)->setBackgroundColor(red_);
    Ref<UIView> view = enter(derived_);
    EXPECT_EQ(calls, std::vector<std::string>{"derived setter"});
    EXPECT_EQ(view->backgroundColor().get(), red_.get());
}

TEST_F(Appearance, AProxySettingAViewDoesNotAnswerIsSkipped) {
    // A plain view has no bar tint. The proxy still records the setting, so the mismatch can only
    // show on entry; the background is recorded as well to prove that one skipped setting does not
    // stop the others.
    proxy(base_)->setBarTintColor(red_);
    proxy(base_)->setBackgroundColor(red_);
    Ref<UIView> view = makeView<UIView>(base_);
    EXPECT_EQ(testsupport::raisedName([&] { window_->addSubview(view); }), "nothing raised");
    EXPECT_EQ(view->backgroundColor().get(), red_.get()) << "the settings it answers still apply";
}

TEST(BarAppearance, BarsMadeAfterStartUpShowTheRecordedSettings) {
    Ref<NSDictionary> attributes =
        NSDictionary::make({{Ref<objc_object>(NSForegroundColorAttributeName()),
                             Ref<objc_object>(UIColor::redColor())}});
    // These settings go on the real bar classes rather than on classes made for the test, so they
    // remain in force for the rest of the process.
    UINavigationBar::appearance()->setTitleTextAttributes(attributes);
    UINavigationBar::appearance()->setTintColor(UIColor::greenColor());
    UITabBar::appearance()->setBarTintColor(UIColor::blueColor());

    Ref<UIWindow> window = recording::window("W");
    Ref<UINavigationBar> navigation = makeView<UINavigationBar>(UINavigationBar::class_());
    Ref<UITabBar> tab = makeView<UITabBar>(UITabBar::class_());
    Ref<UITabBar> ownTab = makeView<UITabBar>(UITabBar::class_());
    // Black set before entry must survive the recorded blue, which the other tab bar takes.
    ownTab->setBarTintColor(UIColor::blackColor());
    window->addSubview(navigation);
    window->addSubview(tab);
    window->addSubview(ownTab);
    EXPECT_EQ(navigation->titleTextAttributes().get(), attributes.get());
    EXPECT_EQ(navigation->tintColor().get(), UIColor::greenColor().get());
    EXPECT_EQ(tab->barTintColor().get(), UIColor::blueColor().get());
    EXPECT_EQ(ownTab->barTintColor().get(), UIColor::blackColor().get());
}

} // namespace
