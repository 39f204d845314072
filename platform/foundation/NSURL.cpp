// NSURL's methods.
#include "NSURL.h"

#include "UriSyntax.h"
#include "objc/Class.h"
#include "objc/NSException.h"

// Parses the text once, in URLWithString, and keeps the text and its scheme as separate strings,
// from which the other methods answer without parsing again. Equality and hash both go by the kept
// text, so equal URLs hash alike. The same function serves absoluteString and description.
struct NSURLImp {
    static Ref<NSURL> URLWithString(objc_object*, SEL, NSString* text) {
        // The cast fails for an object that is not a string as well as for nil, so both raise.
        if (!objc_cast<NSString>(text)) {
            objc_raise(NSInvalidArgumentException,
                       "-[NSURL initWithString:relativeToURL:]: nil string parameter");
        }
        const std::optional<foundation::UriReference> uri =
            foundation::parseUriReference(text->text());
        if (!uri) {
            return nullptr;
        }
        Ref<NSURL> url = objc_new<NSURL>(NSURL::class_());
        // A new string is made from the text, so the URL does not hold on to the caller's object.
        url->text_ = NSString::make(text->text());
        if (!uri->scheme.empty()) {
            url->scheme_ = NSString::make(uri->scheme);
        }
        return url;
    }
    static Ref<NSString> scheme(NSURL* self, SEL) { return self->scheme_; }
    static Ref<NSString> absoluteString(NSURL* self, SEL) { return self->text_; }
    static bool isEqual(NSURL* self, SEL, objc_object* other) {
        NSURL* that = objc_cast<NSURL>(other);
        return that && self->text_->text() == that->text_->text();
    }
    static unsigned long hash(NSURL* self, SEL) {
        return send<unsigned long>(self->text_, NYX_SEL("hash"));
    }
};

Class NSURL::class_() {
    static const Class cls = ClassBuilder<NSURL>("NSURL", NSObject::class_())
                                 .classMethod("URLWithString:", &NSURLImp::URLWithString)
                                 .method("scheme", &NSURLImp::scheme)
                                 .method("absoluteString", &NSURLImp::absoluteString)
                                 .method("description", &NSURLImp::absoluteString)
                                 .method("isEqual:", &NSURLImp::isEqual)
                                 .method("hash", &NSURLImp::hash)
                                 .build();
    return cls;
}
