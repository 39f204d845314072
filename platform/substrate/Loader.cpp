// The injection loader.
#include "Loader.h"

#include "foundation/DeviceFs.h"
#include "foundation/NSArray.h"
#include "foundation/NSDictionary.h"
#include "foundation/PropertyListObjects.h"
#include "objc/Journal.h"
#include "objc/NoDestructor.h"

#include <algorithm>
#include <dlfcn.h>
#include <mutex>

namespace {

objc::Journal<MSLoadRecord>& journal() {
    static NoDestructor<objc::Journal<MSLoadRecord>> j(&MSLoadRecordText);
    return *j;
}

std::vector<std::string> filterNames() {
    std::vector<std::string> names;
    for (const std::string& file :
         device::DeviceFs().folderNames(kMSDynamicLibraries).value_or(std::vector<std::string>{})) {
        // ".plist" alone is listed too, so that the journal says why it is refused.
        if (file.ends_with(".plist")) {
            names.push_back(file.substr(0, file.size() - 6));
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Why the filter does not admit the app; empty when it does. Values of the
// wrong type refuse rather than raise: a filter is any file on the device.
std::string refusal(NSDictionary* filter, std::string_view bundleIdentifier) {
    if (!filter) {
        return "no readable filter dictionary";
    }
    Ref<objc_object> f = filter->objectForKey("Filter");
    auto* filterDictionary = objc_cast<NSDictionary>(f.get());
    if (!filterDictionary) {
        return "no \"Filter\" dictionary";
    }
    Ref<NSArray> bundles = objc_cast<NSArray>(filterDictionary->objectForKey("Bundles"));
    if (!bundles) {
        return "no \"Bundles\" array";
    }
    // Elements that are not strings name no app and are passed over.
    for (const auto& b : bundles->elements()) {
        if (auto* name = objc_cast<NSString>(b.get()); name && name->text() == bundleIdentifier) {
            return "";
        }
    }
    return "\"Bundles\" does not name the app";
}

MSLoadRecord consider(const std::string& name, std::string_view bundleIdentifier) {
    const std::string base = std::string(kMSDynamicLibraries) + "/" + name;
    MSLoadRecord record;
    record.name = name;
    record.devicePath = base + ".dylib";
    if (name.empty()) {
        record.error = "a filter without an add-on name";
        return record;
    }
    // The filter is released before the add-on's initialiser runs, so that
    // its objects and those of the files the add-on reads are never alive
    // together. Filters are read under the launch's bounds (docs/plist.md).
    record.error =
        refusal(foundation::readLaunchDictionary(base + ".plist").get(), bundleIdentifier);
    record.matched = record.error.empty();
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
    for (const MSLoadRecord& r : records) {
        journal().append(r);
    }
    return records;
}

std::string MSLoadRecordOutcome(const MSLoadRecord& r) {
    if (r.loaded) {
        return "loaded";
    }
    return (r.matched ? "failed: " : "not for this app: ") + r.error;
}

std::string MSLoadRecordText(const MSLoadRecord& r) {
    return (r.name.empty() ? std::string("(no name)") : r.name) + " " + MSLoadRecordOutcome(r);
}

std::vector<MSLoadRecord> MSLoaderJournal() {
    return journal().records();
}

std::string MSLoaderJournalText() {
    return journal().text();
}
