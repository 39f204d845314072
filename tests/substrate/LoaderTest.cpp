// The injection loader: which add-ons a filter admits, in which order.
#include "substrate/Loader.h"

#include "../support/CaseNames.h"
#include "../support/TempDevice.h"

#include <dlfcn.h>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

using testsupport::caseName;
using testsupport::PrintTo;

const std::string kDir = "/Library/MobileSubstrate/DynamicLibraries/";

std::string filter(const std::string& bundles) {
    return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>Filter</key><dict>"
           "<key>Bundles</key><array>" +
           bundles + "</array></dict></dict></plist>";
}

void addOn(const TempDevice& dev, const std::string& name, const std::string& filterText,
           bool withLibrary = true) {
    dev.write(kDir + name + ".plist", filterText);
    if (withLibrary) {
        std::filesystem::copy_file(NYX_TEST_PLUGIN, dev.host(kDir + name + ".dylib"),
                                   std::filesystem::copy_options::overwrite_existing);
    }
}

TEST(Loader, LoadsOnlyAddOnsWhoseFilterNamesTheApp) {
    TempDevice dev;
    addOn(dev, "zeta", filter("<string>com.example.app</string>"));
    addOn(dev, "alpha", filter("<string>com.other</string><string>com.example.app</string>"));
    addOn(dev, "other", filter("<string>com.other</string>"));
    addOn(dev, "broken", "<plist><dict>");
    addOn(dev, "nofilter", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict/></plist>");
    addOn(dev, "nolibrary", filter("<string>com.example.app</string>"), false);
    dev.write(kDir + "readme.txt", "not an add-on");

    std::vector<MSLoadRecord> records = MSLoadAddOns("com.example.app");
    std::vector<std::string> names;
    for (const MSLoadRecord& r : records) {
        names.push_back(r.name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"alpha", "broken", "nofilter", "nolibrary", "other",
                                               "zeta"}))
        << "one record per filter, in name order";
    auto find = [&](const std::string& n) {
        for (const MSLoadRecord& r : records) {
            if (r.name == n) {
                return r;
            }
        }
        return MSLoadRecord{};
    };
    EXPECT_TRUE(find("alpha").loaded);
    EXPECT_TRUE(find("zeta").loaded);
    EXPECT_EQ(find("alpha").devicePath, kDir + "alpha.dylib");
    for (const char* n : {"other", "broken", "nofilter"}) {
        EXPECT_FALSE(find(n).matched) << n;
        EXPECT_FALSE(find(n).loaded) << n;
    }
    EXPECT_TRUE(find("nolibrary").matched);
    EXPECT_FALSE(find("nolibrary").loaded);
    EXPECT_FALSE(find("nolibrary").error.empty());
    EXPECT_GE(MSLoaderJournal().size(), records.size());
}

std::string filterWith(const std::string& filterValue) {
    return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>Filter</key>" + filterValue +
           "</dict></plist>";
}
std::string filterDict(const std::string& bundlesValue) {
    return filterWith("<dict><key>Bundles</key>" + bundlesValue + "</dict>");
}

// A filter that any program may have written, next to an add-on whose filter
// is right: the loader refuses the one or admits it by its documented rule,
// says why in its journal, and goes on to load the other.
struct FilterCase {
    const char* name;
    const char* addOn; // NAME of NAME.plist and NAME.dylib
    std::string filter;
    bool loaded;
    const char* why; // part of the journal's reason; empty when loaded
};

class WrongTypes : public testing::TestWithParam<FilterCase> {};

TEST_P(WrongTypes, RefuseOrAdmitAndSayWhy) {
    const FilterCase& c = GetParam();
    TempDevice dev;
    addOn(dev, c.addOn, c.filter);
    addOn(dev, "witness", filter("<string>com.example.app</string>"));
    const size_t before = MSLoaderJournal().size();

    std::vector<MSLoadRecord> records = MSLoadAddOns("com.example.app");

    std::vector<MSLoadRecord> journal = MSLoaderJournal();
    ASSERT_EQ(journal.size() - before, 2u) << "one record per filter";
    const MSLoadRecord& r = journal[before];
    EXPECT_EQ(r.name, c.addOn);
    EXPECT_EQ(r.loaded, c.loaded) << r.error;
    EXPECT_EQ(r.matched, c.loaded);
    if (c.loaded) {
        EXPECT_EQ(r.error, "");
    } else {
        EXPECT_NE(r.error.find(c.why), std::string::npos) << r.error;
    }
    void* mapped = dlopen(dev.host(r.devicePath).c_str(), RTLD_NOW | RTLD_NOLOAD);
    EXPECT_EQ(mapped != nullptr, c.loaded) << "the library itself";
    if (mapped) {
        dlclose(mapped);
    }
    EXPECT_TRUE(journal[before + 1].loaded) << "the loader went on";
    EXPECT_EQ(records.size(), 2u);
}

const std::string kApp = "<string>com.example.app</string>";

INSTANTIATE_TEST_SUITE_P(
    Loader, WrongTypes,
    testing::Values(
        FilterCase{"FilterIsAnArray", "alpha", filterWith("<array>" + kApp + "</array>"), false,
                   "\"Filter\""},
        FilterCase{"FilterIsAString", "alpha", filterWith(kApp), false, "\"Filter\""},
        FilterCase{"BundlesIsAString", "alpha", filterDict(kApp), false, "\"Bundles\""},
        FilterCase{"BundlesIsADictionary", "alpha",
                   filterDict("<dict><key>com.example.app</key><true/></dict>"), false,
                   "\"Bundles\""},
        // The array names the app; what else it holds names none.
        FilterCase{"NumberNextToTheIdentifier", "alpha",
                   filterDict("<array><integer>7</integer>" + kApp + "</array>"), true, ""},
        FilterCase{"DictionaryNextToTheIdentifier", "alpha",
                   filterDict("<array><dict><key>a</key>" + kApp + "</dict>" + kApp + "</array>"),
                   true, ""},
        FilterCase{"FilterWithoutAName", "", filter(kApp), false, "name"}),
    caseName<FilterCase>);

TEST(Loader, NoAddOnFolderLoadsNothing) {
    TempDevice dev;
    EXPECT_TRUE(MSLoadAddOns("com.example.app").empty());
}

} // namespace
