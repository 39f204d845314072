// Type encodings of method signatures, in the runtime's own notation: the
// result type, then "@:" for the receiver and the selector, then each argument
// ("v@:@" is a method that takes one object and returns nothing).
//
// Signatures are compared on every message send, so each encoding also has a
// 64-bit FNV-1a hash computed at compile time; the runtime checks at
// registration that no two distinct encodings share a hash, which makes hash
// equality exact.
//
// Object arguments are borrowed pointers (T*), encoded "@". Object results
// come two ways: an owning Ref<T> ("@"), for what the method makes afresh,
// and a borrowed T* ("r@"), for a getter of a stored object property, which
// hands back the object its receiver keeps (the platform's +0 result). The
// C++ calling convention returns the two differently (a Ref in memory, a
// pointer in a register), so they encode differently and an encoded
// signature stays unambiguous. Higher layers add structures by specialising
// TypeEncoding<T> (CGRect is "{CGRect={CGPoint=dd}{CGSize=dd}}").
#pragma once

#include "Object.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

struct objc_selector;
using SEL = const objc_selector*;

template <class T>
struct TypeEncoding; // No encoding: the type cannot be used in a method signature.

#define NYX_ENCODE(type, text)                                                                     \
    template <>                                                                                    \
    struct TypeEncoding<type> {                                                                    \
        static constexpr std::string_view value = text;                                            \
    }

NYX_ENCODE(void, "v");
NYX_ENCODE(bool, "B");
NYX_ENCODE(char, "c");
NYX_ENCODE(signed char, "c");
NYX_ENCODE(unsigned char, "C");
NYX_ENCODE(short, "s");
NYX_ENCODE(unsigned short, "S");
NYX_ENCODE(int, "i");
NYX_ENCODE(unsigned int, "I");
NYX_ENCODE(long, "q");
NYX_ENCODE(long long, "q");
NYX_ENCODE(unsigned long, "Q");
NYX_ENCODE(unsigned long long, "Q");
NYX_ENCODE(float, "f");
NYX_ENCODE(double, "d");
NYX_ENCODE(const char*, "*");
NYX_ENCODE(SEL, ":");
NYX_ENCODE(Class, "#");
NYX_ENCODE(std::nullptr_t, "@");
NYX_ENCODE(void*, "^v");
NYX_ENCODE(const void*, "r^v");

// Borrowed object pointers (arguments; results, see ResultEncoding).
template <class T>
requires RuntimeObject<T>
struct TypeEncoding<T*> {
    static constexpr std::string_view value = "@";
};

// Owning object results.
template <class T>
struct TypeEncoding<Ref<T>> {
    static constexpr std::string_view value = "@";
};

// A result's encoding: a type's own, but for a borrowed object, which the
// const qualifier marks: the caller may read the object and owns nothing.
template <class R>
struct ResultEncoding : TypeEncoding<R> {};

template <class T>
requires(RuntimeObject<T> && !std::is_same_v<T, objc_class>) struct ResultEncoding<T*> {
    static constexpr std::string_view value = "r@";
};

// Out-parameters of scalars (scanHexInt:, getRed:green:blue:alpha:).
template <class T>
requires std::is_arithmetic_v<T>
struct TypeEncoding<T*> {
    static constexpr std::array<char, 2> text{'^', TypeEncoding<T>::value[0]};
    static constexpr std::string_view value{text.data(), text.size()};
};

namespace objc::detail {

inline constexpr uint64_t kFnvOffset = 0xcbf29ce484222325ull;
inline constexpr uint64_t kFnvPrime = 0x100000001b3ull;

constexpr uint64_t fnv1a(uint64_t h, std::string_view s) {
    for (char c : s) {
        h = (h ^ static_cast<unsigned char>(c)) * kFnvPrime;
    }
    return h;
}

template <class T>
using Plain = std::remove_cv_t<std::remove_reference_t<T>>;

// What an argument is passed as: Ref<T> and nullptr become borrowed pointers.
template <class T>
struct PassAs {
    using type = Plain<T>;
};
template <class T>
struct PassAs<Ref<T>> {
    using type = T*;
};
template <>
struct PassAs<std::nullptr_t> {
    using type = objc_object*;
};
template <class T>
using PassAsT = typename PassAs<Plain<T>>::type;

template <class T>
constexpr void checkArgument() {
    static_assert(!std::is_base_of_v<RefBase, T>, "object arguments are passed borrowed, as T*");
}

template <class R, class... A>
constexpr uint64_t signatureHash() {
    (checkArgument<A>(), ...);
    uint64_t h = fnv1a(kFnvOffset, ResultEncoding<R>::value);
    h = fnv1a(h, "@:");
    ((h = fnv1a(h, TypeEncoding<A>::value)), ...);
    return h;
}

template <class R, class... A>
std::string signatureString() {
    std::string s(ResultEncoding<R>::value);
    s += "@:";
    (s.append(TypeEncoding<A>::value), ...);
    return s;
}

// The same text, made once per signature, for the paths that need it on
// every call (adding a method, sending to super).
template <class R, class... A>
const std::string& signatureText() {
    static const std::string text = signatureString<R, A...>();
    return text;
}

} // namespace objc::detail

// The encoding of a method implementation R (*)(Self*, SEL, A...).
template <class F>
struct MethodSignature;

template <class R, class Self, class... A>
struct MethodSignature<R (*)(Self*, SEL, A...)> {
    static_assert(RuntimeObject<Self>, "a method's receiver is a runtime object");
    static constexpr uint64_t hash = objc::detail::signatureHash<R, A...>();
    static const std::string& string() { return objc::detail::signatureText<R, A...>(); }
};

constexpr uint64_t objc_encodingHash(std::string_view types) {
    return objc::detail::fnv1a(objc::detail::kFnvOffset, types);
}
