// Case mapping of NSString: full Unicode mapping of the root locale, where a
// character may map to several ("ß" to "SS") and a sigma depends on its place
// in the word, with -length counting the result's UTF-16 units.
#include "../support/CaseNames.h"
#include "../support/FreshProcess.h"
#include "foundation/NSString.h"

#include <gtest/gtest.h>
#include <link.h>
#include <string>

namespace {

using testsupport::caseName;
using testsupport::PrintTo;

struct CaseMapping {
    const char* name;
    const char* text;
    const char* lower;
    const char* upper;
    unsigned long lowerLength;
    unsigned long upperLength;
};

class StringCase : public testing::TestWithParam<CaseMapping> {};

TEST_P(StringCase, LowercaseString) {
    const CaseMapping& c = GetParam();
    Ref<NSString> lower = NSString::make(c.text)->lowercaseString();
    ASSERT_NE(lower, nullptr);
    EXPECT_EQ(lower->text(), c.lower);
    EXPECT_EQ(lower->length(), c.lowerLength);
}

TEST_P(StringCase, UppercaseString) {
    const CaseMapping& c = GetParam();
    Ref<NSString> upper = NSString::make(c.text)->uppercaseString();
    ASSERT_NE(upper, nullptr);
    EXPECT_EQ(upper->text(), c.upper);
    EXPECT_EQ(upper->length(), c.upperLength);
}

// The expected texts agree with Python's str.lower() and str.upper(), an
// independent implementation of the same Unicode mappings.
const CaseMapping kMappings[] = {
    {"Empty", "", "", "", 0, 0},
    {"AsciiWithCapitalZ", "MidnightZ", "midnightz", "MIDNIGHTZ", 9, 9},
    {"DigitsAndPunctuation", "#0b0f14 @[`{", "#0b0f14 @[`{", "#0B0F14 @[`{", 12, 12},
    {"AsciiControlsAndDelete", "\tQ\x01z\x7F", "\tq\x01z\x7F", "\tQ\x01Z\x7F", 5, 5},
    {"AsciiThenLatinOneSupplement", "AbÉ", "abé", "ABÉ", 3, 3},
    {"LatinOneSupplement", "Éclair", "éclair", "ÉCLAIR", 6, 6},
    {"SharpSUppercasesToTwoLetters", "straße", "straße", "STRASSE", 6, 7},
    {"DottedCapitalILowercasesWithCombiningDot", "İ", "i\xCC\x87", "İ", 2, 1},
    {"DotlessIUppercasesToI", "ı", "ı", "I", 1, 1},
    {"FinalSigmaAtTheEndOfEachWord", "ΟΔΟΣ ΟΔΟΣ", "οδος οδος", "ΟΔΟΣ ΟΔΟΣ", 9, 9},
    // Twice as long once mapped: more than the first buffer holds.
    {"GrowsBeyondTheFirstBuffer", "ßßßßßßßßßßßßßßßßßßßß", "ßßßßßßßßßßßßßßßßßßßß",
     "SSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSS", 20, 40},
    {"LigatureUppercasesToTwoLetters", "ﬁ", "ﬁ", "FI", 1, 2},
    {"TitlecaseDigraph", "ǅ", "ǆ", "Ǆ", 1, 1},
    {"Cyrillic", "Ёж", "ёж", "ЁЖ", 2, 2},
    {"OutsideTheBasicPlane", "𐐀", "𐐨", "𐐀", 2, 2},
    // A lone surrogate is kept as its 3-byte sequence; the letters around it map.
    {"LoneSurrogateKept", "A\xED\xA0\x80z", "a\xED\xA0\x80z", "A\xED\xA0\x80Z", 3, 3},
};

INSTANTIATE_TEST_SUITE_P(Table, StringCase, testing::ValuesIn(kMappings), caseName<CaseMapping>);

TEST(StringCase, EveryAsciiLetterMapsAndNothingElseDoes) {
    for (int c = 0x20; c < 0x7F; ++c) {
        const std::string one(1, static_cast<char>(c));
        const bool capital = c >= 'A' && c <= 'Z';
        const bool small = c >= 'a' && c <= 'z';
        const std::string lower(1, static_cast<char>(capital ? c + 0x20 : c));
        const std::string upper(1, static_cast<char>(small ? c - 0x20 : c));
        EXPECT_EQ(NSString::make(one)->lowercaseString()->text(), lower) << "character " << c;
        EXPECT_EQ(NSString::make(one)->uppercaseString()->text(), upper) << "character " << c;
    }
}

bool icuMapped() {
    bool found = false;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            const std::string path = info->dlpi_name ? info->dlpi_name : "";
            if (path.find("libicuuc.so") != std::string::npos) {
                *static_cast<bool*>(data) = true;
            }
            return 0;
        },
        &found);
    return found;
}

// ICU is mapped at the first text that needs it, not with Foundation; ASCII
// text never needs it.
TEST(StringCase, AsciiTextMapsWithoutICUTheFirstOtherTextMapsIt) {
    testsupport::inFreshProcess([] {
        ASSERT_FALSE(icuMapped()) << "mapped with Foundation";
        EXPECT_EQ(NSString::make("Midnight Blue #0B0F14")->lowercaseString()->text(),
                  "midnight blue #0b0f14");
        EXPECT_EQ(NSString::make("Midnight Blue #0b0f14")->uppercaseString()->text(),
                  "MIDNIGHT BLUE #0B0F14");
        EXPECT_FALSE(icuMapped()) << "mapped for ASCII text";
        EXPECT_EQ(NSString::make("Straße")->uppercaseString()->text(), "STRASSE");
        EXPECT_TRUE(icuMapped());
    });
}

TEST(Utf8FromUtf16, InvertsUtf16Text) {
    for (const char* text : {"", "plain", "Éclair", "𐐀x", "A\xED\xA0\x80z", "\xED\xB0\x80"}) {
        EXPECT_EQ(utf8FromUtf16(utf16Text(text)), text);
    }
}

TEST(Utf8FromUtf16, PairsBecomeOneSequenceLoneSurrogatesThreeBytes) {
    EXPECT_EQ(utf8FromUtf16(u"\xD801\xDC00"), "\xF0\x90\x90\x80");
    EXPECT_EQ(utf8FromUtf16(std::u16string{char16_t(0xDC00), char16_t(0xD801)}),
              "\xED\xB0\x80\xED\xA0\x81")
        << "a trail before a lead is two lone surrogates";
    EXPECT_EQ(utf8FromUtf16(std::u16string{char16_t(0xD801)}), "\xED\xA0\x81");
}

} // namespace
