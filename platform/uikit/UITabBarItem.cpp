// UITabBarItem's methods.
#include "UITabBarItem.h"

#include "objc/Class.h"

// Stores a tab bar item's title, icons and tag. The static maker creates the object and sends it
// the initialiser, which sets title and image by message, so that replaced setters see the first
// values too. The tag has no setter and is written directly, once per initialisation.
struct UITabBarItemImp {
    static Ref<UITabBarItem> initWithTitle(UITabBarItem* self, SEL, NSString* title, UIImage* image,
                                           long tag) {
        self->setTitle(title);
        self->setImage(image);
        self->tag_ = tag;
        return Ref<UITabBarItem>(self);
    }
    static Ref<NSString> title(UITabBarItem* self, SEL) { return self->title_; }
    static void setTitle(UITabBarItem* self, SEL, NSString* title) {
        // Stores a new string made from the text, so the item does not share the caller's string
        // object; nil clears the title.
        self->title_ = title ? NSString::make(title->text()) : nullptr;
    }
    static Ref<UIImage> image(UITabBarItem* self, SEL) { return self->image_; }
    static void setImage(UITabBarItem* self, SEL, UIImage* image) { self->image_ = image; }
    // Nil is returned as it is: falling back to the normal image is left to whoever draws the
    // item.
    static Ref<UIImage> selectedImage(UITabBarItem* self, SEL) { return self->selectedImage_; }
    static void setSelectedImage(UITabBarItem* self, SEL, UIImage* image) {
        self->selectedImage_ = image;
    }
    static long tag(UITabBarItem* self, SEL) { return self->tag_; }
};

Class UITabBarItem::class_() {
    static const Class cls =
        ClassBuilder<UITabBarItem>("UITabBarItem", NSObject::class_())
            .method("initWithTitle:image:tag:", &UITabBarItemImp::initWithTitle)
            .method("title", &UITabBarItemImp::title)
            .method("setTitle:", &UITabBarItemImp::setTitle)
            .method("image", &UITabBarItemImp::image)
            .method("setImage:", &UITabBarItemImp::setImage)
            .method("selectedImage", &UITabBarItemImp::selectedImage)
            .method("setSelectedImage:", &UITabBarItemImp::setSelectedImage)
            .method("tag", &UITabBarItemImp::tag)
            .build();
    return cls;
}

Ref<UITabBarItem> UITabBarItem::initWithTitle(NSString* title, UIImage* image, long tag) {
    Ref<UITabBarItem> item = objc_new<UITabBarItem>(class_());
    return send<Ref<UITabBarItem>>(item, NYX_SEL("initWithTitle:image:tag:"), title, image, tag);
}
