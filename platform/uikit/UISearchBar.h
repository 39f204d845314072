// UISearchBar: a bar holding one search field. The field is private: it is
// reached by key-value coding under "_searchField" (an instance variable),
// as code outside UIKit does.
//
//   Ref<UISearchBar> bar = makeView<UISearchBar>(UISearchBar::class_(),
//                                                CGRectMake(0, 0, 375, 56));
//   auto field = objc_cast<UITextField>(bar->valueForKey("_searchField"_ns));
//   field->leftView();   // a UIImageView showing the magnifier
//
// The field is made with the bar, inset 8 points all round; its left view
// is an image view of UIKit's magnifier (UISearchBarMagnifierImage), in the
// system's grey, drawn as it is (automatic rendering mode). A bar has no
// layoutSubviews of its own beyond UIView's.
#pragma once

#include "UIImage.h"
#include "UITextField.h"

class NYX_EXPORT UISearchBar : public UIView {
public:
    static Class class_();

    // The placeholder-like text shown in the field; the field's text.
    Ref<NSString> text() { return send<Ref<NSString>>(this, NYX_SEL("text")); }
    void setText(NSString* text) { send<void>(this, NYX_SEL("setText:"), text); }

protected:
    UISearchBar() = default;
    friend class ClassBuilder<UISearchBar>;
    friend struct UISearchBarImp;

    Ref<UITextField> searchField_;
};

// The magnifier: a ring and a handle, 14 × 14 points at the main screen's
// scale, in the system grey "#8E8E93" on transparent. A new image per call.
NYX_EXPORT Ref<UIImage> UISearchBarMagnifierImage();
