// NSMutableAttributedString's methods: every change checks its range and its
// arguments first, then edits the runs, which coalesce as they change.
#include "NSMutableAttributedString.h"

#include "objc/Class.h"

using foundation::detail::AttributedContents;
using foundation::detail::AttributeRuns;
using foundation::detail::immutableAttributes;
using foundation::detail::requireObject;
using foundation::detail::requireRange;
using foundation::detail::Table;

namespace {

// The look-up of a name that is not the very key object: kept out of line,
// so that the identity scan below stays small enough to inline.
[[gnu::noinline]] bool holdsIdenticalUnderEqualKey(const Table& table, NSString* name,
                                                   objc_object* value) {
    const auto found = table.find(Ref<objc_object>(name));
    return found != table.end() && found->second.get() == value;
}

// Whether `table` holds this very value under `name`. Attribute names are
// nearly always the same string objects, so the keys are compared by
// identity first; only when none is identical is the name looked up.
inline bool holdsIdentical(const Table& table, NSString* name, objc_object* value) {
    for (const auto& [key, held] : table) {
        if (key.get() == name) {
            return held.get() == value;
        }
    }
    return holdsIdenticalUnderEqualKey(table, name, value);
}

Ref<NSDictionary> dictionaryOf(const Table& table) {
    if (table.empty()) {
        return foundation::detail::emptyAttributes();
    }
    return NSDictionary::make({table.begin(), table.end()});
}

} // namespace

struct NSMutableAttributedStringImp {
    static const AttributeRuns& runs(NSMutableAttributedString* self) {
        return self->contents_->runs;
    }

    // The runs to change, the string's own: copied first while copies share
    // them.
    static AttributeRuns& ownRuns(NSMutableAttributedString* self) {
        return self->contents_.edit().runs;
    }

    static void addAttribute(NSMutableAttributedString* self, SEL, NSString* name,
                             objc_object* value, NSRange range) {
        const char* method = "-[NSMutableAttributedString addAttribute:value:range:]";
        requireObject(method, "attribute name", name);
        requireObject(method, "value", value);
        requireRange(method, range, runs(self).length());
        // A run that holds this very value under the name keeps its
        // dictionary: setting it again would change nothing. When every run
        // in the range does, contents shared with copies stay shared.
        const auto holdsValue = [&](NSDictionary* attributes) {
            return holdsIdentical(attributes->entries(), name, value);
        };
        if (runs(self).allOf(range, holdsValue)) {
            return;
        }
        ownRuns(self).update(range, [&](NSDictionary* old) -> Ref<NSDictionary> {
            if (holdsValue(old)) {
                return nullptr;
            }
            Table table = old->entries();
            table.insert_or_assign(Ref<objc_object>(name), Ref<objc_object>(value));
            return dictionaryOf(table);
        });
    }

    static void addAttributes(NSMutableAttributedString* self, SEL, NSDictionary* attributes,
                              NSRange range) {
        const char* method = "-[NSMutableAttributedString addAttributes:range:]";
        requireObject(method, "attributes", attributes);
        requireRange(method, range, runs(self).length());
        const Table added = attributes->entries();
        ownRuns(self).update(range, [&](NSDictionary* old) {
            Table table = old->entries();
            for (const auto& [key, value] : added) {
                table.insert_or_assign(key, value);
            }
            return dictionaryOf(table);
        });
    }

    static void setAttributes(NSMutableAttributedString* self, SEL, NSDictionary* attributes,
                              NSRange range) {
        requireRange("-[NSMutableAttributedString setAttributes:range:]", range,
                     runs(self).length());
        Ref<NSDictionary> replacement = immutableAttributes(attributes);
        ownRuns(self).update(range, [&](NSDictionary*) { return replacement; });
    }

    static void removeAttribute(NSMutableAttributedString* self, SEL, NSString* name,
                                NSRange range) {
        const char* method = "-[NSMutableAttributedString removeAttribute:range:]";
        requireObject(method, "attribute name", name);
        requireRange(method, range, runs(self).length());
        ownRuns(self).update(range, [&](NSDictionary* old) -> Ref<NSDictionary> {
            Table table = old->entries();
            if (table.erase(Ref<objc_object>(name)) == 0) {
                return old;
            }
            return dictionaryOf(table);
        });
    }

    // What characters put in at `range` carry: those of the first replaced
    // character, else of the one before, else of the one after.
    static Ref<NSDictionary> insertedAttributes(NSMutableAttributedString* self, NSRange range) {
        const AttributeRuns& current = runs(self);
        if (current.length() == 0) {
            return foundation::detail::emptyAttributes();
        }
        if (range.length == 0 && range.location > 0) {
            return current.attributes(current.runAt(range.location - 1));
        }
        return current.attributes(current.runAt(std::min(range.location, current.length() - 1)));
    }

    static void replaceCharactersInRange(NSMutableAttributedString* self, SEL, NSRange range,
                                         NSString* string) {
        const char* method = "-[NSMutableAttributedString replaceCharactersInRange:withString:]";
        requireObject(method, "string", string);
        requireRange(method, range, runs(self).length());
        Ref<NSDictionary> attributes = insertedAttributes(self, range);
        AttributedContents& contents = self->contents_.edit();
        std::u16string text = utf16Text(contents.text ? contents.text->text() : std::string());
        const std::u16string inserted = utf16Text(string->text());
        text.replace(range.location, range.length, inserted);
        contents.runs.replace(range, inserted.size(), std::move(attributes));
        contents.text = NSString::adopt(utf8FromUtf16(text));
    }
};

Class NSMutableAttributedString::class_() {
    static const Class cls =
        ClassBuilder<NSMutableAttributedString>("NSMutableAttributedString",
                                                NSAttributedString::class_())
            .method("addAttribute:value:range:", &NSMutableAttributedStringImp::addAttribute)
            .method("addAttributes:range:", &NSMutableAttributedStringImp::addAttributes)
            .method("setAttributes:range:", &NSMutableAttributedStringImp::setAttributes)
            .method("removeAttribute:range:", &NSMutableAttributedStringImp::removeAttribute)
            .method("replaceCharactersInRange:withString:",
                    &NSMutableAttributedStringImp::replaceCharactersInRange)
            .build();
    return cls;
}
