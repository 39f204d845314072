// The injection loader: which add-ons a filter admits, in which order.
#include "substrate/Loader.h"

#include "../support/CaseNames.h"
#include "../support/Outside.h"
#include "../support/TempDevice.h"

#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

namespace {

using testsupport::caseName;
using testsupport::PrintTo;

const std::string kDir = "/Library/MobileSubstrate/DynamicLibraries/";

// The argument goes into the Bundles array as raw XML, so callers pass whole string elements, one
// after another for several identifiers.
std::string filter(const std::string& bundles) {
    return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>Filter</key><dict>"
           "<key>Bundles</key><array>" +
           bundles + "</array></dict></dict></plist>";
}

// Writes NAME.plist and, unless told otherwise, a copy of the test plugin as NAME.dylib beside it.
// The plist comes first because copy_file creates no folder of its own and needs the add-on folder
// to be there.
void addOn(const TempDevice& dev, const std::string& name, const std::string& filterText,
           bool withLibrary = true) {
    dev.write(kDir + name + ".plist", filterText);
    if (withLibrary) {
        std::filesystem::copy_file(NYX_TEST_PLUGIN, dev.host(kDir + name + ".dylib"),
                                   std::filesystem::copy_options::overwrite_existing);
    }
}

// The add-ons are written out of name order, so the sorted list below can't come from the order of
// creation. Seven files' worth of names give six records: readme.txt is no filter and gets none,
// while a filter that can't be parsed still does.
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
    // An unknown name yields a value-initialised record, so a lookup proves something only
    // together with the list of names checked above.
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
    // Matching and loading are separate results: the filter admits the app, and the absent library
    // then shows up as an error on a matched record.
    EXPECT_TRUE(find("nolibrary").matched);
    EXPECT_FALSE(find("nolibrary").loaded);
    EXPECT_FALSE(find("nolibrary").error.empty());
    // The journal outlives a single call and may already hold records of earlier tests in this
    // process, so only a lower bound holds.
    EXPECT_GE(MSLoaderJournal().size(), records.size());
}

// Puts any value under Filter, while filterDict keeps Filter a dictionary and varies the value
// under Bundles. Together they let a case misplace a type at either level.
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
    // Also the expected value of matched, since these cases all have a library that can be loaded
    // once the filter admits it.
    bool loaded;
    const char* why; // part of the journal's reason; empty when loaded
};

class WrongTypes : public testing::TestWithParam<FilterCase> {};

TEST_P(WrongTypes, RefuseOrAdmitAndSayWhy) {
    const FilterCase& c = GetParam();
    TempDevice dev;
    addOn(dev, c.addOn, c.filter);
    addOn(dev, "witness", filter("<string>com.example.app</string>"));
    // Earlier tests may have left records, so the new ones are found from this index on. The
    // case's add-on has to sort before "witness" to be the first of the two, as "alpha" and the
    // empty name do.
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
    // RTLD_NOLOAD maps nothing and gives a handle only when the library is already in the process,
    // so this checks the record against what was really loaded. A handle obtained this way holds a
    // reference, which dlclose gives back.
    void* mapped = dlopen(dev.host(r.devicePath).c_str(), RTLD_NOW | RTLD_NOLOAD);
    EXPECT_EQ(mapped != nullptr, c.loaded) << "the library itself";
    if (mapped) {
        dlclose(mapped);
    }
    EXPECT_TRUE(journal[before + 1].loaded) << "the loader went on";
    EXPECT_EQ(records.size(), 2u);

    // The journal's text is its records in the one form the report prints.
    const std::string outcome = c.loaded ? "loaded" : "not for this app: " + r.error;
    EXPECT_EQ(MSLoadRecordOutcome(r), outcome);
    // A nameless add-on keeps an empty name in its record and is spelled "(no name)" only in the
    // text.
    const std::string name = *c.addOn ? c.addOn : "(no name)";
    // Searching for both lines as one string also proves that they are adjacent and in this order.
    EXPECT_NE(MSLoaderJournalText().find(name + " " + outcome + "\nwitness loaded\n"),
              std::string::npos)
        << MSLoaderJournalText();
}

const std::string kApp = "<string>com.example.app</string>";

// In the last case the filter is well formed and names the app; what gets it refused is the empty
// name, which makes its files ".plist" and ".dylib".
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

// A library the dynamic loader refuses is reported by its device path: the
// loader maps it through a descriptor, whose /proc name means nothing to
// whoever reads the journal.
struct UnloadableCase {
    const char* name;
    // A function rather than a string, so the plugin is read when the test runs and not when the
    // table is built.
    std::function<std::string()> bytes;
};

