// CALayer: the layer behind every view, with the properties a view's drawing
// reads (background colour, corner radius and clipping, opacity, hidden,
// filters) and its tree of sublayers.
//
//   Ref<CALayer> layer = CALayer::layer();
//   layer->setCornerRadius(8.0);
//   layer->addSublayer(other);
//
// A layer owns its sublayers; its superlayer and its delegate (the view
// whose layer it is) are borrowed and cleared when they go away. Layers are
// used from the main thread only.
#pragma once

#include "coregraphics/CGColor.h"
#include "foundation/NSArray.h"

#include <vector>

class NYX_EXPORT CALayer : public NSObject {
public:
    static Class class_();

    static Ref<CALayer> layer() { return send<Ref<CALayer>>(class_(), NYX_SEL("layer")); }

    Ref<::CGColor> backgroundColor() {
        return send<Ref<::CGColor>>(this, NYX_SEL("backgroundColor"));
    }
    void setBackgroundColor(::CGColor* color) {
        send<void>(this, NYX_SEL("setBackgroundColor:"), color);
    }
    CGFloat cornerRadius() { return send<CGFloat>(this, NYX_SEL("cornerRadius")); }
    void setCornerRadius(CGFloat radius) { send<void>(this, NYX_SEL("setCornerRadius:"), radius); }
    bool masksToBounds() { return send<bool>(this, NYX_SEL("masksToBounds")); }
    void setMasksToBounds(bool masks) { send<void>(this, NYX_SEL("setMasksToBounds:"), masks); }
    float opacity() { return send<float>(this, NYX_SEL("opacity")); }
    void setOpacity(float opacity) { send<void>(this, NYX_SEL("setOpacity:"), opacity); }
    bool isHidden() { return send<bool>(this, NYX_SEL("isHidden")); }
    void setHidden(bool hidden) { send<void>(this, NYX_SEL("setHidden:"), hidden); }

    // The filter objects applied to the layer's content, stored as given
    // (nil when none); the layer does not look inside them. UIKit's drawing
    // applies the CAFilters it knows (CAFilter.h).
    Ref<NSArray> filters() { return send<Ref<NSArray>>(this, NYX_SEL("filters")); }
    void setFilters(NSArray* filters) { send<void>(this, NYX_SEL("setFilters:"), filters); }

    // The tree. `sublayers` answers a new array (nil when there are none),
    // back to front. Adding a layer that has a superlayer moves it; an index
    // past the end appends; a layer cannot become its own ancestor
    // (NSInvalidArgumentException).
    Ref<NSArray> sublayers() { return send<Ref<NSArray>>(this, NYX_SEL("sublayers")); }
    Ref<CALayer> superlayer() { return send<Ref<CALayer>>(this, NYX_SEL("superlayer")); }
    void addSublayer(CALayer* layer) { send<void>(this, NYX_SEL("addSublayer:"), layer); }
    void insertSublayer(CALayer* layer, unsigned int index) {
        send<void>(this, NYX_SEL("insertSublayer:atIndex:"), layer, index);
    }
    void removeFromSuperlayer() { send<void>(this, NYX_SEL("removeFromSuperlayer")); }

    // The object the layer works for: the view whose layer it is. Borrowed.
    Ref<objc_object> delegate() { return send<Ref<objc_object>>(this, NYX_SEL("delegate")); }
    void setDelegate(objc_object* delegate) { send<void>(this, NYX_SEL("setDelegate:"), delegate); }

protected:
    CALayer() = default;
    ~CALayer() override;
    friend class ClassBuilder<CALayer>;
    friend struct CALayerImp;

    Ref<::CGColor> backgroundColor_;
    CGFloat cornerRadius_ = 0;
    bool masksToBounds_ = false;
    float opacity_ = 1.0f;
    bool hidden_ = false;
    Ref<NSArray> filters_;
    std::vector<Ref<CALayer>> sublayers_;
    CALayer* superlayer_ = nullptr;
    objc_object* delegate_ = nullptr;
};
