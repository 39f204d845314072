// The NSObject methods of key-value coding.
#include "NSKeyValueCoding.h"

#include "NSNumber.h"
#include "objc/NSException.h"

#include <optional>

namespace {

// Makes the part of an accessor's name that follows a prefix: "name" gives "Name", for "getName"
// or "setName:". Only ASCII a to z is changed, so "URL" stays as it is, and an empty key stays
// empty.
std::string capitalised(const std::string& key) {
    std::string s = key;
    if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') {
        s[0] = static_cast<char>(s[0] - 'a' + 'A');
    }
    return s;
}

// The key as error messages show it; a nil key reaches the undefined-key methods, so it needs a
// text too.
std::string keyText(NSString* key) {
    return key ? key->text() : std::string("(null)");
}

// "[<Dog: 0x...> selector]: ", the start of the reasons key-value coding raises with.
// Appended piece by piece: prepending a literal to a temporary string
// ("[" + text) makes GCC 12 at -O3 report a -Wrestrict overlap inside
// std::string::insert that cannot happen.
std::string reasonPrefix(objc_object* self, const char* selector) {
    std::string reason = "[";
    reason += objc_description(self)->text();
    reason += ' ';
    reason += selector;
    reason += "]: ";
    return reason;
}

// Boxes a scalar of the given encoding read through `read`.
template <class Read>
std::optional<Ref<objc_object>> box(char type, Read read) {
    // Only the matching case calls read, with the C++ type of that encoding, so an accessor is
    // sent its message once at most. An unknown encoding gives nullopt without any read.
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
    // Goes through long long because the upper half of the unsigned range, such as 4294967295,
    // does not fit an int.
    case 'I':
        return Ref<objc_object>(
            NSNumber::numberWithLongLong(read.template operator()<unsigned int>()));
    case 'q':
        return Ref<objc_object>(
            NSNumber::numberWithLongLong(read.template operator()<long long>()));
    // Values above the signed maximum are boxed as negative numbers with the same bits:
    // 18446744073709551615 becomes -1. The cast in unbox() turns -1 back into the same value.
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

// Hands `write` the value's scalar of the given encoding, asked for with the
// message Foundation sends (a string answers -intValue as well as a number
// does). Any other encoding writes nothing; isScalar() tells them apart.
template <class Write>
void unbox(char type, objc_object* value, Write write) {
    // Lambdas, so that only the one message the encoding needs is sent; the value need not answer
    // the others.
    auto intValue = [value] { return send<int>(value, NYX_SEL("intValue")); };
    auto longLongValue = [value] { return send<long long>(value, NYX_SEL("longLongValue")); };
    auto doubleValue = [value] { return send<double>(value, NYX_SEL("doubleValue")); };
    switch (type) {
    case 'B':
        write(send<bool>(value, NYX_SEL("boolValue")));
        return;
    case 'c':
        write(static_cast<char>(intValue()));
        return;
    case 'C':
        // Narrowing keeps the low bits: 300 stored in an unsigned char becomes 44.
        write(static_cast<unsigned char>(intValue()));
        return;
    case 's':
        write(static_cast<short>(intValue()));
        return;
    case 'S':
        write(static_cast<unsigned short>(intValue()));
        return;
    case 'i':
        write(intValue());
        return;
    case 'I':
        write(static_cast<unsigned int>(longLongValue()));
        return;
    case 'q':
        write(longLongValue());
        return;
    case 'Q':
        write(static_cast<unsigned long long>(longLongValue()));
        return;
    case 'f':
        write(static_cast<float>(doubleValue()));
        return;
    case 'd':
        write(doubleValue());
        return;
    default:
        return;
    }
}

// Tries one accessor name. Nullopt means there is no such accessor and the search should go on; a
// contained nil means the accessor answered nil, which ends the search.
std::optional<Ref<objc_object>> callAccessor(objc_object* self, const std::string& name) {
    SEL sel = sel_registerName(name);
    Method m = class_getInstanceMethod(self->isa_, sel);
    if (!m) {
        return std::nullopt;
    }
    // The encoding is the return type followed by "@:", the two hidden arguments, so "i@:" is a
    // method without further arguments that returns an int.
    std::string_view types = method_getTypeEncoding(m);
    if (types == "r@@:") {
        // A stored object, answered borrowed: the caller gets its own reference.
        return Ref<objc_object>(send<objc_object*>(self, sel));
    }
    if (types.size() != 3 || types.substr(1) != "@:") {
        return std::nullopt; // takes arguments: not an accessor
    }
    if (types[0] == '@') {
        return send<Ref<objc_object>>(self, sel);
    }
    // box() picks T from the return encoding, so the message is sent with the type the method
    // really returns.
    auto read = [&]<class T>() { return send<T>(self, sel); };
    auto boxed = box(types[0], read);
    // The name matched but its result is neither an object nor a known scalar, so this raises
    // instead of trying the next name. A void method of that name ends here too.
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
    // Only a one-letter encoding may be a scalar. A longer one must not be judged by its first
    // letter, so it is refused below.
    auto boxed = types.size() == 1 ? box(types[0], read) : std::nullopt;
    if (!boxed) {
        objc_raise(NSInvalidArgumentException, "valueForKey: the instance variable " + name +
                                                   " has a type that cannot be boxed");
    }
    return boxed;
}

// For the key "name" the methods getName, name, isName and _name are tried in this order, then the
// variables _name, _isName, name and isName. The first match wins, so an accessor takes precedence
// over a variable.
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
    // Reached for a nil key or when nothing matched. It is sent as a message so that a class can
    // override it and supply a value for unknown keys.
    return send<Ref<objc_object>>(self, NYX_SEL("valueForUndefinedKey:"), key);
}

