// The settings panes against the add-on itself: every value cell of the
// three installed pane lists stores in the add-on's domain, every key the
// add-on reads is offered, each cell's "default" is the value the add-on's
// own start-up takes while the file holds nothing under that key, and every
// theme the theme list offers selects its entry of the theme file.
//
// The add-on's values come from its start-up (loadPreferences and
// resolvePalette, the objects its library is made of) on a device with no
// preference file, and, for the custom colours, one that holds only
// "useCustomColors": the colours the pane edits apply only then.
#include "../support/ColorHex.h"
#include "../support/PaletteReset.h"
#include "../support/TempDevice.h"
#include "foundation/NSNumber.h"
#include "foundation/PropertyListObjects.h"
#include "host/install/Install.h"
#include "libcolorpicker/libcolorpicker.h"
#include "tweak/Palette.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace {

using testsupport::hexOf;

constexpr const char* kDomain = "com.larkspan.nyxtonesettings";
constexpr const char* kPaneLists[] = {"Root", "custom_colors", "my_tweaks"};

std::string textOf(objc_object* value) {
    NSString* s = objc_cast<NSString>(value);
    return s ? s->text() : "(not a string)";
}

struct Cell {
    std::string list;
    Ref<NSDictionary> item;
};

class PaneDefaults : public testing::Test {
protected:
    void SetUp() override {
        install::Options options;
        options.messenger = false;
        options.systemApps = false;
        options.systemPrograms = false;
        ASSERT_EQ(install::installDevice(device_.root(), options), "");
        for (const char* list : kPaneLists) {
            const std::string path =
                std::string(nyxtone::kSettingsBundlePath) + "/" + list + ".plist";
            Ref<NSDictionary> root =
                objc_cast<NSDictionary>(foundation::readPropertyList(path, false));
            ASSERT_NE(root, nullptr) << path;
            Ref<NSArray> items = objc_cast<NSArray>(root->objectForKey("items"));
            ASSERT_NE(items, nullptr) << path;
            for (const Ref<objc_object>& item : items->elements()) {
                Ref<NSDictionary> d = objc_cast<NSDictionary>(item);
                ASSERT_NE(d, nullptr) << path;
                if (d->objectForKey("key")) {
                    valueCells_.push_back({list, d});
                }
            }
        }
    }
    void TearDown() override { testsupport::resetPalette(); }

    // The add-on's start-up on this device, with `preferences` as its file
    // (nullptr: no file).
    void startAddOn(NSDictionary* preferences) {
        std::filesystem::remove(device_.host(nyxtone::kPreferencePath));
        if (preferences) {
            std::filesystem::create_directories(device_.host(nyxtone::kPreferenceFolder));
            ASSERT_TRUE(
                preferences->writeToFile(NSString::make(nyxtone::kPreferencePath).get(), true));
        }
        testsupport::resetPalette();
        nyxtone::loadPreferences();
        nyxtone::resolvePalette();
    }

    TempDevice device_;
    std::vector<Cell> valueCells_;
};

bool boolOf(objc_object* value) {
    NSNumber* n = objc_cast<NSNumber>(value);
    return n && n->boolValue();
}

// What the add-on holds for a key after its start-up, and what a pane's
// "default" for that key shows, in one comparable text.
struct AddOnKey {
    std::function<std::string()> addOn;
    std::function<std::string(objc_object*)> shown;
};

AddOnKey switchKey(const bool& value) {
    return {[&value] { return value ? "on" : "off"; },
            [](objc_object* d) {
                return objc_cast<NSNumber>(d) ? (boolOf(d) ? "on" : "off") : "not a Boolean";
            }};
}

// A colour the pane shows is parsed as the add-on parses stored strings; a
// fallback the add-on never uses marks a default it cannot read.
AddOnKey colourKey(UIColor* const& value) {
    return {[&value] { return hexOf(value); },
            [](objc_object* d) {
                Ref<NSString> text = objc_cast<NSString>(Ref<objc_object>(d));
                if (!text || !LCPColorStringIsValid(text->text())) {
                    return std::string("not a colour string");
                }
                return hexOf(LCPParseColorString(d, NSString::make("#000000").get()).get());
            }};
}

// Every key the add-on reads, by the add-on's own names for them.
std::map<std::string, AddOnKey> addOnKeys() {
    return {
        {"enabled", switchKey(nyxtone::enabled)},
        {"noctisIntegration", switchKey(nyxtone::noctisIntegration)},
        {"enableDarkKeyboard", switchKey(nyxtone::enableDarkKeyboard)},
        {"useCustomColors", switchKey(nyxtone::useCustomColors)},
        {"theme", {[] { return theme ? theme->text() : "nil"; }, &textOf}},
        {nyxtone::kBackgroundColorKey, colourKey(bgColor)},
        {"secondaryColor", colourKey(darkerBgColor)},
        {nyxtone::kTextColorKey, colourKey(mainTextColor)},
        {"barColor", colourKey(barColor)},
        {"tintColor", colourKey(tintColor)},
    };
}

