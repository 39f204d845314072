// UIAlertAction: one button of an alert or action sheet, its title, its
// style and the handler run when it is chosen.
//
//   Ref<UIAlertAction> cancel =
//       UIAlertAction::actionWithTitle(NSString::make("Cancel"), UIAlertActionStyleCancel,
//       nullptr);
#pragma once

#include "foundation/NSBlock.h"
#include "foundation/NSString.h"

using UIAlertActionStyle = long;
inline constexpr UIAlertActionStyle UIAlertActionStyleDefault = 0;
inline constexpr UIAlertActionStyle UIAlertActionStyleCancel = 1;
inline constexpr UIAlertActionStyle UIAlertActionStyleDestructive = 2;

class NYX_EXPORT UIAlertAction : public NSObject {
public:
    static Class class_();

    // `handler` (may be nil) is called with the action when it is chosen.
    static Ref<UIAlertAction> actionWithTitle(NSString* title, UIAlertActionStyle style,
                                              NSBlock* handler) {
        return send<Ref<UIAlertAction>>(class_(), NYX_SEL("actionWithTitle:style:handler:"), title,
                                        style, handler);
    }

    Ref<NSString> title() { return send<Ref<NSString>>(this, NYX_SEL("title")); }
    UIAlertActionStyle style() { return send<UIAlertActionStyle>(this, NYX_SEL("style")); }

    // Runs the handler, as choosing the action does.
    void choose() const;

protected:
    UIAlertAction() = default;
    friend class ClassBuilder<UIAlertAction>;
    friend struct UIAlertActionImp;

    Ref<NSString> title_;
    UIAlertActionStyle style_ = UIAlertActionStyleDefault;
    Ref<NSBlock> handler_;
};
