// The replacement table: every method the add-on replaces, in its fixed
// order, plus the one method it adds. A row names the class by its runtime
// name, the selector, the kind and the replacement, which carries its own
// slot (substrate::Replacement), so that no row can pair a replacement with
// another one's slot.
//
//   const ReplacementRow rows[] = {
//       ReplacementRow::instance("MNDarkModeSettings", "darkModeEnabled",
//                                darkmode::darkModeEnabled),
//       ReplacementRow::classMethod("UIColor", "colorWithRed:green:blue:alpha:",
//                                   darkmode::colorWithRed),
//   };
//   installReplacementTable(rows);
//
// Installing goes through MSHookReplacement, so each row is journaled with
// what it did. A row whose replacement's signature differs from the method's
// changes nothing (SignatureMismatch). Installing a table again changes
// nothing for rows already installed on the same class (AlreadyInstalled,
// slots kept); a replacement already installed for another class is refused
// (SlotInUse). Rows run in order, so for two rows of one method (a subclass's
// row before its superclass's), the subclass's slot holds the superclass's
// implementation as it stood before the superclass's row, and the later row
// does not reach the subclass. Each slot is written before its replacement
// can run, and never after.
#pragma once

#include "substrate/Substrate.h"

#include <span>

namespace nyxtone {

enum class RowKind { InstanceMethod, ClassMethod, AddedMethod };

struct ReplacementRow {
    const char* className;
    const char* selector;
    RowKind kind;
    substrate::ReplacementRef replacement; // with its slot; empty for the added method
    IMP method;                            // the added method; nullptr for replacements
    const char* types;                     // the added method's encoding; nullptr otherwise

    static ReplacementRow instance(const char* cls, const char* sel,
                                   substrate::ReplacementRef replacement);
    static ReplacementRow classMethod(const char* cls, const char* sel,
                                      substrate::ReplacementRef replacement);

    template <class Self>
    static ReplacementRow added(const char* cls, const char* sel, void (*method)(Self*, SEL),
                                const char* types) {
        return {cls, sel, RowKind::AddedMethod, {}, reinterpret_cast<IMP>(method), types};
    }
};

// The add-on's table, in installation order.
std::span<const ReplacementRow> replacementTable();

// Installs rows in order. A class name is looked up once, just before its
// first row, and serves all its consecutive rows; class-method rows are
// installed on its metaclass. Every row is attempted; a missing class makes
// its rows change nothing.
void installReplacementTable(std::span<const ReplacementRow> rows);

} // namespace nyxtone
