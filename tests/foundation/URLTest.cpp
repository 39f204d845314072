// URLs: which texts +[NSURL URLWithString:] takes and with what scheme, and
// the platform's percent-encoding with the query set, against expected texts
// worked out by hand from UTF-8 and RFC 3986.
#include "../support/CaseNames.h"
#include "../support/RaisedName.h"
#include "foundation/NSCharacterSet.h"
#include "foundation/NSURL.h"
#include "objc/NSException.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using testsupport::caseName;
using testsupport::PrintTo;
using testsupport::raisedName;

// A row holds a text and its encoding with the query set. The first test compares the two; the
// second ignores the expected text and asks whether the encoded result is accepted as a URL.
struct Encoding {
    const char* name;
    const char* text;
    const char* encoded;
};

// U+00E9 is C3 A9, U+20AC is E2 82 AC, U+1F600 is F0 9F 98 80 and U+00DF is
// C3 9F in UTF-8.
constexpr Encoding kEncodings[] = {
    {"Space", "Nyxtone Support", "Nyxtone%20Support"},
    {"Separators", "a:b/c?d@e&f=g", "a:b/c?d@e&f=g"},
    {"SubDelimiters", "!$&'()*+,;=", "!$&'()*+,;="},
    {"Unreserved", "AZaz09-._~", "AZaz09-._~"},
    {"Hash", "a#b", "a%23b"},
    {"Percent", "100%", "100%25"},
    {"PercentEncodedAlready", "a%20b", "a%2520b"},
    {"NotInQuery", "\"<>\\^`{|}[]", "%22%3C%3E%5C%5E%60%7B%7C%7D%5B%5D"},
    {"Controls", "\t\n\x7f", "%09%0A%7F"},
    {"TwoByte", "caf\u00e9", "caf%C3%A9"},
    {"ThreeByte", "5\u20ac", "5%E2%82%AC"},
    {"Emoji", "\U0001F600!", "%F0%9F%98%80!"},
    {"SharpS", "Stra\u00dfe", "Stra%C3%9Fe"},
    {"Empty", "", ""},
    {"MailText", "mailto:help@larkspan.example?subject=Nyxtone Support&body=",
     "mailto:help@larkspan.example?subject=Nyxtone%20Support&body="},
    // The query set keeps "&" and "=": a label holding them would read as
    // more query fields were a whole mail text encoded with it, which is why
    // the settings pane encodes a mail subject's value on its own, with a
    // narrower set (docs/settings.md).
    {"LabelWithSeparators", "subject=R&D = fun Support", "subject=R&D%20=%20fun%20Support"},
};

class QueryEncoding : public testing::TestWithParam<Encoding> {};

TEST_P(QueryEncoding, MatchesThePlatformsText) {
    const Encoding& c = GetParam();
    // The input is UTF-8 and each byte of a character outside the set becomes one escape, so the
    // two bytes of U+00E9 give %C3%A9.
    Ref<NSString> encoded =
        NSString::make(c.text)->stringByAddingPercentEncodingWithAllowedCharacters(
            NSCharacterSet::URLQueryAllowedCharacterSet());
    ASSERT_NE(encoded, nullptr);
    EXPECT_EQ(encoded->text(), c.encoded);
}

// Whatever the text, its encoding after "mailto:a@b?x=" is a URL.
TEST_P(QueryEncoding, EncodedTextFormsAURL) {
    // The prefix is encoded along with the row's text and comes through unchanged, since the query
    // set holds its characters. For "100%" the result ends in x=100%25, where a bare % at the end
    // would be refused.
    Ref<NSString> encoded = NSString::make(std::string("mailto:a@b?x=") + GetParam().text)
                                ->stringByAddingPercentEncodingWithAllowedCharacters(
                                    NSCharacterSet::URLQueryAllowedCharacterSet());
    ASSERT_NE(encoded, nullptr);
    EXPECT_NE(NSURL::URLWithString(encoded), nullptr) << encoded->text();
}

INSTANTIATE_TEST_SUITE_P(Table, QueryEncoding, testing::ValuesIn(kEncodings), caseName<Encoding>);

TEST(QueryAllowedSet, HoldsExactlyTheQueryCharactersOfASCII) {
    // In ascending order of character code, because the loop below collects the members in that
    // order.
    const std::string expected = "!$&'()*+,-./0123456789:;=?@ABCDEFGHIJKLMNOPQRSTUVWXYZ_"
                                 "abcdefghijklmnopqrstuvwxyz~";
    Ref<NSCharacterSet> set = NSCharacterSet::URLQueryAllowedCharacterSet();
    std::string members;
    // Goes well past ASCII so that a stray member there is caught too: the cast would still append
    // some char, making the collected text longer than expected.
    for (unsigned c = 0; c < 0x3000; ++c) {
        if (set->characterIsMember(static_cast<unsigned short>(c))) {
            members += static_cast<char>(c);
        }
    }
    EXPECT_EQ(members, expected);
    // This character lies beyond 16 bits, so it needs the long form of the question; the loop's
    // unsigned short cannot reach it.
    EXPECT_FALSE(set->longCharacterIsMember(0x1F600));
    // Compares pointers, not contents: asking twice must give the same shared object.
    EXPECT_EQ(NSCharacterSet::URLQueryAllowedCharacterSet().get(), set.get());
}

