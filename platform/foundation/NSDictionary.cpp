// NSDictionary's and NSMutableDictionary's methods.
#include "NSDictionary.h"

#include "objc/Class.h"
#include "objc/NSException.h"

#include <algorithm>

// The functions behind both dictionary classes. They all work on the one hash table an
// NSDictionary holds, whose hashing and comparing send -hash and -isEqual: to the keys. A mutable
// dictionary adds no storage, only methods that change that table, so the reading functions serve
// both classes. Nil is kept out by require(), which runs before an insertion, and a lookup can
// therefore use nil to mean absent.
struct NSDictionaryImp {
    // Lets dictionaryOf() below reach the protected table, as this struct is the friend and that
    // function is not.
    static foundation::detail::Table& table(NSDictionary* d) { return d->table_; }

    static void require(objc_object* value, objc_object* key, const char* method) {
        if (!key || !value) {
            // A missing key is named first: with both nil the reason says "key cannot be nil", and
            // "object" appears only when the key is present.
            objc_raise(NSInvalidArgumentException, std::string("-[NSMutableDictionary ") + method +
                                                       "]: " + (key ? "object" : "key") +
                                                       " cannot be nil");
        }
    }

    static unsigned long count(NSDictionary* self, SEL) { return self->table_.size(); }

    static Ref<objc_object> objectForKey(NSDictionary* self, SEL, objc_object* key) {
        // Answered before the lookup, as hashing the key sends it a message and nil is never
        // stored.
        if (!key) {
            return nullptr;
        }
        auto it = self->table_.find(Ref<objc_object>(key));
        // The answer is a reference of its own, so the object stays alive for the caller even if
        // the entry is removed afterwards.
        return it == self->table_.end() ? nullptr : it->second;
    }

    // The order is the hash table's and means nothing in itself. While the dictionary is
    // unchanged, allValues walks the table in the same order, so equal indexes belong to the same
    // entry.
    static Ref<NSArray> allKeys(NSDictionary* self, SEL) {
        std::vector<Ref<objc_object>> keys;
        for (const auto& [k, v] : self->table_) {
            keys.push_back(k);
        }
        return NSArray::make(std::move(keys));
    }

    static Ref<NSArray> allValues(NSDictionary* self, SEL) {
        std::vector<Ref<objc_object>> values;
        for (const auto& [k, v] : self->table_) {
            values.push_back(v);
        }
        return NSArray::make(std::move(values));
    }

    // Equal sizes plus every entry of the other found here is enough, because keys are unique
    // within a table. A mutable and an immutable dictionary with the same entries are equal.
    static bool isEqual(NSDictionary* self, SEL, objc_object* other) {
        NSDictionary* that = objc_cast<NSDictionary>(other);
        if (!that) {
            return false;
        }
        const auto& theirs = that->table_;
        // Without this test a dictionary would equal any subset of itself, as only the other's
        // entries are looked up.
        if (theirs.size() != self->table_.size()) {
            return false;
        }
        return std::all_of(theirs.begin(), theirs.end(), [&](const auto& entry) {
            auto it = self->table_.find(entry.first);
            return it != self->table_.end() &&
                   (it->second.get() == entry.second.get() ||
                    send<bool>(it->second, NYX_SEL("isEqual:"), entry.second.get()));
        });
    }

    static Ref<NSString> description(NSDictionary* self, SEL) {
        std::vector<std::string> lines;
        for (const auto& [k, v] : self->table_) {
            lines.push_back("    " + objc_description(k)->text() + " = " +
                            objc_description(v)->text() + ";");
        }
        // The hash table has no useful order, so the lines are sorted to give the same text for
        // the same entries. An empty dictionary gives just the two braces.
        std::sort(lines.begin(), lines.end());
        std::string s = "{\n";
        for (const auto& l : lines) {
            s += l + "\n";
        }
        return NSString::make(s + "}");
    }

