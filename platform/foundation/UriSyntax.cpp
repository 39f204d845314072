// RFC 3986's grammar, checked by hand: each rule is a predicate over the
// characters or a small function over one component.
#include "UriSyntax.h"

namespace foundation {
namespace {

// Splits a text into the parts of a URI reference and checks each against its grammar, allocating
// nothing. Small character predicates build on one another and are handed to consistsOf, which
// adds percent-encoding; hosts in brackets get parsers of their own for IPv6 and future address
// forms. parseUriReference cuts the scheme off the front, then fragment and query off the back,
// and what remains is authority and path. The parts are views into the caller's text, which must
// outlive them.
bool isAlpha(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isHexDigit(char c) {
    return isDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

bool isUnreserved(char c) {
    return isAlpha(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

bool isSubDelim(char c) {
    return std::string_view("!$&'()*+,;=").find(c) != std::string_view::npos;
}

// Every character of `text` is one `allowed` accepts, or part of a
// percent-encoded octet ("%" and two hexadecimal digits).
template <class Allowed>
bool consistsOf(std::string_view text, Allowed allowed) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%') {
            // Both digits must lie inside the text: "%4" has size 2, so at i = 0 the test 2 >= 2
            // refuses it before anything past the end is read.
            if (i + 2 >= text.size() || !isHexDigit(text[i + 1]) || !isHexDigit(text[i + 2])) {
                return false;
            }
            // Steps over the two digits; the loop's own increment then passes the "%".
            i += 2;
        } else if (!allowed(text[i])) {
            return false;
        }
    }
    return true;
}

bool isPathChar(char c) {
    return isUnreserved(c) || isSubDelim(c) || c == ':' || c == '@' || c == '/';
}

bool isQueryChar(char c) {
    return isPathChar(c) || c == '?';
}

bool isRegNameChar(char c) {
    return isUnreserved(c) || isSubDelim(c);
}

bool isUserInfoChar(char c) {
    return isRegNameChar(c) || c == ':';
}

bool isScheme(std::string_view s) {
    if (s.empty() || !isAlpha(s[0])) {
        return false;
    }
    for (char c : s) {
        if (!isAlpha(c) && !isDigit(c) && c != '+' && c != '-' && c != '.') {
            return false;
        }
    }
    return true;
}

// dec-octet: 0 to 255 without leading zeros.
bool isDecOctet(std::string_view s) {
    // The limit of three digits also keeps the sum below at 999 or less, so it cannot overflow.
    // "0" passes, "01" does not.
    if (s.empty() || s.size() > 3 || (s.size() > 1 && s[0] == '0')) {
        return false;
    }
    int value = 0;
    for (char c : s) {
        if (!isDigit(c)) {
            return false;
        }
        value = value * 10 + (c - '0');
    }
    return value <= 255;
}

bool isIpv4(std::string_view s) {
    for (int octet = 0; octet < 4; ++octet) {
        const size_t dot = s.find('.');
        // The first three octets need a dot after them and the fourth must have none: "1.2.3"
        // fails at the third octet, "1.2.3.4.5" at the fourth.
        if ((octet < 3) != (dot != std::string_view::npos)) {
            return false;
        }
        if (!isDecOctet(s.substr(0, dot))) {
            return false;
        }
        s = dot == std::string_view::npos ? std::string_view() : s.substr(dot + 1);
    }
    return true;
}

bool isH16(std::string_view s) {
    if (s.empty() || s.size() > 4) {
        return false;
    }
    for (char c : s) {
        if (!isHexDigit(c)) {
            return false;
        }
    }
    return true;
}

// The number of 16-bit pieces a run of ":"-separated pieces stands for (an
// IPv4 address at the end counts two), or -1 when it is not such a run.
int ipv6Pieces(std::string_view s, bool mayEndInIpv4) {
    // Nothing on one side of a "::" is valid and counts zero, as on the left of "::1".
    if (s.empty()) {
        return 0;
    }
    int pieces = 0;
    while (true) {
        const size_t colon = s.find(':');
        const std::string_view piece = s.substr(0, colon);
        if (colon == std::string_view::npos) {
            // Only the last piece gets here, so a dotted address followed by more pieces is
            // refused by isH16 below.
            if (mayEndInIpv4 && piece.find('.') != std::string_view::npos) {
                return isIpv4(piece) ? pieces + 2 : -1;
            }
            return isH16(piece) ? pieces + 1 : -1;
        }
        if (!isH16(piece)) {
            return -1;
        }
        ++pieces;
        s.remove_prefix(colon + 1);
        if (s.empty()) {
            return -1; // a trailing single ":"
        }
    }
}

bool isIpv6(std::string_view s) {
    const size_t gap = s.find("::");
    if (gap == std::string_view::npos) {
        return ipv6Pieces(s, true) == 8;
    }
    const std::string_view before = s.substr(0, gap);
    const std::string_view after = s.substr(gap + 2);
    // A second "::" would leave the lengths of the gaps ambiguous. In "1:::2" the rest is ":2",
    // which passes here but is refused by ipv6Pieces for its empty first piece.
    if (after.find("::") != std::string_view::npos) {
        return false;
    }
    // An IPv4 address may only end the whole literal, so the part before the gap may not hold one.
    const int head = ipv6Pieces(before, false);
    const int tail = ipv6Pieces(after, true);
    // The gap stands for at least one zero piece, so at most seven may be written.
    return head >= 0 && tail >= 0 && head + tail <= 7;
}

// "v" 1*HEXDIG "." 1*( unreserved / sub-delims / ":" )
bool isIpvFuture(std::string_view s) {
    if (s.size() < 4 || (s[0] != 'v' && s[0] != 'V')) {
        return false;
    }
    const size_t dot = s.find('.');
    // A dot at index 1 means no hexadecimal digits after the "v"; a dot at the end means no
    // address.
    if (dot == std::string_view::npos || dot == 1 || dot + 1 == s.size()) {
        return false;
    }
    for (char c : s.substr(1, dot - 1)) {
        if (!isHexDigit(c)) {
            return false;
        }
    }
    for (char c : s.substr(dot + 1)) {
        if (!isUnreserved(c) && !isSubDelim(c) && c != ':') {
            return false;
        }
    }
    return true;
}

// The empty port passes, since the grammar allows "host:" with no digits after the colon.
bool isPort(std::string_view s) {
    for (char c : s) {
        if (!isDigit(c)) {
            return false;
        }
    }
    return true;
}

// authority = [ userinfo "@" ] host [ ":" port ]
bool isAuthority(std::string_view s) {
    // Splits at the first "@"; a second one stays in the host, where no rule accepts it.
    if (const size_t at = s.find('@'); at != std::string_view::npos) {
        if (!consistsOf(s.substr(0, at), isUserInfoChar)) {
            return false;
        }
        s.remove_prefix(at + 1);
    }
    if (!s.empty() && s[0] == '[') {
        const size_t close = s.find(']');
        if (close == std::string_view::npos) {
            return false;
        }
        const std::string_view literal = s.substr(1, close - 1);
        if (!isIpv6(literal) && !isIpvFuture(literal)) {
            return false;
        }
        s.remove_prefix(close + 1);
        // After the "]" only a port may follow, so "[::1]x" is refused.
        return s.empty() || (s[0] == ':' && isPort(s.substr(1)));
    }
    const size_t colon = s.find(':');
    if (colon != std::string_view::npos && !isPort(s.substr(colon + 1))) {
        return false;
    }
    return consistsOf(s.substr(0, colon), isRegNameChar);
}

} // namespace

std::optional<UriReference> parseUriReference(std::string_view text) {
    if (text.empty()) {
        return std::nullopt;
    }
    UriReference uri;
    std::string_view rest = text;
    // A ":" before any "/", "?" or "#" ends a scheme; where what comes
    // before it is no scheme, the text is a relative reference whose first
    // path segment holds a ":", which the grammar refuses.
    const size_t colon = rest.find_first_of(":/?#");
    if (colon != std::string_view::npos && rest[colon] == ':') {
        if (!isScheme(rest.substr(0, colon))) {
            return std::nullopt;
        }
        uri.scheme = rest.substr(0, colon);
        rest.remove_prefix(colon + 1);
    }
    // The fragment goes first because it may hold "?" itself: "a#b?c" has the fragment "b?c" and
    // no query. A second "#" is refused by isQueryChar.
    if (const size_t hash = rest.find('#'); hash != std::string_view::npos) {
        uri.fragment = rest.substr(hash + 1);
        rest = rest.substr(0, hash);
        if (!consistsOf(*uri.fragment, isQueryChar)) {
            return std::nullopt;
        }
    }
    // Must come before the authority is cut: in "//host?x/y" the first "/" belongs to the query
    // and would otherwise end the authority too late.
    if (const size_t question = rest.find('?'); question != std::string_view::npos) {
        uri.query = rest.substr(question + 1);
        rest = rest.substr(0, question);
        if (!consistsOf(*uri.query, isQueryChar)) {
            return std::nullopt;
        }
    }
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const size_t slash = rest.find('/');
        uri.hasAuthority = true;
        uri.authority = rest.substr(0, slash);
        // The path keeps its leading "/", or is empty when the authority runs to the end.
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
        if (!isAuthority(uri.authority)) {
            return std::nullopt;
        }
    }
    uri.path = rest;
    if (!consistsOf(uri.path, isPathChar)) {
        return std::nullopt;
    }
    return uri;
}

} // namespace foundation
