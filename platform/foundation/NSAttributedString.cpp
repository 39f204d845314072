// NSAttributedString's methods.
#include "NSAttributedString.h"

#include "NSMutableAttributedString.h"
#include "objc/Class.h"
#include "objc/NSException.h"

using foundation::detail::AttributedContents;
using foundation::detail::AttributeRuns;
using foundation::detail::CopyOnWrite;

namespace {

// Counts UTF-16 code units, the unit in which runs and ranges are measured; the byte count of
// text() would not fit them.
unsigned long lengthOf(NSString* string) {
    return send<unsigned long>(string, NYX_SEL("length"));
}

} // namespace

// Method bodies for NSAttributedString. They read text and attribute runs through contents_, and
// the copying methods hand that same storage on instead of duplicating it.
struct NSAttributedStringImp {
    static const AttributeRuns& runs(NSAttributedString* self) { return self->contents_->runs; }

    static Ref<NSAttributedString> init(NSAttributedString* self, SEL) {
        self->contents_ = CopyOnWrite<AttributedContents>({NSString::make(""), AttributeRuns()});
        return self;
    }

    static Ref<NSAttributedString> initWithStringAttributes(NSAttributedString* self, SEL,
                                                            NSString* string,
                                                            NSDictionary* attributes) {
        foundation::detail::requireObject("-[NSAttributedString initWithString:attributes:]",
                                          "string", string);
        // The runs are built to cover exactly the string's length, so text and runs agree from the
        // start. The dictionary goes through immutableAttributes, so later changes to the caller's
        // dictionary do not reach this string.
        self->contents_ = CopyOnWrite<AttributedContents>(
            {string,
             AttributeRuns(lengthOf(string), foundation::detail::immutableAttributes(attributes))});
        return self;
    }

    static Ref<NSAttributedString> initWithString(NSAttributedString* self, SEL cmd,
                                                  NSString* string) {
        return initWithStringAttributes(self, cmd, string, nullptr);
    }

    static Ref<NSAttributedString> initWithAttributedString(NSAttributedString* self, SEL,
                                                            NSAttributedString* other) {
        foundation::detail::requireObject("-[NSAttributedString initWithAttributedString:]",
                                          "attributed string", other);
        // Shares the other string's storage, whichever class it has; nothing is copied until one
        // of the two changes.
        self->contents_ = other->contents_;
        return self;
    }

    static Ref<NSString> string(NSAttributedString* self, SEL) {
        // A null text reads as an empty string, so hash, description and the comparison can use
        // the result without a check.
        NSString* text = self->contents_->text.get();
        return text ? Ref<NSString>(text) : NSString::make("");
    }

    static unsigned long length(NSAttributedString* self, SEL) { return runs(self).length(); }

    // Finds the run that holds the character at index, raising first if there is no such
    // character. The method name is a parameter so that the exception names the message that was
    // sent.
    static size_t runAt(NSAttributedString* self, const char* method, unsigned long index) {
        if (index >= runs(self).length()) {
            objc_raise(NSRangeException, std::string(method) + ": index " + std::to_string(index) +
                                             " out of bounds; string length " +
                                             std::to_string(runs(self).length()));
        }
        return runs(self).runAt(index);
    }

    static Ref<NSDictionary> attributesAtIndex(NSAttributedString* self, SEL, unsigned long index,
                                               NSRange* effectiveRange) {
        const size_t run =
            runAt(self, "-[NSAttributedString attributesAtIndex:effectiveRange:]", index);
        if (effectiveRange) {
            *effectiveRange = runs(self).rangeOf(run);
        }
        return runs(self).attributes(run);
    }

    // A nil name yields nil in each run, just like an attribute that is not set.
    static Ref<objc_object> valueIn(NSAttributedString* self, size_t run, NSString* name) {
        return name ? runs(self).attributes(run)->objectForKey(name) : nullptr;
    }

    static bool sameValue(objc_object* a, objc_object* b) {
        return a == b || (a && b && send<bool>(a, NYX_SEL("isEqual:"), b));
    }

    // A run ends where any attribute changes, so one attribute's value can continue across several
    // runs. The search therefore starts at the run holding index and widens both ways while the
    // value stays equal. Take runs {0, 3} with font A, {3, 2} with font A and a colour, and {5, 4}
    // with font B: asking for the font at index 4 starts in run 1, moves first to 0, leaves last
    // at 1 and reports {0, 5}.
    static Ref<objc_object> attribute(NSAttributedString* self, SEL, NSString* name,
                                      unsigned long index, NSRange* effectiveRange) {
        const size_t run =
            runAt(self, "-[NSAttributedString attribute:atIndex:effectiveRange:]", index);
        Ref<objc_object> value = valueIn(self, run, name);
        if (effectiveRange) {
            size_t first = run;
            // sameValue treats two nils as equal, so where the attribute is missing the range
            // covers the neighbouring runs that lack it too.
            while (first > 0 && sameValue(valueIn(self, first - 1, name).get(), value.get())) {
                --first;
            }
            size_t last = run;
            while (last + 1 < runs(self).count() &&
                   sameValue(valueIn(self, last + 1, name).get(), value.get())) {
                ++last;
            }
            const NSRange from = runs(self).rangeOf(first);
            *effectiveRange =
                NSMakeRange(from.location, NSMaxRange(runs(self).rangeOf(last)) - from.location);
        }
        return value;
    }

