// UIResponder's methods: the end of every responder chain.
#include "UIResponder.h"

#include "objc/Class.h"

namespace {

Ref<UIResponder> noNextResponder(UIResponder*, SEL) {
    return nullptr;
}

} // namespace

Class UIResponder::class_() {
    static const Class cls = ClassBuilder<UIResponder>("UIResponder", NSObject::class_())
                                 .method("nextResponder", &noNextResponder)
                                 .build();
    return cls;
}
