// NSString's methods.
#include "NSString.h"

#include "DynamicLibrary.h"
#include "Utf8.h"
#include "objc/Class.h"
#include "objc/NSException.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <unicode/ucasemap.h>
#include <unicode/ustring.h>

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Decodes one sequence of generalised UTF-8 at `i`: UTF-8 in which a lone
// UTF-16 surrogate may stand as its own three-byte sequence (ED A0..BF xx),
// which decodes to that surrogate and so counts as one UTF-16 unit; property
// lists carry such strings. Each byte of an ill-formed sequence (overlong
// forms, values above U+10FFFF, truncated or stray bytes) decodes as U+FFFD.
char32_t decode(std::string_view s, size_t& i) {
    auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
        ++i;
        return b;
    }
    size_t extra = (b >= 0xC2 && b <= 0xDF)   ? 1
                   : (b >> 4) == 0xE          ? 2
                   : (b >= 0xF0 && b <= 0xF4) ? 3
                                              : 0;
    if (extra == 0 || i + extra >= s.size()) {
        ++i;
        return U'\uFFFD';
    }
    // The second byte's range rules out overlong forms and values past
    // U+10FFFF; surrogates (lead ED) are deliberately allowed.
    const auto second = static_cast<unsigned char>(s[i + 1]);
    const unsigned char low = b == 0xE0 ? 0xA0 : b == 0xF0 ? 0x90 : 0x80;
    const unsigned char high = b == 0xF4 ? 0x8F : 0xBF;
    if (second < low || second > high) {
        ++i;
        return U'\uFFFD';
    }
    char32_t cp = b & (0x3Fu >> extra);
    for (size_t k = 1; k <= extra; ++k) {
        auto c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0) != 0x80) {
            ++i;
            return U'\uFFFD';
        }
        cp = (cp << 6) | (c & 0x3Fu);
    }
    i += extra + 1;
    return cp;
}

// Root-locale case mapping, lower or upper; defined after the UTF-16
// conversions.
std::string mapCase(std::string_view utf8, bool lower);

const std::string& textOf(NSString* s) {
    return s->text();
}

// An argument that should be a string but may be nil or another object.
bool isString(objc_object* obj) {
    return objc_cast<NSString>(obj) != nullptr;
}

Ref<NSString> stringWithUTF8StringImp(objc_object*, SEL, const char* utf8) {
    return utf8 ? NSString::make(utf8) : nullptr;
}

const char* utf8StringImp(NSString* self, SEL) {
    return textOf(self).c_str();
}

bool isEqualToStringImp(NSString* self, SEL, NSString* other) {
    return isString(other) && (self == other || textOf(self) == textOf(other));
}

bool isEqualImp(NSString* self, SEL, objc_object* other) {
    NSString* that = objc_cast<NSString>(other);
    return that && isEqualToStringImp(self, nullptr, that);
}

unsigned long hashImp(NSString* self, SEL) {
    return static_cast<unsigned long>(std::hash<std::string>{}(textOf(self)));
}

bool hasPrefixImp(NSString* self, SEL, NSString* prefix) {
    return isString(prefix) && !textOf(prefix).empty() && textOf(self).starts_with(textOf(prefix));
}

bool hasSuffixImp(NSString* self, SEL, NSString* suffix) {
    return isString(suffix) && !textOf(suffix).empty() && textOf(self).ends_with(textOf(suffix));
}

Ref<NSString> lowercaseImp(NSString* self, SEL) {
    return NSString::adopt(mapCase(textOf(self), true));
}

Ref<NSString> uppercaseImp(NSString* self, SEL) {
    return NSString::adopt(mapCase(textOf(self), false));
}

Ref<NSString> replacingImp(NSString* self, SEL, NSString* target, NSString* replacement) {
    if (!isString(target) || !isString(replacement)) {
        objc_raise(NSInvalidArgumentException,
                   "-[NSString stringByReplacingOccurrencesOfString:withString:]: nil argument");
    }
    const std::string& from = textOf(target);
    const std::string& s = textOf(self);
    if (from.empty()) {
        return NSString::make(s);
    }
    std::string out;
    size_t pos = 0;
    for (size_t hit; (hit = s.find(from, pos)) != std::string::npos; pos = hit + from.size()) {
        out.append(s, pos, hit - pos);
        out += textOf(replacement);
    }
    out.append(s, pos);
    return NSString::make(out);
}

// Skips leading white space, an optional sign and leading zeros, then answers
// YES for "Y", "y", "T", "t" or a digit 1-9.
bool boolValueImp(NSString* self, SEL) {
    const std::string& s = textOf(self);
    size_t i = 0;
    while (i < s.size() && isSpace(s[i])) {
        ++i;
    }
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        ++i;
    }
    while (i < s.size() && s[i] == '0') {
        ++i;
    }
    if (i == s.size()) {
        return false;
    }
    char c = s[i];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

