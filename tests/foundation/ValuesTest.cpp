// Foundation's values: strings, numbers, collections, scanning, formatting
// and logging.
#include "../support/NSLogCapture.h"
#include "../support/RaisedName.h"
#include "foundation/Format.h"
#include "foundation/NSArray.h"
#include "foundation/NSData.h"
#include "foundation/NSDictionary.h"
#include "foundation/NSNumber.h"
#include "foundation/NSScanner.h"
#include "objc/NSException.h"

#include <climits>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

using testsupport::NSLogCapture;
using testsupport::raisedName;

// The text travels as a bare pointer, so a row ends at its first NUL and cannot hold one inside.
struct BoolCase {
    const char* text;
    bool value;
};

class StringBoolValue : public testing::TestWithParam<BoolCase> {};

// Runs once for each row of the table below. The text is quoted in the failure message so that the
// empty and the blank rows can be told apart.
TEST_P(StringBoolValue, FollowsFoundation) {
    EXPECT_EQ(NSString::make(GetParam().text)->boolValue(), GetParam().value)
        << '"' << GetParam().text << '"';
}

// The rows fix how far the text is read: leading blanks, then at most one sign, then zeros are
// passed over, and the next character alone decides. Y, y, T, t or a digit from 1 to 9 means true.
// "-0005" passes the sign and three zeros and stops at 5, so it is true; "0x1" passes the zero and
// stops at x, so it is false; "+-1" stops at its second sign.
INSTANTIATE_TEST_SUITE_P(
    Table, StringBoolValue,
    testing::Values(BoolCase{"YES", true}, BoolCase{"yes", true}, BoolCase{"true", true},
                    BoolCase{"T", true}, BoolCase{"1", true}, BoolCase{"9", true},
                    BoolCase{"  \t y", true}, BoolCase{"+1", true}, BoolCase{"-1", true},
                    BoolCase{"0001", true}, BoolCase{"-0005", true}, BoolCase{"NO", false},
                    BoolCase{"no", false}, BoolCase{"false", false}, BoolCase{"0", false},
                    BoolCase{"000", false}, BoolCase{"", false}, BoolCase{"   ", false},
                    BoolCase{"on", false}, BoolCase{"x1", false}, BoolCase{"+-1", false},
                    BoolCase{"0x1", false}));

// Lengths are in UTF-16 units although the text is given as UTF-8 bytes: é takes two bytes but one
// unit, while the moon, above U+FFFF, takes four bytes and two units.
TEST(String, LengthCountsUtf16Units) {
    EXPECT_EQ(NSString::make("")->length(), 0u);
    EXPECT_EQ(NSString::make("abc")->length(), 3u);
    EXPECT_EQ(NSString::make("\xC3\xA9t\xC3\xA9")->length(), 3u); // été
    EXPECT_EQ(NSString::make("\xE2\x82\xAC")->length(), 1u);      // €
    EXPECT_EQ(NSString::make("\xF0\x9F\x8C\x99")->length(), 2u);  // a moon: a surrogate pair
    // The literal is split because a hex escape takes every hex digit that follows: unsplit, the b
    // would become part of the escape.
    EXPECT_EQ(NSString::make("a\xFF"
                             "b")
                  ->length(),
              3u); // ill-formed byte counts one
}

