// The injection loader: which add-ons a filter admits, in which order.
#include "substrate/Loader.h"

#include "../support/TempDevice.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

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

TEST(Loader, NoAddOnFolderLoadsNothing) {
    TempDevice dev;
    EXPECT_TRUE(MSLoadAddOns("com.example.app").empty());
}

} // namespace
