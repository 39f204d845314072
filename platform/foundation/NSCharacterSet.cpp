// NSCharacterSet's and NSMutableCharacterSet's methods, and the
// percent-encoding NSString takes them for.
#include "NSCharacterSet.h"

#include "Utf8.h"
#include "objc/Class.h"
#include "objc/NSException.h"
#include "objc/NoDestructor.h"

#include <algorithm>

namespace {

// The code points of UTF-16 text, a surrogate pair as one. A lone surrogate
// is kept as itself when `loneSurrogates` allows, and otherwise makes the
// answer nullopt.
std::optional<std::u32string> codePoints(std::u16string_view units, bool loneSurrogates) {
    std::u32string out;
    // A pair turns two units into one code point and nothing turns one unit into more, so the unit
    // count is an upper bound.
    out.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        const char16_t unit = units[i];
        // A high surrogate pairs only with a low one right after it. The bounds test comes before
        // the read of units[i + 1], so a high surrogate at the very end counts as lone.
        const bool paired = unit >= 0xD800 && unit < 0xDC00 && i + 1 < units.size() &&
                            units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF;
        if (paired) {
            // Each half carries ten bits above 0x10000: D83D DE00 gives 0x10000 + (0x3D << 10) +
            // 0x200 = 0x1F600.
            out += static_cast<char32_t>(0x10000 + ((char32_t{unit} - 0xD800) << 10) +
                                         (char32_t{units[i + 1]} - 0xDC00));
            // The low half has been used; without this step the next round would meet it as a lone
            // surrogate.
            ++i;
        } else if (unit < 0xD800 || unit > 0xDFFF || loneSurrogates) {
            out += char32_t{unit};
        } else {
            return std::nullopt;
        }
    }
    return out;
}

// The members a string names; a lone surrogate stands for itself.
std::u32string charactersOf(NSString* characters, const char* selector) {
    // Nil and an object that is not a string both fail the cast and raise, so the text is read
    // only from a real string.
    if (!objc_cast<NSString>(characters)) {
        objc_raise(NSInvalidArgumentException,
                   std::string("-[NSCharacterSet ") + selector + "]: nil argument");
    }
    // Dereferencing is sound because codePoints() has no path to nullopt when lone surrogates are
    // allowed.
    return *codePoints(utf16Text(characters->text()), true);
}

// Puts members into the form contains() relies on. The sort has to come first, since std::unique
// drops only neighbouring repeats: "baab" becomes "aabb" and then "ab".
void sortMembers(std::u32string& members) {
    std::sort(members.begin(), members.end());
    members.erase(std::unique(members.begin(), members.end()), members.end());
}

// The UTF-8 of one code point (a scalar value: no surrogate).
void appendUtf8(std::string& out, char32_t cp) {
    // The shared encoder takes UTF-16, so the code point is first split into one or two units.
    char16_t units[2];
    size_t count = 1;
    if (cp >= 0x10000) {
        // The reverse of the sum in codePoints(): 0x1F600 - 0x10000 = 0xF600, whose upper bits
        // 0x3D give D83D and whose lower ten bits 0x200 give DE00.
        units[0] = static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
        units[1] = static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        count = 2;
    } else {
        units[0] = static_cast<char16_t>(cp);
    }
    nyx::plist::detail::appendWtf8FromUtf16(out, std::u16string_view(units, count));
}

// Escapes each byte of the UTF-8 form, not the code point itself: U+00E9 is the bytes C3 A9 and
// comes out as %C3%A9.
void appendPercentEncoded(std::string& out, char32_t cp) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string bytes;
    appendUtf8(bytes, cp);
    for (const char b : bytes) {
        // Where char is signed, a byte from 0x80 up would be negative and the shift below would
        // give a negative index into kHex.
        const auto byte = static_cast<unsigned char>(b);
        out += '%';
        out += kHex[byte >> 4];
        out += kHex[byte & 0xF];
    }
}

} // namespace

