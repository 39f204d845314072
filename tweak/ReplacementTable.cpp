// The replacement table and its installation.
#include "ReplacementTable.h"

#include "DarkMode.h"
#include "substrate/Substrate.h"

#include <cstring>
#include <vector>

namespace nyxtone {

namespace {

using Row = ReplacementRow;
namespace dm = darkmode;

// Rows are numbered as in the add-on's documentation; rows of areas that are
// not part of the add-on yet will take their places between these.
const std::vector<Row>& table() {
    static const std::vector<Row> rows = {
        // 13
        Row::instance("MIGTheme",
                      "initWithPrimaryColor:redColor:greenColor:purpleColor:backgroundColor:",
                      &dm::initWithPrimaryColor, &dm::origInitWithPrimaryColor),
        // 47 to 53
        Row::instance("MNM4LocalSwitch", "isOff", &dm::isOff, &dm::origIsOff),
        Row::instance("MIGConfiguration", "usesDarkMode", &dm::usesDarkMode, &dm::origUsesDarkMode),
        Row::instance("MIGDefaultConfiguration", "toggleDarkModeWithSource:",
                      &dm::toggleDarkModeWithSource, &dm::origToggleDarkModeWithSource),
        Row::instance("MNDarkModeSettings", "darkModeEnabled", &dm::darkModeEnabled,
                      &dm::origDarkModeEnabled),
        Row::instance("MIGAppConfiguration", "themeUsingM4:usingDarkMode:", &dm::themeUsingM4,
                      &dm::origThemeUsingM4),
        Row::instance("MNUserSettings", "objectForKey:", &dm::objectForKey, &dm::origObjectForKey),
        Row::classMethod("UIColor", "colorWithRed:green:blue:alpha:", &dm::colorWithRed,
                         &dm::origColorWithRed),
    };
    return rows;
}

void installRow(Class cls, const ReplacementRow& row) {
    SEL sel = sel_registerName(row.selector);
    switch (row.kind) {
    case RowKind::InstanceMethod:
        substrate::detail::hookMessage(cls, sel, row.replacement, row.slot, &row.signature);
        return;
    case RowKind::ClassMethod:
        substrate::detail::hookMessage(object_getClass(cls), sel, row.replacement, row.slot,
                                       &row.signature);
        return;
    case RowKind::AddedMethod:
        // The result is not looked at: a class that has the method keeps it.
        class_addMethod(cls, sel, row.replacement, row.types);
        return;
    }
}

} // namespace

std::span<const ReplacementRow> replacementTable() {
    return table();
}

void installReplacementTable(std::span<const ReplacementRow> rows) {
    const char* currentName = nullptr;
    Class cls = nullptr;
    for (const ReplacementRow& row : rows) {
        if (!currentName || std::strcmp(currentName, row.className) != 0) {
            currentName = row.className;
            cls = objc_getClass(row.className);
        }
        installRow(cls, row);
    }
}

} // namespace nyxtone
