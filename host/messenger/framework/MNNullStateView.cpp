// MNNullStateView's initialiser (MNNullStateView.h).
#include "MNNullStateView.h"

#include "host/messenger/MessengerColors.h"
#include "objc/Class.h"
#include "uikit/UIFont.h"
#include "uikit/UILabel.h"

namespace messenger {
namespace {

// Builds the empty-list view from the collection view's bounds: the superclass initialiser runs
// with that frame, two centred labels are placed around its middle, and the collection view is
// coloured last. The frames are worked out once, here, and the labels are given no resizing rule.
void addCentredLabel(UIView* parent, const char* text, CGFloat size, CGRect frame) {
    Ref<UILabel> label = makeView<UILabel>(UILabel::class_(), frame);
    label->setTextAlignment(NSTextAlignmentCenter);
    label->setFont(UIFont::systemFontOfSize(size).get());
    parent->addSubview(label.get());
    label->setText(NSString::make(text));
    label->setTextColor(rgb(kBlack).get());
}

// A nil collection view gives an empty view and nothing to colour.
Ref<MNNullStateView> nullStateInit(MNNullStateView* self, SEL, UICollectionView* collectionView) {
    static const Class cls = objc_getClass("MNNullStateView");
    const CGRect frame = collectionView ? collectionView->bounds() : CGRectZero;
    Ref<UIView> view = sendSuper<Ref<UIView>>(cls, self, NYX_SEL("initWithFrame:"), frame);
    if (!view) {
        return nullptr;
    }
    // For a height of 600 the middle is 300: the title spans 268 to 296 and the line below it 300
    // to 320, a gap of 4 points.
    const CGFloat middle = frame.size.height / 2;
    addCentredLabel(view.get(), "No Chats Yet", 20,
                    CGRectMake(0, middle - 32, frame.size.width, 28));
    addCentredLabel(view.get(), "Conversations you start will show up here.", 14,
                    CGRectMake(0, middle, frame.size.width, 20));
    // Reached only once the view exists, so a failed initialiser leaves the collection view's
    // colour alone.
    if (collectionView) {
        collectionView->setBackgroundColor(rgb(kWhite).get());
    }
    return staticRefCast<MNNullStateView>(std::move(view));
}

} // namespace

Class MNNullStateView::define(Class superclass) {
    return ClassBuilder<MNNullStateView>("MNNullStateView", superclass)
        .method("initWithCollectionView:", &nullStateInit)
        .build();
}

} // namespace messenger
