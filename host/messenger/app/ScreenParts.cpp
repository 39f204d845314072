// Views made by class name and placed; Messenger's colours.
#include "ScreenParts.h"

namespace screen {

// Views are looked up by class name in the runtime, made, placed and returned to the caller. An
// unknown class yields nil, which passes through add and label without touching the parent, so
// callers must allow for it. A nil parent stops only the placing: the view still comes back,
// unattached.
Ref<UIView> make(const char* className, CGRect frame) {
    Class cls = objc_getClass(className);
    if (!cls) {
        return nullptr;
    }
    return makeView<UIView>(cls, frame);
}

Ref<UIView> add(UIView* parent, Ref<UIView> view) {
    if (parent && view) {
        parent->addSubview(view.get());
    }
    return view;
}

Ref<UIView> add(UIView* parent, const char* className, CGRect frame) {
    return add(parent, make(className, frame));
}

Ref<UIView> label(UIView* parent, const char* className, const char* text, unsigned color,
                  CGRect frame) {
    Ref<UIView> view = add(parent, make(className, frame));
    if (!view) {
        return view;
    }
    send<void>(view.get(), NYX_SEL("setText:"), NSString::make(text).get());
    send<void>(view.get(), NYX_SEL("setTextColor:"), rgb(color).get());
    return view;
}

Ref<UIImage> colorizedIcon(const char* name, unsigned color) {
    Ref<UIImage> icon = namedIcon(name);
    SEL colorize = NYX_SEL("fb_imageColorizedWithColor:");
    // Asking first keeps the message from being sent to an image that lacks the method; a missing
    // icon leaves by the same return.
    if (!icon || !icon->respondsToSelector(colorize)) {
        return icon;
    }
    return send<Ref<UIImage>>(icon.get(), colorize, rgb(color).get());
}

} // namespace screen
