// UIFont's methods.
#include "UIFont.h"

#include "objc/Class.h"

struct UIFontImp {
    static Ref<UIFont> fontWithName(objc_object* cls, SEL, NSString* name, double size) {
        if (!name) {
            return nullptr;
        }
        Ref<UIFont> font = objc_new<UIFont>(static_cast<Class>(cls));
        font->name_ = name;
        font->size_ = size;
        return font;
    }
    static Ref<UIFont> systemFontOfSize(objc_object* cls, SEL cmd, double size) {
        return fontWithName(cls, cmd, NSString::make(".SFUIText"), size);
    }
    static Ref<NSString> fontName(UIFont* self, SEL) { return self->name_; }
    static double pointSize(UIFont* self, SEL) { return self->size_; }
};

Class UIFont::class_() {
    static const Class cls = ClassBuilder<UIFont>("UIFont", NSObject::class_())
                                 .classMethod("fontWithName:size:", &UIFontImp::fontWithName)
                                 .classMethod("systemFontOfSize:", &UIFontImp::systemFontOfSize)
                                 .method("fontName", &UIFontImp::fontName)
                                 .method("pointSize", &UIFontImp::pointSize)
                                 .build();
    return cls;
}
