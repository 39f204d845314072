// NSArray's and NSMutableArray's methods.
#include "NSArray.h"

#include "objc/Class.h"
#include "objc/NSException.h"

namespace {

// Identity is tested first, which also makes two nils equal. isEqual: is sent only when both
// pointers are non-null, so nil against an object is false without a send.
bool objectsEqual(objc_object* a, objc_object* b) {
    return a == b || (a && b && send<bool>(a, NYX_SEL("isEqual:"), b));
}

// count is the number of indices the caller accepts, so the last valid one is printed as count -
// 1. Zero is handled apart because count is unsigned and 0 - 1 would wrap to a huge number; an
// empty array therefore reads [0 .. -1].
[[noreturn]] void raiseRange(const char* method, unsigned long index, size_t count) {
    objc_raise(NSRangeException, std::string("-[NSArray ") + method + "]: index " +
                                     std::to_string(index) + " beyond bounds [0 .. " +
                                     (count ? std::to_string(count - 1) : std::string("-1")) + "]");
}

} // namespace

// Holds the method bodies that both class_() functions register: the receiver comes first, then
// the selector, then the message's arguments. NSArray makes this struct a friend, which also opens
// objects_ to the mutable methods, since NSMutableArray inherits that field.
struct NSArrayImp {
    static std::vector<Ref<objc_object>>& objects(NSArray* a) { return a->objects_; }

    static unsigned long count(NSArray* self, SEL) { return self->objects_.size(); }

    static Ref<objc_object> objectAtIndex(NSArray* self, SEL, unsigned long index) {
        // vector's operator[] checks nothing, so the bound must be tested here. A negative number
        // converted to unsigned long becomes very large and is caught by the same test.
        if (index >= self->objects_.size()) {
            raiseRange("objectAtIndex:", index, self->objects_.size());
        }
        return self->objects_[index];
    }

    static Ref<objc_object> firstObject(NSArray* self, SEL) {
        return self->objects_.empty() ? nullptr : self->objects_.front();
    }

    static Ref<objc_object> lastObject(NSArray* self, SEL) {
        return self->objects_.empty() ? nullptr : self->objects_.back();
    }

    static bool containsObject(NSArray* self, SEL, objc_object* obj) {
        for (const auto& o : self->objects_) {
            if (objectsEqual(o.get(), obj)) {
                return true;
            }
        }
        return false;
    }

    static bool isEqual(NSArray* self, SEL, objc_object* other) {
        NSArray* that = objc_cast<NSArray>(other);
        if (!that) {
            return false;
        }
        const auto& theirs = that->objects_;
        // Sizes are compared first so that one loop bound is valid for both vectors below.
        if (theirs.size() != self->objects_.size()) {
            return false;
        }
        for (size_t i = 0; i < theirs.size(); ++i) {
            if (!objectsEqual(self->objects_[i].get(), theirs[i].get())) {
                return false;
            }
        }
        return true;
    }

    static Ref<NSString> description(NSArray* self, SEL) {
        std::string s = "(";
        for (size_t i = 0; i < self->objects_.size(); ++i) {
            // i is 0 for the first element, so a separator goes before each later one: a and b
            // give "(a, b)", and an empty array gives "()".
            s += i ? ", " : "";
            s += objc_description(self->objects_[i].get())->text();
        }
        return NSString::make(s + ")");
    }

    // self is the class that received the message, so a subclass sent "array" gets an instance of
    // that subclass.
    static Ref<NSMutableArray> array(objc_object* self, SEL) {
        return objc_new<NSMutableArray>(static_cast<Class>(self));
    }

    // Keeps nil out of objects_. Callers run it before they change anything, so a raise leaves the
    // array as it was.
    static void requireObject(objc_object* obj, const char* method) {
        if (!obj) {
            objc_raise(NSInvalidArgumentException,
                       std::string("-[NSMutableArray ") + method + "]: object cannot be nil");
        }
    }

    static void addObject(NSMutableArray* self, SEL, objc_object* obj) {
        requireObject(obj, "addObject:");
        self->objects_.emplace_back(obj);
    }

    static void insertObject(NSMutableArray* self, SEL, objc_object* obj, unsigned long index) {
        requireObject(obj, "insertObject:atIndex:");
        // An index equal to the size is allowed and appends. That is why the test is > and the
        // count passed on is one larger: with two elements, index 3 raises with bounds [0 .. 2].
        if (index > self->objects_.size()) {
            raiseRange("insertObject:atIndex:", index, self->objects_.size() + 1);
        }
        self->objects_.insert(self->objects_.begin() + static_cast<long>(index), Ref(obj));
    }

    static void removeObjectAtIndex(NSMutableArray* self, SEL, unsigned long index) {
        if (index >= self->objects_.size()) {
            raiseRange("removeObjectAtIndex:", index, self->objects_.size());
        }
        self->objects_.erase(self->objects_.begin() + static_cast<long>(index));
    }

    static void removeAllObjects(NSMutableArray* self, SEL) { self->objects_.clear(); }
};

Class NSArray::class_() {
    // Built once, on the first call, after the superclass given as an argument. The selector
    // strings and function types must agree with what the header's wrappers send.
    static const Class cls = ClassBuilder<NSArray>("NSArray", NSObject::class_())
                                 .method("count", &NSArrayImp::count)
                                 .method("objectAtIndex:", &NSArrayImp::objectAtIndex)
                                 .method("firstObject", &NSArrayImp::firstObject)
                                 .method("lastObject", &NSArrayImp::lastObject)
                                 .method("containsObject:", &NSArrayImp::containsObject)
                                 .method("isEqual:", &NSArrayImp::isEqual)
                                 .method("description", &NSArrayImp::description)
                                 .build();
    return cls;
}

Class NSMutableArray::class_() {
    static const Class cls = ClassBuilder<NSMutableArray>("NSMutableArray", NSArray::class_())
                                 .classMethod("array", &NSArrayImp::array)
                                 .method("addObject:", &NSArrayImp::addObject)
                                 .method("insertObject:atIndex:", &NSArrayImp::insertObject)
                                 .method("removeObjectAtIndex:", &NSArrayImp::removeObjectAtIndex)
                                 .method("removeAllObjects", &NSArrayImp::removeAllObjects)
                                 .build();
    return cls;
}

Ref<NSArray> NSArray::make(std::vector<Ref<objc_object>> objects) {
    // The whole list is checked before the array is created, so a nil anywhere raises with no
    // object made.
    for (const auto& o : objects) {
        NSArrayImp::requireObject(o.get(), "arrayWithObjects:");
    }
    Ref<NSArray> a = objc_new<NSArray>(class_());
    NSArrayImp::objects(a.get()) = std::move(objects);
    return a;
}
