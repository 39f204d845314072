// UIScreen's methods and the scale setting.
#include "UIScreen.h"

#include "foundation/Device.h"
#include "foundation/NSDictionary.h"
#include "foundation/NSNumber.h"
#include "objc/Class.h"
#include "objc/NoDestructor.h"

#include <mutex>

namespace {

// Describes a screen of fixed size whose scale comes from a settings file. The shared UIScreen
// keeps the scale together with the device root it was read under and reads again when that root
// changes, so an edit of the file under the same root goes unnoticed.
CGFloat readScale() {
    Ref<NSDictionary> setting =
        NSDictionary::dictionaryWithContentsOfFile(NSString::make(UIScreen::kSettingPath));
    if (!setting) {
        return 2.0;
    }
    Ref<NSNumber> scale = objc_cast<NSNumber>(setting->objectForKey(UIScreen::kScaleKey));
    // Only exactly 3.0 gives 3; a stored 2.5 or 4, or a value that is not a number, gives 2.
    return scale && scale->doubleValue() == 3.0 ? 3.0 : 2.0;
}

std::mutex& screenLock() {
    static NoDestructor<std::mutex> lock;
    return *lock;
}

} // namespace

struct UIScreenImp {
    static Ref<UIScreen> mainScreen(objc_object*, SEL) {
        static NoDestructor<Ref<UIScreen>> screen(objc_new<UIScreen>(UIScreen::class_()));
        return *screen;
    }
    static CGFloat scale(UIScreen* self, SEL) {
        // Held over the check and the update, so no thread can see one root paired with another
        // root's scale.
        std::lock_guard guard(screenLock());
        std::string root = device::root();
        if (!self->read_ || root != self->rootRead_) {
            self->scale_ = readScale();
            self->rootRead_ = std::move(root);
            self->read_ = true;
        }
        return self->scale_;
    }
    static CGRect bounds(UIScreen*, SEL) { return CGRectMake(0, 0, 375, 812); }
};

Class UIScreen::class_() {
    static const Class cls = ClassBuilder<UIScreen>("UIScreen", NSObject::class_())
                                 .classMethod("mainScreen", &UIScreenImp::mainScreen)
                                 .method("scale", &UIScreenImp::scale)
                                 .method("bounds", &UIScreenImp::bounds)
                                 .build();
    return cls;
}
