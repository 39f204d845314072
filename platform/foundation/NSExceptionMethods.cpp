// The Foundation face of NSException: its name, reason and user info as
// objects, +exceptionWithName:reason:userInfo: and -raise.
#include "NSDictionary.h"
#include "objc/NSException.h"

namespace {

// Makes a string object from the C++ text the exception holds; each call makes it anew.
Ref<NSString> nameImp(NSException* self, SEL) {
    return NSString::make(self->nameText());
}
Ref<NSString> reasonImp(NSException* self, SEL) {
    return NSString::make(self->reasonText());
}
Ref<objc_object> userInfoImp(NSException* self, SEL) {
    return self->userInfoObject();
}

Ref<NSException> exceptionWithNameImp(objc_object*, SEL, NSString* name, NSString* reason,
                                      NSDictionary* userInfo) {
    // A nil name or reason becomes empty text, as the exception holds plain strings; the user info
    // is passed on as it came.
    return NSException::make(name ? name->text() : std::string(),
                             reason ? reason->text() : std::string(), userInfo);
}

void raiseImp(NSException* self, SEL) {
    self->raise();
}

} // namespace

// Adds these functions to a class that already exists, so it has to run before the selectors are
// sent.
void registerExceptionMethods() {
    Class cls = NSException::class_();
    class_addMethod(cls, sel_registerName("name"), &nameImp);
    class_addMethod(cls, sel_registerName("reason"), &reasonImp);
    // The description is the reason alone, without the name, so both selectors share one function.
    class_addMethod(cls, sel_registerName("description"), &reasonImp);
    class_addMethod(cls, sel_registerName("userInfo"), &userInfoImp);
    class_addMethod(cls, sel_registerName("raise"), &raiseImp);
    // A class method belongs to the class's own class, hence object_getClass(); added to cls it
    // would answer only on instances.
    class_addMethod(object_getClass(cls), sel_registerName("exceptionWithName:reason:userInfo:"),
                    &exceptionWithNameImp);
}
