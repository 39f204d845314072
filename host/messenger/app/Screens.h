// Messenger's screens as the app builds them: the inbox, a conversation, the
// settings, an alert, an action sheet, an inbox without conversations and
// the passcode lock, each in a window of its own with its controller, made
// from Messenger's view classes, UIKit's, and the outside add-ons' when
// those are loaded.
//
//   const screen::Definition* d = screen::find("inbox");
//   screen::Screen s = screen::build(*d);      // in a key window, laid out once
//   screen::runLayoutPasses(s, 3);             // three run-loop turns of scrolling
//
// Views set their own colours when made or laid out, through the ordinary
// setters, so whatever replaces those setters decides what the screen shows.
// Main thread only, as UIKit is.
#pragma once

#include "uikit/UIWindow.h"

#include <span>
#include <string_view>
#include <vector>

namespace screen {

// A built screen. The window owns its root controller and the view tree;
// controllers of parts of a screen are kept here, since a view holds its
// controller borrowed.
struct Screen {
    Ref<UIWindow> window;
    std::vector<Ref<UIViewController>> partControllers;
};

struct Definition {
    const char* name;
    // The root controller's class, and the one used when this build of
    // Messenger lacks it.
    const char* controllerClass;
    const char* fallbackControllerClass;
    // Fills the root controller's view, once it is in the window.
    void (*fill)(Screen& screen, UIView* root);
};

std::span<const Definition> definitions();

// The screen called `name`, or nil.
const Definition* find(std::string_view name);

// "inbox, conversation, mediatray, settings, alert, actionsheet, empty, passcode": for messages
// that name the choices.
std::string screenNames();

// Makes the window and its controller, fills the controller's view, makes
// the window key and visible and runs one layout pass.
Screen build(const Definition& definition);

// What is on screen while the screen shows: its own window, then every
// other visible window of the app in the order they were made (the
// keyboard's, while it is up).
std::vector<UIWindow*> shownWindows(const Screen& screen);

// Each turn marks what a scroll would (every table and collection view of
// the screen) as needing layout, then runs UIKit's layout pass.
void runLayoutPasses(Screen& screen, long passes);

void fillInbox(Screen& screen, UIView* root);
void fillConversation(Screen& screen, UIView* root);
// The conversation with the keyboard down: the media tray shows under the
// composer. buildConversation makes either.
void buildConversation(Screen& screen, UIView* root, bool typing);
void fillMediaTray(Screen& screen, UIView* root);
void fillSettings(Screen& screen, UIView* root);
// Over the inbox and over the conversation (AlertScreens.cpp).
void fillAlert(Screen& screen, UIView* root);
void fillActionSheet(Screen& screen, UIView* root);
void fillEmpty(Screen& screen, UIView* root);
void fillPasscode(Screen& screen, UIView* root);

} // namespace screen
