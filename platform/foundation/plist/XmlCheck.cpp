// Validation of XML property lists. The library parses and frees trees
// recursively, so deep nesting must be refused before it sees the text, and
// it reads numbers and dates leniently (garbage becomes zero, overflow is
// clamped), so the text of those elements is checked here as well.
#include "Checks.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

namespace nyx::plist::detail {
namespace {

using std::string_view;

// A single forward pass decides whether a text is a well-shaped property list, without building a
// tree or recursing. Scanner alternates between the character data before a '<' and the markup
// that starts there, keeping the open elements on an explicit stack whose size is limited. Opening
// a tag checks its place in the parent, and closing it checks the collected raw text against the
// grammar of its element type. The first refusal ends the scan, and success also needs a root that
// was seen and closed.
enum class Element { Plist, Array, Dict, Key, String, Integer, Real, Date, Data, True, False };

std::optional<Element> elementNamed(string_view name) {
    struct Entry {
        string_view name;
        Element element;
    };
    static constexpr Entry kElements[] = {
        {"plist", Element::Plist}, {"array", Element::Array},   {"dict", Element::Dict},
        {"key", Element::Key},     {"string", Element::String}, {"integer", Element::Integer},
        {"real", Element::Real},   {"date", Element::Date},     {"data", Element::Data},
        {"true", Element::True},   {"false", Element::False},
    };
    for (const Entry& entry : kElements) {
        if (entry.name == name) {
            return entry.element;
        }
    }
    return std::nullopt;
}

bool isContainer(Element element) {
    return element == Element::Plist || element == Element::Array || element == Element::Dict;
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

string_view trim(string_view text) {
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

bool isBlank(string_view text) {
    return trim(text).empty();
}

// from_chars stops quietly at the first character it cannot use, so the end pointer is compared
// too: "12abc" would otherwise pass as 12. Values too large for the type come back as an error.
bool parsesFully(string_view text, uint64_t& value, int base) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    return error == std::errc{} && end == text.data() + text.size();
}

bool parsesFully(string_view text, double& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc{} && end == text.data() + text.size();
}

// Decimal or 0x-prefixed hexadecimal, optionally negative, within int64.
bool isValidInteger(string_view text) {
    text = trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    // from_chars does not take a 0x prefix itself, so it is removed here. A bare "0x" keeps base
    // 10 and then fails at the 'x'.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    // One sign has already been taken, so "--5" and "0x-5" end here.
    if (text.empty() || text.front() == '-' || text.front() == '+') {
        return false;
    }
    uint64_t magnitude = 0;
    if (!parsesFully(text, magnitude, base)) {
        return false;
    }
    // The negative range reaches one further: -9223372036854775808 is accepted while
    // 9223372036854775808 is not.
    const uint64_t limit = uint64_t{std::numeric_limits<int64_t>::max()} + (negative ? 1 : 0);
    return magnitude <= limit;
}

bool isValidReal(string_view text) {
    text = trim(text);
    // from_chars accepts a leading minus but no plus, so the plus is dropped first.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    if (text.empty() || text.front() == '+') {
        return false;
    }
    double value = 0;
    return parsesFully(text, value);
}

// Days from 1970-01-01 to a proleptic Gregorian civil date.
int64_t daysFromCivil(int64_t year, int64_t month, int64_t day) {
    // Years are counted from March, which puts the leap day at the end of the year; January and
    // February therefore belong to the year before.
    year -= month <= 2 ? 1 : 0;
    // Rounds towards minus infinity, so that yearOfEra stays within 0 to 399 even for January of
    // year 0, which becomes year -1 and era -1.
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    // Months from March repeat a pattern of 153 days per five months, and the integer division
    // yields the days before each month. January 1 gives (153 * 10 + 2) / 5 = 306.
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // An era of 400 years has 146097 days, and 719468 moves the origin from 0000-03-01 to
    // 1970-01-01. For 2001-01-01 this is 5 * 146097 + 306 - 719468 = 11323 days, or 978307200
    // seconds.
    return era * 146097 + dayOfEra - 719468;
}

// Does no bounds check; isValidDate calls it only after the length has matched kShape.
std::optional<int64_t> digits(string_view text, size_t pos, size_t count) {
    int64_t value = 0;
    for (size_t i = pos; i < pos + count; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return std::nullopt;
        }
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// Exactly YYYY-MM-DDTHH:MM:SSZ, and within the 32-bit range of seconds
// since 2001 that the library converts dates into.
bool isValidDate(string_view text) {
    text = trim(text);
    constexpr string_view kShape = "0000-00-00T00:00:00Z";
    if (text.size() != kShape.size()) {
        return false;
    }
    // A '0' in the shape marks a digit position, left to digits() below; every other character
    // must match literally.
    for (size_t i = 0; i < kShape.size(); ++i) {
        if (kShape[i] != '0' && text[i] != kShape[i]) {
            return false;
        }
    }
    const auto year = digits(text, 0, 4);
    const auto month = digits(text, 5, 2);
    const auto day = digits(text, 8, 2);
    const auto hour = digits(text, 11, 2);
    const auto minute = digits(text, 14, 2);
    const auto second = digits(text, 17, 2);
    if (!year || !month || !day || !hour || !minute || !second) {
        return false;
    }
    if (*month < 1 || *month > 12 || *day < 1 || *day > 31 || *hour > 23 || *minute > 59 ||
        *second > 59) {
        return false;
    }
    constexpr int64_t kSecondsFrom1970To2001 = 978307200;
    const int64_t seconds = daysFromCivil(*year, *month, *day) * 86400 + *hour * 3600 +
                            *minute * 60 + *second - kSecondsFrom1970To2001;
    // The accepted span runs from 1932-12-13T20:45:52Z to 2069-01-19T03:14:07Z. The sum is done in
    // 64 bits, so no four-digit year can overflow before the comparison.
    return seconds >= std::numeric_limits<int32_t>::min() &&
           seconds <= std::numeric_limits<int32_t>::max();
}

// Looks at single characters only, with white space allowed anywhere; empty text passes, so an
// empty data element is accepted.
bool isValidBase64(string_view text) {
    for (const char c : text) {
        const bool alphabet = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                              (c >= '0' && c <= '9') || c == '+' || c == '/' || c == '=';
        if (!alphabet && !isSpace(c)) {
            return false;
        }
    }
    return true;
}

// A character reference to NUL would put an embedded NUL into a string,
// which the library asserts against; any such reference is refused.
bool hasNulReference(string_view text) {
    for (size_t at = text.find("&#"); at != string_view::npos; at = text.find("&#", at + 2)) {
        size_t pos = at + 2;
        const bool hex = pos < text.size() && (text[pos] == 'x' || text[pos] == 'X');
        pos += hex ? 1 : 0;
        // Starts true, so a reference without any digits is refused along with "&#0;" and
        // "&#x00;", while "&#10;" clears it at the '1'. An unterminated reference is read to the
        // end of the text.
        bool allZero = true;
        for (; pos < text.size() && text[pos] != ';'; ++pos) {
            allZero = allZero && text[pos] == '0';
        }
        if (allZero) {
            return true;
        }
    }
    return false;
}

// Receives the raw source between the tags, with references unexpanded and any comments or CDATA
// markers still in it. Self-closing elements are judged as empty text, which strings, keys, data
// and booleans accept but numbers and dates do not.
bool isValidText(Element element, string_view text) {
    switch (element) {
    case Element::String:
    case Element::Key:
        return !hasNulReference(text);
    case Element::Integer:
        return isValidInteger(text);
    case Element::Real:
        return isValidReal(text);
    case Element::Date:
        return isValidDate(text);
    case Element::Data:
        return isValidBase64(text);
    case Element::True:
    case Element::False:
        return text.empty();
    default:
        // Arrays and dictionaries have no text of their own to judge; acceptText has already held
        // them to white space.
        return true;
    }
}

// One open element. Dictionaries track whether a key or a value comes next.
struct Open {
    Element element;
    bool expectKey = true;
    size_t children = 0;
    // Offset into the scanned text just after the opening tag, from which closeTag cuts the
    // element's content.
    size_t textBegin = 0;
};

class Scanner {
public:
    Scanner(string_view text, const Limits& limits) : text_(text), limits_(limits) {}

    bool run() {
        while (pos_ < text_.size()) {
            const size_t lt = text_.find('<', pos_);
            const size_t textEnd = lt == string_view::npos ? text_.size() : lt;
            if (!acceptText(text_.substr(pos_, textEnd - pos_))) {
                return false;
            }
            if (lt == string_view::npos) {
                break;
            }
            pos_ = lt;
            if (!markup()) {
                return false;
            }
        }
        // Empty input, or one of only comments and white space, fails for want of a root; input
        // that ends inside an element fails on the stack.
        return sawRoot_ && stack_.empty();
    }

private:
    // Character data is allowed only inside scalar elements; between
    // elements it must be blank.
    bool acceptText(string_view text) {
        if (stack_.empty() || isContainer(stack_.back().element)) {
            return isBlank(text);
        }
        // Scalar text is not judged piece by piece, because a comment or CDATA section may divide
        // it; closes() sees it whole at the end tag.
        return true;
    }

    // The order of the tests matters: "<!" is also a prefix of comments and CDATA sections, so
    // those come first. Each branch must move pos_ beyond its markup or refuse, or run() would not
    // progress.
    bool markup() {
        const string_view rest = text_.substr(pos_);
        if (rest.starts_with("<!--")) {
            return skipPast("-->", 4, true);
        }
        if (rest.starts_with("<![CDATA[")) {
            // Character data sections only make sense inside strings and keys.
            if (stack_.empty() || (stack_.back().element != Element::String &&
                                   stack_.back().element != Element::Key)) {
                return false;
            }
            return skipPast("]]>", 9, false);
        }
        if (rest.starts_with("<?")) {
            return stack_.empty() && skipPast("?>", 2, true);
        }
        if (rest.starts_with("<!")) {
            return declaration();
        }
        if (rest.starts_with("</")) {
            return closeTag();
        }
        return openTag();
    }

    // Comments and processing instructions do not split scalar text the
    // library would see as one value; inside numbers they are refused.
    bool skipPast(string_view terminator, size_t from, bool markupOnly) {
        if (markupOnly && !stack_.empty() && !isContainer(stack_.back().element)) {
            const Element element = stack_.back().element;
            if (element != Element::String && element != Element::Key) {
                return false;
            }
        }
        // The search starts after the opening characters, so that "<!-->" does not count as a
        // complete comment by sharing its dashes.
        const size_t end = text_.find(terminator, pos_ + from);
        if (end == string_view::npos) {
            return false;
        }
        pos_ = end + terminator.size();
        return true;
    }

    // A document type declaration before the root, without an internal
    // subset (which could define entities).
    bool declaration() {
        if (sawRoot_ || !stack_.empty()) {
            return false;
        }
        for (size_t i = pos_ + 2; i < text_.size(); ++i) {
            if (text_[i] == '[') {
                return false;
            }
            if (text_[i] == '>') {
                pos_ = i + 1;
                return true;
            }
        }
        return false;
    }

    // Tags may not contain '<' or '>' anywhere, not even in quoted attribute
    // values, so that no reader can disagree about where a tag ends.
    std::optional<size_t> tagEnd(size_t from) const {
        const size_t end = text_.find('>', from);
        if (end == string_view::npos ||
            text_.substr(from, end - from).find('<') != string_view::npos) {
            return std::nullopt;
        }
        return end;
    }

    // Stops at white space or '/', so a plist tag with attributes gives "plist" and "<true/>"
    // gives "true". Attributes are not examined further.
    string_view nameAt(size_t from, size_t end) const {
        size_t stop = from;
        while (stop < end && !isSpace(text_[stop]) && text_[stop] != '/') {
            ++stop;
        }
        return text_.substr(from, stop - from);
    }

    bool closeTag() {
        const std::optional<size_t> end = tagEnd(pos_ + 2);
        if (!end || stack_.empty()) {
            return false;
        }
        const string_view name = trim(text_.substr(pos_ + 2, *end - pos_ - 2));
        const std::optional<Element> element = elementNamed(name);
        // This reference into the stack must not be used after pop_back.
        const Open& open = stack_.back();
        if (!element || *element != open.element) {
            return false;
        }
        if (!closes(open, text_.substr(open.textBegin, pos_ - open.textBegin))) {
            return false;
        }
        stack_.pop_back();
        pos_ = *end + 1;
        return true;
    }

    bool closes(const Open& open, string_view text) const {
        switch (open.element) {
        case Element::Plist:
            // addChild already refuses a second value; this refuses a plist with none.
            return open.children == 1;
        case Element::Dict:
            // A dictionary may close only when the next item would be a key; otherwise the last
            // key has no value.
            return open.expectKey;
        default:
            return isValidText(open.element, text);
        }
    }

    bool openTag() {
        const std::optional<size_t> end = tagEnd(pos_ + 1);
        if (!end) {
            return false;
        }
        const std::optional<Element> element = elementNamed(nameAt(pos_ + 1, *end));
        if (!element) {
            return false;
        }
        // An empty name has been refused above, so the character before '>' still lies inside the
        // tag.
        const bool selfClosing = text_[*end - 1] == '/';
        // Must run before the push, while the top of the stack is still the parent.
        if (!addChild(*element)) {
            return false;
        }
        pos_ = *end + 1;
        if (selfClosing) {
            // A self-closing element is never pushed, so its content is checked here instead of in
            // closes(), and an empty plist is refused outright.
            return *element != Element::Plist && isValidText(*element, {});
        }
        // The plist element itself takes no level: with maxDepth 1 an array inside it may open,
        // but a string with its own end tag inside that array may not. Self-closing elements
        // return earlier and are not measured.
        if (stack_.size() > limits_.maxDepth) {
            return false;
        }
        stack_.push_back({*element, true, 0, pos_});
        return true;
    }

    // Places an element inside the current one, enforcing the plist shape:
    // one root, one value inside <plist>, key/value pairs inside <dict>.
    bool addChild(Element element) {
        // Only values count towards maxNodes. The increment comes last in the condition, so keys
        // and the plist element leave the counter alone.
        if (element != Element::Key && element != Element::Plist && ++nodes_ > limits_.maxNodes) {
            return false;
        }
        if (stack_.empty()) {
            if (sawRoot_) {
                return false;
            }
            // Stays set after the root closes, which bars both a second root and a later document
            // type declaration.
            sawRoot_ = true;
            return element == Element::Plist;
        }
        Open& parent = stack_.back();
        if (!isContainer(parent.element) || element == Element::Plist) {
            return false;
        }
        ++parent.children;
        if (parent.element == Element::Plist) {
            return parent.children == 1 && element != Element::Key;
        }
        if (parent.element == Element::Dict) {
            const bool isKey = element == Element::Key;
            // A key must come exactly when one is expected and a value exactly when it is not;
            // each accepted child flips the expectation. Two keys in a row, or a value without a
            // key, fail here.
            if (isKey != parent.expectKey) {
                return false;
            }
            parent.expectKey = !parent.expectKey;
            return true;
        }
        return element != Element::Key;
    }

    string_view text_;
    // Held by reference, so the limits must outlive the scanner; checkXml keeps the scanner local
    // to the call.
    const Limits& limits_;
    size_t pos_ = 0;
    size_t nodes_ = 0;
    bool sawRoot_ = false;
    std::vector<Open> stack_;
};

} // namespace

bool checkXml(std::string_view text, const Limits& limits) {
    Scanner scanner(text, limits);
    return scanner.run();
}

} // namespace nyx::plist::detail
