// NSBundle's methods.
#include "NSBundle.h"

#include "Device.h"
#include "DeviceFs.h"
#include "objc/Class.h"
#include "objc/Journal.h"
#include "objc/NoDestructor.h"

#include <dlfcn.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// State shared by all bundles in the process. lock guards the map and mainPath, and also the
// handle_ of each bundle. It is not recursive, so code that holds it must not call bundleAt,
// isLoaded or load.
struct BundleState {
    std::mutex lock;
    std::map<std::string, NSBundle*> bundles; // device path -> bundle, for the process's life
    std::string mainPath;
    objc::Journal<NSBundleLoadRecord> journal{&NSBundleLoadRecordText};
};

BundleState& state() {
    static NoDestructor<BundleState> s;
    return *s;
}

bool isDirectory(const std::string& devicePath) {
    std::optional<struct stat> st = device::DeviceFs().status(devicePath);
    return st && S_ISDIR(st->st_mode);
}

bool exists(const std::string& devicePath) {
    return device::DeviceFs().status(devicePath).has_value();
}

std::string executableFolder() {
    char buffer[4096] = {};
    // readlink writes no terminating null, so the string is built from the returned length. If it
    // fails, "/" is cut to an empty path below.
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    std::string path = n > 0 ? std::string(buffer, static_cast<size_t>(n)) : "/";
    path = path.substr(0, path.find_last_of('/'));
    // The host's path is turned into a device path where it has one and is used unchanged
    // otherwise.
    return device::devicePath(path).value_or(path);
}

} // namespace

struct NSBundleImp {
    // A bundle without an Info.plist, a missing key and a value that is not a string all give an
    // empty string, so callers test for empty only.
    static std::string stringValue(NSBundle* self, const char* key) {
        Ref<NSString> v =
            self->info_ ? objc_cast<NSString>(self->info_->objectForKey(key)) : nullptr;
        return v ? v->text() : std::string();
    }

    static Ref<NSBundle> bundleAt(const std::string& devicePath) {
        // The normalised path is the map's key, so different spellings of one folder lead to the
        // same bundle object.
        std::optional<std::string> clean = device::normalise(devicePath);
        if (!clean || !isDirectory(*clean)) {
            return nullptr;
        }
        BundleState& s = state();
        // Held from the lookup to the insertion, so two threads asking for the same new folder
        // cannot create two bundles.
        std::lock_guard guard(s.lock);
        if (auto it = s.bundles.find(*clean); it != s.bundles.end()) {
            return Ref<NSBundle>(it->second);
        }
        Ref<NSBundle> b = objc_new<NSBundle>(NSBundle::class_());
        b->path_ = *clean;
        b->info_ = NSDictionary::dictionaryWithContentsOfFile(
            NSString::make(*clean == "/" ? "/Info.plist" : *clean + "/Info.plist").get());
        // The map stores a plain pointer. The extra retain below keeps it valid; without it the
        // entry would dangle once the caller's reference went away.
        s.bundles.emplace(*clean, b.get());
        b->retain(); // bundles live as long as the process, as on the platform
        return b;
    }

    static Ref<NSBundle> mainBundle(objc_object*, SEL) {
        std::string path;
        {
            // The inner scope releases the lock before bundleAt takes it again, which would
            // otherwise deadlock.
            std::lock_guard guard(state().lock);
            path = state().mainPath;
        }
        Ref<NSBundle> b = bundleAt(path.empty() ? executableFolder() : path);
        // If the chosen folder does not exist, the device's root serves as the main bundle.
        return b ? b : bundleAt("/");
    }

    static Ref<NSBundle> bundleWithPath(objc_object*, SEL, NSString* path) {
        return path ? bundleAt(path->text()) : nullptr;
    }

    static Ref<NSString> bundlePath(NSBundle* self, SEL) { return NSString::make(self->path_); }

    static Ref<NSString> bundleIdentifier(NSBundle* self, SEL) {
        std::string identifier = stringValue(self, "CFBundleIdentifier");
        return identifier.empty() ? nullptr : NSString::make(identifier);
    }

    static Ref<NSDictionary> infoDictionary(NSBundle* self, SEL) {
        // Answers an empty dictionary rather than nil when there is no Info.plist.
        return self->info_ ? self->info_ : NSDictionary::make({});
    }

    static Ref<objc_object> objectForInfoDictionaryKey(NSBundle* self, SEL, NSString* key) {
        return self->info_ && key ? self->info_->objectForKey(key) : nullptr;
    }

