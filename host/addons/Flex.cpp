// The debugging tool's add-on, as far as the dark-mode add-on meets it: the
// cell of its view-hierarchy browser and its field editor, defined when the
// loader maps the library into an app. Both are the tool's own light greys.
#include "OutsideClasses.h"

namespace {

constexpr char kHierarchyCell[] = "FLEXHierarchyTableViewCell";
constexpr char kFieldEditor[] = "FLEXFieldEditorView";

[[maybe_unused]] const bool defined = [] {
    outside::defineSubclass<kHierarchyCell, outside::OwnBackground{0xEF, 0xEF, 0xF4}>(
        "UITableViewCell");
    outside::defineSubclass<kFieldEditor, outside::OwnBackground{0xF0, 0xF0, 0xF0}>("UIView");
    return true;
}();

} // namespace