    static Ref<NSMutableDictionary> dictionary(objc_object* self, SEL) {
        // In a class method self is the class that got the message, so a subclass makes an
        // instance of its own kind.
        return objc_new<NSMutableDictionary>(static_cast<Class>(self));
    }

    static Ref<NSMutableDictionary> dictionaryWithDictionary(objc_object* self, SEL,
                                                             NSDictionary* other) {
        Ref<NSMutableDictionary> d = objc_new<NSMutableDictionary>(static_cast<Class>(self));
        if (other) {
            // A shallow copy: the new table refers to the same keys and values, but later
            // insertions and removals affect only one of the two. A nil dictionary gives an empty
            // one.
            d->table_ = other->table_;
        }
        return d;
    }

    static void setObject(NSMutableDictionary* self, SEL, objc_object* value, objc_object* key) {
        require(value, key, "setObject:forKey:");
        // An equal key already present keeps its key object and gets the new value.
        self->table_.insert_or_assign(Ref<objc_object>(key), Ref<objc_object>(value));
    }

    static void removeObjectForKey(NSMutableDictionary* self, SEL, objc_object* key) {
        // Removing nil or an absent key does nothing, in contrast to setObject:forKey:, which
        // raises for nil.
        if (key) {
            self->table_.erase(Ref<objc_object>(key));
        }
    }
};

Class NSDictionary::class_() {
    static const Class cls = ClassBuilder<NSDictionary>("NSDictionary", NSObject::class_())
                                 .method("count", &NSDictionaryImp::count)
                                 .method("objectForKey:", &NSDictionaryImp::objectForKey)
                                 .method("allKeys", &NSDictionaryImp::allKeys)
                                 .method("allValues", &NSDictionaryImp::allValues)
                                 .method("isEqual:", &NSDictionaryImp::isEqual)
                                 .method("description", &NSDictionaryImp::description)
                                 .build();
    return cls;
}

// The superclass is built first, through its class_(), and supplies all the reading methods.
Class NSMutableDictionary::class_() {
    static const Class cls =
        ClassBuilder<NSMutableDictionary>("NSMutableDictionary", NSDictionary::class_())
            .classMethod("dictionary", &NSDictionaryImp::dictionary)
            .classMethod("dictionaryWithDictionary:", &NSDictionaryImp::dictionaryWithDictionary)
            .method("setObject:forKey:", &NSDictionaryImp::setObject)
            .method("removeObjectForKey:", &NSDictionaryImp::removeObjectForKey)
            .build();
    return cls;
}

namespace {

// Room for every entry first, so that the table is never rehashed while it fills.
template <class Dictionary>
Ref<Dictionary> dictionaryOf(Class cls,
                             std::vector<std::pair<Ref<objc_object>, Ref<objc_object>>> entries) {
    Ref<Dictionary> d = objc_new<Dictionary>(cls);
    foundation::detail::Table& table = NSDictionaryImp::table(d.get());
    table.reserve(entries.size());
    for (auto& [k, v] : entries) {
        // Checked before the moves below empty k and v. A nil in the middle of the list raises,
        // and the partly filled dictionary is never returned.
        NSDictionaryImp::require(v.get(), k.get(), "dictionaryWithObjects:forKeys:");
        // With repeated keys the last value wins: {a: 1}, {a: 2} gives one entry, a = 2, so count
        // may be smaller than the list.
        table.insert_or_assign(std::move(k), std::move(v));
    }
    return d;
}

} // namespace

Ref<NSDictionary>
NSDictionary::make(std::vector<std::pair<Ref<objc_object>, Ref<objc_object>>> entries) {
    return dictionaryOf<NSDictionary>(class_(), std::move(entries));
}

Ref<NSMutableDictionary>
NSMutableDictionary::make(std::vector<std::pair<Ref<objc_object>, Ref<objc_object>>> entries) {
    return dictionaryOf<NSMutableDictionary>(class_(), std::move(entries));
}
