// The executable of the tests' preference bundle, Fixture.bundle: two pane
// classes defined when the Settings app loads it. Each thing the panes are
// asked to do is written as a line to /var/mobile/fixture-journal.txt on
// the device, so that a test in another process sees that the app went
// through the pane (its setter, its actions) and not around it:
//   "set KEY VALUE"       setPreferenceValue:specifier:, after the value is stored
//   "ping"                the button action without an argument
//   "openPage: LABEL"     the button action that takes the specifier
//   "title LABEL"         the "label" of the specifier the pane was opened through
// A row with "PostNotification" posts that Darwin notification once its
// value is stored.
#include "corefoundation/CFNotificationCenter.h"
#include "foundation/Device.h"
#include "preferences/PSListController.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr const char* kJournal = "/var/mobile/fixture-journal.txt";

void journal(const std::string& line) {
    const std::filesystem::path path = device::root() + kJournal;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::app) << line << "\n";
}

std::string textOf(objc_object* value) {
    return value ? objc_description(value)->text() : "nil";
}

Ref<NSArray> loadOnce(PSListController* self, const char* list) {
    if (!self->specifiersStorage()) {
        self->setSpecifiersStorage(
            self->loadSpecifiersFromPlistName(NSString::make(list).get(), self).get());
    }
    return Ref<NSArray>(self->specifiersStorage());
}

Class rootClass();

Ref<NSArray> rootSpecifiers(PSListController* self, SEL) {
    return loadOnce(self, "Root");
}
Ref<NSArray> childSpecifiers(PSListController* self, SEL) {
    return loadOnce(self, "Child");
}

void setPreferenceValue(PSListController* self, SEL cmd, objc_object* value, PSSpecifier* s) {
    sendSuper<void>(rootClass(), self, cmd, value, s);
    journal("set " + textOf(s->propertyForKey("key").get()) + " " + textOf(value));
    if (Ref<NSString> name = objc_cast<NSString>(s->propertyForKey("PostNotification"))) {
        CFNotificationCenterPostNotification(CFNotificationCenterGetDarwinNotifyCenter(),
                                             CFStringFromNSString(name.get()), nullptr, nullptr,
                                             true);
    }
}
void ping(PSListController*, SEL) {
    journal("ping");
}
void openPage(PSListController*, SEL, PSSpecifier* s) {
    journal("openPage: " + textOf(s->name().get()));
}
void title(PSListController* self, SEL) {
    Ref<PSSpecifier> opener = self->specifier();
    journal("title " + (opener ? textOf(opener->propertyForKey("label").get()) : "(none)"));
}

Class rootClass() {
    static const Class cls = [] {
        Class c = objc_allocateClassPair(PSListController::class_(), "FixtureRootController");
        class_addMethod(c, sel_registerName("specifiers"), &rootSpecifiers);
        class_addMethod(c, sel_registerName("setPreferenceValue:specifier:"), &setPreferenceValue);
        class_addMethod(c, sel_registerName("ping"), &ping);
        class_addMethod(c, sel_registerName("openPage:"), &openPage);
        class_addMethod(c, sel_registerName("title"), &title);
        objc_registerClassPair(c);
        Class child = objc_allocateClassPair(PSListController::class_(), "FixtureChildController");
        class_addMethod(child, sel_registerName("specifiers"), &childSpecifiers);
        class_addMethod(child, sel_registerName("title"), &title);
        objc_registerClassPair(child);
        return c;
    }();
    return cls;
}

[[maybe_unused]] const Class defined = rootClass();

} // namespace
