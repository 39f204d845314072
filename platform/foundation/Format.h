// String formatting in the platform's manner: printf conversions plus "%@",
// which inserts an object's description ("(null)" for nil).
//
//   Ref<NSString> s = stringWithFormat("#%02X%02X%02X", r, g, b);
//   NSLog("-----------------Exception:%@", exception);
//
// Arguments are captured with their C++ types, so a conversion that does not
// fit its argument, or a missing argument, writes "(bad argument)" instead of
// reading the wrong thing.
#pragma once

#include "NSString.h"

#include <span>
#include <string>
#include <string_view>
#include <type_traits>

struct FormatArg {
    enum class Kind { Signed, Unsigned, Real, CString, Object, Pointer };
    Kind kind;
    long long i = 0;
    unsigned long long u = 0;
    double d = 0;
    const char* s = nullptr;
    objc_object* o = nullptr;
    const void* p = nullptr;

    template <class T>
    static FormatArg of(const T& value) {
        using V = std::remove_cvref_t<T>;
        FormatArg a{Kind::Signed};
        if constexpr (std::is_same_v<V, std::nullptr_t>) {
            a.kind = Kind::Object;
        } else if constexpr (std::is_same_v<V, bool> ||
                             (std::is_integral_v<V> && std::is_signed_v<V>)) {
            a.i = static_cast<long long>(value);
        } else if constexpr (std::is_integral_v<V>) {
            a.kind = Kind::Unsigned;
            a.u = static_cast<unsigned long long>(value);
        } else if constexpr (std::is_floating_point_v<V>) {
            a.kind = Kind::Real;
            a.d = static_cast<double>(value);
        } else if constexpr (std::is_convertible_v<V, const char*>) {
            a.kind = Kind::CString;
            a.s = value;
        } else if constexpr (std::is_base_of_v<RefBase, V>) {
            a.kind = Kind::Object;
            a.o = value.object();
        } else if constexpr (std::is_pointer_v<V> && RuntimeObject<std::remove_pointer_t<V>>) {
            a.kind = Kind::Object;
            a.o = value;
        } else {
            static_assert(std::is_pointer_v<V>, "this type cannot be formatted");
            a.kind = Kind::Pointer;
            a.p = value;
        }
        return a;
    }
};

NYX_EXPORT std::string formatText(std::string_view format, std::span<const FormatArg> args);

template <class... A>
std::string formatText(std::string_view format, const A&... args) {
    const FormatArg list[] = {FormatArg::of(args)..., FormatArg{FormatArg::Kind::Pointer}};
    return formatText(format, std::span<const FormatArg>(list, sizeof...(A)));
}

// +[NSString stringWithFormat:]
template <class... A>
Ref<NSString> stringWithFormat(std::string_view format, const A&... args) {
    return NSString::make(formatText(format, args...));
}
