// Owner of one expat parser: created in the constructor, freed in the
// destructor, never copied. Handlers receive the user data given here.
#pragma once

#include <expat.h>
#include <random>

namespace nyx::plist::detail {

class ExpatParser {
public:
    // Creates a parser that takes the document's own encoding declaration
    // (UTF-8 when there is none) and reports text as UTF-8.
    explicit ExpatParser(void* userData) : parser_(XML_ParserCreate(nullptr)) {
        if (parser_ != nullptr) {
            XML_SetUserData(parser_, userData);
            XML_SetHashSalt(parser_, processSalt());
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
    // expat salts its name tables against crafted collisions, by default
    // with a fresh random number (a system call) per parser; one random salt
    // per process protects as well.
    static unsigned long processSalt() {
        static const unsigned long salt = [] {
            std::random_device device;
            const unsigned long value = (static_cast<unsigned long>(device()) << 32) ^ device();
            return value == 0 ? 1 : value;
        }();
        return salt;
    }

    XML_Parser parser_;
};

} // namespace nyx::plist::detail
