// The text holder classes and the colour their text is drawn with.
#include "UITextHolder.h"

#include "UILabel.h"
#include "UITextField.h"
#include "UITextView.h"

#include <initializer_list>

// Matches a view against the three text classes, subclasses included, and reads its text colour
// through the getter of the class that matched.
Class UITextHolderClass(UIView* view) {
    for (Class cls : {UILabel::class_(), UITextField::class_(), UITextView::class_()}) {
        if (object_isKindOfClass(view, cls)) {
            return cls;
        }
    }
    return nullptr;
}

Ref<UIColor> UITextDrawnColor(UIView* view) {
    Class holder = UITextHolderClass(view);
    if (!holder) {
        return nullptr;
    }
    using Getter = Ref<UIColor> (*)(id, SEL);
    IMP own = class_getMethodImplementation(holder, NYX_SEL("textColor"));
    if (!own) {
        return nullptr;
    }
    // Called directly, because a message would dispatch on the view's actual class and reach a
    // subclass's override.
    return reinterpret_cast<Getter>(own)(view, NYX_SEL("textColor"));
}
