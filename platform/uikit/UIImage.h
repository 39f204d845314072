// UIImage, for now an image of a given size in points with no pixels yet: it
// is what a pattern colour paints with. Drawing and loading arrive with the
// rendering work and extend this class rather than replace it.
#pragma once

#include "coregraphics/CGGeometry.h"
#include "objc/NSObject.h"

class NYX_EXPORT UIImage : public NSObject {
public:
    static Class class_();

    // A new image of `size` (C++ convenience until images have real sources).
    static Ref<UIImage> make(CGSize size);

    CGSize size() { return send<CGSize>(this, NYX_SEL("size")); }

private:
    UIImage() = default;
    friend class ClassBuilder<UIImage>;
    friend struct UIImageAccess;

    CGSize size_;
};
