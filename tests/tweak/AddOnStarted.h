// The add-on started through its real path, once per test program: a device
// with the package, Messenger and a preference file (enabled, theme "dusk"),
// then the loader, which maps the add-on and so runs its start-up routine.
//
//   [[maybe_unused]] testing::Environment* const kEnvironment =
//       testing::AddGlobalTestEnvironment(new AddOnStarted);
//
// Also the helpers the programs share: the exported palette looked up by
// name, and identity strings that read "nil" for nil.
#pragma once

#include "../support/TempDevice.h"
#include "foundation/NSBundle.h"
#include "host/install/Install.h"
#include "host/messenger/MessengerPaths.h"
#include "substrate/Loader.h"
#include "tweakutils/UIColor+Larkspan.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

class AddOnStarted : public testing::Environment {
public:
    void SetUp() override {
        ASSERT_EQ(install::installDevice(device_.root(), {}), "");
        device_.write("/var/mobile/Library/Preferences/com.larkspan.nyxtonesettings.plist",
                      "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>enabled</key>"
                      "<true/><key>theme</key><string>dusk</string></dict></plist>");
        NSBundle::setMainBundlePath(messenger::kBundlePath);
        std::vector<MSLoadRecord> loaded = MSLoadAddOns(messenger::kBundleIdentifier);
        ASSERT_EQ(loaded.size(), 1u);
        ASSERT_TRUE(loaded[0].loaded) << loaded[0].error;
    }

private:
    TempDevice device_;
};

// A palette colour as the add-on exported it; nil when it is not exported.
inline UIColor* palette(const char* name) {
    auto** slot = static_cast<UIColor**>(dlsym(RTLD_DEFAULT, name));
    return slot ? *slot : nullptr;
}

inline std::string hex(objc_object* c) {
    return c ? lk_hexStringFromColor(static_cast<UIColor*>(c))->text() : "nil";
}
