// The injection loader.
#include "Loader.h"

#include "foundation/DeviceFs.h"
#include "foundation/NSArray.h"
#include "foundation/NSDictionary.h"

#include <algorithm>
#include <dlfcn.h>
#include <mutex>

namespace {

struct LoaderState {
    std::mutex lock;
    std::vector<MSLoadRecord> journal;
};

LoaderState& state() {
    static LoaderState* s = new LoaderState;
    return *s;
}

std::vector<std::string> filterNames() {
    std::vector<std::string> names;
    for (const std::string& file :
         device::DeviceFs().folderNames(kMSDynamicLibraries).value_or(std::vector<std::string>{})) {
        if (file.size() > 6 && file.ends_with(".plist")) {
            names.push_back(file.substr(0, file.size() - 6));
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool namesApp(NSDictionary* filter, std::string_view bundleIdentifier) {
    Ref<objc_object> f = filter ? filter->objectForKey("Filter") : nullptr;
    if (!f || !object_isKindOfClass(f, NSDictionary::class_())) {
        return false;
    }
    Ref<objc_object> bundles = static_cast<NSDictionary*>(f.get())->objectForKey("Bundles");
    if (!bundles || !object_isKindOfClass(bundles, NSArray::class_())) {
        return false;
    }
    for (const auto& b : static_cast<NSArray*>(bundles.get())->elements()) {
        if (object_isKindOfClass(b, NSString::class_()) &&
            static_cast<NSString*>(b.get())->text() == bundleIdentifier) {
            return true;
        }
    }
    return false;
}

MSLoadRecord consider(const std::string& name, std::string_view bundleIdentifier) {
    const std::string base = std::string(kMSDynamicLibraries) + "/" + name;
    MSLoadRecord record;
    record.name = name;
    record.devicePath = base + ".dylib";
    Ref<NSDictionary> filter =
        NSDictionary::dictionaryWithContentsOfFile(NSString::make(base + ".plist").get());
    record.matched = namesApp(filter.get(), bundleIdentifier);
    if (!record.matched) {
        return record;
    }
    void* handle =
        device::DeviceFs().loadLibrary(record.devicePath, RTLD_NOW | RTLD_GLOBAL, record.error);
    if (!handle) {
        return record;
    }
    // The add-on stays mapped for the life of the process.
    record.loaded = true;
    return record;
}

} // namespace

std::vector<MSLoadRecord> MSLoadAddOns(std::string_view bundleIdentifier) {
    std::vector<MSLoadRecord> records;
    for (const std::string& name : filterNames()) {
        records.push_back(consider(name, bundleIdentifier));
    }
    std::lock_guard guard(state().lock);
    state().journal.insert(state().journal.end(), records.begin(), records.end());
    return records;
}

std::vector<MSLoadRecord> MSLoaderJournal() {
    std::lock_guard guard(state().lock);
    return state().journal;
}
