// Images and icons: three named icons tinted as they load, Messenger's
// colouriser held to the main text colour, the light green of card images
// replaced by the accent colour, small icons in image views made templates
// in the main text colour, and the stretchable background of an extension
// header tinted with the secondary background.
//
// Each replacement calls the implementation it replaced once, through its
// own slot, with the same receiver and selector: the named-icon and
// header rows first, the others last, with the arguments their rule picks.
#pragma once

#include "substrate/Substrate.h"
#include "uikit/UIImageView.h"
#include "uikit/UIWindow.h"

namespace nyxtone::images {

using substrate::Replacement;

// +[UIImage imageNamed:inBundle:compatibleWithTraitCollection:]
extern Replacement<Ref<UIImage> (*)(objc_object*, SEL, NSString*, NSBundle*, objc_object*)>
    imageNamed;
// -[UIImage fb_imageColorizedWithColor:], which Messenger's framework adds
extern Replacement<Ref<UIImage> (*)(UIImage*, SEL, UIColor*)> colorizedWithColor;
// -[FBCardStretchableImageBuilder getResult]
extern Replacement<Ref<UIImage> (*)(NSObject*, SEL)> cardGetResult;
// -[UIImageView willMoveToWindow:]
extern Replacement<void (*)(UIImageView*, SEL, UIWindow*)> imageViewWillMoveToWindow;
// -[UIImageView setImage:]
extern Replacement<void (*)(UIImageView*, SEL, UIImage*)> imageViewSetImage;

} // namespace nyxtone::images