// The functions behind the selectors of both set classes and of NSString's encoding. Sets are
// built by makeSet(), and the two mutators change one in place; each leaves members_ sorted and
// without repeats, because contains() searches it by halving.
struct NSCharacterSetImp {
    // Accepts members in any order and with repeats. cls has to be NSCharacterSet or a class
    // derived from it, as the cast of the new instance is not checked.
    static Ref<NSCharacterSet> makeSet(Class cls, std::u32string members) {
        Ref<NSCharacterSet> set = staticRefCast<NSCharacterSet>(class_createInstance(cls));
        sortMembers(members);
        set->members_.assign(members.begin(), members.end());
        return set;
    }
    static Ref<NSCharacterSet> URLQueryAllowedCharacterSet(objc_object*, SEL) {
        // Built on the first call; later calls hand out another reference to the same set.
        // makeSet() sorts the members, so their order in the literal does not matter.
        static NoDestructor<Ref<NSCharacterSet>> set(makeSet(
            NSCharacterSet::class_(), U"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                      U"0123456789-._~!$&'()*+,;=:@/?"));
        return *set;
    }
    static Ref<NSCharacterSet> characterSetWithCharactersInString(objc_object*, SEL,
                                                                  NSString* characters) {
        return makeSet(NSCharacterSet::class_(),
                       charactersOf(characters, "characterSetWithCharactersInString:"));
    }
    // The argument is one 16-bit unit, so this can ask only about code points up to U+FFFF; those
    // above need longCharacterIsMember.
    static bool characterIsMember(NSCharacterSet* self, SEL, unsigned short character) {
        return self->contains(character);
    }
    static bool longCharacterIsMember(NSCharacterSet* self, SEL, unsigned int character) {
        return self->contains(character);
    }
    // The copy has its own member list, so changing it leaves the receiver as it was. This is how
    // a caller gets a variant of the shared query set.
    static Ref<NSMutableCharacterSet> mutableCopy(NSCharacterSet* self, SEL) {
        return staticRefCast<NSMutableCharacterSet>(makeSet(
            NSMutableCharacterSet::class_(), {self->members_.begin(), self->members_.end()}));
    }
    // Merges into a temporary string and sorts again, since the new characters may belong anywhere
    // among the old. A nil argument raises before members_ is touched.
    static void addCharactersInString(NSCharacterSet* self, SEL, NSString* characters) {
        std::u32string all(self->members_.begin(), self->members_.end());
        all += charactersOf(characters, "addCharactersInString:");
        sortMembers(all);
        self->members_.assign(all.begin(), all.end());
    }
    static void removeCharactersInString(NSCharacterSet* self, SEL, NSString* characters) {
        const std::u32string gone = charactersOf(characters, "removeCharactersInString:");
        // Erasing keeps the order of what remains, so no new sort is needed. Characters that are
        // not members are simply not found.
        std::erase_if(self->members_,
                      [&](char32_t c) { return gone.find(c) != std::u32string::npos; });
    }
    // Copies allowed code points and escapes the others. A percent sign gets no special treatment:
    // unless the set holds it, "%20" becomes "%2520", so encoding a text twice changes it twice.
    static Ref<NSString> percentEncoded(NSString* self, SEL, NSCharacterSet* allowed) {
        if (!objc_cast<NSCharacterSet>(allowed)) {
            objc_raise(NSInvalidArgumentException,
                       "-[NSString stringByAddingPercentEncodingWithAllowedCharacters:]: nil "
                       "argument");
        }
        const std::optional<std::u32string> points = codePoints(utf16Text(self->text()), false);
        // A lone surrogate has no valid UTF-8 form to escape, so the answer for the whole text is
        // nil, not a partial result.
        if (!points) {
            return nullptr;
        }
        std::string out;
        out.reserve(self->text().size());
        for (const char32_t cp : *points) {
            if (allowed->contains(cp)) {
                appendUtf8(out, cp);
            } else {
                appendPercentEncoded(out, cp);
            }
        }
        return NSString::adopt(std::move(out));
    }
};

// A binary search, right only while members_ is sorted; any code that changes the members must
// restore the order before this is called.
bool NSCharacterSet::contains(char32_t character) const {
    return std::binary_search(members_.begin(), members_.end(), character);
}

// Goes through a message, so a subclass's own mutableCopy is the one that runs.
Ref<NSMutableCharacterSet> NSCharacterSet::mutableCopy() {
    return send<Ref<NSMutableCharacterSet>>(this, NYX_SEL("mutableCopy"));
}

Ref<NSString>
NSString::stringByAddingPercentEncodingWithAllowedCharacters(NSCharacterSet* allowed) {
    return send<Ref<NSString>>(this, NYX_SEL("stringByAddingPercentEncodingWithAllowedCharacters:"),
                               allowed);
}

// The class is built once, on the first call. Sets made by this code get their class from here, so
// by the time one can be passed as the allowed set, NSString has the encoding method.
Class NSCharacterSet::class_() {
    static const Class cls =
        ClassBuilder<NSCharacterSet>("NSCharacterSet", NSObject::class_())
            .classMethod("URLQueryAllowedCharacterSet",
                         &NSCharacterSetImp::URLQueryAllowedCharacterSet)
            .classMethod("characterSetWithCharactersInString:",
                         &NSCharacterSetImp::characterSetWithCharactersInString)
            .method("characterIsMember:", &NSCharacterSetImp::characterIsMember)
            .method("longCharacterIsMember:", &NSCharacterSetImp::longCharacterIsMember)
            .method("mutableCopy", &NSCharacterSetImp::mutableCopy)
            .build();
    // The encoding is NSString's method, which Foundation adds beside the sets.
    class_addMethod(NSString::class_(),
                    sel_registerName("stringByAddingPercentEncodingWithAllowedCharacters:"),
                    &NSCharacterSetImp::percentEncoded);
    return cls;
}

// Adds only the two mutators; lookup and copying are inherited. Naming the superclass through its
// class_() makes sure that it is built first.
Class NSMutableCharacterSet::class_() {
    static const Class cls =
        ClassBuilder<NSMutableCharacterSet>("NSMutableCharacterSet", NSCharacterSet::class_())
            .method("addCharactersInString:", &NSCharacterSetImp::addCharactersInString)
            .method("removeCharactersInString:", &NSCharacterSetImp::removeCharactersInString)
            .build();
    return cls;
}
