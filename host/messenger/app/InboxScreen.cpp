// The inbox: Messenger's expandable navigation bar with the title, the
// battery percentage and the camera, the search bar, the table of
// conversations (the first unread) with a business button below them, a
// conversation's action sheet, the compose button, the pass-through overlay
// that lets touches reach the list on its blur panel, and Messenger's tab
// bar with its three items.
#include "ScreenParts.h"
#include "Screens.h"
#include "foundation/NSKeyValueCoding.h"
#include "quartzcore/CALayer.h"
#include "uikit/UIButton.h"
#include "uikit/UINavigationBar.h"
#include "uikit/UISearchBar.h"
#include "uikit/UITabBar.h"
#include "uikit/UITableViewCell.h"

namespace screen {
namespace {

constexpr const char* kConversations[][2] = {
    {"Ada Moreau", "See you at eight"},
    {"Basil Okafor", "Sent a sticker"},
    {"Chen Lu", "Thanks!"},
};

void addConversations(UIView* table) {
    CGFloat y = 0;
    for (const auto& [name, snippet] : kConversations) {
        Ref<UITableViewCell> cell =
            UITableViewCell::make(UITableViewCellStyleSubtitle, nullptr, UITableViewCell::class_());
        cell->setFrame(CGRectMake(0, y, 375, 72));
        Ref<UILabel> title = cell->textLabel();
        title->setText(NSString::make(name));
        title->setTextColor(rgb(kBlack).get());
        label(cell->contentView().get(), "UILabel", snippet, kBlack, CGRectMake(16, 40, 343, 20));
        if (y == 0) { // the newest conversation is unread
            addImageView(cell->contentView().get(), namedIcon("unreadDot").get(),
                         CGRectMake(355, 32, 8, 8));
        }
        table->addSubview(cell.get());
        y += 72;
    }
}

void addComposeButton(UIView* root) {
    Ref<UIView> button = add(root, "MNButton", CGRectMake(311, 44, 48, 36));
    if (UIButton* b = objc_cast<UIButton>(button.get())) {
        b->setTitle(NSString::make("New"), UIControlStateNormal);
        b->setTitleColor(rgb(kBlue).get(), UIControlStateNormal);
    }
}

// The search bar over the list: UIKit's, its field (with the magnifier at
// its left) light grey with black text.
void addSearchBar(UIView* root) {
    Ref<UISearchBar> bar = makeView<UISearchBar>(UISearchBar::class_(), CGRectMake(8, 88, 359, 52));
    root->addSubview(bar.get());
    const Ref<objc_object> found = valueForKey(bar.get(), "_searchField");
    auto* field = objc_cast<UITextField>(found.get());
    if (!field) {
        return;
    }
    field->setAccessibilityIdentifier(NSString::make("inbox-search-field"));
    field->setBackgroundColor(rgb(kLightGrey).get());
    field->setText(NSString::make("Search"));
    field->setTextColor(rgb(kBlack).get());
}

// The action sheet a long press on a conversation opens: a white sheet of
// two items, their titles in Messenger's blue.
void addActionSheet(UIView* root) {
    Ref<UIView> sheet = add(root, "UIView", CGRectMake(8, 596, 359, 101));
    sheet->setBackgroundColor(rgb(kWhite).get());
    sheet->setAccessibilityIdentifier(NSString::make("inbox-action-sheet"));
    sheet->layer()->setCornerRadius(12);
    CGFloat y = 0;
    for (const char* title : {"Mute Conversation", "Delete Conversation"}) {
        Ref<UIView> item =
            add(sheet.get(), "MNActionSheetButtonItemView", CGRectMake(0, y, 359, 50));
        send<void>(item.get(), NYX_SEL("setTitle:"), NSString::make(title).get());
        y += 51;
    }
}

// Messenger's bar where this build has it, UIKit's otherwise.
Ref<UIView> addBar(UIView* root, const char* messengers, const char* uikits, CGRect frame) {
    Ref<UIView> bar = add(root, messengers, frame);
    return bar ? bar : add(root, uikits, frame);
}

// The bar's title is its top item's; it draws it in its title attributes.
Ref<UIView> addNavigationBar(UIView* root) {
    Ref<UIView> bar =
        addBar(root, "MNExpandableNavigationBar", "UINavigationBar", CGRectMake(0, 0, 375, 88));
    if (auto* navigation = objc_cast<UINavigationBar>(bar.get())) {
        navigation->pushNavigationItem(
            UINavigationItem::initWithTitle(NSString::make("Chats").get()).get(), false);
    }
    return bar;
}

// Chats (selected), People and Discover, their icons drawn as templates.
void addTabBar(UIView* root) {
    Ref<UIView> bar = addBar(root, "_MNTabBar", "UITabBar", CGRectMake(0, 763, 375, 49));
    auto* tabs = objc_cast<UITabBar>(bar.get());
    if (!tabs) {
        return;
    }
    std::vector<Ref<objc_object>> items;
    long tag = 0;
    for (const auto& [title, icon] :
         {std::pair{"Chats", "tabChats"}, {"People", "tabPeople"}, {"Discover", "tabDiscover"}}) {
        items.push_back(
            UITabBarItem::initWithTitle(NSString::make(title).get(), namedIcon(icon).get(), tag++));
    }
    tabs->setItems(NSArray::make(items).get());
    tabs->setSelectedItem(objc_cast<UITabBarItem>(items.front().get()));
}

} // namespace

void fillInbox(Screen&, UIView* root) {
    root->setBackgroundColor(rgb(kWhite).get());
    Ref<UIView> bar = addNavigationBar(root);
    // Beside the status bar's battery, as the battery add-on puts it.
    label(bar.get(), "SparkBatteryViewPercentLabel", "87%", kBlack, CGRectMake(276, 14, 44, 16));
    addImageView(bar.get(), colorizedIcon("composerCamera", kBlue).get(),
                 CGRectMake(272, 50, 24, 24));
    addSearchBar(root);
    Ref<UIView> table = add(root, "UITableView", CGRectMake(0, 140, 375, 623));
    table->setAccessibilityIdentifier(NSString::make("inbox-conversations"));
    addConversations(table.get());
    add(table.get(), "MNBusinessAnimatedHighlightButton", CGRectMake(16, 232, 343, 44));
    addActionSheet(root);
    addComposeButton(root);
    // Messenger's blur panel across the bottom of the list.
    add(root, "PABlurView", CGRectMake(0, 699, 375, 64));
    // An overlay of the list that lets touches through to it; it is clear,
    // so the list shows through it too.
    add(root, "MNPassThroughView", CGRectMake(16, 707, 343, 44));
    addTabBar(root);
}

} // namespace screen
