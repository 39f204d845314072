// Base64 of the XML encoding's data elements.
#include "Base64.h"

#include <array>

namespace nyx::plist::detail {
namespace {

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

std::optional<std::vector<uint8_t>> decodeBase64(std::string_view text) {
    std::vector<uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    uint32_t group = 0;
    size_t filled = 0;
    size_t padding = 0;
    for (const char c : text) {
        const uint8_t value = kTable[static_cast<uint8_t>(c)];
        if (value == kSpace) {
            continue;
        }
        if (c == '=') {
            ++padding;
            continue;
        }
        if (value == kInvalid || padding != 0) {
            return std::nullopt;
        }
        group = group << 6 | value;
        if (++filled == 4) {
            out.push_back(static_cast<uint8_t>(group >> 16));
            out.push_back(static_cast<uint8_t>(group >> 8));
            out.push_back(static_cast<uint8_t>(group));
            group = 0;
            filled = 0;
        }
    }
    // A final group of two or three characters holds one or two bytes, and
    // padding (if any) completes it to four.
    if (filled == 1 || (padding != 0 && filled + padding != 4)) {
        return std::nullopt;
    }
    if (filled == 2) {
        out.push_back(static_cast<uint8_t>(group >> 4));
    } else if (filled == 3) {
        out.push_back(static_cast<uint8_t>(group >> 10));
        out.push_back(static_cast<uint8_t>(group >> 2));
    }
    return out;
}

void appendBase64(std::string& out, std::span<const uint8_t> bytes, std::string_view indent,
                  size_t lineLength) {
    size_t column = 0;
    const auto put = [&](char c) {
        if (column == 0) {
            out += indent;
        }
        out += c;
        if (++column == lineLength) {
            out += '\n';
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
    if (column != 0) {
        out += '\n';
    }
}

} // namespace nyx::plist::detail
