// ClassBuilder: how a C++ type becomes a runtime class.
//
//   Class UIView::class_() {
//       static const Class cls = ClassBuilder<UIView>("UIView", UIResponder::class_())
//           .method("setBackgroundColor:", &setBackgroundColorImp)
//           .ivar<&UIView::backgroundColor_>("_backgroundColor")
//           .build();
//       return cls;
//   }
//
// Methods are plain functions R (*)(Self*, SEL, Args...); their signature is
// taken from the function's type. Instances are made by `new T()`.
#pragma once

#include "Runtime.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace objc::detail {

template <class T>
struct MemberTraits;

template <class C, class V>
struct MemberTraits<V C::*> {
    using Owner = C;
    using Value = V;
};

} // namespace objc::detail

namespace objc {

// The byte offset of a data member from the address of its object as the
// runtime holds it (an `id`). A pointer to a data member holds the member's
// offset in its class (the Itanium C++ ABI, which both compilers follow
// here); the class's objc_object part is at offset 0, since every native
// type derives from objc_object through single non-virtual inheritance, with
// mix-ins that hold no data. ClassBuilder checks the second on every
// instance it makes.
template <auto Member>
std::ptrdiff_t memberOffset() {
    static_assert(sizeof(Member) == sizeof(std::ptrdiff_t), "a data member pointer is an offset");
    return std::bit_cast<std::ptrdiff_t>(Member);
}

} // namespace objc

template <class T>
class ClassBuilder {
public:
    ClassBuilder(std::string_view name, Class superclass)
        : cls_(objc_defineNativeClass(name, superclass, &make)) {}

    // A builder for a class the C++ type cannot be instantiated as (abstract
    // facades); instances come from the superclass's factory.
    ClassBuilder(std::string_view name, Class superclass, std::nullptr_t)
        : cls_(objc_defineNativeClass(name, superclass, nullptr)) {}

    template <class F>
    ClassBuilder& method(std::string_view selector, F fn) {
        class_addMethod(cls_, sel_registerName(selector), fn);
        return *this;
    }

    template <class F>
    ClassBuilder& classMethod(std::string_view selector, F fn) {
        class_addMethod(object_getClass(cls_), sel_registerName(selector), fn);
        return *this;
    }

    // Registers a data member as an instance variable, at the member's offset
    // in the object. Ref<U> members are object-valued ("@"); arithmetic
    // members carry their own encoding.
    template <auto Member>
    ClassBuilder& ivar(std::string_view name) {
        using Traits = objc::detail::MemberTraits<decltype(Member)>;
        using Owner = typename Traits::Owner;
        using Value = typename Traits::Value;
        static_assert(std::is_base_of_v<Owner, T>, "the member belongs to the class's own type");
        if constexpr (std::is_base_of_v<RefBase, Value>) {
            static_assert(sizeof(Value) == sizeof(std::uintptr_t) &&
                              std::is_standard_layout_v<Value>,
                          "an object variable is the object pointer alone");
            class_addNativeIvar(cls_, name, "@", objc::memberOffset<Member>());
        } else {
            class_addNativeIvar(cls_, name, TypeEncoding<Value>::value,
                                objc::memberOffset<Member>());
        }
        return *this;
    }

    Class build() const { return cls_; }

private:
    // The objc_object part at the object's own address, so that member
    // offsets taken from member pointers hold from an `id` (memberOffset).
    static objc_object* make() {
        T* made = new T();
        objc_object* object = made;
        if (static_cast<void*>(object) != static_cast<void*>(made)) {
            std::abort(); // a type of this layout cannot register variables
        }
        return object;
    }

    Class cls_;
};
