// A scroll view of items laid out by a layout object; here, as far as it
// is a scroll view of its own class.
#pragma once

#include "UIScrollView.h"

class NYX_EXPORT UICollectionView : public UIScrollView {
public:
    static Class class_();

protected:
    UICollectionView() = default;
    friend class ClassBuilder<UICollectionView>;
};
