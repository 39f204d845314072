// Key-value coding: reading a property of any object by its name.
//
// valueForKey(obj, key) sends "valueForKey:". The default implementation
// follows Foundation's search: the accessor methods get<Key>, <key>, is<Key>
// and _<key>, then the instance variables _<key>, _is<Key>, <key> and
// is<Key>. Scalars come back as NSNumber. A key that matches nothing goes to
// -valueForUndefinedKey:, which raises NSUndefinedKeyException.
#pragma once

#include "NSString.h"

inline Ref<objc_object> valueForKey(objc_object* obj, NSString* key) {
    return send<Ref<objc_object>>(obj, NYX_SEL("valueForKey:"), key);
}

inline Ref<objc_object> valueForKey(objc_object* obj, std::string_view key) {
    return valueForKey(obj, NSString::make(key).get());
}
