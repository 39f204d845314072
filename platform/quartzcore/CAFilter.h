// CAFilter: a filter of Core Animation's render server, made by name and set
// on a layer through -[CALayer setFilters:].
//
//   Ref<CAFilter> invert = CAFilter::filterWithName(NSString::make("colorInvert"));
//   layer->setFilters(NSArray::make({invert}).get());
//
// A filter is a name and nothing else the layer looks at. +filterWithName:
// answers a new filter for any name, as the platform does: whether the name
// means anything is the renderer's business. UIKit's drawing applies
// "colorInvert" (the colour of every pixel of the layer's content, its
// sublayers included, inverted, its alpha kept) and draws a layer whose
// filters it does not know as if they were not there. A nil name answers
// nil. Filters are used from the main thread, as layers are.
#pragma once

#include "foundation/NSString.h"

class NYX_EXPORT CAFilter : public NSObject {
public:
    static Class class_();

    static Ref<CAFilter> filterWithName(NSString* name) {
        return send<Ref<CAFilter>>(class_(), NYX_SEL("filterWithName:"), name);
    }
    Ref<CAFilter> initWithName(NSString* name) {
        return send<Ref<CAFilter>>(this, NYX_SEL("initWithName:"), name);
    }
    // The name the filter was made with, as given.
    Ref<NSString> name() { return send<Ref<NSString>>(this, NYX_SEL("name")); }

protected:
    CAFilter() = default;
    friend class ClassBuilder<CAFilter>;
    friend struct CAFilterImp;

    Ref<NSString> name_;
};

// The name of the filter that inverts a layer's colours.
inline constexpr std::string_view kCAFilterColorInvert = "colorInvert";
