// FBRoundedRectImageSpec: Messenger's description of a stretchable
// rounded-rectangle image (its message bubbles are made from such images):
// four corner radii, the inside colour, the colour outside the corners, an
// inside stroke with its width, and an inset of the shape within the image.
//
//   Ref<NSObject> spec = send<Ref<NSObject>>(cls, NYX_SEL("alloc"));
//   spec = send<Ref<NSObject>>(spec.get(), sel_registerName(kFBRoundedRectInitializer),
//                              18.0, 18.0, 4.0, 18.0, inner, outer, nullptr, 0.0,
//                              UIEdgeInsetsZero);
//   Ref<UIImage> bubble = send<Ref<UIImage>>(spec.get(), NYX_SEL("image"));
#pragma once

#include "ViewClasses.h"
#include "uikit/UIColor.h"
#include "uikit/UIImage.h"

#include <span>

namespace messenger {

inline constexpr const char* kFBRoundedRectInitializer =
    "initWithTopLeftRadius:topRightRadius:bottomLeftRadius:bottomRightRadius:innerColor:"
    "outerColor:innerStrokeColor:innerStrokeWidth:contentInset:";

// The initialiser keeps its nine arguments as given. -image makes a new
// image on each call, at the screen's scale, just large enough for the
// corners and the inset: the outer colour fills it all (nothing where it is
// nil), the rounded shape inside the inset is filled with the inner colour
// and outlined inside its edge with the stroke colour and width (neither is
// drawn where the colour is nil or the width is not above 0); the image is
// resizable with cap insets that keep the corners and the inset as drawn.
class FBRoundedRectImageSpec : public NSObject {
public:
    static Class define(Class superclass);

    CGFloat topLeftRadius_ = 0, topRightRadius_ = 0, bottomLeftRadius_ = 0, bottomRightRadius_ = 0;
    Ref<UIColor> innerColor_, outerColor_, innerStrokeColor_;
    CGFloat innerStrokeWidth_ = 0;
    UIEdgeInsets contentInset_{};

protected:
    FBRoundedRectImageSpec() = default;
    friend class ClassBuilder<FBRoundedRectImageSpec>;
};

std::span<const ClassDefinition> roundedRectClassDefinitions();

} // namespace messenger
