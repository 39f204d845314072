// UINavigationItem: what a navigation bar shows for one level of a
// navigation, here its title.
//
//   Ref<UINavigationItem> item = UINavigationItem::initWithTitle(NSString::make("Chats"));
//   bar->pushNavigationItem(item.get(), false);   // the bar draws "Chats"
#pragma once

#include "foundation/NSString.h"
#include "objc/NSObject.h"

class NYX_EXPORT UINavigationItem : public NSObject {
public:
    static Class class_();

    // A new item with that title (+new, then -initWithTitle:).
    static Ref<UINavigationItem> initWithTitle(NSString* title);

    Ref<NSString> title() { return send<Ref<NSString>>(this, NYX_SEL("title")); }
    void setTitle(NSString* title) { send<void>(this, NYX_SEL("setTitle:"), title); }

protected:
    UINavigationItem() = default;
    friend class ClassBuilder<UINavigationItem>;
    friend struct UINavigationItemImp;

    Ref<NSString> title_;
};
