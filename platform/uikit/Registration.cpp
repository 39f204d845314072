// Defines UIKit's classes when the library is loaded, so that objc_getClass
// finds them before the host's code runs.
#include "UIAppearance.h"
#include "UIColor.h"

namespace {

[[maybe_unused]] const bool registered = [] {
    UIImage::class_();
    UIColor::class_();
    UIResponder::class_();
    UIView::class_();
    UINavigationBar::class_();
    UITabBar::class_();
    UIAppearance::class_();
    return true;
}();

} // namespace