    static Ref<NSString> pathForResource(NSBundle* self, SEL, NSString* name, NSString* type) {
        if (!name) {
            return nullptr;
        }
        std::string file = name->text();
        if (type && !type->text().empty()) {
            file += "." + type->text();
        }
        // Normalising comes before the prefix test so that the test sees the final path. The slash
        // in the prefix matters: for a bundle at /Apps/A, the path /Apps/AB/x does not start with
        // "/Apps/A/". The root bundle is allowed separately because its prefix would be "//".
        std::optional<std::string> path = device::normalise(self->path_ + "/" + file);
        // A resource stays inside its bundle.
        if (!path || !(path->starts_with(self->path_ + "/") || self->path_ == "/") ||
            !exists(*path)) {
            return nullptr;
        }
        return NSString::make(*path);
    }

    static bool isLoaded(NSBundle* self, SEL) {
        std::lock_guard guard(state().lock);
        return self->handle_ != nullptr;
    }

    // Maps the executable at most once per bundle and appends one record to the journal on each
    // way out. The lock is dropped while the library loads, so handle_ has to be tested again
    // afterwards.
    static bool load(NSBundle* self, SEL) {
        BundleState& s = state();
        std::unique_lock guard(s.lock);
        NSBundleLoadRecord record;
        record.bundlePath = self->path_;
        if (self->handle_) {
            s.journal.append(record);
            return true;
        }
        std::string executable = stringValue(self, "CFBundleExecutable");
        // A name with a slash is refused, so the executable is looked for directly in the bundle's
        // folder.
        if (executable.empty() || executable.find('/') != std::string::npos) {
            record.error = "no executable";
            s.journal.append(record);
            return false;
        }
        // The executable's static initialisers may themselves use bundles.
        guard.unlock();
        std::string error;
        // RTLD_NOW makes unresolved symbols fail here and not at a later call; RTLD_GLOBAL offers
        // the library's symbols to libraries loaded after it.
        void* handle = device::DeviceFs().loadLibrary(self->path_ + "/" + executable,
                                                      RTLD_NOW | RTLD_GLOBAL, error);
        guard.lock();
        if (handle && !self->handle_) {
            self->handle_ = handle;
            record.mapped = true;
        } else if (handle) {
            // Another load finished while the lock was released. Closing gives back only this
            // extra reference, the first handle keeps the library mapped, and the message still
            // answers true.
            dlclose(handle);
        }
        record.error = error;
        s.journal.append(record);
        return self->handle_ != nullptr;
    }

    static Class principalClass(NSBundle* self, SEL) {
        // Loading comes first because the class may be defined by the executable. Each call also
        // adds a load record, even when the bundle is already loaded.
        if (!load(self, nullptr)) {
            return nullptr;
        }
        std::string name = stringValue(self, "NSPrincipalClass");
        return name.empty() ? nullptr : objc_getClass(name);
    }
};

Class NSBundle::class_() {
    static const Class cls =
        ClassBuilder<NSBundle>("NSBundle", NSObject::class_())
            .classMethod("mainBundle", &NSBundleImp::mainBundle)
            .classMethod("bundleWithPath:", &NSBundleImp::bundleWithPath)
            .method("bundlePath", &NSBundleImp::bundlePath)
            .method("bundleIdentifier", &NSBundleImp::bundleIdentifier)
            .method("infoDictionary", &NSBundleImp::infoDictionary)
            .method("objectForInfoDictionaryKey:", &NSBundleImp::objectForInfoDictionaryKey)
            .method("pathForResource:ofType:", &NSBundleImp::pathForResource)
            .method("isLoaded", &NSBundleImp::isLoaded)
            .method("load", &NSBundleImp::load)
            .method("principalClass", &NSBundleImp::principalClass)
            .build();
    return cls;
}

void NSBundle::setMainBundlePath(const std::string& devicePath) {
    // Affects later mainBundle messages only; bundles already handed out stay as they are.
    std::lock_guard guard(state().lock);
    state().mainPath = devicePath;
}

std::string NSBundleLoadRecordText(const NSBundleLoadRecord& r) {
    // For a bundle at /Apps/A the forms are "/Apps/A (mapped)", "/Apps/A (no executable)" and,
    // when it was already loaded, plain "/Apps/A".
    if (r.mapped) {
        return r.bundlePath + " (mapped)";
    }
    return r.error.empty() ? r.bundlePath : r.bundlePath + " (" + r.error + ")";
}

std::vector<NSBundleLoadRecord> NSBundleLoadJournal() {
    return state().journal.records();
}
