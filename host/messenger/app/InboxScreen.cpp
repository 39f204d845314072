// The inbox: a navigation bar with the title, the battery percentage and the
// camera, the search field, the table of conversations (the first unread), the compose button, the
// pass-through overlay that lets touches reach the list, and the tab bar.
#include "ScreenParts.h"
#include "Screens.h"
#include "uikit/UIButton.h"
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

} // namespace

void fillInbox(Screen&, UIView* root) {
    root->setBackgroundColor(rgb(kWhite).get());
    Ref<UIView> bar = add(root, "UINavigationBar", CGRectMake(0, 0, 375, 88));
    label(bar.get(), "UILabel", "Chats", kBlack, CGRectMake(16, 44, 200, 36));
    label(bar.get(), "SparkBatteryViewPercentLabel", "87%", kBlack, CGRectMake(320, 12, 40, 16));
    addImageView(bar.get(), colorizedIcon("composerCamera", kBlue).get(),
                 CGRectMake(272, 50, 24, 24));
    Ref<UIView> search = label(root, "UITextField", "Search", kBlack, CGRectMake(16, 96, 343, 36));
    search->setBackgroundColor(rgb(kLightGrey).get());
    search->setAccessibilityIdentifier(NSString::make("inbox-search-field"));
    Ref<UIView> table = add(root, "UITableView", CGRectMake(0, 140, 375, 623));
    table->setAccessibilityIdentifier(NSString::make("inbox-conversations"));
    addConversations(table.get());
    addComposeButton(root);
    // A banner over the list that lets touches through to it; it keeps its
    // own white, so it stays a light pill over a dark list.
    add(root, "MNPassThroughView", CGRectMake(16, 707, 343, 44));
    add(root, "UITabBar", CGRectMake(0, 763, 375, 49));
}

} // namespace screen
