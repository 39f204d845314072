// NSException and raising.
#include "NSException.h"

#include "Class.h"

// Builds exception objects and throws them inside a C++ exception that holds a reference to the
// object and a ready-made "name: reason" text.
Class NSException::class_() {
    static const Class cls = ClassBuilder<NSException>("NSException", NSObject::class_()).build();
    return cls;
}

Ref<NSException> NSException::make(std::string_view name, std::string reason,
                                   Ref<objc_object> userInfo) {
    Ref<NSException> e = objc_new<NSException>(class_());
    e->name_ = std::string(name);
    e->reason_ = std::move(reason);
    e->userInfo_ = std::move(userInfo);
    return e;
}

void NSException::raise() {
    throw NSExceptionThrown(Ref<NSException>(this));
}

// `what_` reads from `exception_`, not from the parameter, which has been moved from by then;
// `exception_` must therefore stay declared before `what_`.
NSExceptionThrown::NSExceptionThrown(Ref<NSException> exception)
    : exception_(std::move(exception)),
      what_(exception_->nameText() + ": " + exception_->reasonText()) {}

const char* NSExceptionThrown::what() const noexcept {
    return what_.c_str();
}

void objc_raise(std::string_view name, std::string reason, Ref<objc_object> userInfo) {
    NSException::make(name, std::move(reason), std::move(userInfo))->raise();
}
