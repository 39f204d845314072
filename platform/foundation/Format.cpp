// The formatter behind stringWithFormat and NSLog.
#include "Format.h"

#include <cstdio>

namespace {

// One conversion split into its parts: "%-08.3lld" gives flags "-08.3", length "ll" and conversion
// 'd'.
struct Spec {
    std::string flags; // flags, width and precision, as written
    std::string length;
    char conversion = 0;
};

// Parses the conversion that starts after a '%' at `i`; answers false for a
// malformed one (then the text is copied as it stands).
bool parseSpec(std::string_view f, size_t& i, Spec& spec) {
    size_t start = i;
    // '*' is not in the set, so a width taken from an argument is not supported: the '*' itself
    // becomes the conversion and ends as "(bad argument)".
    while (i < f.size() &&
           std::string_view("-+ #0123456789.").find(f[i]) != std::string_view::npos) {
        ++i;
    }
    spec.flags = std::string(f.substr(start, i - start));
    size_t lengthStart = i;
    while (i < f.size() && std::string_view("hlqzjtL").find(f[i]) != std::string_view::npos) {
        ++i;
    }
    spec.length = std::string(f.substr(lengthStart, i - lengthStart));
    if (i >= f.size()) {
        return false;
    }
    spec.conversion = f[i++];
    return true;
}

// `spec` must hold exactly one conversion, and `value` must have the type it reads. snprintf
// returns the full length even when it had to cut the text, so up to 511 characters come from the
// first pass and anything longer is printed again into a string of the right size, with one byte
// more for the NUL.
std::string printfOne(const std::string& spec, auto value) {
    char buffer[512];
    int n = std::snprintf(buffer, sizeof buffer, spec.c_str(), value);
    if (n < 0) {
        return {};
    }
    if (static_cast<size_t>(n) < sizeof buffer) {
        return std::string(buffer, static_cast<size_t>(n));
    }
    std::string big(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(big.data(), big.size(), spec.c_str(), value);
    big.resize(static_cast<size_t>(n));
    return big;
}

bool isLong(const std::string& length) {
    return length == "l" || length == "ll" || length == "q" || length == "z" || length == "j" ||
           length == "t";
}

// Integers are held in 64 bits; without a long modifier they are converted
// as the 32-bit (or shorter) int the conversion names, as printf would.
std::string formatInteger(const Spec& spec, const FormatArg& a) {
    // Both kinds become the same 64-bit pattern, and the conversion decides how it is read: -1
    // under "%llu" prints 18446744073709551615.
    long long value = a.kind == FormatArg::Kind::Signed ? a.i : static_cast<long long>(a.u);
    bool isSigned = spec.conversion == 'd' || spec.conversion == 'i';
    std::string text = "%" + spec.flags;
    if (isLong(spec.length)) {
        return isSigned ? printfOne(text + "lld", value)
                        : printfOne(text + "ll" + spec.conversion,
                                    static_cast<unsigned long long>(value));
    }
    // The value is narrowed first, then widened to the int that printf reads: 200 under "%hhd"
    // prints -56, and 511 under "%hhx" prints ff.
    if (spec.length == "hh") {
        return isSigned ? printfOne(text + "d", static_cast<int>(static_cast<signed char>(value)))
                        : printfOne(text + spec.conversion,
                                    static_cast<unsigned>(static_cast<unsigned char>(value)));
    }
    if (spec.length == "h") {
        return isSigned ? printfOne(text + "d", static_cast<int>(static_cast<short>(value)))
                        : printfOne(text + spec.conversion,
                                    static_cast<unsigned>(static_cast<unsigned short>(value)));
    }
    // Keeps the low 32 bits, so -1 under "%x" prints ffffffff, not sixteen digits.
    return isSigned ? printfOne(text + "d", static_cast<int>(value))
                    : printfOne(text + spec.conversion, static_cast<unsigned>(value));
}

// Checks the argument's kind against the conversion before printf sees either, as a mismatch there
// would be undefined behaviour. `a` is null when the arguments have run out.
std::string formatArgument(const Spec& spec, const FormatArg* a) {
    static const std::string bad = "(bad argument)";
    if (!a) {
        return bad;
    }
    using K = FormatArg::Kind;
    switch (spec.conversion) {
    case '@':
        if (a->kind != K::Object) {
            return bad;
        }
        // The flags are not applied here, so "%10@" inserts the description without padding.
        return objc_description(a->o)->text();
    case 'd':
    case 'i':
    case 'u':
    case 'x':
    case 'X':
    case 'o':
        return a->kind == K::Signed || a->kind == K::Unsigned ? formatInteger(spec, *a) : bad;
    case 'c':
        // The result is built from its length, so a character of value 0 stays in the text as a
        // NUL byte.
        return a->kind == K::Signed || a->kind == K::Unsigned
                   ? printfOne("%" + spec.flags + "c",
                               static_cast<int>(
                                   a->kind == K::Signed ? a->i : static_cast<long long>(a->u)))
                   : bad;
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G':
    case 'a':
    case 'A':
        // The length modifier is left out because the value is held as a double; an "L" passed on
        // would make printf read a long double.
        return a->kind == K::Real ? printfOne("%" + spec.flags + spec.conversion, a->d) : bad;
    case 's':
        return a->kind == K::CString ? printfOne("%" + spec.flags + "s", a->s ? a->s : "(null)")
                                     : bad;
    case 'p':
        // An object's address is held in `o`, not in `p`, so it needs its own case.
        if (a->kind == K::Object) {
            return printfOne("%p", static_cast<const void*>(a->o));
        }
        return a->kind == K::Pointer ? printfOne("%p", a->p) : bad;
    default:
        return bad;
    }
}

} // namespace

std::string formatText(std::string_view f, std::span<const FormatArg> args) {
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < f.size();) {
        if (f[i] != '%') {
            out += f[i++];
            continue;
        }
        // Handled before parsing, so "%%" uses up no argument.
        if (i + 1 < f.size() && f[i + 1] == '%') {
            out += '%';
            i += 2;
            continue;
        }
        size_t start = i++;
        Spec spec;
        // Parsing fails only when the text ends inside a conversion, so copying from the '%'
        // onwards takes in all that is left: "50%" stays "50%".
        if (!parseSpec(f, i, spec)) {
            out.append(f.substr(start));
            break;
        }
        out += formatArgument(spec, next < args.size() ? &args[next] : nullptr);
        // Moves on even after a bad argument, so that later conversions still meet their own.
        // Arguments left over at the end are ignored.
        ++next;
    }
    return out;
}
