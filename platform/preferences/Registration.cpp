// Defines the Preferences framework's classes when the library is loaded,
// so that a pane list's "detail" finds them by name.
#include "PSListController.h"
#include "PSListItemsController.h"
#include "PSSpecifier.h"

namespace {

[[maybe_unused]] const bool registered = [] {
    PSSpecifier::class_();
    PSListController::class_();
    PSListItemsController::class_();
    return true;
}();

} // namespace
