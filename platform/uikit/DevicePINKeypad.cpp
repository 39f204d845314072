// DevicePINKeypad's methods.
#include "DevicePINKeypad.h"

#include "UIKeyboard.h"

// Gives a new keypad its default look and defines its class for the runtime. The frame initialiser
// stores the render configuration that renderConfig later answers, and class_ binds both selectors
// to the functions here.
struct DevicePINKeypadImp {
    static Ref<UIView> initWithFrame(DevicePINKeypad* self, SEL cmd, CGRect frame) {
        Ref<UIView> view = sendSuper<Ref<UIView>>(DevicePINKeypad::class_(), self, cmd, frame);
        // Held by a Ref, so the configuration lives at least as long as the keypad keeps it.
        self->renderConfig_ = UIKBRenderConfig::configForAppearance(UIKeyboardAppearanceDefault);
        self->setBackgroundColor(UIKeyboard::colorOf(UIKeyboard::kLightBackground).get());
        return view;
    }
    static Ref<UIKBRenderConfig> renderConfig(DevicePINKeypad* self, SEL) {
        return self->renderConfig_;
    }
};

Class DevicePINKeypad::class_() {
    static const Class cls = ClassBuilder<DevicePINKeypad>("DevicePINKeypad", UIView::class_())
                                 .method("initWithFrame:", &DevicePINKeypadImp::initWithFrame)
                                 .method("renderConfig", &DevicePINKeypadImp::renderConfig)
                                 .build();
    return cls;
}
