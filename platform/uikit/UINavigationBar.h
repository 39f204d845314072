// The navigation bar: its bar tint, tint, title text attributes (the ones
// its appearance proxy carries), translucency, a background image per bar
// metrics, and the stack of navigation items whose top item's title it
// shows.
//
//   Ref<UINavigationBar> bar = makeView<UINavigationBar>(UINavigationBar::class_(), frame);
//   bar->pushNavigationItem(UINavigationItem::initWithTitle(NSString::make("Chats")).get(), false);
//   bar->setBackgroundImageForBarMetrics(image, UIBarMetricsDefault);
//
// It draws itself (UIBarsDrawing.cpp): the bar tint, the background image for
// the default metrics stretched over the bounds, the top item's title.
#pragma once

#include "UIImage.h"
#include "UINavigationItem.h"
#include "UIView.h"
#include "foundation/NSArray.h"
#include "foundation/NSDictionary.h"

#include <map>

enum UIBarMetrics : long {
    UIBarMetricsDefault = 0,
    UIBarMetricsCompact = 1,
    UIBarMetricsDefaultPrompt = 101,
    UIBarMetricsCompactPrompt = 102,
};
NYX_ENCODE(UIBarMetrics, "q");

class NYX_EXPORT UINavigationBar : public UIView {
public:
    static Class class_();
    static Ref<UIAppearance> appearance();

    Ref<NSDictionary> titleTextAttributes() {
        return send<Ref<NSDictionary>>(this, NYX_SEL("titleTextAttributes"));
    }
    void setTitleTextAttributes(NSDictionary* attributes) {
        send<void>(this, NYX_SEL("setTitleTextAttributes:"), attributes);
    }
    // nil (the default) for the system's translucent light grey.
    Ref<UIColor> barTintColor() { return send<Ref<UIColor>>(this, NYX_SEL("barTintColor")); }
    void setBarTintColor(UIColor* color) { send<void>(this, NYX_SEL("setBarTintColor:"), color); }
    // YES by default: the bar tint is drawn at the system's bar alpha.
    bool isTranslucent() { return send<bool>(this, NYX_SEL("isTranslucent")); }
    void setTranslucent(bool translucent) {
        send<void>(this, NYX_SEL("setTranslucent:"), translucent);
    }
    // One image per bar metrics; nil removes it. The bar holds the image it is
    // given, and answers it borrowed-as-retained.
    Ref<UIImage> backgroundImageForBarMetrics(UIBarMetrics metrics) {
        return send<Ref<UIImage>>(this, NYX_SEL("backgroundImageForBarMetrics:"), metrics);
    }
    void setBackgroundImageForBarMetrics(UIImage* image, UIBarMetrics metrics) {
        send<void>(this, NYX_SEL("setBackgroundImage:forBarMetrics:"), image, metrics);
    }
    // The stack of items, bottom first, as a new array; the top item is the
    // last one pushed.
    Ref<NSArray> items() { return send<Ref<NSArray>>(this, NYX_SEL("items")); }
    Ref<UINavigationItem> topItem() {
        return send<Ref<UINavigationItem>>(this, NYX_SEL("topItem"));
    }
    void pushNavigationItem(UINavigationItem* item, bool animated) {
        send<void>(this, NYX_SEL("pushNavigationItem:animated:"), item, animated);
    }

protected:
    UINavigationBar() = default;
    friend class ClassBuilder<UINavigationBar>;
    friend struct UINavigationBarImp;

    Ref<NSDictionary> titleTextAttributes_;
    Ref<UIColor> barTintColor_;
    bool translucent_ = true;
    std::map<long, Ref<UIImage>> backgroundImages_;
    std::vector<Ref<UINavigationItem>> items_;
};
