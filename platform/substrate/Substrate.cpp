// Method replacement over the runtime's method tables.
#include "Substrate.h"

#include <mutex>

namespace {

struct Journal {
    std::mutex lock;
    std::vector<MSHookRecord> records;
};

Journal& journal() {
    static Journal* j = new Journal;
    return *j;
}

void record(Class cls, SEL sel, MSHookOutcome outcome) {
    MSHookRecord r;
    if (cls) {
        r.className = class_getName(cls);
        r.classMethod = class_isMetaClass(cls);
    }
    r.selector = sel_getName(sel);
    r.outcome = outcome;
    Journal& j = journal();
    std::lock_guard guard(j.lock);
    j.records.push_back(std::move(r));
}

MSHookOutcome install(Class cls, SEL sel, IMP replacement, IMP* slot,
                      const uint64_t* requiredSignature) {
    if (!cls) {
        return MSHookOutcome::NoClass;
    }
    if (!sel || !replacement) {
        return MSHookOutcome::NoMethod;
    }
    if (Method own = class_getOwnMethod(cls, sel)) {
        if (requiredSignature && *requiredSignature != method_getSignatureHash(own)) {
            return MSHookOutcome::SignatureMismatch;
        }
        // The slot is written before the replacement can run anywhere.
        if (slot) {
            *slot = method_getImplementation(own);
        }
        IMP previous = method_setImplementation(own, replacement);
        if (slot) {
            *slot = previous;
        }
        return MSHookOutcome::Replaced;
    }
    Method inherited = class_getInstanceMethod(cls, sel);
    if (!inherited) {
        return MSHookOutcome::NoMethod;
    }
    if (requiredSignature && *requiredSignature != method_getSignatureHash(inherited)) {
        return MSHookOutcome::SignatureMismatch;
    }
    if (slot) {
        *slot = method_getImplementation(inherited);
    }
    class_addMethod(cls, sel, replacement, method_getTypeEncoding(inherited));
    return MSHookOutcome::OverrodeInherited;
}

} // namespace

namespace substrate::detail {

MSHookOutcome hookMessage(Class cls, SEL sel, IMP replacement, IMP* slot,
                          const uint64_t* requiredSignature) {
    MSHookOutcome outcome = install(cls, sel, replacement, slot, requiredSignature);
    record(cls, sel, outcome);
    return outcome;
}

} // namespace substrate::detail

void MSHookMessageEx(Class cls, SEL sel, IMP replacement, IMP* slot) {
    substrate::detail::hookMessage(cls, sel, replacement, slot, nullptr);
}

const char* MSHookOutcomeText(MSHookOutcome outcome) {
    switch (outcome) {
    case MSHookOutcome::Replaced:
        return "replaced";
    case MSHookOutcome::OverrodeInherited:
        return "replaced (inherited method overridden)";
    case MSHookOutcome::NoClass:
        return "skipped: no such class";
    case MSHookOutcome::NoMethod:
        return "skipped: class has no such method";
    case MSHookOutcome::SignatureMismatch:
        return "refused: signature differs";
    }
    return "?";
}

std::vector<MSHookRecord> MSHookJournal() {
    Journal& j = journal();
    std::lock_guard guard(j.lock);
    return j.records;
}

void MSHookJournalClear() {
    Journal& j = journal();
    std::lock_guard guard(j.lock);
    j.records.clear();
}

std::string MSHookJournalText() {
    std::string text;
    for (const MSHookRecord& r : MSHookJournal()) {
        text += r.classMethod ? "+[" : "-[";
        text += r.className.empty() ? "(nil)" : r.className;
        text += ' ';
        text += r.selector;
        text += "] ";
        text += MSHookOutcomeText(r.outcome);
        text += '\n';
    }
    return text;
}