TEST(PercentEncoding, LoneSurrogateHasNoEncoding) {
    // U+D800 alone, as NSString holds it (its own three-byte sequence).
    Ref<NSString> text = NSString::make("a\xed\xa0\x80");
    // One unit for the letter and one for the surrogate. This makes sure that the three bytes were
    // taken as a lone surrogate before the encoding of it is judged.
    ASSERT_EQ(text->length(), 2u);
    // A surrogate without its partner has no UTF-8 form to escape, so the whole answer is nil,
    // even though the letter before it could be encoded. Unlike a nil set, this raises nothing.
    EXPECT_EQ(text->stringByAddingPercentEncodingWithAllowedCharacters(
                  NSCharacterSet::URLQueryAllowedCharacterSet()),
              nullptr);
}

TEST(PercentEncoding, NilSetRaises) {
    EXPECT_EQ(
        raisedName([] { "a"_ns->stringByAddingPercentEncodingWithAllowedCharacters(nullptr); }),
        "NSInvalidArgumentException");
}

// A set of one's own: what it holds stays, non-ASCII and emoji included;
// what was removed from a copy of the query set is encoded; the shared set
// itself is left as it was.
TEST(PercentEncoding, FollowsTheGivenSet) {
    // The query set is one shared object, so changes have to be made on a mutable copy; the last
    // check on '&' would fail if they reached the original.
    Ref<NSMutableCharacterSet> allowed =
        NSCharacterSet::URLQueryAllowedCharacterSet()->mutableCopy();
    allowed->removeCharactersInString("&=+"_ns);
    allowed->addCharactersInString("\u00e9\U0001F600"_ns);
    // & becomes %26, = becomes %3D and + becomes %2B because they were removed, and the space
    // becomes %20 because it was never in the set. U+00E9 and the emoji were added, so they stay
    // as they are, the emoji as one character and not as two halves.
    EXPECT_EQ(NSString::make("R&D=caf\u00e9 \U0001F600+")
                  ->stringByAddingPercentEncodingWithAllowedCharacters(allowed)
                  ->text(),
              "R%26D%3Dcaf\u00e9%20\U0001F600%2B");
    EXPECT_TRUE(NSCharacterSet::URLQueryAllowedCharacterSet()->characterIsMember('&'));

    Ref<NSCharacterSet> digits =
        NSCharacterSet::characterSetWithCharactersInString("0123456789"_ns);
    // With digits alone allowed, even letters are escaped: a is %61, the space %20 and b %62,
    // while 1 and 2 stay. That is why the result reads %61 1 %20 %62 2 without the gaps.
    EXPECT_EQ("a1 b2"_ns->stringByAddingPercentEncodingWithAllowedCharacters(digits)->text(),
              "%611%20%622");
}

struct UrlCase {
    const char* name;
    const char* text;
    const char* scheme; // nullptr: refused, "": accepted without a scheme
};

constexpr UrlCase kUrls[] = {
    {"MailWithQuery", "mailto:help@larkspan.example?subject=Nyxtone%20Support&body=", "mailto"},
    {"SchemeAlone", "twitter:", "twitter"},
    {"EmptyAuthority", "tweetbot:///user_profile/larkspan", "tweetbot"},
    {"WebPage", "https://repo.larkspan.example/package/com.larkspan.nyxtone", "https"},
    {"SchemeKeepsItsCase", "HTTP://EXAMPLE.com/", "HTTP"},
    {"SchemeCharacters", "a+b-c.d9:x", "a+b-c.d9"},
    {"Everything", "http://us%20er:pw@host:8080/p/a;x?q=1&r=/?#frag/?", "http"},
    {"IPv4", "http://192.168.0.1/", "http"},
    {"IPv6", "http://[2001:db8::1]:80/", "http"},
    {"IPv6Full", "http://[1:2:3:4:5:6:7:8]/", "http"},
    {"IPv6WithIPv4", "http://[::ffff:192.0.2.1]/", "http"},
    {"IPv6Unspecified", "http://[::]/", "http"},
    {"IPv6SevenPiecesAndGap", "http://[1:2:3:4:5:6:7::]/", "http"},
    {"IPvFuture", "http://[v7.fe80:x]/", "http"},
    {"EmptyPort", "http://host:/", "http"},
    {"Relative", "package/com.larkspan.x", ""},
    {"NetworkPath", "//host/x", ""},
    {"QueryOnly", "?a=b", ""},
    {"FragmentOnly", "#top", ""},
    {"ColonLaterInPath", "a/b:c", ""},

    {"Empty", "", nullptr},
    {"Space", "mailto:help@x?subject=Nyxtone Support", nullptr},
    {"NonASCII", "http://ex\u00e4mple.com/", nullptr},
    {"Emoji", "\U0001F600", nullptr},
    {"BadPercent", "http://h/%zz", nullptr},
    {"ShortPercent", "http://h/%4", nullptr},
    {"PercentAtEnd", "http://h/%", nullptr},
    {"TwoHashes", "a#b#c", nullptr},
    {"SchemeStartsWithDigit", "1abc:x", nullptr},
    {"EmptyScheme", ":x", nullptr},
    {"SchemeWithUnderscore", "a_b:x", nullptr},
    {"UnclosedIPv6", "http://[::1/", nullptr},
    {"TwoGaps", "http://[1::2::3]/", nullptr},
    {"LongPiece", "http://[12345::]/", nullptr},
    {"NinePieces", "http://[1:2:3:4:5:6:7:8:9]/", nullptr},
    {"SevenPiecesNoGap", "http://[1:2:3:4:5:6:7]/", nullptr},
    {"EightPiecesAndGap", "http://[1:2:3:4::5:6:7:8]/", nullptr},
    {"SixPiecesAndIPv4AndGap", "http://[1:2:3:4:5:6::1.2.3.4]/", nullptr},
    {"BadIPv4InIPv6", "http://[::256.1.1.1]/", nullptr},
    {"LeadingZeroIPv4InIPv6", "http://[::01.1.1.1]/", nullptr},
    {"BareIPv6", "http://::1/", nullptr},
    {"LettersInPort", "http://host:80a/", nullptr},
    {"TwoAts", "http://a@b@c/", nullptr},
    {"ControlCharacter", "http://h/\x01", nullptr},
    {"NewLine", "mailto:a@b\n", nullptr},
    {"Quote", "foo:bar\"baz", nullptr},
    {"AngleBrackets", "http://h/<x>", nullptr},
    {"Bar", "a:b|c", nullptr},
    {"Backslash", "http://h\\x", nullptr},
    {"BracketInPath", "http://h/[x]", nullptr},
    {"CaretInQuery", "http://h/?a^b", nullptr},
};

