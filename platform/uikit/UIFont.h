// UIFont: a font's name and point size, as far as views carry fonts; the
// renderer maps the name to a face.
//
//   Ref<UIFont> body = UIFont::systemFontOfSize(17.0);
#pragma once

#include "foundation/NSString.h"

class NYX_EXPORT UIFont : public NSObject {
public:
    static Class class_();

    static Ref<UIFont> fontWithName(NSString* name, double size) {
        return send<Ref<UIFont>>(class_(), NYX_SEL("fontWithName:size:"), name, size);
    }
    // The system font, named ".SFUIText".
    static Ref<UIFont> systemFontOfSize(double size) {
        return send<Ref<UIFont>>(class_(), NYX_SEL("systemFontOfSize:"), size);
    }

    Ref<NSString> fontName() { return send<Ref<NSString>>(this, NYX_SEL("fontName")); }
    double pointSize() { return send<double>(this, NYX_SEL("pointSize")); }

private:
    UIFont() = default;
    friend class ClassBuilder<UIFont>;
    friend struct UIFontImp;

    Ref<NSString> name_;
    double size_ = 0;
};
