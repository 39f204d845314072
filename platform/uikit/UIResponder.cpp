// UIResponder's methods: the end of every responder chain.
#include "UIResponder.h"

#include "objc/Class.h"

namespace {

// Ends the responder chain with null and tracks the process's first responder in one pointer
// shared by the functions below. That pointer retains nothing, so a responder must resign before
// it is destroyed.
UIResponder* noNextResponder(UIResponder*, SEL) {
    return nullptr;
}

// Main thread only, as every responder is.
UIResponder* firstResponder = nullptr;

bool cannotBecomeFirstResponder(UIResponder*, SEL) {
    return false;
}

bool becomeFirstResponderImp(UIResponder* self, SEL) {
    // Answered before anything else, so the current holder is not made to resign to itself.
    if (firstResponder == self) {
        return true;
    }
    if (!self->canBecomeFirstResponder()) {
        return false;
    }
    // The holder is asked only once the receiver is known to be able; if it refuses, it keeps its
    // place.
    if (firstResponder && !firstResponder->resignFirstResponder()) {
        return false;
    }
    firstResponder = self;
    return true;
}

bool resignFirstResponderImp(UIResponder* self, SEL) {
    // Resigning without being first responder leaves the real holder untouched and still answers
    // true.
    if (firstResponder == self) {
        firstResponder = nullptr;
    }
    return true;
}

bool isFirstResponderImp(UIResponder* self, SEL) {
    return firstResponder == self;
}

} // namespace

Class UIResponder::class_() {
    static const Class cls = ClassBuilder<UIResponder>("UIResponder", NSObject::class_())
                                 .method("nextResponder", &noNextResponder)
                                 .method("canBecomeFirstResponder", &cannotBecomeFirstResponder)
                                 .method("becomeFirstResponder", &becomeFirstResponderImp)
                                 .method("resignFirstResponder", &resignFirstResponderImp)
                                 .method("isFirstResponder", &isFirstResponderImp)
                                 .build();
    return cls;
}
