// MNNullStateView: what an empty list shows, made for the collection view
// it stands in: -initWithCollectionView: makes the view the collection
// view's size, with a title and a line of text centred in it, and gives the
// collection view Messenger's white through -setBackgroundColor: (the empty
// list is white behind the text). The view itself has no background and
// does not keep the collection view; whoever made it places it.
#pragma once

#include "uikit/UICollectionView.h"

namespace messenger {

class MNNullStateView : public UIView {
public:
    static Class define(Class superclass);

protected:
    MNNullStateView() = default;
    friend class ClassBuilder<MNNullStateView>;
};

} // namespace messenger