const std::set<std::string> kColourKeys = {nyxtone::kBackgroundColorKey, "secondaryColor",
                                           nyxtone::kTextColorKey, "barColor", "tintColor"};

TEST_F(PaneDefaults, EveryValueCellStoresAKeyOfTheAddOnInItsDomainWithADefault) {
    const std::map<std::string, AddOnKey> keys = addOnKeys();
    std::set<std::string> offered;
    for (const Cell& cell : valueCells_) {
        const std::string key = textOf(cell.item->objectForKey("key").get());
        SCOPED_TRACE(cell.list + ": " + key);
        EXPECT_EQ(textOf(cell.item->objectForKey("defaults").get()), kDomain);
        EXPECT_NE(cell.item->objectForKey("default"), nullptr);
        EXPECT_TRUE(keys.contains(key)) << "a key the add-on never reads";
        EXPECT_TRUE(offered.insert(key).second) << "offered twice";
    }
    std::set<std::string> all;
    for (const auto& [key, value] : keys) {
        all.insert(key);
    }
    EXPECT_EQ(offered, all);
}

TEST_F(PaneDefaults, EachDefaultIsWhatTheAddOnTakesWhenTheFileHoldsNothing) {
    const std::map<std::string, AddOnKey> keys = addOnKeys();
    // The switches and the theme: no preference file at all.
    startAddOn(nullptr);
    std::map<std::string, std::string> addOn;
    for (const auto& [key, value] : keys) {
        if (!kColourKeys.contains(key)) {
            addOn[key] = value.addOn();
        }
    }
    // The colours: custom colours on and none stored.
    startAddOn(
        NSDictionary::make({{NSString::make("useCustomColors"), NSNumber::numberWithBool(true)}})
            .get());
    for (const std::string& key : kColourKeys) {
        addOn[key] = keys.at(key).addOn();
    }
    size_t compared = 0;
    for (const Cell& cell : valueCells_) {
        const std::string key = textOf(cell.item->objectForKey("key").get());
        auto it = keys.find(key);
        if (it == keys.end()) {
            continue; // reported by the test above
        }
        EXPECT_EQ(it->second.shown(cell.item->objectForKey("default").get()), addOn[key])
            << cell.list << ": " << key;
        ++compared;
    }
    EXPECT_EQ(compared, keys.size());
}

// The bar colour is the key whose fallback depends on the branch: with a
// theme the default background, with custom colours the text colour. The
// custom-colours pane shows the second, the one the add-on uses when it
// reads the stored value.
TEST_F(PaneDefaults, TheBarColoursDefaultIsTheCustomColoursFallbackNotTheThemes) {
    std::string shown;
    for (const Cell& cell : valueCells_) {
        if (textOf(cell.item->objectForKey("key").get()) == "barColor") {
            shown = colourKey(barColor).shown(cell.item->objectForKey("default").get());
        }
    }
    startAddOn(
        NSDictionary::make({{NSString::make("useCustomColors"), NSNumber::numberWithBool(true)}})
            .get());
    EXPECT_EQ(shown, hexOf(barColor));
    EXPECT_NE(shown, hexOf(LCPParseColorString(
                               nullptr, NSString::make(nyxtone::kDefaultBackgroundColor).get())
                               .get()));
}

TEST_F(PaneDefaults, EveryThemeTheListOffersSelectsItsEntryOfTheThemeFile) {
    Ref<NSDictionary> themes =
        objc_cast<NSDictionary>(foundation::readPropertyList(nyxtone::kThemePath, false));
    ASSERT_NE(themes, nullptr);
    Ref<NSArray> values;
    for (const Cell& cell : valueCells_) {
        if (textOf(cell.item->objectForKey("key").get()) == "theme") {
            values = objc_cast<NSArray>(cell.item->objectForKey("validValues"));
        }
    }
    ASSERT_NE(values, nullptr);
    ASSERT_GT(values->count(), 0u);
    for (const Ref<objc_object>& value : values->elements()) {
        const std::string name = textOf(value.get());
        Ref<NSDictionary> entry = objc_cast<NSDictionary>(themes->objectForKey(name));
        ASSERT_NE(entry, nullptr) << name;
        startAddOn(NSDictionary::make({{NSString::make("theme"), value}}).get());
        EXPECT_EQ(hexOf(bgColor),
                  hexOf(LCPParseColorString(entry->objectForKey(nyxtone::kBackgroundColorKey).get(),
                                            NSString::make(nyxtone::kDefaultBackgroundColor).get())
                            .get()))
            << name;
        EXPECT_EQ(hexOf(incomingBubbleColor),
                  hexOf(LCPParseColorString(entry->objectForKey("secondaryColor").get(),
                                            NSString::make(nyxtone::kDefaultBackgroundColor).get())
                            .get()))
            << name;
    }
}

} // namespace
