// Installation onto a device root.
#include "Install.h"

#include "PropertyList.h"
#include "foundation/DeviceFs.h"
#include "foundation/InstalledApps.h"
#include "foundation/NSNumber.h"
#include "foundation/PropertyListObjects.h"
#include "host/messenger/MessengerPaths.h"
#include "nyxtone/AddOnPaths.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

namespace install {
namespace {

namespace fs = std::filesystem;

Ref<NSString> str(const std::string& s) {
    return NSString::make(s);
}

std::string parentOf(const std::string& devicePath) {
    const size_t slash = devicePath.find_last_of('/');
    return slash == std::string::npos || slash == 0 ? "/" : devicePath.substr(0, slash);
}

std::string failure(const std::string& what, const std::string& devicePath) {
    return what + " " + devicePath + " on the device: " + std::strerror(errno);
}

// Folders are made inside the device only: a folder of the device that is a
// link is followed as the device follows it, and one that leads nowhere on
// the device is an error, never a way out.
std::string makeFolders(const device::DeviceFs& onDevice, const std::string& devicePath) {
    return onDevice.makeFolders(devicePath) ? "" : failure("cannot make the folder", devicePath);
}

std::string toBinaryPropertyList(const fs::path& from, std::string& bytes) {
    const std::optional<nyx::plist::Node> node =
        nyx::plist::parse({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
    const std::optional<std::vector<uint8_t>> binary =
        node ? nyx::plist::toBinary(*node) : std::nullopt;
    if (!binary) {
        return from.string() + " is not a property list the device can read";
    }
    bytes.assign(binary->begin(), binary->end());
    return "";
}

// A file of the build (a host file) written onto the device.
// The write replaces whatever entry the device has there, a link included,
// and never writes through it.
//
// A property list of the layout is installed in the binary form: the layout
// keeps XML for people to read and edit, while the device holds what is
// cheapest to read at every launch (docs/startup.md). Every reader on the
// device detects the form, so nothing there depends on the file being XML.
// A layout file the codec refuses is an error of the package, not something
// to install as it is.
std::string copyFile(const device::DeviceFs& onDevice, const fs::path& from,
                     const std::string& devicePath) {
    std::optional<std::string> read = readHostFile(from.string());
    if (!read) {
        return "cannot read " + from.string();
    }
    std::string bytes = std::move(*read);
    if (from.extension() == ".plist") {
        std::string e = toBinaryPropertyList(from, bytes);
        if (!e.empty()) {
            return e;
        }
    }
    std::error_code ec;
    const fs::perms perms = fs::status(from, ec).permissions();
    std::string e = makeFolders(onDevice, parentOf(devicePath));
    if (!e.empty()) {
        return e;
    }
    return onDevice.writeFile(devicePath, bytes, static_cast<mode_t>(perms) & 0777)
               ? ""
               : failure("cannot write", devicePath);
}

std::string copy(const device::DeviceFs& onDevice, const fs::path& from,
                 const std::string& devicePath) {
    std::error_code ec;
    if (!fs::is_directory(from, ec)) {
        return copyFile(onDevice, from, devicePath);
    }
    std::string e = makeFolders(onDevice, devicePath);
    for (fs::directory_iterator it(from, ec), end; e.empty() && !ec && it != end;
         it.increment(ec)) {
        e = copy(onDevice, it->path(), devicePath + "/" + it->path().filename().string());
    }
    return !e.empty() || !ec ? e : "cannot list " + from.string() + ": " + ec.message();
}

std::string writePlist(const device::DeviceFs& onDevice, objc_object* root,
                       const std::string& devicePath) {
    const std::optional<std::string> xml = foundation::xmlPropertyList(root);
    if (!xml) {
        return devicePath + " cannot be written as a property list";
    }
    std::string e = makeFolders(onDevice, parentOf(devicePath));
    if (!e.empty()) {
        return e;
    }
    return onDevice.writeFile(devicePath, *xml) ? "" : failure("cannot write", devicePath);
}

Ref<NSDictionary> info(std::initializer_list<std::pair<const char*, Ref<objc_object>>> entries) {
    Ref<NSMutableDictionary> d = NSMutableDictionary::dictionary();
    for (const auto& [k, v] : entries) {
        d->setObject(v, k);
    }
    return d;
}

std::string installPackage(const device::DeviceFs& onDevice) {
    const fs::path layout = NYX_LAYOUT_DIR;
    for (const char* devicePath :
         {nyxtone::kFilterPath, nyxtone::kResourceBundlePath, nyxtone::kSettingsEntryPath}) {
        // The layout folder holds the package's files at their device paths.
        std::string e = copy(onDevice, layout / (devicePath + 1), devicePath);
        if (!e.empty()) {
            return e;
        }
    }
    // The add-on needs the colour-picker library at the device path it names
    // itself by; the package depends on it, so it comes with the package.
    std::string e = copy(onDevice, NYX_COLORPICKER_LIBRARY, NYX_COLORPICKER_INSTALL_NAME);
    if (e.empty()) {
        e = copy(onDevice, NYX_TWEAK_LIBRARY, nyxtone::kLibraryPath);
    }
    // The build stages the settings bundle whole: executable, Info.plist, pane lists.
    return e.empty() ? copy(onDevice, NYX_SETTINGS_BUNDLE_DIR, nyxtone::kSettingsBundlePath) : e;
}

std::string installMessenger(const device::DeviceFs& onDevice, const Options& options) {
    const std::string app = messenger::kBundlePath;
    std::string e = writePlist(onDevice,
                               info({{"CFBundleIdentifier", str(messenger::kBundleIdentifier)},
                                     {"CFBundleExecutable", str("Messenger")},
                                     {"CFBundleName", str("Messenger")}}),
                               app + "/Info.plist");
    if (e.empty()) {
        e = copy(onDevice, NYX_MESSENGER_EXECUTABLE, app + "/Messenger");
    }
    // The app's named icons sit at the top of its bundle, where
    // imageNamed: looks in the main bundle.
    if (e.empty()) {
        e = copy(onDevice, NYX_MESSENGER_ICONS, app);
    }
    if (!e.empty() || !options.framework) {
        return e;
    }
    const std::string framework = messenger::kFrameworkPath;
    std::vector<Ref<objc_object>> missing;
    for (const std::string& name : options.missingClasses) {
        missing.push_back(str(name));
    }
    e = writePlist(onDevice,
                   info({{"CFBundleIdentifier", str("com.facebook.FBSharedDynamicFramework")},
                         {"CFBundleExecutable", str("FBSharedDynamicFramework")},
                         {"NXSimulatedMissingClasses", NSArray::make(std::move(missing))}}),
                   framework + "/Info.plist");
    return e.empty()
               ? copy(onDevice, NYX_FRAMEWORK_LIBRARY, framework + "/FBSharedDynamicFramework")
               : e;
}

// Each outside add-on is a library and a filter naming Messenger, as its own
// package would install it.
std::string installOutsideAddOns(const device::DeviceFs& onDevice) {
    const std::pair<const char*, const char*> addOns[] = {{"FLEX", NYX_FLEX_LIBRARY},
                                                          {"Barmoji", NYX_BARMOJI_LIBRARY}};
    for (const auto& [name, library] : addOns) {
        const std::string base = std::string(nyxtone::kDynamicLibrariesPath) + "/" + name;
        Ref<NSDictionary> filter = info(
            {{"Filter", info({{"Bundles", NSArray::make({str(messenger::kBundleIdentifier)})}})}});
        std::string e = writePlist(onDevice, filter, base + ".plist");
        if (e.empty()) {
            e = copy(onDevice, library, base + ".dylib");
        }
        if (!e.empty()) {
            return e;
        }
    }
    return "";
}

// An app that opens URLs: its bundle, holding only the Info.plist that
// declares its schemes (nothing runs it; a URL opened for it is recorded in
// its journal), and its data folder.
struct UrlApp {
    const char* bundlePath;
    const char* identifier;
    const char* name;
    std::vector<const char*> schemes;
};

std::string installUrlApp(const device::DeviceFs& onDevice, const UrlApp& app) {
    std::vector<Ref<objc_object>> schemes;
    for (const char* scheme : app.schemes) {
        schemes.push_back(str(scheme));
    }
    Ref<NSDictionary> urlType =
        info({{"CFBundleURLName", str(std::string(app.identifier) + ".url")},
              {"CFBundleURLSchemes", NSArray::make(std::move(schemes))}});
    std::string e = writePlist(onDevice,
                               info({{"CFBundleIdentifier", str(app.identifier)},
                                     {"CFBundleName", str(app.name)},
                                     {"CFBundleURLTypes", NSArray::make({urlType})}}),
                               std::string(app.bundlePath) + "/Info.plist");
    return e.empty() ? makeFolders(onDevice, apps::dataFolderPath(app.identifier) + "/Library") : e;
}

std::string installUrlApps(const device::DeviceFs& onDevice, const std::vector<UrlApp>& list) {
    for (const UrlApp& app : list) {
        if (std::string e = installUrlApp(onDevice, app); !e.empty()) {
            return e;
        }
    }
    return "";
}

const std::vector<UrlApp>& systemApps() {
    static const std::vector<UrlApp> list = {
        {"/Applications/Mail.app", "sim.device.mail", "Mail", {"mailto"}},
        {"/Applications/Browser.app", "sim.device.browser", "Browser", {"http", "https"}},
    };
    return list;
}

const std::vector<UrlApp>& socialClients() {
    static const std::vector<UrlApp> list = {
        {"/var/containers/Bundle/Application/5E1C0A7E-0000-4000-8000-0000000000C1/Twitter.app",
         "sim.social.twitter",
         "Twitter",
         {"twitter"}},
        {"/var/containers/Bundle/Application/5E1C0A7E-0000-4000-8000-0000000000C2/Tweetbot.app",
         "sim.social.tweetbot",
         "Tweetbot",
         {"tweetbot"}},
        {"/var/containers/Bundle/Application/5E1C0A7E-0000-4000-8000-0000000000C3/Twitterrific.app",
         "sim.social.twitterrific",
         "Twitterrific",
         {"twitterrific"}},
        {"/var/containers/Bundle/Application/5E1C0A7E-0000-4000-8000-0000000000C4/Tweetings.app",
         "sim.social.tweetings",
         "Tweetings",
         {"tweetings"}},
    };
    return list;
}

// The device's own programs, which run inside the device and act on its
// processes only (docs/device.md, "The device's processes").
std::string installSystemPrograms(const device::DeviceFs& onDevice) {
    std::string e = copy(onDevice, NYX_KILLALL_PROGRAM, "/usr/bin/killall");
    return e.empty() ? copy(onDevice, NYX_BACKBOARDD_PROGRAM, "/usr/libexec/backboardd") : e;
}

// A preference file already there is the user's: it is kept.
std::string installSamplePreferences(const device::DeviceFs& onDevice) {
    if (onDevice.status(nyxtone::kPreferencePath)) {
        return "";
    }
    return writePlist(onDevice,
                      info({{"enabled", NSNumber::numberWithBool(true)},
                            {"theme", str("midnight")},
                            {"enableDarkKeyboard", NSNumber::numberWithBool(true)},
                            {"noctisIntegration", NSNumber::numberWithBool(false)},
                            {"useCustomColors", NSNumber::numberWithBool(false)}}),
                      nyxtone::kPreferencePath);
}

} // namespace

// Read at the size the file has, in one buffer: the largest files installed
// (Messenger's executable, some 9 MB) are then held once, not grown into a
// buffer of twice their size while being read.
std::optional<std::string> readHostFile(const std::string& hostPath) {
    std::ifstream in(hostPath, std::ios::binary | std::ios::ate);
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
    if (size < 0 || !in.seekg(0)) {
        return std::nullopt;
    }
    std::string bytes(static_cast<size_t>(size), '\0');
    if (!in.read(bytes.data(), size) || in.peek() != std::ifstream::traits_type::eof()) {
        return std::nullopt;
    }
    return bytes;
}

std::string installDevice(const std::string& root, const Options& options) {
    std::error_code ec;
    fs::create_directories(root, ec);
    if (ec) {
        return "cannot make the device root " + root + ": " + ec.message();
    }
    const device::DeviceFs onDevice(root);
    std::string e;
    if (options.package) {
        e = installPackage(onDevice);
    }
    if (e.empty() && options.messenger) {
        e = installMessenger(onDevice, options);
    }
    if (e.empty() && options.systemPrograms) {
        e = installSystemPrograms(onDevice);
    }
    if (e.empty() && options.outsideAddOns) {
        e = installOutsideAddOns(onDevice);
    }
    if (e.empty() && options.systemApps) {
        e = installUrlApps(onDevice, systemApps());
    }
    if (e.empty() && options.socialClients) {
        e = installUrlApps(onDevice, socialClients());
    }
    if (e.empty() && options.samplePreferences) {
        e = installSamplePreferences(onDevice);
    }
    return e;
}

} // namespace install
