// The add-on started through its real path, once per test program: a device
// with the package, Messenger and a preference file (enabled, theme "dusk"
// unless another is given), then the loader, which maps the add-on and so
// runs its start-up routine.
//
//   [[maybe_unused]] testing::Environment* const kEnvironment =
//       testing::AddGlobalTestEnvironment(new AddOnStarted);
//   // The built-in palette, with the outside add-ons installed and loaded too:
//   testing::AddGlobalTestEnvironment(new AddOnStarted({.theme = "", .outsideAddOns = true}));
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

struct AddOnSetting {
    std::string theme = "dusk"; // empty: no theme key, so the built-in palette
    bool outsideAddOns = false; // the debugging tool's and the emoji bar's add-ons
    std::string entries = {};   // more of the preference file's entries, as XML
};

class AddOnStarted : public testing::Environment {
public:
    explicit AddOnStarted(AddOnSetting setting = {}) : setting_(std::move(setting)) {}

    void SetUp() override {
        install::Options options;
        options.outsideAddOns = setting_.outsideAddOns;
        ASSERT_EQ(install::installDevice(device_.root(), options), "");
        const std::string theme =
            setting_.theme.empty() ? "" : "<key>theme</key><string>" + setting_.theme + "</string>";
        device_.write("/var/mobile/Library/Preferences/com.larkspan.nyxtonesettings.plist",
                      "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>enabled</key>"
                      "<true/>" +
                          theme + setting_.entries + "</dict></plist>");
        NSBundle::setMainBundlePath(messenger::kBundlePath);
        std::vector<MSLoadRecord> loaded = MSLoadAddOns(messenger::kBundleIdentifier);
        ASSERT_EQ(loaded.size(), setting_.outsideAddOns ? 3u : 1u);
        for (const MSLoadRecord& record : loaded) {
            ASSERT_TRUE(record.loaded) << record.error;
        }
    }

private:
    AddOnSetting setting_;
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
