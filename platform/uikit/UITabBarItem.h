// UITabBarItem: one item of a tab bar, its title and its icon. Icons in the
// automatic rendering mode are drawn as templates: their shape in the bar's
// tint (UITabBar.h).
//
//   Ref<UITabBarItem> chats = UITabBarItem::initWithTitle(NSString::make("Chats"), icon, 0);
#pragma once

#include "UIImage.h"
#include "foundation/NSString.h"
#include "objc/NSObject.h"

class NYX_EXPORT UITabBarItem : public NSObject {
public:
    static Class class_();

    // A new item (+new, then -initWithTitle:image:tag:).
    static Ref<UITabBarItem> initWithTitle(NSString* title, UIImage* image, long tag);

    Ref<NSString> title() { return send<Ref<NSString>>(this, NYX_SEL("title")); }
    void setTitle(NSString* title) { send<void>(this, NYX_SEL("setTitle:"), title); }
    Ref<UIImage> image() { return send<Ref<UIImage>>(this, NYX_SEL("image")); }
    void setImage(UIImage* image) { send<void>(this, NYX_SEL("setImage:"), image); }
    // The icon shown while the item is selected; nil shows `image`.
    Ref<UIImage> selectedImage() { return send<Ref<UIImage>>(this, NYX_SEL("selectedImage")); }
    void setSelectedImage(UIImage* image) { send<void>(this, NYX_SEL("setSelectedImage:"), image); }
    long tag() { return send<long>(this, NYX_SEL("tag")); }

protected:
    UITabBarItem() = default;
    friend class ClassBuilder<UITabBarItem>;
    friend struct UITabBarItemImp;

    Ref<NSString> title_;
    Ref<UIImage> image_;
    Ref<UIImage> selectedImage_;
    long tag_ = 0;
};
