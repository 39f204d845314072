// The settings: the navigation bar, the grouped table of Messenger's
// settings cells under their section headers (one with a disclosure
// chevron, one with a switch, the Instagram connection and the privacy
// choices with their icons, and the debugging tool's hierarchy cell when
// that add-on is loaded), a picker, a
// light blurred panel, the edit menu's callout bar, and the debugging tool's
// field editor when it is loaded.
#include "ScreenParts.h"
#include "Screens.h"
#include "uikit/UIButton.h"
#include "uikit/UICalloutBar.h"
#include "uikit/UISwitch.h"
#include "uikit/UITableViewCell.h"
#include "uikit/UITableViewHeaderFooterView.h"
#include "uikit/UIVisualEffectView.h"

namespace screen {
namespace {

void addHeader(UIView* table, const char* title, CGFloat y) {
    Ref<UITableViewHeaderFooterView> header = UITableViewHeaderFooterView::make(nullptr);
    header->setFrame(CGRectMake(0, y, 375, 36));
    Ref<UILabel> text = header->textLabel();
    text->setText(NSString::make(title));
    text->setTextColor(rgb(kBlack).get());
    table->addSubview(header.get());
}

// A settings cell, or the plain cell a build without Messenger's class makes.
Ref<UITableViewCell> addCell(UIView* table, const char* className, const char* title, CGFloat y) {
    Ref<UIView> made = make(className, CGRectMake(0, y, 375, 44));
    Ref<UITableViewCell> cell = objc_cast<UITableViewCell>(made);
    if (!cell) {
        return cell;
    }
    Ref<UILabel> text = cell->textLabel();
    text->setText(NSString::make(title));
    text->setTextColor(rgb(kBlack).get());
    table->addSubview(cell.get());
    return cell;
}

// A cell with an icon in its own image view, which the cell lays out at the
// icon's size on its left, the title beside it.
void addIconCell(UIView* table, const char* title, const char* icon, CGFloat y) {
    Ref<UITableViewCell> cell = addCell(table, "MNSettingsCell", title, y);
    if (cell) {
        cell->imageView()->setImage(namedIcon(icon).get());
    }
}

// The Instagram connection; the privacy choices, one checked and one not.
void addIconCells(UIView* table) {
    addIconCell(table, "Connect Instagram", "M4ConnectInstagram", 248);
    addIconCell(table, "Read Receipts", "privacyCheckIcon", 292);
    addIconCell(table, "Typing Indicator", "privacyUncheckIcon", 336);
}

void addTable(UIView* root) {
    Ref<UIView> table = add(root, "UITableView", CGRectMake(0, 88, 375, 400));
    table->setAccessibilityIdentifier(NSString::make("settings-table"));
    addHeader(table.get(), "PROFILE", 0);
    Ref<UITableViewCell> account = addCell(table.get(), "MNSettingsCell", "Account", 36);
    if (account) {
        addImageView(account->contentView().get(), namedIcon("disclosureChevron").get(),
                     CGRectMake(347, 15.5, 8, 13));
    }
    Ref<UITableViewCell> active = addCell(table.get(), "MNSettingsCell", "Active Status", 80);
    if (active) {
        Ref<UIView> toggle =
            add(active->contentView().get(), "UISwitch", CGRectMake(308, 6, 51, 31));
        if (UISwitch* s = objc_cast<UISwitch>(toggle.get())) {
            s->setOn(true);
            s->setOnTintColor(rgb(kBlue).get());
        }
    }
    addHeader(table.get(), "PREFERENCES", 124);
    addCell(table.get(), "MNSettingsCell", "Notifications", 160);
    addCell(table.get(), "FLEXHierarchyTableViewCell", "UIWindow", 204);
    addIconCells(table.get());
}

// A panel of UIKit's light blur: its tint over what lies behind.
void addEffectPanel(UIView* root) {
    Ref<UIView> panel = add(root, "UIVisualEffectView", CGRectMake(0, 640, 375, 60));
    if (UIVisualEffectView* effect = objc_cast<UIVisualEffectView>(panel.get())) {
        effect->setEffect(UIBlurEffect::effectWithStyle(UIBlurEffectStyleLight).get());
    }
}

// The edit menu with two buttons, in UIKit's own look: white titles and a
// divider on the menu's dark body.
void addCalloutBar(UIView* root) {
    Ref<UIView> made = add(root, "UICalloutBar", CGRectMake(100, 500, 176, 40));
    if (UICalloutBar* bar = objc_cast<UICalloutBar>(made.get())) {
        bar->addButtonWithTitle(NSString::make("Copy"));
        bar->addButtonWithTitle(NSString::make("Paste"));
    }
}

} // namespace

void fillSettings(Screen&, UIView* root) {
    root->setBackgroundColor(rgb(kLightGrey).get());
    Ref<UIView> bar = add(root, "UINavigationBar", CGRectMake(0, 0, 375, 88));
    label(bar.get(), "UILabel", "Settings", kBlack, CGRectMake(16, 44, 200, 36));
    addTable(root);
    add(root, "UIPickerView", CGRectMake(0, 544, 375, 96));
    addEffectPanel(root);
    addCalloutBar(root);
    add(root, "FLEXFieldEditorView", CGRectMake(0, 700, 375, 63));
    add(root, "UITabBar", CGRectMake(0, 763, 375, 49));
}

} // namespace screen
