// Text encodings of the codec: validation of UTF-8 and of generalised UTF-8
// (UTF-8 that may also carry lone surrogates, each as its own three-byte
// sequence), and conversion between the latter and UTF-16.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace nyx::plist::detail {

// Shortest-form encodings of Unicode scalar values only: no overlong forms,
// no surrogates, nothing above U+10FFFF.
bool isValidUtf8(std::string_view text);

// As isValidUtf8, but a surrogate may appear as a three-byte sequence as long
// as it is not a high surrogate directly followed by a low one (that pair
// must be one four-byte sequence), so each UTF-16 string has one spelling.
bool isValidWtf8(std::string_view text);

bool isAscii(std::string_view text);

// The number of leading bytes below 0x80. Most strings in property lists are
// ASCII throughout; this finds that out eight bytes at a time, so the
// decoders only see the text from the first other byte on.
size_t asciiPrefixLength(std::string_view text);

// Appends the generalised UTF-8 of any sequence of UTF-16 code units: pairs
// become one character, lone surrogates keep their own sequence.
void appendWtf8FromUtf16(std::string& out, std::u16string_view units);

// The UTF-16 code units of valid generalised UTF-8.
std::u16string utf16FromWtf8(std::string_view text);

} // namespace nyx::plist::detail
