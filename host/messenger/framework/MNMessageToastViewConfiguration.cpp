// MNMessageToastViewConfiguration's title and background image
// (MNMessageToastViewConfiguration.h).
#include "MNMessageToastViewConfiguration.h"

#include "host/messenger/MessengerColors.h"
#include "host/messenger/RoundedRect.h"
#include "objc/Class.h"
#include "uikit/UIGraphics.h"

namespace messenger {
namespace {

using Configuration = MNMessageToastViewConfiguration;

// Supplies what a toast reads when it is made: a title that starts with a default and can be
// replaced, and a background image drawn on demand and then cached. The getter reaches the drawing
// through a message, so the two methods stay separate and the drawing can be overridden.
Ref<Configuration> configurationInit(Configuration* self, SEL) {
    self->title_ = NSString::make("New Messages");
    return Ref<Configuration>(self);
}

Ref<NSString> configurationTitle(Configuration* self, SEL) {
    return self->title_;
}

void configurationSetTitle(Configuration* self, SEL, NSString* title) {
    self->title_ = title;
}

// The pill: the whole size with ends rounded by half its height.
Ref<UIImage> makePill(Configuration*, SEL) {
    const CGSize size = Configuration::kSize;
    // False keeps the context transparent, so the area outside the rounded ends stays clear; a
    // scale of 0 means the screen's own.
    UIGraphicsBeginImageContextWithOptions(size, false, 0);
    CGContextRef ctx = UIGraphicsGetCurrentContext();
    if (!ctx) {
        return nullptr;
    }
    rgb(kBlue)->setFill();
    // The radius is 31 / 2 = 15.5, which leaves a straight middle of 171 - 31 = 140 points.
    addRoundedRect(ctx, CGRect{CGPointZero, size}, size.height / 2);
    CGContextFillPath(ctx);
    // The image has to be taken before the context is ended, since ending removes it as the
    // current one.
    Ref<UIImage> image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return image;
}

Ref<UIImage> configurationBackgroundImage(Configuration* self, SEL) {
    // A nil result is not remembered, so the next request draws again.
    if (!self->backgroundImage_) {
        self->backgroundImage_ = send<Ref<UIImage>>(self, NYX_SEL("makeBackgroundImage"));
    }
    return self->backgroundImage_;
}

} // namespace

Class MNMessageToastViewConfiguration::define(Class superclass) {
    return ClassBuilder<Configuration>("MNMessageToastViewConfiguration", superclass)
        .method("init", &configurationInit)
        .method("title", &configurationTitle)
        .method("setTitle:", &configurationSetTitle)
        .method("backgroundImage", &configurationBackgroundImage)
        .method("makeBackgroundImage", &makePill)
        .ivar<&Configuration::title_>("_title")
        .ivar<&Configuration::backgroundImage_>("_backgroundImage")
        .build();
}

} // namespace messenger
