// Method replacement over the runtime's atomic replace-or-add, and its
// journal.
#include "Substrate.h"

#include "objc/NoDestructor.h"

#include <mutex>

namespace {

// Replaces methods through the runtime and records what became of each request. Every form of
// request, here and in the header, ends in substrate::hook, which takes the lock, lets
// class_installReplacement do the change and fill the slot, then appends the outcome, refusals
// included. The forms differ only in whether they require a signature and an empty slot. Journal
// and lock are made on first use, so a request from a static initialiser finds them ready.
objc::Journal<MSHookRecord>& journal() {
    static NoDestructor<objc::Journal<MSHookRecord>> j(&MSHookRecordText);
    return *j;
}

// Held across a request and its record, so that the journal lists requests
// in the order they took effect.
std::mutex& requestLock() {
    static NoDestructor<std::mutex> lock;
    return *lock;
}

// A nil class leaves className empty and classMethod false, which MSHookRecordText shows as
// "-[(nil) selector]".
MSHookRecord recordOf(Class cls, SEL sel, MSHookOutcome outcome) {
    MSHookRecord r;
    if (cls) {
        r.className = class_getName(cls);
        r.classMethod = class_isMetaClass(cls);
    }
    r.selector = sel_getName(sel);
    r.outcome = outcome;
    return r;
}

} // namespace

namespace substrate {

MSHookOutcome hook(Class cls, SEL sel, IMP replacement, IMP* slot,
                   std::optional<uint64_t> requiredSignature, SlotRule slotRule) {
    std::lock_guard guard(requestLock());
    const ReplacementResult result =
        class_installReplacement(cls, sel, replacement, slot, requiredSignature, slotRule);
    journal().append(recordOf(cls, sel, result.outcome));
    return result.outcome;
}

} // namespace substrate

void MSHookMessageEx(Class cls, SEL sel, IMP replacement, IMP* slot) {
    // The outcome is in the journal; this form answers nothing.
    (void)substrate::hook(cls, sel, replacement, slot, std::nullopt, SlotRule::Overwrite);
}

const char* MSHookOutcomeText(MSHookOutcome outcome) {
    switch (outcome) {
    case MSHookOutcome::Replaced:
        return "replaced";
    case MSHookOutcome::OverrodeInherited:
        return "replaced (inherited method overridden)";
    case MSHookOutcome::AlreadyInstalled:
        return "kept: replacement already installed";
    case MSHookOutcome::NilReplacement:
        return "refused: nil replacement";
    case MSHookOutcome::NoClass:
        return "skipped: no such class";
    case MSHookOutcome::NoMethod:
        return "skipped: class has no such method";
    case MSHookOutcome::SignatureMismatch:
        return "refused: signature differs";
    case MSHookOutcome::SlotInUse:
        return "refused: slot already in use";
    }
    // Reached only by a value outside the enumerators; without a default case the compiler can
    // warn when a new one is not handled.
    return "?";
}

// A replaced backgroundColor of UIView reads "-[UIView backgroundColor] replaced"; a metaclass
// gives "+[" instead.
std::string MSHookRecordText(const MSHookRecord& r) {
    std::string text = r.classMethod ? "+[" : "-[";
    text += r.className.empty() ? "(nil)" : r.className;
    text += ' ';
    text += r.selector;
    text += "] ";
    text += MSHookOutcomeText(r.outcome);
    return text;
}

std::vector<MSHookRecord> MSHookJournal() {
    return journal().records();
}

std::string MSHookJournalText() {
    return journal().text();
}
