// The emoji-bar add-on, as far as the dark-mode add-on meets it: the
// collection view of its emoji bar, defined when the loader maps the library
// into an app. The bar is white, and stays so under the dark-mode add-on.
#include "OutsideClasses.h"

namespace {

constexpr char kEmojiBar[] = "BarmojiCollectionView";

[[maybe_unused]] const bool defined = [] {
    outside::defineSubclass<kEmojiBar, outside::OwnBackground{0xFF, 0xFF, 0xFF}>(
        "UICollectionView");
    return true;
}();

} // namespace
