// How Messenger's code shows its pictures, for the framework and the app
// alike: named icons from the app bundle and image views placed in a parent.
//
//   Ref<UIImage> chevron = messenger::namedIcon("disclosureChevron");   // 8 × 13 points
//   messenger::addImageView(cell, chevron.get(), CGRectMake(350, 15, 8, 13));
#pragma once

#include "uikit/UIImageView.h"

namespace messenger {

// The app's icon called `name`, looked up the way Messenger looks up its
// resources: +imageNamed:inBundle:compatibleWithTraitCollection: with the
// main bundle (the icons sit at the top of Messenger.app) and no traits.
inline Ref<UIImage> namedIcon(const char* name) {
    return UIImage::imageNamed(NSString::make(name).get(), NSBundle::mainBundle().get(), nullptr);
}

// An image view of `frame` added to `parent` (when there is one), then
// given `image` through -setImage:, so whatever replaces the setter sees
// the view where it sits.
inline Ref<UIImageView> addImageView(UIView* parent, UIImage* image, CGRect frame) {
    Ref<UIImageView> view = makeView<UIImageView>(UIImageView::class_(), frame);
    if (parent) {
        parent->addSubview(view.get());
    }
    view->setImage(image);
    return view;
}

} // namespace messenger
