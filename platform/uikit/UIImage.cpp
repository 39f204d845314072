// UIImage's methods.
#include "UIImage.h"

#include "objc/Class.h"

struct UIImageAccess {
    static CGSize size(UIImage* self, SEL) { return self->size_; }
    static void setSize(UIImage* image, CGSize size) { image->size_ = size; }
};

Class UIImage::class_() {
    static const Class cls = ClassBuilder<UIImage>("UIImage", NSObject::class_())
                                 .method("size", &UIImageAccess::size)
                                 .build();
    return cls;
}

Ref<UIImage> UIImage::make(CGSize size) {
    Ref<UIImage> image = objc_new<UIImage>(class_());
    UIImageAccess::setSize(image, size);
    return image;
}
