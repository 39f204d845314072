// An alert and an action sheet, each presented over one of Messenger's
// screens: renaming a group (an alert with a text field, over the inbox)
// and a conversation's choices (an action sheet with its cancel button,
// over the conversation).
#include "Screens.h"
#include "foundation/NSBlock.h"
#include "uikit/UIAlertController.h"

namespace screen {
namespace {

Ref<UIAlertAction> action(const char* title, UIAlertActionStyle style) {
    return UIAlertAction::actionWithTitle(NSString::make(title).get(), style, nullptr);
}

// Presented by the screen's root controller, which keeps it.
void present(Screen& screen, UIAlertController* alert) {
    screen.window->rootViewController()->presentViewController(alert, false, nullptr);
}

} // namespace

void fillAlert(Screen& screen, UIView* root) {
    fillInbox(screen, root);
    Ref<UIAlertController> alert = UIAlertController::alertControllerWithTitle(
        NSString::make("Name This Group").get(),
        NSString::make("Everyone in the group can see it.").get(), UIAlertControllerStyleAlert);
    alert->addTextFieldWithConfigurationHandler(NSBlock::make([](objc_object* field) {
                                                    static_cast<UITextField*>(field)->setText(
                                                        NSString::make("Weekend Trip").get());
                                                }).get());
    alert->addAction(action("Cancel", UIAlertActionStyleCancel).get());
    alert->addAction(action("Save", UIAlertActionStyleDefault).get());
    present(screen, alert.get());
}

// Presenting the sheet ends the typing: the keyboard is down under it.
void fillActionSheet(Screen& screen, UIView* root) {
    buildConversation(screen, root, false);
    Ref<UIAlertController> sheet = UIAlertController::alertControllerWithTitle(
        nullptr, NSString::make("Ada Moreau").get(), UIAlertControllerStyleActionSheet);
    sheet->addAction(action("Mute Conversation", UIAlertActionStyleDefault).get());
    sheet->addAction(action("Delete Conversation", UIAlertActionStyleDestructive).get());
    sheet->addAction(action("Cancel", UIAlertActionStyleCancel).get());
    present(screen, sheet.get());
}

} // namespace screen
