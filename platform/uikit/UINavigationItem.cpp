// UINavigationItem's methods.
#include "UINavigationItem.h"

#include "objc/Class.h"

// Holds the title of one navigation level. The static initWithTitle makes the object and then
// sends it initWithTitle:, which in turn goes through setTitle:, so a replaced setter sees the
// first title too.
struct UINavigationItemImp {
    static Ref<UINavigationItem> initWithTitle(UINavigationItem* self, SEL, NSString* title) {
        self->setTitle(title);
        return Ref<UINavigationItem>(self);
    }
    static Ref<NSString> title(UINavigationItem* self, SEL) { return self->title_; }
    static void setTitle(UINavigationItem* self, SEL, NSString* title) {
        // A new string is made from the text, so the item does not share the caller's object; null
        // clears the title.
        self->title_ = title ? NSString::make(title->text()) : nullptr;
    }
};

Class UINavigationItem::class_() {
    static const Class cls = ClassBuilder<UINavigationItem>("UINavigationItem", NSObject::class_())
                                 .method("initWithTitle:", &UINavigationItemImp::initWithTitle)
                                 .method("title", &UINavigationItemImp::title)
                                 .method("setTitle:", &UINavigationItemImp::setTitle)
                                 .build();
    return cls;
}

Ref<UINavigationItem> UINavigationItem::initWithTitle(NSString* title) {
    Ref<UINavigationItem> item = objc_new<UINavigationItem>(class_());
    return send<Ref<UINavigationItem>>(item, NYX_SEL("initWithTitle:"), title);
}
