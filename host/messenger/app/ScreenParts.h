// What Messenger's screen builders share: views made by class name (the
// framework's classes and the outside add-ons' exist only once loaded),
// placed into a parent, and Messenger's colours written as 8-bit components.
//
//   Ref<UIView> tray = screen::add(root, "MNMediaTrayView", CGRectMake(0, 500, 375, 216));
//   screen::label(tray.get(), "UILabel", "Gallery", screen::kBlack, CGRectMake(8, 8, 120, 20));
//
// A class that is not in the process makes no view: the functions answer nil
// and add nothing, so a Messenger build without a class, or a device without
// an outside add-on, simply shows less.
#pragma once

#include "host/messenger/MessengerColors.h"
#include "host/messenger/MessengerImages.h"
#include "uikit/UILabel.h"
#include "uikit/UIView.h"

namespace screen {

using messenger::kBlack;
using messenger::kBlue;
using messenger::kLightGrey;
using messenger::kWhite;
using messenger::rgb;
using messenger::addImageView;
using messenger::namedIcon;

// A view of the class called `className` (UIKit's, Messenger's or an
// outside add-on's) made with -initWithFrame:, or nil when no such class is
// loaded.
Ref<UIView> make(const char* className, CGRect frame);

// Adds `view` to `parent` when both exist; answers `view`.
Ref<UIView> add(UIView* parent, Ref<UIView> view);

// Makes a view by class name and adds it to `parent`.
Ref<UIView> add(UIView* parent, const char* className, CGRect frame);

// A label (or text field, or text view) of `className`, added to `parent`,
// then given its text and the text colour it asks for: whoever decides the
// colour sees the label where it sits.
Ref<UIView> label(UIView* parent, const char* className, const char* text, unsigned color,
                  CGRect frame);

// The app's icon called `name` in `color`, made by Messenger's colouriser
// (-[UIImage fb_imageColorizedWithColor:], which its framework adds); the
// icon as it is when the framework is not loaded, nil when there is no such
// icon.
Ref<UIImage> colorizedIcon(const char* name, unsigned color);

} // namespace screen
