// What a user does in the Settings app's panes, one step at a time: open a
// pane by its name, read its cells, set a value, tap a row. Everything goes
// through the pane's own methods (its specifiers, their getters and
// setters, selectSpecifier:), so a pane behaves as it does under a finger.
//
// A pane's name is the path of titles that leads to it: the entry's label
// for a root pane ("nyxtone"), then the label of each link, or list of
// values, tapped on the way, "/"-separated ("nyxtone/Custom Colours",
// "nyxtone/Theme").
//
//   std::string why;
//   Ref<PSListController> pane = settings::openPane(entries, "nyxtone/Theme", why);
//   std::fputs(settings::describePane(pane.get()).c_str(), stdout);
#pragma once

#include "Entries.h"

#include <string>
#include <vector>

namespace settings {

// The pane named `name`, opened as a user would reach it; nil with `error`
// saying which part of the name leads nowhere.
Ref<PSListController> openPane(const std::vector<Entry>& entries, const std::string& name,
                               std::string& error);

// The cells of `pane` as `show` prints them, one a line: group headings
// unindented, each row indented by two spaces as `TYPE "LABEL"`, then
// ` = VALUE` when the row shows a value (a switch "on" or "off", the other
// values quoted as the row shows them), a group's footer as `footer "TEXT"`
// after its rows. In quotes, `"` and `\` are escaped with a `\`.
std::string describePane(PSListController* pane);

// The row of `pane` titled `label` (else the one whose id it is); nil for
// none. A group heading is not a row.
Ref<PSSpecifier> findCell(PSListController* pane, const std::string& label);

// Sets the row's value from the text a user typed or chose, through the
// row's setter: a switch takes on, off, true, false, 1 or 0 (in any case); a
// list of values one of its titles or one of its values (as text), storing
// the value; an edit text any text. Answers "" or why nothing was set.
std::string setCell(PSSpecifier* cell, const std::string& text);

// What a tap did: the pane a link or a list opened, or nothing for a button
// or a choice made; `error` when the row is not one a tap acts on.
struct Tap {
    Ref<PSListController> opened;
    std::string error;
};
// A tap on the row of `pane`: its selectSpecifier:.
Tap tapCell(PSListController* pane, PSSpecifier* cell);

} // namespace settings