std::string pluginBytes() {
    std::ifstream in(NYX_TEST_PLUGIN, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class UnloadableLibrary : public testing::TestWithParam<UnloadableCase> {};

TEST_P(UnloadableLibrary, IsReportedByItsDevicePath) {
    TempDevice dev;
    addOn(dev, "broken", filter("<string>com.example.app</string>"), false);
    dev.write(kDir + "broken.dylib", GetParam().bytes());

    std::vector<MSLoadRecord> records = MSLoadAddOns("com.example.app");
    ASSERT_EQ(records.size(), 1u);
    const MSLoadRecord& r = records[0];
    EXPECT_TRUE(r.matched);
    EXPECT_FALSE(r.loaded);
    // The prefix must be the device path, and the next check wants text after it, so a bare path
    // with no reason would fail.
    EXPECT_TRUE(r.error.starts_with(kDir + "broken.dylib: ")) << r.error;
    EXPECT_GT(r.error.size(), (kDir + "broken.dylib: ").size()) << "and says why";
    EXPECT_EQ(r.error.find("/proc/"), std::string::npos) << r.error;
    EXPECT_NE(MSLoaderJournalText().find("broken failed: " + kDir + "broken.dylib: "),
              std::string::npos)
        << MSLoaderJournalText();
}

// CutShort keeps the plugin's first 200 bytes, so it starts like a real library and ends too
// early, unlike the other two, which fail from the first byte.
INSTANTIATE_TEST_SUITE_P(
    Loader, UnloadableLibrary,
    testing::Values(UnloadableCase{"NotALibrary", [] { return std::string("not a library"); }},
                    UnloadableCase{"Empty", [] { return std::string(); }},
                    UnloadableCase{"CutShort", [] { return pluginBytes().substr(0, 200); }}),
    caseName<UnloadableCase>);

TEST(Loader, NoAddOnFolderLoadsNothing) {
    TempDevice dev;
    EXPECT_TRUE(MSLoadAddOns("com.example.app").empty());
}

namespace containment {

using testsupport::LinkCase;
using testsupport::Outside;

// Looks for the file in the kernel's list of mappings, where the path ends the line. The leading
// space anchors its start, so "/tmp/a.dylib" doesn't match "/var/tmp/a.dylib". The kernel lists
// the resolved file, so callers pass the link's target, and ask while that file still exists.
bool mapped(const std::string& hostFile) {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        if (line.ends_with(" " + hostFile)) {
            return true;
        }
    }
    return false;
}

class LinkedAddOn : public testing::TestWithParam<LinkCase> {};

// The filter admits the app, but the library is a link to a host file.
TEST_P(LinkedAddOn, IsNotLoadedFromOutside) {
    TempDevice dev;
    Outside outside(dev);
    const std::string library = outside.folder() + "/linked.dylib";
    std::filesystem::copy_file(NYX_TEST_PLUGIN, library);
    addOn(dev, "linked", filter("<string>com.example.app</string>"), false);
    outside.link(dev, GetParam().kind, kDir + "linked.dylib", library);

    std::vector<MSLoadRecord> records = MSLoadAddOns("com.example.app");
    ASSERT_EQ(records.size(), 1u);
    // A match without a load shows that the filter was accepted and the library itself was turned
    // down.
    EXPECT_TRUE(records[0].matched);
    EXPECT_FALSE(records[0].loaded);
    EXPECT_FALSE(mapped(library)) << library;
}

// The add-on folder itself links out, to a folder holding a filter for the
// app and its library: the device has no add-on folder.
TEST_P(LinkedAddOn, FolderLinkedOutIsNotListed) {
    TempDevice dev;
    Outside outside(dev);
    std::ofstream(outside.folder() + "/outside.plist")
        << filter("<string>com.example.app</string>");
    std::filesystem::copy_file(NYX_TEST_PLUGIN, outside.folder() + "/outside.dylib");
    // addOn isn't used in this test, as it would write into the very folder whose path the link
    // takes.
    outside.link(dev, GetParam().kind, std::string(kMSDynamicLibraries), outside.folder());

    EXPECT_TRUE(MSLoadAddOns("com.example.app").empty());
    EXPECT_FALSE(mapped(outside.folder() + "/outside.dylib"));
}

INSTANTIATE_TEST_SUITE_P(Table, LinkedAddOn, testing::ValuesIn(testsupport::kLinkCases),
                         testsupport::caseName<LinkCase>);

// The device's own absolute link reaches the device's own library.
TEST(Loader, AbsoluteLinkInsideTheDeviceLoadsTheDevicesLibrary) {
    TempDevice dev;
    // The empty file puts the folder in place for copy_file, which then needs overwrite_existing
    // because its target exists.
    dev.write("/usr/lib/real.dylib", "");
    std::filesystem::copy_file(NYX_TEST_PLUGIN, dev.host("/usr/lib/real.dylib"),
                               std::filesystem::copy_options::overwrite_existing);
    addOn(dev, "inside", filter("<string>com.example.app</string>"), false);
    // The link's target is a device path. Followed by the host it would lead to the host's own
    // /usr/lib, so loading succeeds only if the link is resolved from the device's root.
    std::filesystem::create_symlink("/usr/lib/real.dylib", dev.host(kDir + "inside.dylib"));
    std::vector<MSLoadRecord> records = MSLoadAddOns("com.example.app");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_TRUE(records[0].loaded) << records[0].error;
}

} // namespace containment

} // namespace
