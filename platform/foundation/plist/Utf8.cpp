// UTF-8, generalised UTF-8 and UTF-16 for the codec. Node strings come from
// both encodings, so the checks here decide what a Node string may hold.
#include "Utf8.h"

#include <cstring>

namespace nyx::plist::detail {
namespace {

// Strict and generalised validation both skip the ASCII prefix and then step through decodeOne,
// which moves a caller's index past one sequence and passes surrogates through; each validator
// applies its own surrogate rule to the result. The conversions share the same primitives: UTF-16
// units are joined into code points and written by appendUtf8, and the way back splits what
// decodeOne returns. Nothing is kept between calls, but the conversion to UTF-16 depends on its
// input having been validated first.
constexpr char32_t kHighSurrogateFirst = 0xD800;
constexpr char32_t kLowSurrogateFirst = 0xDC00;
constexpr char32_t kSurrogateEnd = 0xE000;

bool isHighSurrogate(char32_t unit) {
    return unit >= kHighSurrogateFirst && unit < kLowSurrogateFirst;
}

bool isLowSurrogate(char32_t unit) {
    return unit >= kLowSurrogateFirst && unit < kSurrogateEnd;
}

// Decodes the sequence at `i` and advances past it; answers nullopt-like
// U+110000 for anything ill-formed. Surrogates decode to themselves and are
// judged by the caller.
constexpr char32_t kInvalid = 0x110000;

// The index moves only on success; on kInvalid it stays at the lead byte, so a loop over the text
// must stop there. The caller guarantees i < text.size().
char32_t decodeOne(std::string_view text, size_t& i) {
    const auto lead = static_cast<uint8_t>(text[i]);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    size_t length = 0;
    uint8_t low = 0x80;
    uint8_t high = 0xbf;
    // 0xc0 and 0xc1 are left out because they could only begin overlong forms of ASCII.
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        // The bounds on the second byte shut out overlong forms: after 0xe0 anything below 0xa0
        // would spell a value under U+0800, and after 0xf0 anything below 0x90 one under U+10000.
        // After 0xf4 the cap of 0x8f stops at U+10FFFF.
        low = lead == 0xe0 ? 0xa0 : 0x80;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        low = lead == 0xf0 ? 0x90 : 0x80;
        high = lead == 0xf4 ? 0x8f : 0xbf;
    } else {
        return kInvalid;
    }
    if (text.size() - i < length) {
        return kInvalid;
    }
    // The shift leaves the payload bits of the lead: 0x1f, 0x0f or 0x07 for lengths 2, 3 and 4.
    // For E2 82 AC the value grows from 0x2 to 0x82 to 0x20AC.
    char32_t cp = lead & (0x7f >> length);
    for (size_t k = 1; k < length; ++k) {
        const auto next = static_cast<uint8_t>(text[i + k]);
        if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xbf)) {
            return kInvalid;
        }
        cp = (cp << 6) | (next & 0x3f);
    }
    i += length;
    return cp;
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xc0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xe0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    }
}

} // namespace

size_t asciiPrefixLength(std::string_view text) {
    constexpr uint64_t kHighBits = 0x8080808080808080;
    size_t i = 0;
    for (; i + sizeof(uint64_t) <= text.size(); i += sizeof(uint64_t)) {
        uint64_t word = 0;
        // Copying avoids an unaligned read, and byte order does not matter because the mask tests
        // each byte alike.
        std::memcpy(&word, text.data() + i, sizeof word);
        if ((word & kHighBits) != 0) {
            break;
        }
    }
    // Finds the exact byte inside the word that stopped the loop, and also covers a tail shorter
    // than eight bytes.
    while (i < text.size() && static_cast<uint8_t>(text[i]) < 0x80) {
        ++i;
    }
    return i;
}

bool isValidUtf8(std::string_view text) {
    for (size_t i = asciiPrefixLength(text); i < text.size();) {
        const char32_t cp = decodeOne(text, i);
        if (cp == kInvalid || (cp >= kHighSurrogateFirst && cp < kSurrogateEnd)) {
            return false;
        }
    }
    return true;
}

bool isValidWtf8(std::string_view text) {
    bool afterHigh = false;
    for (size_t i = asciiPrefixLength(text); i < text.size();) {
        const char32_t cp = decodeOne(text, i);
        // ED A0 BD ED B8 80 spells D83D DE00 as two sequences and is refused at the second; the
        // same character must come as F0 9F 98 80.
        if (cp == kInvalid || (afterHigh && isLowSurrogate(cp))) {
            return false;
        }
        afterHigh = isHighSurrogate(cp);
    }
    return true;
}

bool isAscii(std::string_view text) {
    return asciiPrefixLength(text) == text.size();
}

void appendWtf8FromUtf16(std::string& out, std::u16string_view units) {
    for (size_t i = 0; i < units.size(); ++i) {
        const char32_t unit = units[i];
        if (isHighSurrogate(unit) && i + 1 < units.size() && isLowSurrogate(units[i + 1])) {
            const char32_t low = units[++i];
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            appendUtf8(out,
                       0x10000 + ((unit - kHighSurrogateFirst) << 10) + (low - kLowSurrogateFirst));
            continue;
        }
        appendUtf8(out, unit);
    }
}

// The text must already satisfy isValidWtf8, since the loop relies on decodeOne advancing every
// time.
std::u16string utf16FromWtf8(std::string_view text) {
    std::u16string out;
    // Enough for any valid input: one to three bytes yield one unit, and four bytes yield two.
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        char32_t cp = decodeOne(text, i);
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += static_cast<char16_t>(kHighSurrogateFirst + (cp >> 10));
            out += static_cast<char16_t>(kLowSurrogateFirst + (cp & 0x3ff));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

} // namespace nyx::plist::detail
