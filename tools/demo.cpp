// A short tour of the runtime: defines classes, sends messages, replaces a
// method and shows the replacement and the saved implementation at work.
#include "foundation/NSString.h"
#include "host/programs/CommandLine.h"
#include "host/programs/ProgramOutput.h"
#include "objc/Class.h"
#include "objc/NSException.h"
#include "substrate/Substrate.h"

#include <cstdio>
#include <memory>
#include <optional>

namespace {

// The constructor is protected, with the class builder as a friend, so outside code makes lamps
// through the runtime, as `run` does with objc_new.
class Lamp : public NSObject {
public:
    static Class class_();
    // Sends a message and does not call lampGlow directly, so the implementation is looked up and
    // a replacement takes effect here too.
    Ref<NSString> glow() { return send<Ref<NSString>>(this, NYX_SEL("glow")); }

protected:
    Lamp() = default;
    friend class ClassBuilder<Lamp>;
};

Ref<NSString> lampGlow(Lamp*, SEL) {
    return NSString::make("white light");
}

Class Lamp::class_() {
    // A static local is built once, on the first call; later calls return the same class.
    static const Class cls =
        ClassBuilder<Lamp>("Lamp", NSObject::class_()).method("glow", &lampGlow).build();
    return cls;
}

// Null until MSHookMessageTyped fills it in; nightGlow depends on it being set.
Ref<NSString> (*savedGlow)(Lamp*, SEL) = nullptr;

// Dims whatever the lamp did before, reached through the saved implementation.
Ref<NSString> nightGlow(Lamp* self, SEL cmd) {
    // Calling self->glow() here would send the message again and land back in this function
    // without end. The saved pointer leads to lampGlow, giving "dimmed white light".
    return NSString::make("dimmed " + savedGlow(self, cmd)->text());
}

void show(const char* what, Lamp* lamp) {
    std::printf("  %-34s %s\n", what, lamp->glow()->text().c_str());
}

int run() {
    Class reading = objc_allocateClassPair(Lamp::class_(), "ReadingLamp");
    // The new class must be registered before an instance of it is made. It gets no method of its
    // own, so its `glow` is found in Lamp, and replacing Lamp's method changes both lamps.
    objc_registerClassPair(reading);
    Ref<Lamp> lamp = objc_new<Lamp>(Lamp::class_());
    Ref<Lamp> readingLamp = objc_new<Lamp>(reading);

    std::printf("classes: %s, and %s (made at run time) : %s\n", class_getName(Lamp::class_()),
                class_getName(reading), class_getName(class_getSuperclass(reading)));
    std::puts("before the replacement:");
    show("[lamp glow]", lamp);
    show("[readingLamp glow] (inherited)", readingLamp);

    // Passes the address of savedGlow, so the earlier implementation is stored for nightGlow to
    // call. On refusal the tour ends with status 1.
    if (!MSHookMessageTyped(Lamp::class_(), sel_registerName("glow"), &nightGlow, &savedGlow)) {
        std::puts("the replacement was refused");
        return 1;
    }
    std::puts("after MSHookMessageEx(Lamp, glow):");
    show("[lamp glow]", lamp);
    show("[readingLamp glow] (inherited)", readingLamp);
    // Bypasses the lookup, so it prints "white light" although both lamps now answer with the
    // dimmed text.
    std::printf("  %-34s %s\n", "saved implementation called directly:",
                savedGlow(lamp.get(), sel_registerName("glow"))->text().c_str());

    std::puts("messaging nil answers zero; an unknown selector raises:");
    std::printf("  [nil glow] -> %s\n",
                send<Ref<NSString>>(nullptr, NYX_SEL("glow")) ? "?" : "nil");
    // Lamp has no `flicker`. The exception is caught here so that the tour goes on to print the
    // journal.
    try {
        send<void>(lamp, NYX_SEL("flicker"));
    } catch (const NSExceptionThrown& e) {
        std::printf("  [lamp flicker] -> %s\n", e.what());
    }
    std::printf("replacement journal:\n%s", MSHookJournalText().c_str());
    return 0;
}

constexpr const char* kSynopsis = "usage: nyxtone-demo\n"
                                  "       nyxtone-demo --help | --version\n";

// The tour takes no arguments: any it is given is refused rather than ignored.
int parseThenRun(int argc, char** argv) {
    std::unique_ptr<CLI::App> app = programs::makeApp(
        "nyxtone-demo", kSynopsis,
        "Defines a class, replaces one of its methods and shows both implementations at work.");
    // A status means the command line already settled the outcome, so the tour does not run.
    if (std::optional<int> status = programs::parseCommandLine(*app, argc, argv)) {
        return *status;
    }
    return run();
}

} // namespace

int main(int argc, char** argv) {
    return programs::runProgram("nyxtone-demo", [&] { return parseThenRun(argc, argv); });
}
