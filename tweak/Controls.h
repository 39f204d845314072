// Containers and controls that the background rule alone does not reach:
// Messenger's rounded-corner overlays always take the background colour,
// its settings cells show their icons as templates in the accent colour,
// section headers lay a background under their title, the media tray's
// edit and send buttons draw their titles colour-inverted, switches show
// the accent colour when on, the list behind an empty state gets the
// background first, and the message toast is a plain block of the darker
// background.
//
// Each replacement reaches the implementation it replaced only through its
// own slot, with the same receiver and selector: the layouts and the move
// into a window first, the corner colour and the empty state's initialiser
// last, and the toast's image never. Colours and images are set through the
// ordinary setters, so the background rule and the image-view rule decide
// what they become.
#pragma once

#include "substrate/Substrate.h"
#include "uikit/UIButton.h"
#include "uikit/UICollectionView.h"
#include "uikit/UISwitch.h"
#include "uikit/UITableViewCell.h"

namespace nyxtone::controls {

using substrate::Replacement;

// -[FBRoundedCornerView setColor:]
extern Replacement<void (*)(UIView*, SEL, UIColor*)> roundedCornerSetColor;
// -[MNSettingsCell layoutSubviews]
extern Replacement<void (*)(UITableViewCell*, SEL)> settingsCellLayoutSubviews;
// -[_UITableViewHeaderFooterContentView layoutSubviews]
extern Replacement<void (*)(UIView*, SEL)> headerFooterContentLayoutSubviews;
// -[UIButton didMoveToWindow]
extern Replacement<void (*)(UIButton*, SEL)> buttonDidMoveToWindow;
// -[UISwitch layoutSubviews]
extern Replacement<void (*)(UISwitch*, SEL)> switchLayoutSubviews;
// -[MNNullStateView initWithCollectionView:]
extern Replacement<Ref<UIView> (*)(UIView*, SEL, UICollectionView*)> nullStateInit;
// -[MNMessageToastViewConfiguration backgroundImage]
extern Replacement<Ref<UIImage> (*)(NSObject*, SEL)> toastBackgroundImage;

} // namespace nyxtone::controls
