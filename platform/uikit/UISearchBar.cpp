// UISearchBar's methods and its magnifier image.
#include "UISearchBar.h"

#include "UIGraphics.h"
#include "UIImageView.h"
#include "objc/Class.h"

#include <algorithm>

namespace {

// Builds a bar around one text field with a drawn magnifier as its left view. Initialisation makes
// the field and its icon and adds the field to the bar; each layout pass then derives both frames
// again from the bar's bounds. The bar keeps no text itself: reading and setting it go straight to
// the field, and while there is no field they give nil and do nothing.
constexpr CGFloat kInset = 8;
constexpr CGFloat kMagnifierSide = 14;

} // namespace

Ref<UIImage> UISearchBarMagnifierImage() {
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(kMagnifierSide, kMagnifierSide), false, 0);
    CGContextRef ctx = UIGraphicsGetCurrentContext();
    if (!ctx) {
        return nullptr;
    }
    // The stroke colour applies to the current context, so this has to follow the begin call
    // above.
    UIColor::colorWithRed(0x8E / 255.0, 0x8E / 255.0, 0x93 / 255.0, 1)->setStroke();
    CGContextSetLineWidth(ctx, 2);
    // The ring's centre is (5.5, 5.5) and its radius 4.5; the 2 point line reaches 1 point further
    // out, so the ring spans 0 to 11 without being cut off.
    CGContextAddEllipseInRect(ctx, CGRectMake(1, 1, 9, 9));
    CGContextStrokePath(ctx);
    // Stroking used up the ring's path, so the handle starts a new one. Its start is about 4.24
    // points from the ring's centre, within the ring's line (3.5 to 5.5), which leaves no gap.
    CGContextMoveToPoint(ctx, 8.5, 8.5);
    CGContextAddLineToPoint(ctx, 13, 13);
    CGContextStrokePath(ctx);
    // The image has to be taken before the context is ended.
    Ref<UIImage> image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return image;
}

struct UISearchBarImp {
    static Ref<UIView> initWithFrame(UISearchBar* self, SEL cmd, CGRect frame) {
        Ref<UIView> view = sendSuper<Ref<UIView>>(UISearchBar::class_(), self, cmd, frame);
        if (!view) {
            return view;
        }
        Ref<UITextField> field = makeView<UITextField>(UITextField::class_(), fieldFrame(frame.size));
        Ref<UIImageView> magnifier = makeView<UIImageView>(
            UIImageView::class_(), CGRectMake(0, 0, kMagnifierSide, kMagnifierSide));
        magnifier->setImage(UISearchBarMagnifierImage().get());
        field->setLeftView(magnifier.get());
        self->addSubview(field.get());
        self->searchField_ = field;
        return view;
    }
    // The field fills the bar, 8 points in on every side, and its left view
    // sits centred in the field's height: laid out again whenever the bar is.
    static CGRect fieldFrame(CGSize bar) {
        // A 375 by 56 bar gives (8, 8, 359, 40). A bar under 16 points in a dimension gives 0
        // there, not a negative size.
        return CGRectMake(kInset, kInset, std::max(CGFloat(0), bar.width - 2 * kInset),
                          std::max(CGFloat(0), bar.height - 2 * kInset));
    }
    static void layoutSubviews(UISearchBar* self, SEL) {
        // Layout may be asked for before the initialiser has stored the field.
        if (!self->searchField_) {
            return;
        }
        const CGRect frame = fieldFrame(self->bounds().size);
        self->searchField_->setFrame(frame);
        if (Ref<UIView> left = self->searchField_->leftView()) {
            const CGRect icon = left->frame();
            // The icon keeps its size and is placed in the field's coordinates: in a field 40
            // points high, a 14 point icon gets y = 13.
            left->setFrame(CGRectMake(kInset, (frame.size.height - icon.size.height) / 2,
                                      icon.size.width, icon.size.height));
        }
    }
    static Ref<NSString> text(UISearchBar* self, SEL) {
        return self->searchField_ ? self->searchField_->text() : nullptr;
    }
    static void setText(UISearchBar* self, SEL, NSString* text) {
        if (self->searchField_) {
            self->searchField_->setText(text);
        }
    }
};

Class UISearchBar::class_() {
    static const Class cls = ClassBuilder<UISearchBar>("UISearchBar", UIView::class_())
                                 .method("initWithFrame:", &UISearchBarImp::initWithFrame)
                                 .method("layoutSubviews", &UISearchBarImp::layoutSubviews)
                                 .method("text", &UISearchBarImp::text)
                                 .method("setText:", &UISearchBarImp::setText)
                                 .ivar<&UISearchBar::searchField_>("_searchField")
                                 .build();
    return cls;
}