TEST(String, ComparisonsAndTransformations) {
    Ref<NSString> s = NSString::make("Midnight Blue");
    EXPECT_TRUE(s->isEqualToString(NSString::make("Midnight Blue")));
    EXPECT_FALSE(s->isEqualToString(NSString::make("midnight blue")));
    // Null is a legal argument and simply unequal, as is an object of another class passed to
    // isEqual below.
    EXPECT_FALSE(s->isEqualToString(nullptr));
    EXPECT_TRUE(s->isEqual(NSString::make("Midnight Blue")));
    EXPECT_FALSE(s->isEqual(NSNumber::numberWithInt(1)));
    EXPECT_TRUE(s->hasPrefix(NSString::make("Mid")));
    // An empty prefix does not match, unlike the usual rule for string prefixes.
    EXPECT_FALSE(s->hasPrefix(NSString::make("")));
    EXPECT_EQ(s->lowercaseString()->text(), "midnight blue");
    // Case mapping must work on characters, not bytes: É is C3 89 and becomes é, C3 A9.
    EXPECT_EQ(NSString::make("\xC3\x89T\xC3\x89")->lowercaseString()->text(), "\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(s->uppercaseString()->text(), "MIDNIGHT BLUE");
    // Inserted text is not searched again. Each of the two i's is doubled once; a search that
    // restarted inside the replacement would find a new i forever.
    EXPECT_EQ(
        s->stringByReplacingOccurrencesOfString(NSString::make("i"), NSString::make("ii"))->text(),
        "Miidniight Blue");
    // An empty search string matches nowhere, so the text comes back unchanged.
    EXPECT_EQ(
        s->stringByReplacingOccurrencesOfString(NSString::make(""), NSString::make("x"))->text(),
        "Midnight Blue");
    // Reading skips the blank, takes the sign and stops at the first character that is no digit.
    EXPECT_EQ(NSString::make(" -42xyz")->intValue(), -42);
    // A number too large for an int is held at the limit instead of wrapping round.
    EXPECT_EQ(NSString::make("99999999999")->intValue(), INT_MAX);
    EXPECT_DOUBLE_EQ(NSString::make("0.25")->doubleValue(), 0.25);
}

TEST(Number, KindsAndValues) {
    EXPECT_TRUE(NSNumber::numberWithBool(true)->boolValue());
    EXPECT_EQ(NSNumber::numberWithBool(true)->kind(), NSNumber::Kind::Boolean);
    EXPECT_TRUE(NSNumber::numberWithInt(-3)->boolValue());
    EXPECT_FALSE(NSNumber::numberWithInt(0)->boolValue());
    // The real itself is compared with zero. Going through intValue would cut 0.1 to 0 and answer
    // false.
    EXPECT_TRUE(NSNumber::numberWithDouble(0.1)->boolValue()) << "non-zero real";
    EXPECT_EQ(NSNumber::numberWithDouble(2.75)->intValue(), 2);
    EXPECT_EQ(NSNumber::numberWithLongLong(-5)->longLongValue(), -5);
    // Equality is by numeric value across kinds, so an integer 1 equals a real 1.0, but a number
    // never equals a string with the same digits.
    EXPECT_TRUE(NSNumber::numberWithInt(1)->isEqual(NSNumber::numberWithDouble(1.0)));
    EXPECT_FALSE(NSNumber::numberWithInt(1)->isEqual(NSString::make("1")));
}

TEST(Number, UnsignedValuesAboveTheSignedRange) {
    Ref<NSNumber> max = NSNumber::numberWithUnsignedLongLong(ULLONG_MAX);
    EXPECT_EQ(max->kind(), NSNumber::Kind::UnsignedInteger);
    EXPECT_EQ(max->unsignedLongLongValue(), ULLONG_MAX);
    EXPECT_EQ(max->longLongValue(), -1) << "the same bits, as C converts";
    EXPECT_EQ(max->stringValue()->text(), "18446744073709551615");
    // A double cannot hold this value exactly; both sides round to 2 to the power of 64.
    EXPECT_DOUBLE_EQ(max->doubleValue(), 18446744073709551615.0);
    // Equality has to heed the kind: both numbers give -1 as longLongValue, so comparing only that
    // would call them equal.
    EXPECT_FALSE(max->isEqual(NSNumber::numberWithLongLong(-1)));
    EXPECT_TRUE(max->isEqual(NSNumber::numberWithUnsignedLongLong(ULLONG_MAX)));
    // Values that fit the signed range are ordinary integers.
    Ref<NSNumber> five = NSNumber::numberWithUnsignedLongLong(5);
    EXPECT_EQ(five->kind(), NSNumber::Kind::Integer);
    EXPECT_TRUE(five->isEqual(NSNumber::numberWithLongLong(5)));
    // Conversion the other way is modulo 2 to the power of 64, so -2 becomes ULLONG_MAX - 1.
    EXPECT_EQ(NSNumber::numberWithLongLong(-2)->unsignedLongLongValue(), ULLONG_MAX - 1);
}

// Addresses are compared here, not values. Both temporary references live until the end of the
// expression, so two separate objects could not share one address by reuse.
TEST(Number, BooleansAreTwoSharedObjects) {
    EXPECT_EQ(NSNumber::numberWithBool(true).get(), NSNumber::numberWithBool(true).get());
    EXPECT_EQ(NSNumber::numberWithBool(false).get(), NSNumber::numberWithBool(false).get());
    EXPECT_NE(NSNumber::numberWithBool(true).get(), NSNumber::numberWithBool(false).get());
}

// A lone surrogate is held as its own three-byte sequence and counts, and
// decodes, as that one UTF-16 unit; ill-formed bytes count one unit each.
TEST(String, LoneSurrogatesAreOneUnit) {
    // The three bytes ED A0 80 spell U+D800, so the units are a, D800 and z.
    Ref<NSString> lone = NSString::make("a\xed\xa0\x80z");
    EXPECT_EQ(lone->length(), 3u);
    EXPECT_EQ(utf16Text(lone->text()), std::u16string(u"a\xD800"
                                                      u"z"));
    EXPECT_EQ(utf16Text("\xed\xbf\xbf"), std::u16string(u"\xDFFF"));
    EXPECT_EQ(utf16Length("\xf0\x9f\x8c\x99"), 2u) << "a pair";
    EXPECT_EQ(utf16Length("\xc0\x80"), 2u) << "an overlong form is two bad bytes";
    // These bytes would spell U+110000, so the sequence is refused whole and each of its four
    // bytes counts one.
    EXPECT_EQ(utf16Length("\xf4\x90\x80\x80"), 4u) << "above U+10FFFF";
}

TEST(Collections, ArraysHoldObjectsInOrder) {
    Ref<NSMutableArray> a = NSMutableArray::array();
    a->addObject(NSString::make("b"));
    // Inserting at 0 moves b up, which gives the order a, b, 3 that the checks below rely on.
    a->insertObject(NSString::make("a"), 0);
    a->addObject(NSNumber::numberWithInt(3));
    EXPECT_EQ(a->count(), 3u);
    EXPECT_EQ(objc_description(a->objectAtIndex(0))->text(), "a");
    EXPECT_TRUE(a->containsObject(NSNumber::numberWithInt(3)));
    // With three objects the last index is 2, so the count itself is the first index that raises.
    EXPECT_EQ(raisedName([&] { a->objectAtIndex(3); }), "NSRangeException");
    EXPECT_EQ(raisedName([&] { a->addObject(nullptr); }), "NSInvalidArgumentException");
    a->removeObjectAtIndex(0);
    EXPECT_EQ(objc_description(a->firstObject())->text(), "b");
    // The refused null left no trace: after the removal just b and 3 remain.
    EXPECT_TRUE(a->isEqual(NSArray::make({NSString::make("b"), NSNumber::numberWithInt(3)})));
}

TEST(Collections, DictionariesCompareKeysByValue) {
    Ref<NSMutableDictionary> d = NSMutableDictionary::dictionary();
    d->setObject(NSNumber::numberWithBool(true), "enabled");
    d->setObject(NSString::make("dusk"), "theme");
    d->setObject(NSString::make("midnight"), "theme"); // replaces
    EXPECT_EQ(d->count(), 2u);
    EXPECT_EQ(objc_description(d->objectForKey("theme"))->text(), "midnight");
    // Looking up an absent or a null key gives null without raising, whereas storing a null key or
    // value raises.
    EXPECT_EQ(d->objectForKey("missing"), nullptr);
    EXPECT_EQ(d->objectForKey(nullptr), nullptr);
    EXPECT_EQ(raisedName([&] { d->setObject(nullptr, "x"); }), "NSInvalidArgumentException");
    EXPECT_EQ(raisedName([&] { d->setObject(NSString::make("v"), nullptr); }),
              "NSInvalidArgumentException");
    // The key is a string object made just for this call; it finds the entry because its
    // characters match.
    d->removeObjectForKey(NSString::make("theme"));
    EXPECT_EQ(d->count(), 1u);
    Ref<NSMutableDictionary> copy = NSMutableDictionary::dictionaryWithDictionary(d);
    EXPECT_TRUE(copy->isEqual(d));
    // The copy has its own storage. If it shared the entries of d, this addition would show in
    // both and they would still be equal.
    copy->setObject(NSString::make("v"), "other");
    EXPECT_FALSE(copy->isEqual(d));
}

// Both start and end are scan locations in UTF-16 units, not bytes. The value is not looked at
// when read is false.
struct ScanCase {
    const char* text;
    unsigned long start;
    bool read;
    unsigned int value;
    unsigned long end;
};

class ScanHex : public testing::TestWithParam<ScanCase> {};

TEST_P(ScanHex, ReadsAsFoundationDoes) {
    const ScanCase& c = GetParam();
    Ref<NSScanner> s = NSScanner::scannerWithString(NSString::make(c.text));
    s->setScanLocation(c.start);
    // A marker that no row expects as its result: it must still be there after a failed scan,
    // which may not touch the output.
    unsigned int value = 12345;
    EXPECT_EQ(s->scanHexInt(&value), c.read) << c.text;
    EXPECT_EQ(value, c.read ? c.value : 12345u) << c.text;
    EXPECT_EQ(s->scanLocation(), c.end) << c.text;
}

// A failed scan leaves the location where it was, as "#zz" stays at 1. "  0x1A!" passes two
// blanks, the prefix and two digits, ending at 6. In "0xg" no digit follows the prefix, so only
// the zero is read and the end is 1. Nine digits overflow: the value stays at 0xFFFFFFFF, yet all
// digits are consumed, so "#123456789" ends at 10.
INSTANTIATE_TEST_SUITE_P(
    Table, ScanHex,
    testing::Values(ScanCase{"#fdfdfd", 1, true, 0xfdfdfd, 7},
                    ScanCase{"#FDFDFD", 1, true, 0xfdfdfd, 7}, ScanCase{"#zz", 1, false, 0, 1},
                    ScanCase{"#", 1, false, 0, 1}, ScanCase{"ff", 0, true, 0xff, 2},
                    ScanCase{"  0x1A!", 0, true, 0x1a, 6}, ScanCase{"0X1a", 0, true, 0x1a, 4},
                    ScanCase{"0xg", 0, true, 0, 1}, ScanCase{"#11223344", 1, true, 0x11223344, 9},
                    ScanCase{"#123456789", 1, true, 0xFFFFFFFF, 10},
                    ScanCase{"#FFFFFFFFFFFFFFFFFFFF", 1, true, 0xFFFFFFFF, 21},
                    ScanCase{"\xE2\x82\xAC"
                             "ff",
                             1, true, 0xff, 3},
                    // A cut-off sequence is two units, as -length counts it.
                    ScanCase{"\xE2\x82"
                             "ff",
                             2, true, 0xff, 4}));

TEST(Scanner, LocationsAgreeWithLength) {
    Ref<NSString> s = NSString::make("\xE2\x82"
                                     "ff\xF0\x9F\x8C\x99");
    Ref<NSScanner> scanner = NSScanner::scannerWithString(s);
    // The length is 6: two for the cut-off sequence, two for the letters, two for the pair. A
    // scanner that counted differently would raise here or not be at its end.
    scanner->setScanLocation(s->length()); // the very end is a valid location
    EXPECT_TRUE(scanner->isAtEnd());
}

TEST(Scanner, LocationPastTheEndRaises) {
    Ref<NSScanner> s = NSScanner::scannerWithString(NSString::make(""));
    EXPECT_EQ(raisedName([&] { s->setScanLocation(1); }), "NSRangeException");
    // Location 0 is the end of an empty string and valid, and the scanner still works after the
    // raise.
    s->setScanLocation(0);
    EXPECT_TRUE(s->isAtEnd());
}

TEST(Format, PrintfConversionsAndObjects) {
    EXPECT_EQ(formatText("#%02X%02X%02X", 253, 0, 127), "#FD007F");
    // The width 2 is a minimum, so all eight digits of a 32-bit -1 appear, and 382 gives three
    // digits.
    EXPECT_EQ(formatText("%02X", -1), "FFFFFFFF") << "an int, as printf converts it";
    EXPECT_EQ(formatText("%02X", 382), "17E");
    EXPECT_EQ(formatText("%lld|%5.2f|%s|%%", 1LL << 40, 3.14159, "x"), "1099511627776| 3.14|x|%");
    EXPECT_EQ(formatText("-----------------Exception:%@", NSString::make("boom")),
              "-----------------Exception:boom");
    EXPECT_EQ(formatText("%@", nullptr), "(null)");
    // A missing argument, or one whose type does not fit its conversion, puts a marker in the
    // output at that place, and the text before it is kept.
    EXPECT_EQ(formatText("%d %d", 1), "1 (bad argument)");
    EXPECT_EQ(formatText("%@", 5), "(bad argument)");
    EXPECT_EQ(formatText("%s", 2.0), "(bad argument)");
    EXPECT_EQ(stringWithFormat("%@=%d", NSString::make("k"), 7)->text(), "k=7");
}

// The innermost living capture takes the lines. The block ends the inner one, after which the
// outer collects again, without the line logged in between.
TEST(Log, CaptureCollectsLinesAndNests) {
    NSLogCapture outer;
    NSLog("first %d", 1);
    {
        NSLogCapture inner;
        // An exception formatted with %@ gives its reason, not its name.
        NSLog("-----------------Exception:%@", NSException::make("NSGenericException", "why"));
        EXPECT_EQ(inner.lines(), std::vector<std::string>{"-----------------Exception:why"});
    }
    NSLog("second");
    EXPECT_EQ(outer.lines(), (std::vector<std::string>{"first 1", "second"}));
}

TEST(Exception, FoundationAccessors) {
    Ref<NSException> e = NSException::make("NSRangeException", "too far");
    EXPECT_EQ(send<Ref<NSString>>(e, NYX_SEL("name"))->text(), "NSRangeException");
    EXPECT_EQ(send<Ref<NSString>>(e, NYX_SEL("reason"))->text(), "too far");
    // The class method is reached through dispatch by selector, and the cast gives the null
    // userInfo a pointer type.
    Ref<NSException> made =
        send<Ref<NSException>>(NSException::class_(), NYX_SEL("exceptionWithName:reason:userInfo:"),
                               NSString::make("Custom").get(), NSString::make("because").get(),
                               static_cast<NSDictionary*>(nullptr));
    EXPECT_EQ(raisedName([&] { send<void>(made, NYX_SEL("raise")); }), "Custom");
}

} // namespace

namespace {

// NSObject's -description, which Foundation adds to the root class.
TEST(ObjectDescription, NamesTheClassAndTheAddress) {
    Ref<NSObject> object = NSObject::new_();
    char expected[64];
    // The object is held in a Ref while its address is printed, and %p requires a void pointer,
    // hence the cast.
    std::snprintf(expected, sizeof expected, "<NSObject: %p>", static_cast<void*>(object.get()));
    EXPECT_EQ(objc_description(object)->text(), expected);
    EXPECT_EQ(objc_description(nullptr)->text(), "(null)");
}

} // namespace
