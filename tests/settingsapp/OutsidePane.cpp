// A pane class, "OutsideController", for a bundle that the tests place
// outside the device: a Settings app that could reach it would list it.
#include "preferences/PSListController.h"

namespace {

[[maybe_unused]] const bool defined = [] {
    if (objc_getClass("OutsideController")) {
        return false;
    }
    Class cls = objc_allocateClassPair(PSListController::class_(), "OutsideController");
    objc_registerClassPair(cls);
    return true;
}();

} // namespace
