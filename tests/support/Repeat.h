// `piece` written `count` times: the bulk of the large and hostile files the
// property-list tests build.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace testsupport {

inline std::string repeat(std::string_view piece, size_t count) {
    std::string out;
    out.reserve(piece.size() * count);
    for (size_t i = 0; i < count; ++i) {
        out += piece;
    }
    return out;
}

} // namespace testsupport
