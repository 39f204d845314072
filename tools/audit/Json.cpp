// JSON text, written as it is built.
#include "Json.h"

#include <cmath>
#include <cstdio>

namespace audit {
namespace {

// The length of the UTF-8 sequence at `at`, or 0 when it is not one
// (overlong, a surrogate, beyond U+10FFFF, cut short).
size_t utf8Length(std::string_view s, size_t at) {
    const auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = b(at);
    // C0 and C1 could only start overlong forms, 80 to BF are continuation bytes, and F5 upwards
    // would pass U+10FFFF.
    size_t n = lead < 0x80                    ? 1
               : lead >= 0xC2 && lead <= 0xDF ? 2
               : lead >= 0xE0 && lead <= 0xEF ? 3
               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                              : 0;
    // Must precede the loop, which reads up to n - 1 bytes past the lead.
    if (n == 0 || at + n > s.size()) {
        return 0;
    }
    for (size_t i = 1; i < n; ++i) {
        if ((b(at + i) & 0xC0) != 0x80) {
            return 0;
        }
    }
    const unsigned char second = n > 1 ? b(at + 1) : 0;
    // These leads restrict the second byte further: E0 and F0 to rule out overlong forms, ED
    // surrogates, F4 values past U+10FFFF.
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second >= 0xA0) ||
        (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second >= 0x90)) {
        return 0;
    }
    return n;
}

} // namespace

std::string jsonQuoted(std::string_view s) {
    std::string out = "\"";
    for (size_t at = 0; at < s.size();) {
        const auto c = static_cast<unsigned char>(s[at]);
        const size_t n = utf8Length(s, at);
        if (n == 0) {
            // Replaces one byte and tries again at the next, so a sequence cut short after two
            // bytes yields two replacements and later text survives.
            out += "\\ufffd";
            ++at;
            continue;
        }
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out.append(s.substr(at, n));
        }
        at += n;
    }
    return out + "\"";
}

// Writes the comma due before a key or value. first_ holds one flag per open container, true until
// its first entry; a value after a key needs no comma, as key() has dealt with it.
void Json::separate() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (!first_.empty()) {
        if (!first_.back()) {
            text_ += ",";
        }
        first_.back() = false;
    }
}

Json& Json::beginObject() {
    // Runs before the push, so the comma is judged by the enclosing container.
    separate();
    text_ += "{";
    first_.push_back(true);
    return *this;
}

Json& Json::endObject() {
    // Needs a matching begin: popping an empty vector is undefined.
    first_.pop_back();
    text_ += "}";
    return *this;
}

Json& Json::beginArray() {
    separate();
    text_ += "[";
    first_.push_back(true);
    return *this;
}

Json& Json::endArray() {
    first_.pop_back();
    text_ += "]";
    return *this;
}

Json& Json::key(std::string_view name) {
    separate();
    text_ += jsonQuoted(name) + ":";
    afterKey_ = true;
    return *this;
}

Json& Json::string(std::string_view value) {
    separate();
    text_ += jsonQuoted(value);
    return *this;
}

Json& Json::number(double value) {
    separate();
    // JSON has no NaN or infinity.
    if (!std::isfinite(value)) {
        text_ += "null";
        return *this;
    }
    char digits[32];
    // Six significant digits: 1234567 is written as 1.23457e+06.
    std::snprintf(digits, sizeof digits, "%.6g", value);
    text_ += digits;
    return *this;
}

Json& Json::boolean(bool value) {
    separate();
    text_ += value ? "true" : "false";
    return *this;
}

} // namespace audit
