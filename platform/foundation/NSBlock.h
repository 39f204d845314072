// NSBlock: a block as the platform has it, an object that can be called,
// here made from a C++ callable of one object argument returning nothing,
// the shape of UIKit's handlers (an alert action's, an alert text field's
// configuration).
//
//   Ref<NSBlock> handler = NSBlock::make([](objc_object* field) { ... });
//   handler->invoke(textField);
//
// A block is copied by retaining it, as a block already on the heap is;
// what the callable captures lives as long as the block.
#pragma once

#include "objc/NSObject.h"

#include <functional>

class NYX_EXPORT NSBlock : public NSObject {
public:
    static Class class_();

    using Body = std::function<void(objc_object*)>;

    static Ref<NSBlock> make(Body body);

    // Calls the block with `argument` (which may be nil).
    void invoke(objc_object* argument) const;

private:
    NSBlock() = default;
    friend class ClassBuilder<NSBlock>;

    Body body_;
};
