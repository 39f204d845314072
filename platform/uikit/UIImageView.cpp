// UIImageView's methods.
#include "UIImageView.h"

#include "objc/Class.h"

struct UIImageViewImp {
    static Ref<UIImageView> initWithImage(UIImageView* self, SEL, UIImage* image) {
        const CGSize size = image ? image->size() : CGSizeZero;
        sendSuper<Ref<UIView>>(UIImageView::class_(), self, NYX_SEL("initWithFrame:"),
                               CGRect{CGPointZero, size});
        self->setImage(image);
        return Ref<UIImageView>(self);
    }
    static Ref<UIImage> image(UIImageView* self, SEL) { return self->image_; }
    static void setImage(UIImageView* self, SEL, UIImage* image) {
        self->image_ = image;
        self->setNeedsLayout();
    }
    static CGSize sizeThatFits(UIImageView* self, SEL, CGSize) {
        return self->image_ ? self->image_->size() : CGSizeZero;
    }
};

Class UIImageView::class_() {
    static const Class cls = ClassBuilder<UIImageView>("UIImageView", UIView::class_())
                                 .method("initWithImage:", &UIImageViewImp::initWithImage)
                                 .method("image", &UIImageViewImp::image)
                                 .method("setImage:", &UIImageViewImp::setImage)
                                 .method("sizeThatFits:", &UIImageViewImp::sizeThatFits)
                                 .build();
    return cls;
}
