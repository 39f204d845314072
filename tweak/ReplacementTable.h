// The replacement table: every method the add-on replaces, in its fixed
// order, plus the one method it adds. A row names the class by its runtime
// name, the selector, the kind, the replacement and the row's own slot, which
// receives the implementation that was replaced.
//
// Rows are typed where they are written: ReplacementRow::instance(...) takes
// the replacement and its slot with the same function type, and installing
// refuses a replacement whose signature differs from the method's.
#pragma once

#include "objc/Runtime.h"

#include <span>

namespace nyxtone {

enum class RowKind { InstanceMethod, ClassMethod, AddedMethod };

struct ReplacementRow {
    const char* className;
    const char* selector;
    RowKind kind;
    IMP replacement;
    IMP* slot;          // nullptr for the added method
    uint64_t signature; // of the replacement
    const char* types;  // the added method's encoding; nullptr for replacements

    template <class R, class Self, class... A>
    static constexpr ReplacementRow make(const char* cls, const char* sel, RowKind kind,
                                         R (*replacement)(Self*, SEL, A...),
                                         R (**slot)(Self*, SEL, A...)) {
        using F = R (*)(Self*, SEL, A...);
        return {cls,
                sel,
                kind,
                reinterpret_cast<IMP>(replacement),
                reinterpret_cast<IMP*>(slot),
                MethodSignature<F>::hash,
                nullptr};
    }

    template <class R, class Self, class... A>
    static constexpr ReplacementRow instance(const char* cls, const char* sel,
                                             R (*replacement)(Self*, SEL, A...),
                                             R (**slot)(Self*, SEL, A...)) {
        return make(cls, sel, RowKind::InstanceMethod, replacement, slot);
    }

    template <class R, class Self, class... A>
    static constexpr ReplacementRow classMethod(const char* cls, const char* sel,
                                                R (*replacement)(Self*, SEL, A...),
                                                R (**slot)(Self*, SEL, A...)) {
        return make(cls, sel, RowKind::ClassMethod, replacement, slot);
    }

    template <class Self>
    static ReplacementRow added(const char* cls, const char* sel, void (*method)(Self*, SEL),
                                const char* types) {
        return {cls, sel, RowKind::AddedMethod, reinterpret_cast<IMP>(method), nullptr, 0, types};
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
