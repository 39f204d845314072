// The bundle's executable defines its three pane classes when it is loaded
// (-[NSBundle load]), before the Settings app asks for the principal class.
#include "MyTweaksController.h"
#include "NXCustomColorsController.h"
#include "NXRRootListController.h"

namespace {

[[maybe_unused]] const bool defined = [] {
    NXRRootListController::class_();
    NXCustomColorsController::class_();
    MyTweaksController::class_();
    return true;
}();

} // namespace