Ref<objc_object> valueForUndefinedKeyImp(objc_object* self, SEL, NSString* key) {
    // The function has no return after this: raising leaves it.
    objc_raise(NSUndefinedKeyException,
               reasonPrefix(self, "valueForUndefinedKey:") +
                   "this class is not key value coding-compliant for the key " + keyText(key) +
                   ".");
}

// Stores `value` through a scalar setter or variable: nil goes to
// -setNilValueForKey:, anything else is unboxed for `write`. The encoding
// was checked to be a scalar before.
template <class Write>
void storeScalar(objc_object* self, char type, objc_object* value, NSString* key, Write write) {
    // Nil has no scalar value, so the object decides: a class may override setNilValueForKey: to
    // store, say, zero, while the default raises.
    if (!value) {
        send<void>(self, NYX_SEL("setNilValueForKey:"), key);
        return;
    }
    unbox(type, value, write);
}

// The encodings unbox() serves.
bool isScalar(char type) {
    // Has to match the cases of unbox(): a letter listed here without a case there would count as
    // stored although nothing was written.
    return std::string_view("BcCsSiIqQfd").find(type) != std::string_view::npos;
}

// A setter is a method of one argument that returns nothing; any other
// method of the name is not one, and the search goes on.
bool callSetter(objc_object* self, const std::string& name, objc_object* value, NSString* key) {
    SEL sel = sel_registerName(name);
    Method m = class_getInstanceMethod(self->isa_, sel);
    if (!m) {
        return false;
    }
    std::string_view types = method_getTypeEncoding(m);
    // Four letters starting "v@:" mean nothing returned and exactly one argument, whose encoding
    // is the fourth: "v@:i" takes an int.
    if (types.size() != 4 || types.substr(0, 3) != "v@:") {
        return false;
    }
    if (types[3] == '@') {
        send<void>(self, sel, value);
        return true;
    }
    if (!isScalar(types[3])) {
        return false;
    }
    // unbox() has already cast v to the C++ type of the encoding, so the argument is passed just
    // as the method expects it.
    storeScalar(self, types[3], value, key, [&](auto v) { send<void>(self, sel, v); });
    return true;
}

bool writeIvar(objc_object* self, const std::string& name, objc_object* value, NSString* key) {
    Ivar ivar = class_getInstanceVariable(self->isa_, name);
    if (!ivar) {
        return false;
    }
    std::string_view types = ivar_getTypeEncoding(ivar);
    if (types == "@") {
        object_setIvar(self, ivar, value);
        return true;
    }
    // Unlike a setter of an unsuitable type, which is passed over, a variable that matches by name
    // but cannot hold the value raises.
    if (types.size() != 1 || !isScalar(types[0])) {
        objc_raise(NSInvalidArgumentException, "setValue:forKey: the instance variable " + name +
                                                   " has a type that cannot be set");
    }
    storeScalar(self, types[0], value, key,
                [&](auto v) { object_setIvarValue<decltype(v)>(self, ivar, v); });
    return true;
}

bool accessesInstanceVariablesDirectly(objc_object* self) {
    // Asked of the class by message, so a class can override the method to keep its variables from
    // being set by key.
    return send<bool>(self->isa_, NYX_SEL("accessInstanceVariablesDirectly"));
}

// For "name" it tries setName: and _setName:, then, if the class allows it, the variables _name,
// _isName, name and isName. Setters come first so that a class's own code runs when it has any. A
// nil key goes straight to the undefined-key message.
void setValueForKeyImp(objc_object* self, SEL, objc_object* value, NSString* key) {
    if (key) {
        const std::string& k = key->text();
        const std::string K = capitalised(k);
        for (const std::string& name : {"set" + K + ":", "_set" + K + ":"}) {
            if (callSetter(self, name, value, key)) {
                return;
            }
        }
        if (accessesInstanceVariablesDirectly(self)) {
            for (const std::string& name : {"_" + k, "_is" + K, k, "is" + K}) {
                if (writeIvar(self, name, value, key)) {
                    return;
                }
            }
        }
    }
    send<void>(self, NYX_SEL("setValue:forUndefinedKey:"), value, key);
}

void setValueForUndefinedKeyImp(objc_object* self, SEL, objc_object*, NSString* key) {
    objc_raise(NSUndefinedKeyException,
               reasonPrefix(self, "setValue:forUndefinedKey:") +
                   "this class is not key value coding-compliant for the key " + keyText(key) +
                   ".");
}

void setNilValueForKeyImp(objc_object* self, SEL, NSString* key) {
    objc_raise(NSInvalidArgumentException, reasonPrefix(self, "setNilValueForKey") +
                                               "could not set nil as the value for the key " +
                                               keyText(key) + ".");
}

// The default for every class that does not override it.
bool accessInstanceVariablesDirectlyImp(objc_object*, SEL) {
    return true;
}

} // namespace

// Adds the methods to the root class, so every class derived from NSObject inherits them and can
// override the fallbacks for undefined keys and nil.
void registerKeyValueCoding() {
    Class root = NSObject::class_();
    class_addMethod(root, sel_registerName("valueForKey:"), &valueForKeyImp);
    class_addMethod(root, sel_registerName("valueForUndefinedKey:"), &valueForUndefinedKeyImp);
    class_addMethod(root, sel_registerName("setValue:forKey:"), &setValueForKeyImp);
    class_addMethod(root, sel_registerName("setValue:forUndefinedKey:"),
                    &setValueForUndefinedKeyImp);
    class_addMethod(root, sel_registerName("setNilValueForKey:"), &setNilValueForKeyImp);
    // Goes on the root's own class, since the question is put to a class, not to an instance.
    class_addMethod(object_getClass(root), sel_registerName("accessInstanceVariablesDirectly"),
                    &accessInstanceVariablesDirectlyImp);
}
