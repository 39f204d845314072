// NSValue: a plain C value (a size, a point, a rectangle) held as an object,
// its bytes copied in and out together with the type encoding it was made
// with. UIKit's geometry helpers (uikit/UIGeometry.h) make and read the
// values of Core Graphics' structures.
#pragma once

#include "NSString.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class NYX_EXPORT NSValue : public NSObject {
public:
    static Class class_();

    // A copy of `size` bytes at `bytes`, tagged with `objCType`.
    static Ref<NSValue> valueWithBytes(const void* bytes, size_t size, std::string_view objCType);

    const std::string& objCType() const { return type_; }
    // Copies the value into `out` when it was made with `objCType` and
    // `size` bytes; false, writing nothing, for a value of another type.
    bool getValue(void* out, size_t size, std::string_view objCType) const;

private:
    NSValue() = default;
    friend class ClassBuilder<NSValue>;

    std::string type_;
    std::vector<unsigned char> bytes_;
};
