// CIFilter: an image filter made by name, whose inputs are set and read by
// key, and whose output image is computed when it is asked for.
//
//   Ref<CIFilter> average = CIFilter::filterWithName(NSString::make("CIAreaAverage"));
//   average->setValue(image, kCIInputImageKey);
//   average->setValue(CIVector::vectorWithCGRect(image->extent()).get(), kCIInputExtentKey);
//   Ref<CIImage> pixel = average->outputImage();  // 1 × 1 at the extent's origin
//
// Two filters exist; any other name answers nil.
//
// "CIAreaAverage" (inputs "inputImage", "inputExtent"): the average of the
// input's premultiplied RGBA over the extent, as one pixel placed at the
// extent's origin. The extent is taken outward to whole pixels; the part of
// it outside the input's extent counts as transparent. Each channel is the
// sum of its bytes divided by the number of pixels, rounded to the nearest
// integer, halves up. The default extent is the platform's, (0, 0, 640, 80),
// whatever the input: a caller averaging a whole image sets the extent to the
// image's own. An extent that is empty, not finite or larger than 2^15 pixels
// a side gives no output.
//
// "CIColorMatrix" (inputs "inputImage", "inputRVector", "inputGVector",
// "inputBVector", "inputAVector", "inputBiasVector"): each pixel is
// unpremultiplied (R, G, B divided by A; 0 where A is 0) to values in 0...1,
// each output channel is the dot product of (R, G, B, A) with its vector
// plus the bias's component for it (X for red ... W for alpha), clamped to
// 0...1; the result is premultiplied by the output alpha and rounded to the
// nearest byte. The identity defaults leave every byte as it was. The output
// has the input's extent.
//
// filterWithName: answers a filter with its defaults set, as the platform
// does; setDefaults sets them again and leaves "inputImage" as it is. A key
// the filter does not have goes to NSObject's key-value coding (which raises
// NSUndefinedKeyException). The output is nil without an input image, and
// for an input image or vector of the wrong class.
#pragma once

#include "CIImage.h"
#include "foundation/NSString.h"

#include <map>
#include <string>
#include <string_view>

inline constexpr std::string_view kCIInputImageKey = "inputImage";
inline constexpr std::string_view kCIInputExtentKey = "inputExtent";
inline constexpr std::string_view kCIInputRVectorKey = "inputRVector";
inline constexpr std::string_view kCIInputGVectorKey = "inputGVector";
inline constexpr std::string_view kCIInputBVectorKey = "inputBVector";
inline constexpr std::string_view kCIInputAVectorKey = "inputAVector";
inline constexpr std::string_view kCIInputBiasVectorKey = "inputBiasVector";

class NYX_EXPORT CIFilter : public NSObject {
public:
    static Class class_();

    static Ref<CIFilter> filterWithName(NSString* name) {
        return send<Ref<CIFilter>>(class_(), NYX_SEL("filterWithName:"), name);
    }
    static Ref<CIFilter> filterWithName(std::string_view name) {
        return filterWithName(NSString::make(name).get());
    }
    void setDefaults() { send<void>(this, NYX_SEL("setDefaults")); }
    void setValue(objc_object* value, NSString* key) {
        send<void>(this, NYX_SEL("setValue:forKey:"), value, key);
    }
    void setValue(objc_object* value, std::string_view key) {
        setValue(value, NSString::make(key).get());
    }
    Ref<objc_object> valueForKey(NSString* key) {
        return send<Ref<objc_object>>(this, NYX_SEL("valueForKey:"), key);
    }
    Ref<objc_object> valueForKey(std::string_view key) {
        return valueForKey(NSString::make(key).get());
    }
    // A new image each time it is asked for, computed from the inputs.
    Ref<CIImage> outputImage() { return send<Ref<CIImage>>(this, NYX_SEL("outputImage")); }
    Ref<NSString> name() { return send<Ref<NSString>>(this, NYX_SEL("name")); }

    enum class Kind { areaAverage, colorMatrix };

protected:
    CIFilter() = default;
    friend class ClassBuilder<CIFilter>;
    friend struct CIFilterImp;

    Kind kind_ = Kind::areaAverage;
    Ref<NSString> name_;
    std::map<std::string, Ref<objc_object>, std::less<>> inputs_;
};
