// Which UIKit class holds a view's plain text, and the text colour the view
// draws with: what a person sees, for the view dump and the drawing alike.
//
//   if (UITextHolderClass(view)) {
//       Ref<UIColor> drawn = UITextDrawnColor(view);
//   }
#pragma once

#include "UIView.h"

// UILabel, UITextField or UITextView: the class whose storage holds the
// view's text; nil for any other view.
NYX_EXPORT Class UITextHolderClass(UIView* view);

// The text colour the view holds and draws its text with, read through the
// holder class's own -textColor as it stands. A private label class may
// answer -textColor with another colour than the one it holds (the add-on
// replaces some of those getters); what is drawn is the held one. Nil for a
// view that holds no text.
NYX_EXPORT Ref<UIColor> UITextDrawnColor(UIView* view);
