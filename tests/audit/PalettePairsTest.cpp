// The add-on's palette as the audit reads it, and its pairs: a palette
// made to fail exactly one pair fails that pair alone.
#include "audit/PalettePairs.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

using audit::PairJudgement;
using contrast::hexOf;
using nyx::plist::Node;

Node dictionary(std::initializer_list<std::pair<const char*, const char*>> entries) {
    Node::Dictionary d;
    for (const auto& [key, value] : entries) {
        d.emplace_back(key, Node::makeString(value));
    }
    return Node::makeDictionary(std::move(d));
}

std::vector<std::string> failing(const std::vector<PairJudgement>& pairs, double minRatio) {
    std::vector<std::string> names;
    for (const PairJudgement& p : pairs) {
        if (p.ratio < minRatio) {
            names.push_back(p.name);
        }
    }
    return names;
}

// Dark surfaces and a white text pass everything; the tint, #767676, is
// just dark enough for white text on the outgoing bubble (4.54) and just
// light enough on black (4.62), but not on the dark grey bar (2.78).
const Node kOneFailing = dictionary({{"backgroundColor", "#000000"},
                                     {"secondaryColor", "#000000"},
                                     {"textColor", "#FFFFFF"},
                                     {"barColor", "#333333"},
                                     {"tintColor", "#767676"}});

TEST(PalettePairsTest, APaletteMadeToFailOnePairFailsExactlyThatPair) {
    const std::vector<PairJudgement> pairs = audit::judgePairs(audit::customPalette(kOneFailing));
    EXPECT_EQ(failing(pairs, 4.5), std::vector<std::string>{"tint on the bar"});
}

TEST(PalettePairsTest, EveryPairNamesItsRolesAndItsFigures) {
    const std::vector<PairJudgement> pairs = audit::judgePairs(audit::customPalette(kOneFailing));
    ASSERT_FALSE(pairs.empty());
    for (const PairJudgement& p : pairs) {
        EXPECT_FALSE(p.textRole.empty()) << p.name;
        EXPECT_FALSE(p.surfaceRole.empty()) << p.name;
        EXPECT_DOUBLE_EQ(p.ratio, contrast::contrastRatio(p.text, p.surface)) << p.name;
        EXPECT_DOUBLE_EQ(p.lc, contrast::apcaContrast(p.text, p.surface)) << p.name;
        EXPECT_EQ(p.level, contrast::wcagLevel(p.ratio)) << p.name;
    }
    const auto bar = std::find_if(pairs.begin(), pairs.end(), [](const PairJudgement& p) {
        return p.name == "tint on the bar";
    });
    ASSERT_NE(bar, pairs.end());
    EXPECT_EQ(hexOf(bar->text), "#767676");
    EXPECT_EQ(hexOf(bar->surface), "#333333");
}

TEST(PalettePairsTest, SectionHeadersAreThreeQuartersOfTheTextsBrightness) {
    const std::vector<PairJudgement> pairs = audit::judgePairs(audit::customPalette(kOneFailing));
    const auto header = std::find_if(pairs.begin(), pairs.end(), [](const PairJudgement& p) {
        return p.name == "section header on the background";
    });
    ASSERT_NE(header, pairs.end());
    EXPECT_EQ(hexOf(header->text), "#BFBFBF"); // 255 * 0.75 = 191.25
}

TEST(PalettePairsTest, CustomColoursTakeTheCustomBranchsFallbacks) {
    // Nothing stored: the bar falls back to the text colour, the tint to the
    // built-in tint, and the incoming bubble keeps its built-in colour.
    const audit::Palette p = audit::customPalette(Node::makeDictionary());
    EXPECT_EQ(hexOf(p.background.rgb), "#0B0F14");
    EXPECT_EQ(hexOf(p.bar.rgb), "#FDFDFD");
    EXPECT_EQ(hexOf(p.tint.rgb), "#63A9C3");
    EXPECT_EQ(hexOf(p.incomingBubble.rgb), "#121D27");
}

TEST(PalettePairsTest, AThemeTakesTheThemeBranchsFallbacksAndItsSecondaryAsBubble) {
    const audit::Palette p = audit::themePalette(dictionary({{"secondaryColor", "#223344"}}));
    EXPECT_EQ(hexOf(p.bar.rgb), "#0B0F14");
    EXPECT_EQ(hexOf(p.tint.rgb), "#FDFDFD");
    EXPECT_EQ(hexOf(p.incomingBubble.rgb), "#223344");
}

TEST(PalettePairsTest, ColoursAreReadAsTheColourPickerReadsThem) {
    const audit::Palette p = audit::customPalette(
        dictionary({{"textColor", "#F00:0.5"}, {"backgroundColor", "not a colour"}}));
    EXPECT_EQ(hexOf(p.text.rgb), "#FF0000");
    EXPECT_DOUBLE_EQ(p.text.alpha, 0.5);
    EXPECT_EQ(hexOf(p.background.rgb), "#0B0F14"); // the fallback
    // A half-transparent text is judged as it shows over its surface.
    const std::vector<PairJudgement> pairs = audit::judgePairs(p);
    EXPECT_EQ(hexOf(pairs.front().text),
              hexOf(contrast::composite({1, 0, 0}, 0.5, p.background.rgb)));
}

TEST(PalettePairsTest, ThemeFileLookUpFindsOnlyItsEntries) {
    const Node file = Node::makeDictionary({{"oled", dictionary({{"textColor", "#EEEEEE"}})}});
    ASSERT_TRUE(audit::themePalette(file, "oled"));
    EXPECT_EQ(hexOf(audit::themePalette(file, "oled")->text.rgb), "#EEEEEE");
    EXPECT_FALSE(audit::themePalette(file, "dusk"));
    EXPECT_FALSE(audit::themePalette(Node::makeString("oled"), "oled"));
}

} // namespace
