// How a pane is drawn: a grouped table holding, for each group specifier,
// its heading and, after its rows, its "footerText"; for each other
// specifier a cell of the row height with its title on the left and its
// value on the right (a UISwitch for a switch; the chosen title for a list;
// the text for an edit, title-value or static text cell; a check mark on the
// chosen item of a list of values). Every cell carries the specifier's
// identifier as its accessibility identifier. UIKit's drawing library draws
// the resulting view tree like any other.
#pragma once

#include "PSSpecifier.h"
#include "coregraphics/CGGeometry.h"

class PSListController;
class UITableView;

inline constexpr CGFloat kPSRowHeight = 44;

NYX_EXPORT Ref<UITableView> PSListTableMake(CGRect frame);

// Replaces the table's subviews with the rows of the controller's
// `specifiers`, values read through each specifier's target.
NYX_EXPORT void PSListTableFill(UITableView* table, PSListController* controller);

// The text a row shows as its value: the chosen title of a list, the text
// of any other value (a number by its description); nil for a switch, a
// group, a link, a button and a value that is not there.
NYX_EXPORT Ref<NSString> PSSpecifierValueText(PSSpecifier* specifier);
