// The generic URI syntax of RFC 3986: whether a text is a URI reference (an
// absolute URI or a relative reference), and its scheme when it has one.
//
//   std::optional<UriReference> uri = parseUriReference("mailto:a@b.example?subject=Hi");
//   uri->scheme;   // "mailto"
//
// Only ASCII is URI syntax: a space, a control character, any byte of a
// non-ASCII character and a "%" not followed by two hexadecimal digits make
// the text no URI. The check is one pass over the text and keeps nothing but
// views into it.
#pragma once

#include "objc/Export.h"

#include <optional>
#include <string_view>

namespace foundation {

struct UriReference {
    // The scheme as written (schemes compare without regard to case), or
    // empty for a relative reference.
    std::string_view scheme;
    bool hasAuthority = false;
    std::string_view authority; // between "//" and the path
    std::string_view path;
    std::optional<std::string_view> query;    // after "?", without it
    std::optional<std::string_view> fragment; // after "#", without it
};

// The parts of `text` when the whole of it is a URI reference; nullopt
// otherwise. The empty text is refused, as the platform refuses it, though
// the grammar would take it for a reference to the current document.
NYX_EXPORT std::optional<UriReference> parseUriReference(std::string_view text);

} // namespace foundation
