// NSDictionary and NSMutableDictionary: objects by key. Keys are compared
// with -isEqual: and hashed with -hash; keys and values are retained, and
// neither may be nil. Reading from and writing to property-list files is in
// NSDictionary+File (dictionaryWithContentsOfFile:, writeToFile:atomically:).
#pragma once

#include "NSArray.h"

#include <unordered_map>
#include <vector>

namespace foundation::detail {

struct KeyHash {
    size_t operator()(const Ref<objc_object>& key) const {
        return send<unsigned long>(key, NYX_SEL("hash"));
    }
};

struct KeyEqual {
    bool operator()(const Ref<objc_object>& a, const Ref<objc_object>& b) const {
        return a.get() == b.get() || send<bool>(a, NYX_SEL("isEqual:"), b.get());
    }
};

using Table = std::unordered_map<Ref<objc_object>, Ref<objc_object>, KeyHash, KeyEqual>;

} // namespace foundation::detail

class NYX_EXPORT NSDictionary : public NSObject {
public:
    static Class class_();

    // A new immutable dictionary (C++ convenience); nil keys or values raise.
    static Ref<NSDictionary>
    make(std::vector<std::pair<Ref<objc_object>, Ref<objc_object>>> entries);

    [[nodiscard]] static Ref<NSDictionary> dictionaryWithContentsOfFile(NSString* path) {
        return send<Ref<NSDictionary>>(class_(), NYX_SEL("dictionaryWithContentsOfFile:"), path);
    }

    unsigned long count() { return send<unsigned long>(this, NYX_SEL("count")); }
    // nil for an absent (or nil) key.
    Ref<objc_object> objectForKey(objc_object* key) {
        return send<Ref<objc_object>>(this, NYX_SEL("objectForKey:"), key);
    }
    Ref<objc_object> objectForKey(std::string_view key) {
        return objectForKey(NSString::make(key).get());
    }
    Ref<NSArray> allKeys() { return send<Ref<NSArray>>(this, NYX_SEL("allKeys")); }
    Ref<NSArray> allValues() { return send<Ref<NSArray>>(this, NYX_SEL("allValues")); }
    // Writes an XML property list atomically; false when the dictionary holds
    // a value a property list cannot carry, or the file cannot be written.
    [[nodiscard]] bool writeToFile(NSString* path, bool atomically) {
        return send<bool>(this, NYX_SEL("writeToFile:atomically:"), path, atomically);
    }

    // The entries without a message send, for iteration from C++.
    const foundation::detail::Table& entries() const { return table_; }

protected:
    NSDictionary() = default;
    friend class ClassBuilder<NSDictionary>;
    friend struct NSDictionaryImp;

    foundation::detail::Table table_;
};

class NYX_EXPORT NSMutableDictionary : public NSDictionary {
public:
    static Class class_();

    static Ref<NSMutableDictionary> dictionary() {
        return send<Ref<NSMutableDictionary>>(class_(), NYX_SEL("dictionary"));
    }
    // A new mutable dictionary of these entries (C++ convenience, as
    // NSDictionary::make); nil keys or values raise.
    static Ref<NSMutableDictionary>
    make(std::vector<std::pair<Ref<objc_object>, Ref<objc_object>>> entries);
    static Ref<NSMutableDictionary> dictionaryWithDictionary(NSDictionary* other) {
        return send<Ref<NSMutableDictionary>>(class_(), NYX_SEL("dictionaryWithDictionary:"),
                                              other);
    }
    [[nodiscard]] static Ref<NSMutableDictionary> dictionaryWithContentsOfFile(NSString* path) {
        return send<Ref<NSMutableDictionary>>(class_(), NYX_SEL("dictionaryWithContentsOfFile:"),
                                              path);
    }

    // A nil key or value raises NSInvalidArgumentException.
    void setObject(objc_object* value, objc_object* key) {
        send<void>(this, NYX_SEL("setObject:forKey:"), value, key);
    }
    void setObject(objc_object* value, std::string_view key) {
        setObject(value, NSString::make(key).get());
    }
    void removeObjectForKey(objc_object* key) {
        send<void>(this, NYX_SEL("removeObjectForKey:"), key);
    }

protected:
    NSMutableDictionary() = default;
    friend class ClassBuilder<NSMutableDictionary>;
};
