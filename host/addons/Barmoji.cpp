// The emoji-bar add-on, as far as the dark-mode add-on meets it: the
// collection view of its emoji bar, defined when the loader maps the library
// into an app.
#include "OutsideClasses.h"

namespace {

[[maybe_unused]] const bool defined = [] {
    outside::defineSubclass("UICollectionView", "BarmojiCollectionView");
    return true;
}();

} // namespace
