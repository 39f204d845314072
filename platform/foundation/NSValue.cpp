// NSValue's storage: the bytes and their type encoding, copied in and out.
#include "NSValue.h"

#include "objc/Class.h"

#include <cstring>

// Keeps a C value as raw bytes beside its type encoding, through C++ functions called directly, as
// the class registers no methods.
Class NSValue::class_() {
    static const Class cls = ClassBuilder<NSValue>("NSValue", NSObject::class_()).build();
    return cls;
}

Ref<NSValue> NSValue::valueWithBytes(const void* bytes, size_t size, std::string_view objCType) {
    Ref<NSValue> v = objc_new<NSValue>(class_());
    v->type_ = std::string(objCType);
    const auto* p = static_cast<const unsigned char*>(bytes);
    v->bytes_.assign(p, p + size);
    return v;
}

bool NSValue::getValue(void* out, size_t size, std::string_view objCType) const {
    // Both must match before anything is copied, so memcpy cannot read past bytes_; `out` needs
    // room for `size` bytes.
    if (objCType != type_ || size != bytes_.size()) {
        return false;
    }
    std::memcpy(out, bytes_.data(), size);
    return true;
}
