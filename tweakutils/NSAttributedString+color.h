// The NSAttributedString(color) category as a free function taking the
// receiver first: a whole attributed string given one text colour.
//
//   Ref<NSAttributedString> shown = replaceColorsWith(message, mainTextColor);
//   // `message` itself when its first character already reads as
//   // mainTextColor's identity text, else a new immutable copy in which every
//   // character has mainTextColor and every other attribute is kept
//
// Keeps no state and may run on any thread. The receiver is never changed,
// a mutable one included.
#pragma once

#include "foundation/NSAttributedString.h"
#include "uikit/UIColor.h"

// Only the text colour at index 0 is looked at, compared by colour identity
// string (alpha left out). A value there that is not a colour goes through
// the same conversion, which reads it by message: an object that does not
// answer a colour's reads raises, and so answers the receiver (below); one
// that does is compared by what it answers. Nothing raised escapes:
// whatever raises (index 0 of an empty receiver, a value that is no colour,
// a nil colour that cannot be stored) logs one line
// "-----------------Exception:<reason>" and answers the receiver. Never nil
// for a non-nil receiver; a message to nil gives nil, as it does on the
// device.
Ref<NSAttributedString> replaceColorsWith(NSAttributedString* self, UIColor* color);
