// Classes and their registration: making a class with its metaclass, the
// registry objc_getClass reads, instances, and the kind-of tests over the
// class hierarchy. Also the home of the state every part of the runtime
// shares (RuntimeInternal.h).
#include "NoDestructor.h"
#include "RuntimeInternal.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace objc::internal;

RuntimeState& objc::internal::state() {
    static NoDestructor<RuntimeState> s;
    return *s;
}

namespace {

// Counted apart from the tables so that reading it needs no guarded static.
constinit std::atomic<uint64_t> classRegistrations{0};

Class makeClass(std::string_view name, Class superclass, bool meta) {
    Class cls = new objc_class();
    cls->data_ = new objc_class_data();
    cls->data_->name = std::string(name);
    cls->name_ = cls->data_->name.c_str();
    cls->superclass_ = superclass;
    cls->isMeta_ = meta;
    return cls;
}

// The class's depth and display: its superclass's, and itself one deeper.
void setDisplay(Class cls) {
    if (const Class superclass = cls->superclass_) {
        cls->depth_ = superclass->depth_ + 1;
        std::copy(std::begin(superclass->display_), std::end(superclass->display_),
                  std::begin(cls->display_));
    }
    if (cls->depth_ < objc_class::kDisplayDepth) {
        cls->display_[cls->depth_] = cls;
    }
}

// A class and its metaclass, wired as the runtime wires them: the metaclass of
// a root class inherits from the root class itself and is its own isa.
Class makeClassPair(std::string_view name, Class superclass, ClassFactory factory) {
    Class cls = makeClass(name, superclass, false);
    Class meta = makeClass(name, superclass ? superclass->isa_ : cls, true);
    cls->isa_ = meta;
    meta->isa_ = superclass ? superclass->isa_->isa_ : meta;
    cls->factory_ = factory ? factory : (superclass ? superclass->factory_ : nullptr);
    setDisplay(cls);
    setDisplay(meta);
    std::lock_guard guard(state().methodLock);
    cls->kindOfFromHierarchy_.store(cls->superclass_ && cls->superclass_->kindOfFromHierarchy_,
                                    std::memory_order_relaxed);
    meta->kindOfFromHierarchy_.store(meta->superclass_->kindOfFromHierarchy_,
                                     std::memory_order_relaxed);
    if (superclass) {
        superclass->data_->subclasses.push_back(cls);
        superclass->isa_->data_->subclasses.push_back(meta);
    } else {
        cls->data_->subclasses.push_back(meta);
    }
    return cls;
}

} // namespace

objc_class::objc_class() : cache_(emptyCache()) {}
objc_class::~objc_class() = default;

// --- Classes -----------------------------------------------------------------

namespace {

constinit std::atomic<objc_hook_getClass> getClassHook{nullptr};

// The registered class of that name, without asking the hook: what defining
// a class checks, so that a hook defining the class it was asked for does
// not ask itself again.
Class registeredClass(std::string_view name) {
    RuntimeState& s = state();
    std::shared_lock guard(s.classLock);
    auto it = s.classes.find(name);
    return it == s.classes.end() ? nullptr : it->second;
}

} // namespace

Class objc_getClass(std::string_view name) {
    if (Class cls = registeredClass(name)) {
        return cls;
    }
    objc_hook_getClass hook = getClassHook.load(std::memory_order_acquire);
    if (!hook) {
        return nullptr;
    }
    const std::string terminated(name);
    Class found = nullptr;
    return hook(terminated.c_str(), &found) ? found : nullptr;
}

void objc_setHook_getClass(objc_hook_getClass newValue, objc_hook_getClass* outOldValue) {
    static NoDestructor<std::mutex> lock;
    std::lock_guard guard(*lock);
    *outOldValue = getClassHook.load(std::memory_order_relaxed);
    getClassHook.store(newValue, std::memory_order_release);
    classRegistrations.fetch_add(1, std::memory_order_release);
}

Class objc_getMetaClass(std::string_view name) {
    Class cls = objc_getClass(name);
    return cls ? cls->isa_ : nullptr;
}

Class object_getClass(id obj) {
    return obj ? obj->isa_ : nullptr;
}
const char* class_getName(Class cls) {
    return cls ? cls->name_ : "nil";
}
Class class_getSuperclass(Class cls) {
    return cls ? cls->superclass_ : nullptr;
}
bool class_isMetaClass(Class cls) {
    return cls && cls->isMeta_;
}

std::vector<Class> objc_copyClassList() {
    RuntimeState& s = state();
    std::shared_lock guard(s.classLock);
    std::vector<Class> list;
    for (const auto& [name, cls] : s.classes) {
        list.push_back(cls);
    }
    return list;
}

Class objc_allocateClassPair(Class superclass, std::string_view name, size_t /*extraBytes*/) {
    if (registeredClass(name)) {
        return nullptr;
    }
    return makeClassPair(name, superclass, nullptr);
}

void objc_registerClassPair(Class cls) {
    if (!cls || cls->isMeta_) {
        return;
    }
    RuntimeState& s = state();
    std::unique_lock guard(s.classLock);
    if (cls->data_->registered) {
        return;
    }
    cls->data_->registered = true;
    s.classes.emplace(cls->data_->name, cls);
    classRegistrations.fetch_add(1, std::memory_order_release);
}

uint64_t objc_classRegistrations() {
    return classRegistrations.load(std::memory_order_acquire);
}

Class objc_defineNativeClass(std::string_view name, Class superclass, ClassFactory factory) {
    if (registeredClass(name)) {
        std::fprintf(stderr, "objc: class %.*s is defined twice\n", static_cast<int>(name.size()),
                     name.data());
        std::abort();
    }
    Class cls = makeClassPair(name, superclass, factory);
    objc_registerClassPair(cls);
    return cls;
}

Ref<objc_object> class_createInstance(Class cls) {
    if (!cls || cls->isMeta_ || !cls->factory_) {
        return nullptr;
    }
    objc_object* obj = cls->factory_();
    obj->isa_ = cls;
    return adoptRef(obj);
}

// --- Introspection -----------------------------------------------------------

bool object_isKindOfClass(id obj, Class cls) {
    return isKindOf(obj, cls);
}

bool objc::detail::defaultIsKindOfClass(id self, SEL, Class cls) {
    return object_isKindOfClass(self, cls);
}

bool objc::detail::sendKindOf(id self, Class cls) {
    return sendTyped<bool, Class>(self, kindOfSelector(), cls);
}

bool object_isMemberOfClass(id obj, Class cls) {
    return obj && cls && obj->isa_ == cls;
}
