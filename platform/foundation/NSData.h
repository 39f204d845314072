// NSData: an immutable run of bytes.
#pragma once

#include "NSString.h"

#include <cstdint>
#include <vector>

class NYX_EXPORT NSData : public NSObject {
public:
    static Class class_();

    // An empty vector is accepted and gives data of length 0.
    static Ref<NSData> make(std::vector<uint8_t> bytes);

    unsigned long length() { return send<unsigned long>(this, NYX_SEL("length")); }
    const void* bytes() { return send<const void*>(this, NYX_SEL("bytes")); }

    // The bytes without a message send. The reference points into this object, so it must not
    // outlive it.
    const std::vector<uint8_t>& contents() const { return bytes_; }

private:
    NSData() = default;
    friend class ClassBuilder<NSData>;
    friend struct NSDataImp;

    std::vector<uint8_t> bytes_;
};
