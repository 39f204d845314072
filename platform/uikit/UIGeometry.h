// UIKit's NSValue additions for Core Graphics' sizes.
//
//   Ref<NSValue> v = valueWithCGSize(CGSizeMake(10, 20));
//   CGSize s = CGSizeValue(v.get());   // 10 × 20
#pragma once

#include "coregraphics/CGGeometry.h"
#include "foundation/NSValue.h"

inline constexpr std::string_view kCGSizeObjCType = "{CGSize=dd}";

inline Ref<NSValue> valueWithCGSize(CGSize size) {
    return NSValue::valueWithBytes(&size, sizeof size, kCGSizeObjCType);
}

// The size a value holds; zero for nil or a value of another type.
inline CGSize CGSizeValue(NSValue* value) {
    CGSize size{0, 0};
    if (value && !value->getValue(&size, sizeof size, kCGSizeObjCType)) {
        size = CGSizeMake(0, 0);
    }
    return size;
}
