// Base64 of the XML encoding's data elements.
#include "Base64.h"

#include <algorithm>
#include <array>

namespace nyx::plist::detail {
namespace {

// Turns base64 text into bytes and back. The decoder looks each character up in a table built at
// compile time, gathers six bits at a time in group_ and emits three bytes per four characters;
// its state carries over between feed calls, so pieces may break anywhere, and finish settles the
// incomplete last group. The encoder computes its output size first and then writes indented lines
// in place.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr uint8_t kSpace = 0xfe;
constexpr uint8_t kInvalid = 0xff;

constexpr std::array<uint8_t, 256> makeTable() {
    std::array<uint8_t, 256> table{};
    table.fill(kInvalid);
    for (uint8_t i = 0; i < 64; ++i) {
        table[static_cast<uint8_t>(kAlphabet[i])] = i;
    }
    for (const char c : {' ', '\t', '\n', '\r'}) {
        table[static_cast<uint8_t>(c)] = kSpace;
    }
    return table;
}

constexpr std::array<uint8_t, 256> kTable = makeTable();

} // namespace

bool Base64Decoder::feed(std::string_view text) {
    if (refused_) {
        return false;
    }
    for (const char c : text) {
        const uint8_t value = kTable[static_cast<uint8_t>(c)];
        if (value == kSpace) {
            continue;
        }
        // Has to be tested before kInvalid, which is also the table's value for "=".
        if (c == '=') {
            ++padding_;
            continue;
        }
        // Once padding has been seen, only more padding or white space may follow, even in a later
        // piece.
        if (value == kInvalid || padding_ != 0) {
            refused_ = true;
            return false;
        }
        group_ = group_ << 6 | value;
        if (++filled_ == 4) {
            out_.push_back(static_cast<uint8_t>(group_ >> 16));
            out_.push_back(static_cast<uint8_t>(group_ >> 8));
            out_.push_back(static_cast<uint8_t>(group_));
            group_ = 0;
            filled_ = 0;
        }
    }
    return true;
}

std::optional<std::vector<uint8_t>> Base64Decoder::finish() {
    // A final group of two or three characters holds one or two bytes, and
    // padding (if any) completes it to four.
    if (refused_ || filled_ == 1 || (padding_ != 0 && filled_ + padding_ != 4)) {
        return std::nullopt;
    }
    if (filled_ == 2) {
        // Two characters hold 12 bits, of which the low four are dropped: "QQ" gives 16 << 6 | 16
        // = 1040, and 1040 >> 4 = 65, the byte for "A".
        out_.push_back(static_cast<uint8_t>(group_ >> 4));
    } else if (filled_ == 3) {
        out_.push_back(static_cast<uint8_t>(group_ >> 10));
        out_.push_back(static_cast<uint8_t>(group_ >> 2));
    }
    // Moves the buffer out, so finish is for one call at the end.
    return std::move(out_);
}

std::optional<std::vector<uint8_t>> decodeBase64(std::string_view text) {
    Base64Decoder decoder(text.size());
    // The result can be ignored because a refusal is remembered and finish reports it.
    decoder.feed(text);
    return decoder.finish();
}

void appendBase64(std::string& out, std::span<const uint8_t> bytes, std::string_view indent,
                  size_t lineLength) {
    if (bytes.empty()) {
        return;
    }
    // The text is laid out into room made for all of it at once.
    const size_t characters = (bytes.size() + 2) / 3 * 4;
    // Rounds up, and needs a lineLength above zero. Five bytes make 8 characters, which at 6 a
    // line take 2 lines.
    const size_t lines = (characters + lineLength - 1) / lineLength;
    const size_t start = out.size();
    // Must match exactly what put writes, which goes through a raw pointer without bounds checks.
    out.resize(start + characters + lines * (indent.size() + 1));
    char* at = out.data() + start;
    size_t column = 0;
    const auto put = [&](char c) {
        if (column == 0) {
            at = std::copy(indent.begin(), indent.end(), at);
        }
        *at++ = c;
        if (++column == lineLength) {
            *at++ = '\n';
            column = 0;
        }
    };
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t left = bytes.size() - i;
        const uint32_t group = uint32_t{bytes[i]} << 16 |
                               (left > 1 ? uint32_t{bytes[i + 1]} << 8 : 0) |
                               (left > 2 ? bytes[i + 2] : 0);
        put(kAlphabet[group >> 18]);
        put(kAlphabet[(group >> 12) & 0x3f]);
        put(left > 1 ? kAlphabet[(group >> 6) & 0x3f] : '=');
        put(left > 2 ? kAlphabet[group & 0x3f] : '=');
    }
    // Ends a partly filled last line; a full one already got its line feed in put.
    if (column != 0) {
        *at++ = '\n';
    }
}

} // namespace nyx::plist::detail
