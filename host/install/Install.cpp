// Installation onto a device root.
#include "Install.h"

#include "foundation/Device.h"
#include "foundation/NSNumber.h"
#include "foundation/PropertyListObjects.h"
#include "host/messenger/MessengerPaths.h"

#include <filesystem>

namespace install {
namespace {

namespace fs = std::filesystem;

const char* kDynamicLibraries = "/Library/MobileSubstrate/DynamicLibraries";

Ref<NSString> str(const std::string& s) {
    return NSString::make(s);
}

std::string copy(const fs::path& from, const std::string& devicePath) {
    fs::path to = device::root() + devicePath;
    std::error_code ec;
    fs::create_directories(to.parent_path(), ec);
    fs::copy(from, to, fs::copy_options::overwrite_existing | fs::copy_options::recursive, ec);
    return ec ? "cannot copy " + from.string() + " to " + to.string() + ": " + ec.message() : "";
}

std::string writePlist(objc_object* root, const std::string& devicePath) {
    std::error_code ec;
    fs::create_directories(fs::path(device::root() + devicePath).parent_path(), ec);
    return foundation::writePropertyList(root, devicePath) ? "" : "cannot write " + devicePath;
}

Ref<NSDictionary> info(std::initializer_list<std::pair<const char*, Ref<objc_object>>> entries) {
    Ref<NSMutableDictionary> d = NSMutableDictionary::dictionary();
    for (const auto& [k, v] : entries) {
        d->setObject(v, k);
    }
    return d;
}

std::string installPackage() {
    const fs::path layout = NYX_LAYOUT_DIR;
    for (const char* file : {"nyxtone.plist", "com.larkspan.nyxtone.bundle"}) {
        std::string e =
            copy(layout / ("Library/MobileSubstrate/DynamicLibraries/" + std::string(file)),
                 std::string(kDynamicLibraries) + "/" + file);
        if (!e.empty()) {
            return e;
        }
    }
    return copy(NYX_TWEAK_LIBRARY, std::string(kDynamicLibraries) + "/nyxtone.dylib");
}

std::string installMessenger(const Options& options) {
    const std::string app = messenger::kBundlePath;
    std::string e = writePlist(info({{"CFBundleIdentifier", str(messenger::kBundleIdentifier)},
                                     {"CFBundleExecutable", str("Messenger")},
                                     {"CFBundleName", str("Messenger")}}),
                               app + "/Info.plist");
    if (e.empty()) {
        e = copy(NYX_MESSENGER_EXECUTABLE, app + "/Messenger");
    }
    if (!e.empty() || !options.framework) {
        return e;
    }
    const std::string framework = messenger::kFrameworkPath;
    std::vector<Ref<objc_object>> missing;
    for (const std::string& name : options.missingClasses) {
        missing.push_back(str(name));
    }
    e = writePlist(info({{"CFBundleIdentifier", str("com.facebook.FBSharedDynamicFramework")},
                         {"CFBundleExecutable", str("FBSharedDynamicFramework")},
                         {"NXSimulatedMissingClasses", NSArray::make(std::move(missing))}}),
                   framework + "/Info.plist");
    return e.empty() ? copy(NYX_FRAMEWORK_LIBRARY, framework + "/FBSharedDynamicFramework") : e;
}

// A preference file already there is the user's: it is kept.
std::string installSamplePreferences() {
    const char* path = "/var/mobile/Library/Preferences/com.larkspan.nyxtonesettings.plist";
    if (fs::exists(device::root() + path)) {
        return "";
    }
    return writePlist(info({{"enabled", NSNumber::numberWithBool(true)},
                            {"theme", str("midnight")},
                            {"enableDarkKeyboard", NSNumber::numberWithBool(true)},
                            {"noctisIntegration", NSNumber::numberWithBool(false)},
                            {"useCustomColors", NSNumber::numberWithBool(false)}}),
                      path);
}

} // namespace

std::string installDevice(const std::string& root, const Options& options) {
    std::error_code ec;
    fs::create_directories(root, ec);
    if (ec) {
        return "cannot make the device root " + root + ": " + ec.message();
    }
    device::setRoot(fs::absolute(root).lexically_normal().string());
    std::string e;
    if (options.package) {
        e = installPackage();
    }
    if (e.empty() && options.messenger) {
        e = installMessenger(options);
    }
    if (e.empty() && options.samplePreferences) {
        e = installSamplePreferences();
    }
    return e;
}

} // namespace install
