// The inbox of someone with no conversations yet: the navigation bar, the
// empty list of threads (Messenger's collection view) showing its null-state
// view, and the tab bar.
#include "ScreenParts.h"
#include "Screens.h"

namespace screen {
namespace {

// The null-state view made for the list, as Messenger makes it, and placed
// over the list's bounds.
void addNullState(UIView* list) {
    Class cls = objc_getClass("MNNullStateView");
    if (!list || !cls) {
        return;
    }
    Ref<NSObject> allocated = send<Ref<NSObject>>(cls, NYX_SEL("alloc"));
    Ref<UIView> empty =
        send<Ref<UIView>>(allocated.get(), NYX_SEL("initWithCollectionView:"), list);
    add(list, empty);
}

} // namespace

void fillEmpty(Screen&, UIView* root) {
    root->setBackgroundColor(rgb(kWhite).get());
    Ref<UIView> bar = add(root, "UINavigationBar", CGRectMake(0, 0, 375, 88));
    label(bar.get(), "UILabel", "Chats", kBlack, CGRectMake(16, 44, 200, 36));
    Ref<UIView> list = add(root, "MNCollectionView", CGRectMake(0, 88, 375, 675));
    if (list) {
        list->setAccessibilityIdentifier(NSString::make("inbox-threads"));
    }
    addNullState(list.get());
    add(root, "UITabBar", CGRectMake(0, 763, 375, 49));
}

} // namespace screen