// Leading white space, an optional sign and decimal digits; saturates.
long long longLongValueImp(NSString* self, SEL) {
    const std::string& s = textOf(self);
    size_t i = 0;
    while (i < s.size() && isSpace(s[i])) {
        ++i;
    }
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    unsigned long long value = 0;
    const unsigned long long limit = negative ? 1ull + LLONG_MAX : LLONG_MAX;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        value = value * 10 + static_cast<unsigned long long>(s[i] - '0');
        if (value > limit) {
            return negative ? LLONG_MIN : LLONG_MAX;
        }
    }
    if (negative) {
        return value == 1ull + LLONG_MAX ? LLONG_MIN : -static_cast<long long>(value);
    }
    return static_cast<long long>(value);
}

int intValueImp(NSString* self, SEL) {
    long long v = longLongValueImp(self, nullptr);
    return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
}

double doubleValueImp(NSString* self, SEL) {
    const char* s = textOf(self).c_str();
    char* end = nullptr;
    double v = std::strtod(s, &end);
    return end == s ? 0.0 : v;
}

Ref<NSString> descriptionImp(NSString* self, SEL) {
    return Ref<NSString>(self);
}

} // namespace

struct NSStringImp {
    static unsigned long length(NSString* self, SEL) { return self->utf16Length_; }
};

unsigned long utf16Length(std::string_view utf8) {
    // Most strings are ASCII, one unit per byte: that prefix is counted
    // without decoding, and the decoder takes over at the first other byte.
    size_t i = nyx::plist::detail::asciiPrefixLength(utf8);
    unsigned long units = i;
    while (i < utf8.size()) {
        units += decode(utf8, i) >= 0x10000 ? 2 : 1;
    }
    return units;
}

std::u16string utf16Text(std::string_view utf8) {
    std::u16string out;
    for (size_t i = 0; i < utf8.size();) {
        char32_t cp = decode(utf8, i);
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::string utf8FromUtf16(std::u16string_view utf16) {
    // The codec's encoder: NSString and property lists spell lone surrogates alike.
    std::string out;
    // Room for the longest form (three bytes a unit), so that a long text is
    // not copied while it grows; only the pages written become memory.
    out.reserve(3 * utf16.size());
    nyx::plist::detail::appendWtf8FromUtf16(out, utf16);
    return out;
}

namespace {

bool holdsLoneSurrogate(std::string_view utf8) {
    for (size_t i = 0; i + 1 < utf8.size(); ++i) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const auto next = static_cast<unsigned char>(utf8[i + 1]);
        if (lead == 0xED && next >= 0xA0) {
            return true;
        }
    }
    return false;
}

// ICU's case mapping, mapped at the first case mapping rather than linked:
// most processes never map a case, and ICU is the largest library
// Foundation would otherwise bring into every launch. ICU's functions carry
// its major version in their names (its headers rename them).
#define NYX_ICU_NAME2(name) #name
#define NYX_ICU_NAME(name) NYX_ICU_NAME2(name)
#define NYX_ICU_FUNCTIONS(X)                                                                       \
    X(u_errorName)                                                                                 \
    X(u_strToLower)                                                                                \
    X(u_strToUpper)                                                                                \
    X(ucasemap_close)                                                                              \
    X(ucasemap_open)                                                                               \
    X(ucasemap_utf8ToLower)                                                                        \
    X(ucasemap_utf8ToUpper)

struct IcuFunctions {
// The member is named as the function, so its name cannot be parenthesised.
// NOLINTNEXTLINE(bugprone-macro-parentheses)
#define NYX_ICU_MEMBER(name) decltype(&::name) name;
    NYX_ICU_FUNCTIONS(NYX_ICU_MEMBER)
#undef NYX_ICU_MEMBER
};

// Raises NSGenericException when ICU or one of the functions is missing; a
// later call tries again.
const IcuFunctions& icu() {
    static const IcuFunctions functions = [] {
        const char* soname = "libicuuc.so." NYX_ICU_NAME(U_ICU_VERSION_MAJOR_NUM);
        void* handle = dynlib::mapLibrary(soname, "NSString's case mapping");
        IcuFunctions f;
#define NYX_ICU_RESOLVE(name)                                                                      \
    f.name = dynlib::function<decltype(f.name)>(handle, soname, NYX_ICU_NAME(name),                \
                                                "NSString's case mapping");
        NYX_ICU_FUNCTIONS(NYX_ICU_RESOLVE)
#undef NYX_ICU_RESOLVE
        return f;
    }();
    return functions;
}

// Text without a lone surrogate maps through ICU's UTF-8 interface, which
// needs no UTF-16 copies: a long text costs only its result. Nothing when
// the text holds a lone surrogate, which that interface would not keep.
std::optional<std::string> mapUtf8Case(std::string_view utf8, bool lower) {
    if (holdsLoneSurrogate(utf8) || utf8.size() > static_cast<size_t>(INT32_MAX / 3)) {
        return std::nullopt;
    }
    const IcuFunctions& f = icu();
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<UCaseMap, decltype(f.ucasemap_close)> caseMap(
        f.ucasemap_open("", 0, &status), f.ucasemap_close);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    const auto map = lower ? f.ucasemap_utf8ToLower : f.ucasemap_utf8ToUpper;
    const auto sourceLength = static_cast<int32_t>(utf8.size());
    // Measured first, then mapped into a buffer of exactly that size.
    const int32_t length = map(caseMap.get(), nullptr, 0, utf8.data(), sourceLength, &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) {
        return std::nullopt;
    }
    std::string mapped(static_cast<size_t>(length), '\0');
    status = U_ZERO_ERROR;
    map(caseMap.get(), mapped.data(), length, utf8.data(), sourceLength, &status);
    if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING) {
        return std::nullopt;
    }
    return mapped;
}

// Full case mapping of the root locale through ICU, in UTF-16 so that a lone
// surrogate the string holds goes through unchanged. A mapping can grow the
// text ("\u00DF" uppercases to "SS"), so a result that does not fit the first
// buffer is mapped again into one of the size ICU asked for.
std::string mapCase(std::string_view utf8, bool lower) {
    // ASCII letters map to ASCII letters alone in the root locale, and no
    // other ASCII character maps: such a text needs neither ICU nor a copy
    // in another form. It is the common case (names, keys, colour strings).
    if (std::all_of(utf8.begin(), utf8.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        std::string mapped(utf8);
        for (char& c : mapped) {
            if (lower ? (c >= 'A' && c <= 'Z') : (c >= 'a' && c <= 'z')) {
                c = static_cast<char>(c ^ 0x20);
            }
        }
        return mapped;
    }
    if (std::optional<std::string> mapped = mapUtf8Case(utf8, lower)) {
        return std::move(*mapped);
    }
    const IcuFunctions& f = icu();
    const auto map = lower ? f.u_strToLower : f.u_strToUpper;
    std::u16string source = utf16Text(utf8);
    if (source.size() > static_cast<size_t>(INT32_MAX / 3)) {
        objc_raise(NSInvalidArgumentException, "NSString: text too long for case mapping");
    }
    const auto sourceLength = static_cast<int32_t>(source.size());
    std::u16string mapped(source.size() + 8, u'\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        UErrorCode status = U_ZERO_ERROR;
        int32_t length = map(mapped.data(), static_cast<int32_t>(mapped.size()), source.data(),
                             sourceLength, "", &status);
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            // The first buffer goes before the larger one is made.
            std::u16string().swap(mapped);
            mapped.assign(static_cast<size_t>(length), u'\0');
            continue;
        }
        if (U_FAILURE(status)) {
            objc_raise(NSGenericException,
                       std::string("NSString: case mapping failed: ") + f.u_errorName(status));
        }
        mapped.resize(static_cast<size_t>(length));
        std::u16string().swap(source); // released before the UTF-8 copy is made
        return utf8FromUtf16(mapped);
    }
    objc_raise(NSGenericException, "NSString: case mapping did not settle");
}

} // namespace

