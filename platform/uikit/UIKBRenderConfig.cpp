// UIKBRenderConfig's methods.
#include "UIKBRenderConfig.h"

// Reduces a keyboard appearance to one light-or-dark flag, set when the configuration is made and
// read back by message.
struct UIKBRenderConfigImp {
    static Ref<UIKBRenderConfig> configForAppearance(objc_object*, SEL,
                                                     UIKeyboardAppearance appearance) {
        Ref<UIKBRenderConfig> config = objc_new<UIKBRenderConfig>(UIKBRenderConfig::class_());
        // Only the dark value is compared, so a value outside the enumeration needs no case of its
        // own.
        config->light_ = appearance != UIKeyboardAppearanceDark;
        return config;
    }
    static bool lightKeyboard(UIKBRenderConfig* self, SEL) { return self->light_; }
};

Class UIKBRenderConfig::class_() {
    // Built on the first call; later calls return the same class.
    static const Class cls =
        ClassBuilder<UIKBRenderConfig>("UIKBRenderConfig", NSObject::class_())
            .classMethod("configForAppearance:", &UIKBRenderConfigImp::configForAppearance)
            .method("lightKeyboard", &UIKBRenderConfigImp::lightKeyboard)
            .build();
    return cls;
}
