// NSBlock's class and its calls.
#include "NSBlock.h"

#include "objc/Class.h"

Ref<NSBlock> NSBlock::make(Body body) {
    Ref<NSBlock> block = objc_new<NSBlock>(class_());
    block->body_ = std::move(body);
    return block;
}

void NSBlock::invoke(objc_object* argument) const {
    // A block made from an empty std::function does nothing when invoked; calling the empty
    // function itself would throw std::bad_function_call.
    if (body_) {
        body_(argument);
    }
}

Class NSBlock::class_() {
    static const Class cls = ClassBuilder<NSBlock>("NSBlock", NSObject::class_()).build();
    return cls;
}
