// Method replacement, as add-ons use it, and the journal of every request.
//
//   // Declared together: the replacement and the slot that receives what it
//   // replaced cannot be paired wrongly.
//   Ref<UIColor> darkBackground(UIView* self, SEL cmd);
//   substrate::Replacement<Ref<UIColor> (*)(UIView*, SEL)> background{&darkBackground};
//   Ref<UIColor> darkBackground(UIView* self, SEL cmd) {
//       Ref<UIColor> light = background.callOriginal(self, cmd);
//       return light ? darker(light) : light;
//   }
//   MSHookOutcome outcome =
//       MSHookReplacement(UIView::class_(), NYX_SEL("backgroundColor"), background);
//
// A request makes `sel` sent to instances of `cls` (to the class itself when
// `cls` is a metaclass) and of subclasses that do not override it run the
// replacement. The slot receives the implementation the class ran until then,
// its own or the inherited one (which is then overridden for `cls` alone and
// leaves the superclass as it was); calling the slot reaches that
// implementation directly.
//
// - When the slot is written: under the runtime's method lock, before the
//   replacement can run anywhere, and never after. A request that changes
//   nothing (below) leaves the slot as it was.
// - Which replacement wins: the last one installed runs first and its slot
//   holds the one before it. Requests for one method are serialised, also
//   from several threads, so that none is lost: the later one chains to the
//   earlier.
// - A repeated request (the class already runs this replacement) changes
//   nothing and is journaled AlreadyInstalled; a replacement is never written
//   into its own slot. MSHookReplacement also refuses (SlotInUse) a
//   Replacement whose slot is already in use: installed for another class,
//   or for this one before another replacement was installed over it, where
//   rewriting the slot would make the chain of slots lead back to itself.
// - Refused, changing nothing: a nil replacement, a nil class, a class that
//   neither has nor inherits the method, and, in the typed forms, a
//   replacement whose signature differs from the method's.
// - Caches are updated, so the very next send runs the replacement.
//
// Every request is journaled, with what it did (MSHookJournal).
#pragma once

#include "objc/Journal.h"
#include "objc/Runtime.h"

#include <string>
#include <string_view>
#include <vector>

using MSHookOutcome = ReplacementOutcome;

namespace substrate {

template <class F>
class Replacement;

// A replacement together with its slot. Made once, as a process-lifetime
// object next to the replacement function; installed with MSHookReplacement.
template <class R, class Self, class... A>
class Replacement<R (*)(Self*, SEL, A...)> {
public:
    using Function = R (*)(Self*, SEL, A...);
    static constexpr uint64_t kSignature = MethodSignature<Function>::hash;

    constexpr explicit Replacement(Function fn) : function_(fn) {}
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;

    Function function() const { return function_; }

    // What the replacement replaced; null until it is installed.
    Function original() const { return reinterpret_cast<Function>(slot_); }

    R callOriginal(Self* self, SEL cmd, A... args) const { return original()(self, cmd, args...); }

private:
    friend class ReplacementRef;

    Function function_;
    IMP slot_ = nullptr;
};

// A Replacement without its type, as tables of rows hold it: the function,
// its slot and its signature, taken together from one Replacement.
class ReplacementRef {
public:
    // No replacement: a function, slot and signature of null.
    constexpr ReplacementRef() = default;

    template <class F>
    constexpr ReplacementRef(Replacement<F>& replacement) // NOLINT: converts on purpose
        : function_(reinterpret_cast<IMP>(replacement.function_)), slot_(&replacement.slot_),
          signature_(Replacement<F>::kSignature) {}

    IMP function() const { return function_; }
    IMP* slot() const { return slot_; }
    uint64_t signature() const { return signature_; }

private:
    IMP function_ = nullptr;
    IMP* slot_ = nullptr;
    uint64_t signature_ = 0;
};

NYX_EXPORT MSHookOutcome hook(Class cls, SEL sel, IMP replacement, IMP* slot,
                              std::optional<uint64_t> requiredSignature, SlotRule slotRule);

} // namespace substrate

// The checked entry point: installs `replacement` with its own slot, refusing
// another signature than the method's and a slot already in use.
[[nodiscard]] inline MSHookOutcome MSHookReplacement(Class cls, SEL sel,
                                                     substrate::ReplacementRef replacement) {
    return substrate::hook(cls, sel, replacement.function(), replacement.slot(),
                           replacement.signature(), SlotRule::MustBeEmpty);
}

// The untyped form. `slot` may be null when the caller does not need the
// replaced implementation.
NYX_EXPORT void MSHookMessageEx(Class cls, SEL sel, IMP replacement, IMP* slot);

// Typed form: refuses (changes nothing, journals SignatureMismatch and answers
// false) a replacement whose signature differs from the method's. Answers
// whether the replacement was installed by this call.
template <class R, class Self, class... A>
[[nodiscard]] bool MSHookMessageTyped(Class cls, SEL sel, R (*replacement)(Self*, SEL, A...),
                                      R (**slot)(Self*, SEL, A...)) {
    using F = R (*)(Self*, SEL, A...);
    const MSHookOutcome outcome =
        substrate::hook(cls, sel, reinterpret_cast<IMP>(replacement), reinterpret_cast<IMP*>(slot),
                        MethodSignature<F>::hash, SlotRule::Overwrite);
    return outcome == MSHookOutcome::Replaced || outcome == MSHookOutcome::OverrodeInherited;
}

// The names are the runtime's own: classes and selectors are never freed,
// so a record may keep them for the life of the process without a copy.
struct MSHookRecord {
    std::string_view className; // empty for a nil class
    bool classMethod = false;
    std::string_view selector;
    MSHookOutcome outcome = MSHookOutcome::NoClass;

    bool installed() const {
        return outcome == MSHookOutcome::Replaced || outcome == MSHookOutcome::OverrodeInherited;
    }
};

NYX_EXPORT const char* MSHookOutcomeText(MSHookOutcome outcome);

// The journal's one text form of a record: "-[Class selector] outcome".
NYX_EXPORT std::string MSHookRecordText(const MSHookRecord& record);

// Every request since the process started, in the order the requests took
// effect: the journal only grows. It is shared by the whole process and safe
// on any thread.
NYX_EXPORT std::vector<MSHookRecord> MSHookJournal();
NYX_EXPORT std::string MSHookJournalText(); // MSHookRecordText of each, one a line
