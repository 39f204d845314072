// UISwitch's methods.
#include "UISwitch.h"

#include "objc/Class.h"

// Holds a switch's state and colours, and pins its size. The frame setter and the size query both
// answer with kSize, so layout code cannot stretch the control. The other setters only store their
// value, for the drawing code to read back by message.
struct UISwitchImp {
    static void setFrame(UISwitch* self, SEL cmd, CGRect frame) {
        // Only the origin of the request survives: (10, 20, 100, 100) becomes (10, 20, 51, 31). It
        // goes to the superclass's setter, since sending setFrame: to self would come back here
        // without end.
        sendSuper<void>(UISwitch::class_(), self, cmd, CGRect{frame.origin, UISwitch::kSize});
    }
    static CGSize sizeThatFits(UISwitch*, SEL, CGSize) { return UISwitch::kSize; }
    static bool isOn(UISwitch* self, SEL) { return self->on_; }
    static void setOn(UISwitch* self, SEL, bool on) { self->on_ = on; }
    static Ref<UIColor> onTintColor(UISwitch* self, SEL) { return self->onTintColor_; }
    static void setOnTintColor(UISwitch* self, SEL, UIColor* c) { self->onTintColor_ = c; }
    static Ref<UIColor> thumbTintColor(UISwitch* self, SEL) { return self->thumbTintColor_; }
    static void setThumbTintColor(UISwitch* self, SEL, UIColor* c) { self->thumbTintColor_ = c; }
};

Class UISwitch::class_() {
    static const Class cls = ClassBuilder<UISwitch>("UISwitch", UIControl::class_())
                                 .method("setFrame:", &UISwitchImp::setFrame)
                                 .method("sizeThatFits:", &UISwitchImp::sizeThatFits)
                                 .method("isOn", &UISwitchImp::isOn)
                                 .method("setOn:", &UISwitchImp::setOn)
                                 .method("onTintColor", &UISwitchImp::onTintColor)
                                 .method("setOnTintColor:", &UISwitchImp::setOnTintColor)
                                 .method("thumbTintColor", &UISwitchImp::thumbTintColor)
                                 .method("setThumbTintColor:", &UISwitchImp::setThumbTintColor)
                                 .build();
    return cls;
}