class URLWithString : public testing::TestWithParam<UrlCase> {};

TEST_P(URLWithString, AcceptsURLSyntaxOnly) {
    const UrlCase& c = GetParam();
    Ref<NSURL> url = NSURL::URLWithString(NSString::make(c.text));
    // The null pointer and the empty text mean different things in the table, so the pointer is
    // tested first; *c.scheme below would otherwise dereference null.
    if (!c.scheme) {
        EXPECT_EQ(url, nullptr);
        return;
    }
    ASSERT_NE(url, nullptr);
    EXPECT_EQ(url->absoluteString()->text(), c.text);
    Ref<NSString> scheme = url->scheme();
    if (*c.scheme) {
        ASSERT_NE(scheme, nullptr);
        EXPECT_EQ(scheme->text(), c.scheme);
    } else {
        // A URL without a scheme answers nil, not an empty string.
        EXPECT_EQ(scheme, nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, URLWithString, testing::ValuesIn(kUrls), caseName<UrlCase>);

TEST(URL, NilStringRaises) {
    // nil raises, while a text that is merely malformed answers nil, as the refused rows of the
    // table show.
    EXPECT_EQ(raisedName([] { NSURL::URLWithString(nullptr); }), "NSInvalidArgumentException");
}

TEST(URL, EqualByText) {
    Ref<NSURL> a = NSURL::URLWithString("twitter:"_ns);
    Ref<NSURL> b = NSURL::URLWithString("twitter:"_ns);
    // Differs from the others in case alone. Equality goes by the text, so it is unequal even
    // though URL schemes are case-insensitive.
    Ref<NSURL> c = NSURL::URLWithString("TWITTER:"_ns);
    EXPECT_TRUE(send<bool>(a, NYX_SEL("isEqual:"), b.get()));
    // Equal objects must have equal hashes, or they could not serve as keys in hashed collections.
    EXPECT_EQ(send<unsigned long>(a, NYX_SEL("hash")), send<unsigned long>(b, NYX_SEL("hash")));
    EXPECT_FALSE(send<bool>(a, NYX_SEL("isEqual:"), c.get()));
    EXPECT_EQ(objc_description(a)->text(), "twitter:");
}

// A long hostile text is refused in one pass, not by backtracking.
TEST(URL, LongTextsAnswerInOnePass) {
    // 1 << 20 is 1048576 colons between the brackets, each of them a character that an IPv6
    // address may contain, so the first few do not give the text away as something else.
    std::string colons = "http://[" + std::string(1 << 20, ':') + "]/";
    EXPECT_EQ(NSURL::URLWithString(NSString::make(colons)), nullptr);
    std::string percents = "a:";
    // 1 << 18 is 262144 escapes, or 786432 characters after "a:", all of them valid.
    for (int i = 0; i < (1 << 18); ++i) {
        percents += "%41";
    }
    EXPECT_NE(NSURL::URLWithString(NSString::make(percents)), nullptr);
    // The same text made wrong by its last character, a % with no digits after it, so the fault
    // shows only once everything before it has been read.
    EXPECT_EQ(NSURL::URLWithString(NSString::make(percents + "%")), nullptr);
}

} // namespace
