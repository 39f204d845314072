// Bundles of the device: look-up by path, resources, loading once.
#include "../support/TempDevice.h"
#include "foundation/NSBundle.h"

#include <dlfcn.h>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Puts small bundles into a temporary device, opens them through NSBundle by device path and
// checks identity, resource look-up, loading and the load journal. info() supplies each property
// list, and installPlugin() adds a real library where a load has to succeed. Journal checks use
// either a size taken beforehand or the last record, so they do not depend on what ran earlier in
// the process.
const std::string kApp = "/Applications/Test.app";

// An empty argument leaves its key out altogether, so info("") describes a bundle that has an
// identifier but names no executable. Values go in unescaped and must not hold XML markup
// characters.
std::string info(const std::string& executable, const std::string& principal = "") {
    std::string body = "<key>CFBundleIdentifier</key><string>com.example.test</string>";
    if (!executable.empty()) {
        body += "<key>CFBundleExecutable</key><string>" + executable + "</string>";
    }
    if (!principal.empty()) {
        body += "<key>NSPrincipalClass</key><string>" + principal + "</string>";
    }
    return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" + body + "</dict></plist>";
}

// copy_file makes no folders, so the parent has to exist before the copy.
void installPlugin(const TempDevice& dev, const std::string& devicePath) {
    std::filesystem::create_directories(std::filesystem::path(dev.host(devicePath)).parent_path());
    std::filesystem::copy_file(NYX_TEST_PLUGIN, dev.host(devicePath),
                               std::filesystem::copy_options::overwrite_existing);
}

TEST(Bundle, OneObjectPerFolderAndNilWithoutOne) {
    TempDevice dev;
    dev.write(kApp + "/Info.plist", info(""));
    Ref<NSBundle> a = NSBundle::bundleWithPath(NSString::make(kApp));
    ASSERT_NE(a, nullptr);
    // Another spelling of the same folder must give the same object. Since `a` is still held,
    // equal pointers cannot come from a reused address.
    EXPECT_EQ(NSBundle::bundleWithPath(NSString::make("/Applications/./Test.app/")).get(), a.get());
    EXPECT_EQ(a->bundlePath()->text(), kApp);
    EXPECT_EQ(a->bundleIdentifier()->text(), "com.example.test");
    EXPECT_EQ(NSBundle::bundleWithPath(NSString::make("/Applications/Missing.app")), nullptr);
    EXPECT_EQ(NSBundle::bundleWithPath(NSString::make(kApp + "/Info.plist")), nullptr)
        << "a file is no bundle";
    EXPECT_EQ(NSBundle::bundleWithPath(nullptr), nullptr);
}

TEST(Bundle, ResourcesStayInsideTheBundle) {
    TempDevice dev;
    dev.write(kApp + "/Info.plist", info(""));
    dev.write(kApp + "/Frameworks/Shared.framework/Info.plist", info(""));
    // This file really exists, so the nil for "../secret" below comes from leaving the bundle, not
    // from a missing file.
    dev.write("/Applications/secret.txt", "x");
    Ref<NSBundle> b = NSBundle::bundleWithPath(NSString::make(kApp));
    Ref<NSString> path =
        b->pathForResource(NSString::make("Frameworks/Shared"), NSString::make("framework"));
    // The name may hold subfolders and the match may itself be a folder: "Frameworks/Shared" plus
    // "framework" finds Shared.framework.
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->text(), kApp + "/Frameworks/Shared.framework");
    EXPECT_EQ(b->pathForResource(NSString::make("Frameworks/Other"), NSString::make("framework")),
              nullptr);
    EXPECT_EQ(b->pathForResource(NSString::make("../secret"), NSString::make("txt")), nullptr);
    EXPECT_EQ(b->pathForResource(nullptr, NSString::make("txt")), nullptr);
}

TEST(Bundle, LoadsItsExecutableOnce) {
    TempDevice dev;
    const std::string bundle = "/Library/Plugins/Once.bundle";
    dev.write(bundle + "/Info.plist", info("Once", "NSString"));
    installPlugin(dev, bundle + "/Once");
    Ref<NSBundle> b = NSBundle::bundleWithPath(NSString::make(bundle));
    ASSERT_NE(b, nullptr);
    size_t journalBefore = NSBundleLoadJournal().size();
    EXPECT_FALSE(b->isLoaded());
    EXPECT_TRUE(b->load());
    EXPECT_TRUE(b->isLoaded());
    EXPECT_TRUE(b->load());
    // RTLD_DEFAULT searches the process's global symbols, so no handle from the bundle is needed
    // to reach the counter.
    auto inits = reinterpret_cast<int (*)()>(dlsym(RTLD_DEFAULT, "nyxTestPluginInits"));
    ASSERT_NE(inits, nullptr);
    EXPECT_EQ(inits(), 1);
    std::vector<NSBundleLoadRecord> journal = NSBundleLoadJournal();
    // Both load() calls leave a record, though only the first one maps the library.
    ASSERT_EQ(journal.size(), journalBefore + 2);
    EXPECT_TRUE(journal[journalBefore].mapped);
    EXPECT_FALSE(journal[journalBefore + 1].mapped) << "already loaded";
    EXPECT_EQ(b->principalClass(), NSString::class_());
}

TEST(Bundle, LoadFailsWithoutALoadableExecutable) {
    TempDevice dev;
    const std::string bundle = "/Library/Plugins/Broken.bundle";
    dev.write(bundle + "/Info.plist", info("Broken"));
    dev.write(bundle + "/Broken", "not a library");
    dev.write("/Library/Plugins/None.bundle/Info.plist", info(""));
    // Here the executable's name climbs out of its own bundle.
    dev.write("/Library/Plugins/Escape.bundle/Info.plist", info("../Broken.bundle/Broken"));
    for (const char* path : {"/Library/Plugins/Broken.bundle", "/Library/Plugins/None.bundle",
                             "/Library/Plugins/Escape.bundle"}) {
        Ref<NSBundle> b = NSBundle::bundleWithPath(NSString::make(path));
        ASSERT_NE(b, nullptr) << path;
        EXPECT_FALSE(b->load()) << path;
        EXPECT_FALSE(b->isLoaded()) << path;
        // A failed load is journalled too, and its record, the newest, carries the reason.
        EXPECT_FALSE(NSBundleLoadJournal().back().error.empty()) << path;
        EXPECT_EQ(b->principalClass(), nullptr) << path;
    }
}

TEST(Bundle, MainBundleIsTheOneTheAppNames) {
    TempDevice dev;
    dev.write(kApp + "/Info.plist", info(""));
    NSBundle::setMainBundlePath(kApp);
    EXPECT_EQ(NSBundle::mainBundle()->bundlePath()->text(), kApp);
    // The path is set through a static call and would outlast this test, so it is changed again
    // before the end.
    NSBundle::setMainBundlePath("");
}

} // namespace
