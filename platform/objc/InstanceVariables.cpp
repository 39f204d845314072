// Instance variables by name: the variables a class registers, looked up
// without a lock, and the checked accessors that read and write them.
#include "NSException.h"
#include "RuntimeInternal.h"

using namespace objc::internal;

// Keeps a class's instance variables in a linked list that grows at its head, and finds them by
// name from the class up through its superclasses. Additions take the method lock; look-ups take
// none and rely on the head being published with release and read with acquire. Object reads and
// writes share one check of type text and class: when it fails, the read gives null and the write
// does nothing.
bool class_addNativeIvar(Class cls, std::string_view name, std::string_view types,
                         ptrdiff_t offset) {
    if (!cls) {
        return false;
    }
    std::lock_guard guard(state().methodLock);
    // The search includes superclasses, so a name already registered higher up is refused as well
    // as one in `cls` itself.
    if (class_getInstanceVariable(cls, name)) {
        return false;
    }
    auto& head = cls->data_->ivars;
    // The node is filled in, link to the old head included, before the release store lets unlocked
    // readers reach it. The relaxed load is enough because writers hold the lock.
    head.store(new objc_ivar{std::string(name), std::string(types), cls, offset,
                             head.load(std::memory_order_relaxed)},
               std::memory_order_release);
    return true;
}

// Without a lock: a variable, once published, never changes or goes away.
Ivar class_getInstanceVariable(Class cls, std::string_view name) {
    for (Class c = cls; c; c = c->superclass_) {
        for (const objc_ivar* ivar = c->data_->ivars.load(std::memory_order_acquire); ivar;
             ivar = ivar->next) {
            if (ivar->name == name) {
                return ivar;
            }
        }
    }
    return nullptr;
}

const char* ivar_getName(Ivar ivar) {
    return ivar ? ivar->name.c_str() : nullptr;
}
const char* ivar_getTypeEncoding(Ivar ivar) {
    return ivar ? ivar->types.c_str() : nullptr;
}
ptrdiff_t ivar_getOffset(Ivar ivar) {
    return ivar ? ivar->offset : 0;
}

void* object_getIvarAddress(id obj, Ivar ivar, std::string_view types) {
    // The offset only means something inside an object laid out like the owner, hence the kind-of
    // test.
    if (!obj || !ivar || ivar->types != types || !isKindOf(obj, ivar->owner)) {
        return nullptr;
    }
    return reinterpret_cast<char*>(obj) + ivar->offset;
}

id object_getIvar(id obj, Ivar ivar) {
    void* address = object_getIvarAddress(obj, ivar, "@");
    return address ? static_cast<RefBase*>(address)->object() : nullptr;
}

void object_setIvar(id obj, Ivar ivar, id value) {
    if (void* address = object_getIvarAddress(obj, ivar, "@")) {
        static_cast<RefBase*>(address)->assign(value);
    }
}

void objc::detail::raiseIvarMismatch(id obj, Ivar ivar, const std::string& types) {
    std::string reason = "instance variable ";
    reason += ivar ? ivar->name : std::string("(nil)");
    reason += " of ";
    reason += obj ? obj->isa_->name_ : "nil";
    reason += " accessed as " + types;
    if (ivar) {
        reason += " but it is " + ivar->types;
    }
    objc_raise(NSInvalidArgumentException, std::move(reason));
}
