// UIImageView: a view that shows an image. As far as layout goes, it would
// be the size of its image: sizeThatFits: answers the image's size (zero
// without one), and initWithImage: sizes the view to it. For drawing, see
// UIImageViewDrawContent below.
#pragma once

#include "UIImage.h"
#include "UIView.h"
#include "coregraphics/CGContext.h"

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

// Draws the view's image into `ctx` over the view's bounds in the context's
// current space, which the caller sets up as UIKit's (y down, the view's
// own coordinates): filling the bounds and upright, a resizable image by its
// cap insets (UIImageNinePart.h). An image whose rendering mode is
// always-template is drawn as its shape (its alpha) filled with the view's
// tintColor; any other is drawn as it is. Nothing without an image, pixels
// or a context; the context's state is left as it was.
NYX_EXPORT void UIImageViewDrawContent(UIImageView* view, CGContextRef ctx);

// Draws the shape of `image` (its alpha; a resizable image's parts laid out
// over `rect`) filled with `color`, in the context's current space set up as
// UIKit's (y down): how a template image is drawn. A nil colour fills with
// the context's current fill colour. Nothing without an image, pixels or a
// context; the context's state is left as it was.
NYX_EXPORT void UIImageDrawShape(UIImage* image, CGContextRef ctx, CGRect rect, UIColor* color);
