// NSURL: a URL made from text in the generic URI syntax (UriSyntax.h).
//
//   Ref<NSURL> url = NSURL::URLWithString("mailto:help@larkspan.example?subject=Hi"_ns);
//   url->scheme();          // "mailto"
//   url->absoluteString();  // the text, as given
//
// +URLWithString: answers nil for text that is not a URI reference (a space,
// a non-ASCII character, a stray "%", a second "#", an empty text, among
// others; docs/urls.md) and raises NSInvalidArgumentException for a nil
// string, as the platform does. URLs are immutable; two are equal when their
// texts are.
#pragma once

#include "NSString.h"

class NYX_EXPORT NSURL : public NSObject {
public:
    static Class class_();

    static Ref<NSURL> URLWithString(NSString* text) {
        return send<Ref<NSURL>>(class_(), NYX_SEL("URLWithString:"), text);
    }

    // The scheme as written, or nil for a relative reference.
    Ref<NSString> scheme() { return send<Ref<NSString>>(this, NYX_SEL("scheme")); }
    // The whole text of the URL. Without a base URL, the text it was made from.
    Ref<NSString> absoluteString() { return send<Ref<NSString>>(this, NYX_SEL("absoluteString")); }

private:
    NSURL() = default;
    friend class ClassBuilder<NSURL>;
    friend struct NSURLImp;

    Ref<NSString> text_;
    Ref<NSString> scheme_;
};
