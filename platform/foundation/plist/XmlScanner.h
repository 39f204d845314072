// The elements of an XML property list, and a scanner for the plain form in
// which writers (ours, Python's, the platform's) put them: the standard
// declaration and document type, elements without attributes but the root's
// version, text with the predefined entities and character references. It
// reports the same events expat would for such a document, at a fraction of
// expat's cost per element; anything else it declines, and expat reads it.
//
//   if (!scanPlainXml(bytes, events)) { /* read the document with expat */ }
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace nyx::plist::detail {

enum class Element { Plist, Array, Dict, Key, String, Integer, Real, Date, Data, True, False };

std::optional<Element> elementNamed(std::string_view name);

// The document type line writers put after the declaration.
inline constexpr std::string_view kXmlDoctype =
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">";

// What a reader does with the events of a document; each answers false to
// refuse the document.
class XmlEvents {
public:
    virtual bool start(Element element) = 0;
    virtual bool end() = 0;
    // Character data inside the root element, in pieces (references decoded).
    virtual bool text(std::string_view text) = 0;

protected:
    ~XmlEvents() = default;
};

// Sends `events` the events of a plain document and answers true when the
// whole document was plain, well formed, and accepted by `events`. False
// means nothing about the document: it may use XML the scanner leaves to
// expat (comments, CDATA sections, processing instructions, other
// declarations, attributes, a carriage return or a '>' in text, other
// entities), be malformed, or be refused by `events`; the events sent so far
// are then to be discarded. Time is linear in the input; nothing recurses.
bool scanPlainXml(std::span<const uint8_t> bytes, XmlEvents& events);

} // namespace nyx::plist::detail
