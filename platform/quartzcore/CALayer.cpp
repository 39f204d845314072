// CALayer's methods: plain stored properties and the sublayer tree.
#include "CALayer.h"

#include "objc/Class.h"
#include "objc/NSException.h"

#include <algorithm>

namespace {

// Stores a layer's properties and keeps a tree in which a parent holds counted references to its
// children and a child only a plain pointer back. Calls arrive as selectors sent by the header's
// wrappers, which class_ ties to the static functions here. insertSublayer uses this upward walk
// to refuse a cycle, then detaches the layer from its old parent before linking it to the new one.
// Between calls, a layer with superlayer_ set stands exactly once in that parent's sublayers_.
bool isAncestorOrSelf(CALayer* candidate, CALayer* layer) {
    for (Ref<CALayer> l(layer); l; l = l->superlayer()) {
        if (l.get() == candidate) {
            return true;
        }
    }
    return false;
}

} // namespace

// The receiver and selector are spelled out because the runtime calls these as plain functions.
// The setters store what they get without clamping, so an opacity of 2 reads back as 2.
struct CALayerImp {
    static Ref<CALayer> layer(objc_object* cls, SEL) {
        return objc_new<CALayer>(static_cast<Class>(cls));
    }

    static Ref<::CGColor> backgroundColor(CALayer* self, SEL) { return self->backgroundColor_; }
    static void setBackgroundColor(CALayer* self, SEL, ::CGColor* c) { self->backgroundColor_ = c; }
    static CGFloat cornerRadius(CALayer* self, SEL) { return self->cornerRadius_; }
    static void setCornerRadius(CALayer* self, SEL, CGFloat r) { self->cornerRadius_ = r; }
    static bool masksToBounds(CALayer* self, SEL) { return self->masksToBounds_; }
    static void setMasksToBounds(CALayer* self, SEL, bool m) { self->masksToBounds_ = m; }
    static float opacity(CALayer* self, SEL) { return self->opacity_; }
    static void setOpacity(CALayer* self, SEL, float o) { self->opacity_ = o; }
    static bool isHidden(CALayer* self, SEL) { return self->hidden_; }
    static void setHidden(CALayer* self, SEL, bool h) { self->hidden_ = h; }
    static Ref<NSArray> filters(CALayer* self, SEL) { return self->filters_; }
    static void setFilters(CALayer* self, SEL, NSArray* f) { self->filters_ = f; }
    static Ref<objc_object> delegate(CALayer* self, SEL) { return self->delegate_; }
    static void setDelegate(CALayer* self, SEL, objc_object* d) { self->delegate_ = d; }
    static Ref<CALayer> superlayer(CALayer* self, SEL) { return self->superlayer_; }

    static Ref<NSArray> sublayers(CALayer* self, SEL) {
        if (self->sublayers_.empty()) {
            return nullptr;
        }
        return NSArray::make({self->sublayers_.begin(), self->sublayers_.end()});
    }

    // Takes the layer out of its superlayer's list; the caller holds a
    // reference, so the layer survives.
    static void detach(CALayer* layer) {
        CALayer* parent = layer->superlayer_;
        if (!parent) {
            return;
        }
        auto& siblings = parent->sublayers_;
        // The find cannot miss, since superlayer_ is set only once the layer is in this list.
        // Erasing drops the parent's reference, and the layer is still written to afterwards,
        // hence the reference callers must hold.
        siblings.erase(std::find(siblings.begin(), siblings.end(), layer));
        layer->superlayer_ = nullptr;
    }

    static void insertSublayer(CALayer* self, SEL, CALayer* layer, unsigned int index) {
        if (!layer) {
            return;
        }
        // Raising before any change leaves the tree as it was. A cycle would make the upward walk
        // endless and the layers own each other.
        if (isAncestorOrSelf(layer, self)) {
            objc_raise(NSInvalidArgumentException, "a layer cannot become its own sublayer");
        }
        Ref<CALayer> keep(layer);
        detach(layer);
        // The size is read after detaching, since a move within one parent shortens the list. With
        // A, B, C in place, moving A to index 3 finds two entries left, is clamped to 2 and gives
        // B, C, A.
        const size_t at = std::min<size_t>(index, self->sublayers_.size());
        self->sublayers_.insert(self->sublayers_.begin() + static_cast<ptrdiff_t>(at), keep);
        layer->superlayer_ = self;
    }

    // Calls insertSublayer directly, not by a message, so a replacement installed for
    // insertSublayer:atIndex: does not run for addSublayer:.
    static void addSublayer(CALayer* self, SEL cmd, CALayer* layer) {
        insertSublayer(self, cmd, layer, static_cast<unsigned int>(self->sublayers_.size()));
    }

    static void removeFromSuperlayer(CALayer* self, SEL) {
        Ref<CALayer> keep(self);
        detach(self);
    }
};

// Sublayers that outlive this layer (held elsewhere) must not point back.
CALayer::~CALayer() {
    // The vector still holds its references while the destructor body runs, so each sublayer is
    // alive here.
    for (const Ref<CALayer>& sub : sublayers_) {
        sub->superlayer_ = nullptr;
    }
}

// Built once, on the first call; each selector string must match the one the header's wrapper
// sends.
Class CALayer::class_() {
    static const Class cls = ClassBuilder<CALayer>("CALayer", NSObject::class_())
                                 .classMethod("layer", &CALayerImp::layer)
                                 .method("backgroundColor", &CALayerImp::backgroundColor)
                                 .method("setBackgroundColor:", &CALayerImp::setBackgroundColor)
                                 .method("cornerRadius", &CALayerImp::cornerRadius)
                                 .method("setCornerRadius:", &CALayerImp::setCornerRadius)
                                 .method("masksToBounds", &CALayerImp::masksToBounds)
                                 .method("setMasksToBounds:", &CALayerImp::setMasksToBounds)
                                 .method("opacity", &CALayerImp::opacity)
                                 .method("setOpacity:", &CALayerImp::setOpacity)
                                 .method("isHidden", &CALayerImp::isHidden)
                                 .method("setHidden:", &CALayerImp::setHidden)
                                 .method("filters", &CALayerImp::filters)
                                 .method("setFilters:", &CALayerImp::setFilters)
                                 .method("delegate", &CALayerImp::delegate)
                                 .method("setDelegate:", &CALayerImp::setDelegate)
                                 .method("sublayers", &CALayerImp::sublayers)
                                 .method("superlayer", &CALayerImp::superlayer)
                                 .method("addSublayer:", &CALayerImp::addSublayer)
                                 .method("insertSublayer:atIndex:", &CALayerImp::insertSublayer)
                                 .method("removeFromSuperlayer", &CALayerImp::removeFromSuperlayer)
                                 .ivar<&CALayer::backgroundColor_>("_backgroundColor")
                                 .build();
    return cls;
}
