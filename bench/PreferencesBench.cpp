// A change through the Preferences framework's store, and through a settings
// pane's setPreferenceValue:specifier: (LarkPrefsRootListController), on a
// preference file of 200 entries (read, set, atomic write; the pane also
// posts the specifier's notification and passes the value on to the
// framework) against writing that dictionary atomically once: the reading
// and the setting are what the store adds. Reading the file alone is
// reported on its own, without a goal, and so is reading one entry of it.
#include "foundation/Device.h"
#include "foundation/NSNumber.h"
#include "foundation/PropertyListObjects.h"
#include "preferences/PSPreferenceStore.h"
#include "tweakutils/LarkPrefsRootListController.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <string>

namespace {

constexpr const char* kDomain = "com.example.bench";
constexpr const char* kFile = "/var/mobile/Library/Preferences/com.example.bench.plist";

// A device of its own, with the domain's file of 200 entries of the kinds a
// settings pane stores (switches, names, colour strings).
class BenchDevice {
public:
    BenchDevice() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "nyxtone-bench-XXXXXX").string();
        root_ = mkdtemp(pattern.data()) ? pattern : std::string();
        previous_ = device::root();
        device::setRoot(root_);
        entries_ = NSMutableDictionary::dictionary();
        for (int i = 0; i < 200; ++i) {
            const std::string key = "key" + std::to_string(i);
            if (i % 3 == 0) {
                entries_->setObject(NSNumber::numberWithBool(i % 2 == 0).get(), key);
            } else if (i % 3 == 1) {
                entries_->setObject(NSString::make("#1C1C1E").get(), key);
            } else {
                entries_->setObject(NSString::make("midnight theme " + key).get(), key);
            }
        }
        std::filesystem::create_directories(root_ + "/var/mobile/Library/Preferences");
        (void)foundation::writePropertyList(entries_.get(), kFile);
    }
    ~BenchDevice() {
        device::setRoot(previous_);
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    BenchDevice(const BenchDevice&) = delete;
    BenchDevice& operator=(const BenchDevice&) = delete;

    NSMutableDictionary* entries() { return entries_.get(); }

private:
    std::string root_;
    std::string previous_;
    Ref<NSMutableDictionary> entries_;
};

void BM_PreferenceStoreSetValue(benchmark::State& state) {
    BenchDevice device;
    const preferences::PSPreferenceStore store;
    bool on = false;
    for (auto _ : state) {
        on = !on;
        benchmark::DoNotOptimize(
            store.setValue(kDomain, "key0", NSNumber::numberWithBool(on).get()));
    }
}
BENCHMARK(BM_PreferenceStoreSetValue)->Unit(benchmark::kMicrosecond);

// The specifier of a switch as the pane list gives it, its notification
// included.
void BM_SetPreferenceValue(benchmark::State& state) {
    BenchDevice device;
    Ref<LarkPrefsRootListController> pane =
        objc_new<LarkPrefsRootListController>(LarkPrefsRootListController::class_());
    Ref<PSSpecifier> s = PSSpecifier::preferenceSpecifierNamed(
        NSString::make("Enabled").get(), pane.get(), NYX_SEL("setPreferenceValue:specifier:"),
        NYX_SEL("readPreferenceValue:"), nullptr, PSSwitchCell, false);
    s->setProperty(NSString::make(kDomain).get(), NSString::make("defaults").get());
    s->setProperty(NSString::make("key0").get(), NSString::make("key").get());
    s->setProperty(NSString::make("com.example.bench.changed").get(),
                   NSString::make("PostNotification").get());
    bool on = false;
    for (auto _ : state) {
        on = !on;
        pane->setPreferenceValue(NSNumber::numberWithBool(on).get(), s.get());
    }
}
BENCHMARK(BM_SetPreferenceValue)->Unit(benchmark::kMicrosecond);

void BM_WritePreferenceFile(benchmark::State& state) {
    BenchDevice device;
    for (auto _ : state) {
        benchmark::DoNotOptimize(foundation::writePropertyList(device.entries(), kFile));
    }
}
BENCHMARK(BM_WritePreferenceFile)->Unit(benchmark::kMicrosecond);

// What a change reads first: the file as a mutable dictionary, through the
// path every reader of a preference file shares.
void BM_ReadPreferenceFile(benchmark::State& state) {
    BenchDevice device;
    const Ref<NSString> path = NSString::make(kFile);
    for (auto _ : state) {
        Ref<NSMutableDictionary> read =
            NSMutableDictionary::dictionaryWithContentsOfFile(path.get());
        if (!read || read->count() != 200) {
            state.SkipWithError("the preference file did not read back");
            return;
        }
    }
}
BENCHMARK(BM_ReadPreferenceFile)->Unit(benchmark::kMicrosecond);

// What a change to the value an entry holds already reads: that one entry,
// the rest of the file checked but not made into objects.
void BM_ReadPreferenceEntry(benchmark::State& state) {
    BenchDevice device;
    const device::DeviceFs fs;
    for (auto _ : state) {
        const std::optional<Ref<objc_object>> entry =
            foundation::readPropertyListEntry(fs, kFile, "key100");
        if (!entry || !*entry) {
            state.SkipWithError("the entry did not read back");
            return;
        }
    }
}
BENCHMARK(BM_ReadPreferenceEntry)->Unit(benchmark::kMicrosecond);

} // namespace
