// UIFont's methods.
#include "UIFont.h"

#include "objc/Class.h"

#include <functional>
#include <string>

// Builds fonts as plain pairs of name and size, and compares and hashes them by those values. Both
// constructors end in the same function, which fills the fields of a new object; no method here
// changes them afterwards. Equality and hash read the same two fields and must stay in step, or
// equal fonts would be lost in hashed collections.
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
        // A direct call, not a message, so a replaced fontWithName:size: is not consulted here.
        return fontWithName(cls, cmd, NSString::make(".SFUIText"), size);
    }
    static Ref<NSString> fontName(UIFont* self, SEL) { return self->name_; }
    static double pointSize(UIFont* self, SEL) { return self->size_; }
    // Fonts of the same name and size are equal, so that runs of equal
    // fonts coalesce in attributed strings.
    static bool isEqual(UIFont* self, SEL, objc_object* other) {
        UIFont* that = objc_cast<UIFont>(other);
        // Comparing the name pointers first settles shared names and two missing ones without
        // reading text; the second test needs both names present. Sizes must match exactly.
        return that && that->size_ == self->size_ &&
               (that->name_ == self->name_ ||
                (that->name_ && self->name_ && that->name_->text() == self->name_->text()));
    }
    static unsigned long hash(UIFont* self, SEL) {
        return std::hash<std::string>{}(self->name_ ? self->name_->text() : std::string()) ^
               std::hash<double>{}(self->size_);
    }
};

Class UIFont::class_() {
    static const Class cls = ClassBuilder<UIFont>("UIFont", NSObject::class_())
                                 .classMethod("fontWithName:size:", &UIFontImp::fontWithName)
                                 .classMethod("systemFontOfSize:", &UIFontImp::systemFontOfSize)
                                 .method("fontName", &UIFontImp::fontName)
                                 .method("pointSize", &UIFontImp::pointSize)
                                 .method("isEqual:", &UIFontImp::isEqual)
                                 .method("hash", &UIFontImp::hash)
                                 .build();
    return cls;
}
