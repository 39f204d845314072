// What a person sees of a screen, in text: its view tree after layout, one
// view a line, and how many views ended with each background and text
// colour.
//
//   UIWindow id=- bg=- hidden=NO bgAlpha=-
//     UIView id=- bg=#FFFFFF hidden=NO bgAlpha=1
//       UILabel id=- bg=- text=#000000 hidden=NO bgAlpha=-
//
// Colours are their identity text ("#RRGGBB", UIColorHexForm.h), "-" for
// none. Since that text leaves alpha out (the clear colour reads
// "#000000"), each line ends with the background's alpha. `text=` appears
// only for labels, text fields and text views, and is the colour the view
// holds and draws with: what UILabel's (UITextField's, UITextView's) own
// -textColor answers, whatever a private label class answers in its place.
// A view whose layer has filters ends its line with their names:
// `filters=colorInvert`.
#pragma once

#include "uikit/UIView.h"

#include <cstdio>
#include <map>
#include <string>

namespace screen {

// Writes the tree below and including `root`, two spaces of indent a level.
void dumpViews(UIView* root, std::FILE* out);

struct ColourCounts {
    size_t views = 0;
    std::map<std::string, size_t> backgrounds; // colour text or "-" -> views
    std::map<std::string, size_t> texts;       // of the views that have a text colour

    ColourCounts& operator+=(const ColourCounts& other);
};

ColourCounts countColours(UIView* root);

} // namespace screen
