// Reading the entries, loading their bundles and making their root panes.
#include "Entries.h"

#include "foundation/DeviceFs.h"
#include "foundation/PropertyListObjects.h"
#include "objc/Class.h"

#include <algorithm>
#include <set>

namespace settings {
namespace {

// A value that is not a string reads as "", so open() and loadEntries() need one empty() test for
// a key that is missing or of the wrong type.
std::string textOf(objc_object* value) {
    NSString* s = objc_cast<NSString>(value);
    return s ? s->text() : std::string();
}

// Climbs from cls itself, so PSListController passes as well as its subclasses, and a null class
// fails. open() creates the pane as a PSListController and relies on this answer.
bool isPaneClass(Class cls) {
    for (; cls; cls = class_getSuperclass(cls)) {
        if (cls == PSListController::class_()) {
            return true;
        }
    }
    return false;
}

// Reads the journal's newest record, so it describes the right bundle only when called straight
// after a load() that failed.
std::string lastLoadError() {
    const std::vector<NSBundleLoadRecord> journal = NSBundleLoadJournal();
    return journal.empty() || journal.back().error.empty() ? "it cannot be loaded"
                                                           : journal.back().error;
}

// The entry's root pane, or `entry.error` saying why there is none.
void open(Entry& entry, NSDictionary* properties) {
    // The bundle's name is one name in the folder of preference bundles: a
    // path of its own ("../x", "/x", "a/b") is refused before anything is
    // resolved. Links inside the folder are followed within the device's root.
    const std::string name = textOf(properties->objectForKey("bundle").get());
    if (!device::isPlainName(name)) {
        entry.error = entry.file + ": the bundle \"" + name + "\" is not a name of a bundle in " +
                      kBundleFolder;
        return;
    }
    entry.bundle = std::string(kBundleFolder) + "/" + name + ".bundle";
    Ref<NSBundle> bundle = NSBundle::bundleWithPath(NSString::make(entry.bundle).get());
    if (!bundle) {
        entry.error = entry.file + ": no bundle " + entry.bundle;
        return;
    }
    // Loading comes before the class lookups below: the runtime can find a bundle's class by name
    // only once its code is loaded.
    if (!bundle->load()) {
        entry.error =
            entry.file + ": the bundle " + entry.bundle + " does not load: " + lastLoadError();
        return;
    }
    entry.className = textOf(properties->objectForKey("detail").get());
    Class cls = nullptr;
    // "detail" wins. Without it the principal class is taken and its name written back, so that
    // messages and listings have a class name either way.
    if (entry.className.empty()) {
        cls = bundle->principalClass();
        entry.className = cls ? class_getName(cls) : "";
    } else {
        cls = objc_getClass(entry.className);
    }
    // Still empty only when there was neither a "detail" nor a principal class. A "detail" naming
    // an unknown class goes on to the next check, whose message can quote it.
    if (entry.className.empty()) {
        entry.error = entry.file + ": neither the entry nor the bundle " + entry.bundle +
                      " names a pane class";
        return;
    }
    if (!cls || !isPaneClass(cls)) {
        entry.error =
            entry.file + ": \"" + entry.className + "\" is not a pane class of " + entry.bundle;
        return;
    }
    // Set only after every check has passed: callers take a non-null root as the sign of a usable
    // entry.
    entry.root = objc_new<PSListController>(cls);
    entry.root->setBundle(bundle.get());
    // The root pane gets a link specifier, as if a row titled with the label had opened it. No
    // parent pane holds a value for it, so target, setter and getter are null.
    Ref<PSSpecifier> opener = PSSpecifier::preferenceSpecifierNamed(
        NSString::make(entry.label).get(), nullptr, nullptr, nullptr, cls, PSLinkCell, false);
    opener->setProperties(properties);
    entry.root->setSpecifier(opener.get());
}

// A folder that cannot be listed gives no files, and so no entries, rather than an error.
std::vector<std::string> entryFiles() {
    std::vector<std::string> files;
    const std::optional<std::vector<std::string>> names =
        device::DeviceFs().folderNames(kEntryFolder);
    for (const std::string& name : names.value_or(std::vector<std::string>{})) {
        // ".plist" is 6 characters long, so "a.plist" (7) is taken and a file called just ".plist"
        // is not.
        if (name.size() > 6 && name.ends_with(".plist")) {
            files.push_back(std::string(kEntryFolder) + "/" + name);
        }
    }
    // The order also settles duplicate labels: loadEntries() lets the first file keep the label.
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

std::vector<Entry> loadEntries() {
    std::vector<Entry> entries;
    // A label is recorded before its entry is opened. If a.plist and b.plist share one and
    // a.plist's bundle fails to load, b.plist is still refused as a duplicate.
    std::set<std::string> labels;
    for (const std::string& file : entryFiles()) {
        // Added before any check, so a failed file still reports its reason. The reference holds
        // for this turn of the loop only, since the next emplace_back may move the entries.
        Entry& entry = entries.emplace_back();
        entry.file = file;
        // Bounded like every small file an app reads as it starts.
        Ref<NSDictionary> root = foundation::readLaunchDictionary(file);
        Ref<NSDictionary> properties =
            root ? objc_cast<NSDictionary>(root->objectForKey("entry")) : nullptr;
        if (!properties) {
            entry.error = file + ": not a property list with an \"entry\" dictionary";
            continue;
        }
        entry.label = textOf(properties->objectForKey("label").get());
        if (entry.label.empty()) {
            entry.error = file + ": the entry has no \"label\"";
        } else if (entry.label.find('/') != std::string::npos) {
            // openPane() cuts a name at its first "/", so a label "A/B" would be looked up as "A"
            // and never found.
            entry.error = file + ": the label \"" + entry.label +
                          "\" holds a \"/\", which separates the panes of a pane's name";
        } else if (!labels.insert(entry.label).second) {
            entry.error = file + ": an earlier entry has the label \"" + entry.label + "\"";
        } else {
            open(entry, properties.get());
        }
    }
    return entries;
}

} // namespace settings
