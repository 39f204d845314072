// Method replacement, as add-ons use it, and the journal of every request.
//
// MSHookMessageEx(cls, sel, replacement, &slot) makes `sel` sent to instances
// of `cls` (to the class itself when `cls` is a metaclass) and of subclasses
// that do not override it run `replacement`. Before the replacement becomes
// visible, `slot` receives the implementation the class used until then: its
// own, or the inherited one, which is then overridden for `cls` alone and
// leaves the superclass as it was. Calling the slot reaches that
// implementation directly. A nil class, or a class that neither has nor
// inherits the method, is left as it is and the slot is not written.
// Replacing twice chains: the second slot receives the first replacement.
// Caches are flushed, so the very next send runs the replacement.
#pragma once

#include "objc/Runtime.h"

#include <string>
#include <vector>

NYX_EXPORT void MSHookMessageEx(Class cls, SEL sel, IMP replacement, IMP* slot);

enum class MSHookOutcome {
    Replaced,          // the class's own method now runs the replacement
    OverrodeInherited, // an inherited method was overridden for the class
    NoClass,           // nil class: nothing changed
    NoMethod,          // neither own nor inherited: nothing changed
    SignatureMismatch, // typed form only: the replacement's signature differs
};

struct MSHookRecord {
    std::string className; // empty for a nil class
    bool classMethod = false;
    std::string selector;
    MSHookOutcome outcome = MSHookOutcome::NoClass;

    bool installed() const {
        return outcome == MSHookOutcome::Replaced || outcome == MSHookOutcome::OverrodeInherited;
    }
};

NYX_EXPORT const char* MSHookOutcomeText(MSHookOutcome outcome);

// Every request since the process started (or the journal was cleared), in
// order. The journal is shared by the whole process and safe on any thread.
NYX_EXPORT std::vector<MSHookRecord> MSHookJournal();
NYX_EXPORT void MSHookJournalClear();
NYX_EXPORT std::string MSHookJournalText();

namespace substrate::detail {
NYX_EXPORT MSHookOutcome hookMessage(Class cls, SEL sel, IMP replacement, IMP* slot,
                                     const uint64_t* requiredSignature);
} // namespace substrate::detail

// Typed form: refuses (changes nothing, journals SignatureMismatch and answers
// false) a replacement whose signature differs from the method's.
template <class R, class Self, class... A>
bool MSHookMessageTyped(Class cls, SEL sel, R (*replacement)(Self*, SEL, A...),
                        R (**slot)(Self*, SEL, A...)) {
    using F = R (*)(Self*, SEL, A...);
    const uint64_t signature = MethodSignature<F>::hash;
    MSHookOutcome outcome = substrate::detail::hookMessage(
        cls, sel, reinterpret_cast<IMP>(replacement), reinterpret_cast<IMP*>(slot), &signature);
    return outcome == MSHookOutcome::Replaced || outcome == MSHookOutcome::OverrodeInherited;
}
