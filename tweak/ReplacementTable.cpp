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
                      dm::initWithPrimaryColor),
        // 47 to 53
        Row::instance("MNM4LocalSwitch", "isOff", dm::isOff),
        Row::instance("MIGConfiguration", "usesDarkMode", dm::usesDarkMode),
        Row::instance("MIGDefaultConfiguration",
                      "toggleDarkModeWithSource:", dm::toggleDarkModeWithSource),
        Row::instance("MNDarkModeSettings", "darkModeEnabled", dm::darkModeEnabled),
        Row::instance("MIGAppConfiguration", "themeUsingM4:usingDarkMode:", dm::themeUsingM4),
        Row::instance("MNUserSettings", "objectForKey:", dm::objectForKey),
        Row::classMethod("UIColor", "colorWithRed:green:blue:alpha:", dm::colorWithRed),
    };
    return rows;
}

void installRow(Class cls, const ReplacementRow& row) {
    SEL sel = sel_registerName(row.selector);
    // Outcomes are not looked at here: MSHookReplacement journals each one.
    switch (row.kind) {
    case RowKind::InstanceMethod:
        (void)MSHookReplacement(cls, sel, row.replacement);
        return;
    case RowKind::ClassMethod:
        (void)MSHookReplacement(object_getClass(cls), sel, row.replacement);
        return;
    case RowKind::AddedMethod:
        // A class that has the method keeps it.
        (void)class_addMethod(cls, sel, row.method, row.types);
        return;
    }
}

} // namespace

ReplacementRow ReplacementRow::instance(const char* cls, const char* sel,
                                        substrate::ReplacementRef replacement) {
    return {cls, sel, RowKind::InstanceMethod, replacement, nullptr, nullptr};
}

ReplacementRow ReplacementRow::classMethod(const char* cls, const char* sel,
                                           substrate::ReplacementRef replacement) {
    return {cls, sel, RowKind::ClassMethod, replacement, nullptr, nullptr};
}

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
