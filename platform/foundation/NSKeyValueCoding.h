// Key-value coding: reading and writing a property of any object by its name.
//
//   Ref<objc_object> name = valueForKey(dog, "name");
//   setValueForKey(dog, NSNumber::numberWithInt(3), "legs");
//
// valueForKey(obj, key) sends "valueForKey:". The default implementation
// follows Foundation's search: the accessor methods get<Key>, <key>, is<Key>
// and _<key>, then the instance variables _<key>, _is<Key>, <key> and
// is<Key>. Scalars come back as NSNumber. A key that matches nothing goes to
// -valueForUndefinedKey:, which raises NSUndefinedKeyException.
//
// setValueForKey(obj, value, key) sends "setValue:forKey:", whose search is
// the setters set<Key>: and _set<Key>:, then, when the class's
// +accessInstanceVariablesDirectly answers YES (NSObject's does), the
// instance variables _<key>, _is<Key>, <key> and is<Key>. An object variable
// retains the new value and releases the old one. A scalar setter or variable
// takes the value's -boolValue, -intValue, -longLongValue or -doubleValue;
// nil for a scalar goes to -setNilValueForKey:, which raises
// NSInvalidArgumentException. A key that matches nothing goes to
// -setValue:forUndefinedKey:, which raises NSUndefinedKeyException.
#pragma once

#include "NSString.h"

inline Ref<objc_object> valueForKey(objc_object* obj, NSString* key) {
    return send<Ref<objc_object>>(obj, NYX_SEL("valueForKey:"), key);
}

inline Ref<objc_object> valueForKey(objc_object* obj, std::string_view key) {
    return valueForKey(obj, NSString::make(key).get());
}

inline void setValueForKey(objc_object* obj, objc_object* value, NSString* key) {
    send<void>(obj, NYX_SEL("setValue:forKey:"), value, key);
}

inline void setValueForKey(objc_object* obj, objc_object* value, std::string_view key) {
    setValueForKey(obj, value, NSString::make(key).get());
}