    static Ref<NSAttributedString> copy(NSAttributedString* self, SEL) {
        // Only an object of exactly this class can stand for its own copy. A subclass instance,
        // such as a mutable string, could change later, so it gets a new immutable object that
        // shares the contents for now.
        if (object_getClass(self) == NSAttributedString::class_()) {
            return self;
        }
        Ref<NSAttributedString> copy = objc_new<NSAttributedString>(NSAttributedString::class_());
        copy->contents_ = self->contents_;
        return copy;
    }

    static Ref<NSMutableAttributedString> mutableCopy(NSAttributedString* self, SEL) {
        Ref<NSMutableAttributedString> copy =
            objc_new<NSMutableAttributedString>(NSMutableAttributedString::class_());
        copy->contents_ = self->contents_;
        return copy;
    }

    static bool isEqualToAttributedString(NSAttributedString* self, SEL,
                                          NSAttributedString* other) {
        if (!other) {
            return false;
        }
        // Shared storage proves equality without looking at the contents. Otherwise the runs are
        // compared before the text, and both must match. The null selector is harmless because
        // string() ignores it.
        return self->contents_.sharesWith(other->contents_) ||
               (runs(self) == runs(other) &&
                string(self, nullptr)->text() == string(other, nullptr)->text());
    }

    static bool isEqual(NSAttributedString* self, SEL cmd, objc_object* other) {
        // An object of another class becomes null in the cast, and the method above answers false
        // for null.
        return isEqualToAttributedString(self, cmd, objc_cast<NSAttributedString>(other));
    }

    // Only the text is hashed. Equal attributed strings have equal text and so equal hashes;
    // strings that differ only in attributes share a hash, and isEqual: tells them apart.
    static unsigned long hash(NSAttributedString* self, SEL) {
        return send<unsigned long>(string(self, nullptr), NYX_SEL("hash"));
    }

    // Foundation's form: each run's text followed by its attributes.
    static Ref<NSString> description(NSAttributedString* self, SEL) {
        // Run ranges count UTF-16 units but text() is UTF-8, so the text is converted before it is
        // cut. In "é!" the range {1, 1} is "!", whereas byte 1 of the UTF-8 form lies in the
        // middle of "é".
        const std::u16string text = utf16Text(string(self, nullptr)->text());
        std::string out;
        for (size_t run = 0; run < runs(self).count(); ++run) {
            const NSRange range = runs(self).rangeOf(run);
            // The view avoids copying the whole text for each run; it points into text, which must
            // outlive the loop.
            out += utf8FromUtf16(std::u16string_view(text).substr(range.location, range.length));
            out += objc_description(runs(self).attributes(run))->text();
        }
        return NSString::adopt(std::move(out));
    }
};

Class NSAttributedString::class_() {
    // "alloc" is not registered here, so the header's alloc() relies on the superclass for it.
    static const Class cls =
        ClassBuilder<NSAttributedString>("NSAttributedString", NSObject::class_())
            .method("init", &NSAttributedStringImp::init)
            .method("initWithString:", &NSAttributedStringImp::initWithString)
            .method("initWithString:attributes:", &NSAttributedStringImp::initWithStringAttributes)
            .method("initWithAttributedString:", &NSAttributedStringImp::initWithAttributedString)
            .method("string", &NSAttributedStringImp::string)
            .method("length", &NSAttributedStringImp::length)
            .method("attributesAtIndex:effectiveRange:", &NSAttributedStringImp::attributesAtIndex)
            .method("attribute:atIndex:effectiveRange:", &NSAttributedStringImp::attribute)
            .method("copy", &NSAttributedStringImp::copy)
            .method("mutableCopy", &NSAttributedStringImp::mutableCopy)
            .method("isEqualToAttributedString:", &NSAttributedStringImp::isEqualToAttributedString)
            .method("isEqual:", &NSAttributedStringImp::isEqual)
            .method("hash", &NSAttributedStringImp::hash)
            .method("description", &NSAttributedStringImp::description)
            .build();
    return cls;
}

// Defined here because the header only forward-declares NSMutableAttributedString, while this file
// includes its full definition.
Ref<NSMutableAttributedString> NSAttributedString::mutableCopy() {
    return send<Ref<NSMutableAttributedString>>(this, NYX_SEL("mutableCopy"));
}