Class NSString::class_() {
    static const Class cls =
        ClassBuilder<NSString>("NSString", NSObject::class_())
            .classMethod("stringWithUTF8String:", &stringWithUTF8StringImp)
            .method("UTF8String", &utf8StringImp)
            .method("length", &NSStringImp::length)
            .method("isEqualToString:", &isEqualToStringImp)
            .method("isEqual:", &isEqualImp)
            .method("hash", &hashImp)
            .method("hasPrefix:", &hasPrefixImp)
            .method("hasSuffix:", &hasSuffixImp)
            .method("lowercaseString", &lowercaseImp)
            .method("uppercaseString", &uppercaseImp)
            .method("stringByReplacingOccurrencesOfString:withString:", &replacingImp)
            .method("boolValue", &boolValueImp)
            .method("intValue", &intValueImp)
            .method("longLongValue", &longLongValueImp)
            .method("doubleValue", &doubleValueImp)
            .method("description", &descriptionImp)
            .build();
    return cls;
}

// Strings made from C++ are made directly, as the platform's own string
// functions make them, without the +alloc and -init messages.
Ref<NSString> NSString::make(std::string_view utf8) {
    return adopt(std::string(utf8));
}

Ref<NSString> NSString::adopt(std::string utf8) {
    Ref<NSString> s = staticRefCast<NSString>(class_createInstance(class_()));
    s->utf16Length_ = utf16Length(utf8);
    s->utf8_ = std::move(utf8);
    return s;
}

Ref<NSString> objc_description(objc_object* obj) {
    if (!obj) {
        return NSString::make("(null)");
    }
    return send<Ref<NSString>>(obj, NYX_SEL("description"));
}

Ref<NSString> NSStringFromClass(Class cls) {
    return cls ? NSString::make(class_getName(cls)) : nullptr;
}

Ref<NSString> NSStringFromSelector(SEL sel) {
    return sel ? NSString::make(sel_getName(sel)) : nullptr;
}

Class NSClassFromString(NSString* name) {
    return name ? objc_getClass(name->text()) : nullptr;
}
