// Every UIKit and QuartzCore class exists once the libraries are loaded,
// under its own name and superclass, and the window and application
// objects hold together.
#include "../support/CaseNames.h"
#include "uikit/UIApplication.h"
#include "uikit/UIWindow.h"

#include <gtest/gtest.h>

namespace {

using testsupport::caseName;
using testsupport::PrintTo;

// Two checks share this code. Each table row becomes its own parameterised test, which looks the
// class up by name in the Objective-C runtime and compares its direct superclass, so one wrong row
// fails alone. The window test instead goes through the shared application object, creating and
// releasing windows and reading back the window count and key window after each stage.
struct ClassCase {
    const char* name;
    const char* superclass;
};

const ClassCase kClasses[] = {
    {"UIResponder", "NSObject"},
    {"UIView", "UIResponder"},
    {"UIWindow", "UIView"},
    {"UIApplication", "UIResponder"},
    {"UIViewController", "UIResponder"},
    {"UIScreen", "NSObject"},
    {"UIFont", "NSObject"},
    {"UIControl", "UIView"},
    {"UILabel", "UIView"},
    {"UIButtonLabel", "UILabel"},
    {"UIButton", "UIControl"},
    {"UITextField", "UIControl"},
    {"UIScrollView", "UIView"},
    {"UITextView", "UIScrollView"},
    {"UITableView", "UIScrollView"},
    {"UITableViewCell", "UIView"},
    {"UITableViewCellContentView", "UIView"},
    {"UITableViewLabel", "UILabel"},
    {"UITableViewHeaderFooterView", "UIView"},
    {"_UITableViewHeaderFooterViewLabel", "UILabel"},
    {"_UITableViewHeaderFooterContentView", "UIView"},
    {"UICollectionView", "UIScrollView"},
    {"UIPickerView", "UIView"},
    {"UIPickerTableView", "UITableView"},
    {"UIVisualEffectView", "UIView"},
    {"_UIVisualEffectSubview", "UIView"},
    {"_UIVisualEffectContentView", "_UIVisualEffectSubview"},
    {"_UIVisualEffectBackdropView", "_UIVisualEffectSubview"},
    {"UICalloutBar", "UIView"},
    {"UICalloutBarBackground", "UIView"},
    {"UICalloutBarButton", "UIButton"},
    {"UIImageView", "UIView"},
    {"UISwitch", "UIControl"},
    {"UINavigationBar", "UIView"},
    {"UITabBar", "UIView"},
    {"CALayer", "NSObject"},
};

class Registered : public testing::TestWithParam<ClassCase> {};

TEST_P(Registered, UnderItsNameAndSuperclass) {
    Class cls = objc_getClass(GetParam().name);
    // Stops here when the name is unknown, as the superclass check below needs a real class.
    ASSERT_NE(cls, nullptr);
    // Only the immediate parent matches: UITextView must answer UIScrollView, not UIView further
    // up.
    EXPECT_STREQ(class_getName(class_getSuperclass(cls)), GetParam().superclass);
}

std::string underscoreFree(const char* name) {
    std::string s = name;
    // "_UIVisualEffectSubview" becomes "PrivateUIVisualEffectSubview"; the prefix keeps it
    // distinct from a class of the same name without the underscore, since test names in a suite
    // must be unique.
    return s[0] == '_' ? "Private" + s.substr(1) : s;
}

// GoogleTest's names take no leading underscore.
std::string registeredName(const testing::TestParamInfo<ClassCase>& param) {
    return underscoreFree(param.param.name);
}

INSTANTIATE_TEST_SUITE_P(Table, Registered, testing::ValuesIn(kClasses), registeredName);

TEST(Windows, AreRegisteredWhileTheyLiveAndTheKeyWindowIsTheLastMadeKey) {
    Ref<UIApplication> app = UIApplication::sharedApplication();
    // Counts are compared with this baseline, so windows that already exist do not matter.
    const unsigned long before = app->windows()->count();
    Ref<UIWindow> first = makeView<UIWindow>(UIWindow::class_());
    EXPECT_TRUE(first->isHidden()) << "a window starts hidden";
    {
        // Lives only in this block, so its release at the closing brace is what the later checks
        // observe.
        Ref<UIWindow> second = makeView<UIWindow>(UIWindow::class_());
        EXPECT_EQ(app->windows()->count(), before + 2);
        first->makeKeyAndVisible();
        // Made key after the first, so it must take key status away from it.
        second->makeKeyAndVisible();
        EXPECT_FALSE(second->isHidden());
        EXPECT_TRUE(second->isKeyWindow());
        EXPECT_FALSE(first->isKeyWindow());
    }
    // One fewer although nothing removed the window explicitly: the application's list must not
    // keep it alive.
    EXPECT_EQ(app->windows()->count(), before + 1);
    // Key status does not fall back to the first window, though that one is still alive.
    EXPECT_EQ(app->keyWindow(), nullptr) << "the key window went away";
    EXPECT_EQ(first->window().get(), first.get()) << "a window is its own window";
}

} // namespace
