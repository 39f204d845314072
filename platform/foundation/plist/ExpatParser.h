// Owner of one expat parser: created in the constructor, freed in the
// destructor, never copied. Handlers receive the user data given here.
#pragma once

#include <expat.h>

namespace nyx::plist::detail {

class ExpatParser {
public:
    // Creates a parser that takes the document's own encoding declaration
    // (UTF-8 when there is none) and reports text as UTF-8.
    explicit ExpatParser(void* userData) : parser_(XML_ParserCreate(nullptr)) {
        if (parser_ != nullptr) {
            XML_SetUserData(parser_, userData);
        }
    }
    ExpatParser(const ExpatParser&) = delete;
    ExpatParser& operator=(const ExpatParser&) = delete;
    ~ExpatParser() {
        if (parser_ != nullptr) {
            XML_ParserFree(parser_);
        }
    }

    XML_Parser get() const { return parser_; }
    explicit operator bool() const { return parser_ != nullptr; }

private:
    XML_Parser parser_;
};

} // namespace nyx::plist::detail
