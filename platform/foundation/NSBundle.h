// NSBundle: a folder of the device with an Info.plist, resources and,
// optionally, an executable that can be loaded into the process.
//
// Bundle paths are device paths. +bundleWithPath: answers one bundle object
// per folder (nil where there is no folder); -load maps the executable named
// by the Info.plist's "CFBundleExecutable" once, however often it is sent.
#pragma once

#include "NSDictionary.h"

#include <string>
#include <vector>

class NYX_EXPORT NSBundle : public NSObject {
public:
    static Class class_();

    static Ref<NSBundle> mainBundle() {
        return send<Ref<NSBundle>>(class_(), NYX_SEL("mainBundle"));
    }
    static Ref<NSBundle> bundleWithPath(NSString* path) {
        return send<Ref<NSBundle>>(class_(), NYX_SEL("bundleWithPath:"), path);
    }

    Ref<NSString> bundlePath() { return send<Ref<NSString>>(this, NYX_SEL("bundlePath")); }
    Ref<NSString> bundleIdentifier() {
        return send<Ref<NSString>>(this, NYX_SEL("bundleIdentifier"));
    }
    Ref<NSDictionary> infoDictionary() {
        return send<Ref<NSDictionary>>(this, NYX_SEL("infoDictionary"));
    }
    Ref<objc_object> objectForInfoDictionaryKey(NSString* key) {
        return send<Ref<objc_object>>(this, NYX_SEL("objectForInfoDictionaryKey:"), key);
    }
    // The path of "<name>.<type>" in the bundle's folder (the name may hold
    // sub-folders), or nil when there is no such file or folder.
    Ref<NSString> pathForResource(NSString* name, NSString* type) {
        return send<Ref<NSString>>(this, NYX_SEL("pathForResource:ofType:"), name, type);
    }
    bool isLoaded() { return send<bool>(this, NYX_SEL("isLoaded")); }
    // Maps the executable; answers whether it is loaded afterwards.
    bool load() { return send<bool>(this, NYX_SEL("load")); }
    // Loads the bundle, then answers the class named by "NSPrincipalClass".
    Class principalClass() { return send<Class>(this, NYX_SEL("principalClass")); }

    // The main bundle is the app's; the simulated app sets it at start.
    static void setMainBundlePath(const std::string& devicePath);

private:
    NSBundle() = default;
    friend class ClassBuilder<NSBundle>;
    friend struct NSBundleImp;

    std::string path_;
    Ref<NSDictionary> info_;
    void* handle_ = nullptr;
};

// Every -load message in this process, in order, for the apps' reports and
// for tests: the bundle, and whether that message mapped the executable (a
// bundle already loaded, or one without a loadable executable, maps nothing).
struct NSBundleLoadRecord {
    std::string bundlePath;
    bool mapped = false;
    std::string error; // dlerror's text when mapping failed
};

// The journal's one text form of a record: the bundle's path, then
// " (mapped)" or " (why not)" when the message mapped or failed to map.
NYX_EXPORT std::string NSBundleLoadRecordText(const NSBundleLoadRecord& record);

NYX_EXPORT std::vector<NSBundleLoadRecord> NSBundleLoadJournal();
