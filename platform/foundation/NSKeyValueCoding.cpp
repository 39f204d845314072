// The NSObject methods of key-value coding, and NSObject's description.
#include "NSKeyValueCoding.h"

#include "NSNumber.h"
#include "objc/NSException.h"

#include <cstdio>
#include <optional>

namespace {

std::string capitalised(const std::string& key) {
    std::string s = key;
    if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') {
        s[0] = static_cast<char>(s[0] - 'a' + 'A');
    }
    return s;
}

// Boxes a scalar of the given encoding read through `read`.
template <class Read>
std::optional<Ref<objc_object>> box(char type, Read read) {
    switch (type) {
    case 'B':
        return Ref<objc_object>(NSNumber::numberWithBool(read.template operator()<bool>()));
    case 'c':
        return Ref<objc_object>(NSNumber::numberWithInt(read.template operator()<char>()));
    case 'C':
        return Ref<objc_object>(NSNumber::numberWithInt(read.template operator()<unsigned char>()));
    case 's':
        return Ref<objc_object>(NSNumber::numberWithInt(read.template operator()<short>()));
    case 'S':
        return Ref<objc_object>(
            NSNumber::numberWithInt(read.template operator()<unsigned short>()));
    case 'i':
        return Ref<objc_object>(NSNumber::numberWithInt(read.template operator()<int>()));
    case 'I':
        return Ref<objc_object>(
            NSNumber::numberWithLongLong(read.template operator()<unsigned int>()));
    case 'q':
        return Ref<objc_object>(
            NSNumber::numberWithLongLong(read.template operator()<long long>()));
    case 'Q':
        return Ref<objc_object>(NSNumber::numberWithLongLong(
            static_cast<long long>(read.template operator()<unsigned long long>())));
    case 'f':
        return Ref<objc_object>(NSNumber::numberWithDouble(read.template operator()<float>()));
    case 'd':
        return Ref<objc_object>(NSNumber::numberWithDouble(read.template operator()<double>()));
    default:
        return std::nullopt;
    }
}

std::optional<Ref<objc_object>> callAccessor(objc_object* self, const std::string& name) {
    SEL sel = sel_registerName(name);
    Method m = class_getInstanceMethod(self->isa_, sel);
    if (!m) {
        return std::nullopt;
    }
    std::string_view types = method_getTypeEncoding(m);
    if (types.size() != 3 || types.substr(1) != "@:") {
        return std::nullopt; // takes arguments: not an accessor
    }
    if (types[0] == '@') {
        return send<Ref<objc_object>>(self, sel);
    }
    auto read = [&]<class T>() { return send<T>(self, sel); };
    auto boxed = box(types[0], read);
    if (!boxed) {
        objc_raise(NSInvalidArgumentException,
                   "valueForKey: the accessor " + name + " returns a type that cannot be boxed");
    }
    return boxed;
}

std::optional<Ref<objc_object>> readIvar(objc_object* self, const std::string& name) {
    Ivar ivar = class_getInstanceVariable(self->isa_, name);
    if (!ivar) {
        return std::nullopt;
    }
    std::string_view types = ivar_getTypeEncoding(ivar);
    if (types == "@") {
        return Ref<objc_object>(object_getIvar(self, ivar));
    }
    auto read = [&]<class T>() { return object_getIvarValue<T>(self, ivar); };
    auto boxed = types.size() == 1 ? box(types[0], read) : std::nullopt;
    if (!boxed) {
        objc_raise(NSInvalidArgumentException, "valueForKey: the instance variable " + name +
                                                   " has a type that cannot be boxed");
    }
    return boxed;
}

Ref<objc_object> valueForKeyImp(objc_object* self, SEL, NSString* key) {
    if (key) {
        const std::string& k = key->text();
        const std::string K = capitalised(k);
        for (const std::string& name : {"get" + K, k, "is" + K, "_" + k}) {
            if (auto v = callAccessor(self, name)) {
                return *v;
            }
        }
        for (const std::string& name : {"_" + k, "_is" + K, k, "is" + K}) {
            if (auto v = readIvar(self, name)) {
                return *v;
            }
        }
    }
    return send<Ref<objc_object>>(self, NYX_SEL("valueForUndefinedKey:"), key);
}

std::string describe(objc_object* self) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, "<%s: %p>", class_getName(self->isa_),
                  static_cast<void*>(self));
    return buffer;
}

Ref<objc_object> valueForUndefinedKeyImp(objc_object* self, SEL, NSString* key) {
    // Appended piece by piece: prepending a literal to a temporary string
    // ("[" + describe(self)) makes GCC 12 at -O3 report a -Wrestrict overlap
    // inside std::string::insert that cannot happen.
    std::string reason = "[";
    reason += describe(self);
    reason += " valueForUndefinedKey:]: this class is not key value coding-compliant for the key ";
    reason += key ? key->text() : std::string("(null)");
    reason += '.';
    objc_raise(NSUndefinedKeyException, reason);
}

Ref<NSString> descriptionImp(objc_object* self, SEL) {
    return NSString::make(describe(self));
}

} // namespace

void registerKeyValueCoding() {
    Class root = NSObject::class_();
    class_addMethod(root, sel_registerName("valueForKey:"), &valueForKeyImp);
    class_addMethod(root, sel_registerName("valueForUndefinedKey:"), &valueForUndefinedKeyImp);
    class_addMethod(root, sel_registerName("description"), &descriptionImp);
}
