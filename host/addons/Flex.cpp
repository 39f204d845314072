// The debugging tool's add-on, as far as the dark-mode add-on meets it: the
// cell of its view-hierarchy browser and its field editor, defined when the
// loader maps the library into an app.
#include "OutsideClasses.h"

namespace {

[[maybe_unused]] const bool defined = [] {
    outside::defineSubclass("UITableViewCell", "FLEXHierarchyTableViewCell");
    outside::defineSubclass("UIView", "FLEXFieldEditorView");
    return true;
}();

} // namespace
