// UICollectionView's class; it adds no methods of its own.
#include "UICollectionView.h"

#include "objc/Class.h"

Class UICollectionView::class_() {
    static const Class cls =
        ClassBuilder<UICollectionView>("UICollectionView", UIScrollView::class_()).build();
    return cls;
}
