// The table of Messenger's screens, their windows and their layout turns.
#include "Screens.h"

#include "host/messenger/MessengerColors.h"
#include "uikit/UIApplication.h"
#include "uikit/UICollectionView.h"
#include "uikit/UIScreen.h"
#include "uikit/UITableView.h"

#include <array>
#include <string>

namespace screen {
namespace {

// One constant table drives everything here: find returns a pointer to a row, and build turns that
// row into a window whose root view the row's fill function populates. The Screen that build
// returns is what runLayoutPasses and shownWindows work on afterwards. The order of the rows is
// also the order in which screenNames lists them.
constexpr std::array kDefinitions = {
    Definition{"inbox", "UIViewController", "UIViewController", &fillInbox},
    Definition{"conversation", "MNComposeViewController", "UIViewController", &fillConversation},
    Definition{"mediatray", "MNComposeViewController", "UIViewController", &fillMediaTray},
    Definition{"settings", "UIViewController", "UIViewController", &fillSettings},
    Definition{"alert", "UIViewController", "UIViewController", &fillAlert},
    Definition{"actionsheet", "MNComposeViewController", "UIViewController", &fillActionSheet},
    Definition{"empty", "UIViewController", "UIViewController", &fillEmpty},
    Definition{"passcode", "UIViewController", "UIViewController", &fillPasscode},
};

// The test is by kind, so subclasses of the two UIKit classes count as well.
bool scrolls(UIView* view) {
    return object_isKindOfClass(view, UITableView::class_()) ||
           object_isKindOfClass(view, UICollectionView::class_());
}

// Walks the tree depth first, going below a scrolling view too, so a table nested in another is
// also marked. Nothing is laid out here.
void markScrollingViews(UIView* view) {
    if (scrolls(view)) {
        view->setNeedsLayout();
    }
    Ref<NSArray> subviews = view->subviews();
    for (const Ref<objc_object>& subview : subviews->elements()) {
        markScrollingViews(objc_cast<UIView>(subview.get()));
    }
}

} // namespace

std::span<const Definition> definitions() {
    return kDefinitions;
}

const Definition* find(std::string_view name) {
    for (const Definition& d : kDefinitions) {
        if (name == d.name) {
            return &d;
        }
    }
    return nullptr;
}

std::string screenNames() {
    std::string names;
    for (const Definition& d : kDefinitions) {
        // The separator goes before each name except the first: "inbox" is appended bare, then ",
        // conversation".
        names += names.empty() ? "" : ", ";
        names += d.name;
    }
    return names;
}

Screen build(const Definition& definition) {
    Screen screen;
    screen.window = makeView<UIWindow>(UIWindow::class_(), UIScreen::mainScreen()->bounds());
    // Messenger's windows are white behind whatever their screens leave clear.
    screen.window->setBackgroundColor(messenger::rgb(messenger::kWhite).get());
    Class cls = objc_getClass(definition.controllerClass);
    if (!cls) {
        cls = objc_getClass(definition.fallbackControllerClass);
    }
    Ref<UIViewController> controller = objc_new<UIViewController>(cls);
    screen.window->setRootViewController(controller.get());
    // Filling comes before the layout pass below, so that pass covers the views added here. The
    // Screen is handed over too, so that fill can store controllers its views only borrow.
    definition.fill(screen, controller->view().get());
    screen.window->makeKeyAndVisible();
    UIApplicationRunLayoutPass();
    return screen;
}

std::vector<UIWindow*> shownWindows(const Screen& screen) {
    std::vector<UIWindow*> windows{screen.window.get()};
    Ref<NSArray> registered = UIApplication::sharedApplication()->windows();
    for (const Ref<objc_object>& element : registered->elements()) {
        auto* window = static_cast<UIWindow*>(element.get());
        // The screen's own window already leads the list, and the check keeps it from appearing
        // twice. The pointers returned are borrowed and own nothing.
        if (window != screen.window.get() && !window->isHidden()) {
            windows.push_back(window);
        }
    }
    return windows;
}

void runLayoutPasses(Screen& screen, long passes) {
    // The marks are set again on every turn because a layout pass uses them up. A count of zero or
    // less does nothing.
    for (long i = 0; i < passes; ++i) {
        markScrollingViews(screen.window.get());
        UIApplicationRunLayoutPass();
    }
}

} // namespace screen
