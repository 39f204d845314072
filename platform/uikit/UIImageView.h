// UIImageView: a view that shows an image. As far as layout goes, it would
// be the size of its image: sizeThatFits: answers the image's size (zero
// without one), and initWithImage: sizes the view to it.
#pragma once

#include "UIImage.h"
#include "UIView.h"

class NYX_EXPORT UIImageView : public UIView {
public:
    static Class class_();

    Ref<UIImageView> initWithImage(UIImage* image) {
        return send<Ref<UIImageView>>(this, NYX_SEL("initWithImage:"), image);
    }
    Ref<UIImage> image() { return send<Ref<UIImage>>(this, NYX_SEL("image")); }
    void setImage(UIImage* image) { send<void>(this, NYX_SEL("setImage:"), image); }

protected:
    UIImageView() = default;
    friend class ClassBuilder<UIImageView>;
    friend struct UIImageViewImp;

    Ref<UIImage> image_;
};
