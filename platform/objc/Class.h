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

    // Registers a data member as an instance variable. Ref<U> members are
    // object-valued ("@"); arithmetic members carry their own encoding.
    template <auto Member>
    ClassBuilder& ivar(std::string_view name) {
        using Traits = objc::detail::MemberTraits<decltype(Member)>;
        using Owner = typename Traits::Owner;
        using Value = typename Traits::Value;
        if constexpr (std::is_base_of_v<RefBase, Value>) {
            class_addNativeIvar(cls_, name, "@", [](objc_object* obj) -> void* {
                return static_cast<RefBase*>(&(static_cast<Owner*>(obj)->*Member));
            });
        } else {
            class_addNativeIvar(
                cls_, name, TypeEncoding<Value>::value,
                [](objc_object* obj) -> void* { return &(static_cast<Owner*>(obj)->*Member); });
        }
        return *this;
    }

    Class build() const { return cls_; }

private:
    static objc_object* make() { return new T(); }

    Class cls_;
};
