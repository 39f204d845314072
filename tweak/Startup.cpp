// The add-on's start-up routine, run once by the loader as the library's
// static initialiser, on the main thread, before Messenger's own code.
#include "Appearance.h"
#include "Palette.h"
#include "ReplacementTable.h"
#include "foundation/NSBundle.h"

namespace nyxtone {
namespace {

// Messenger defines most of the classes the table names in its shared
// framework; loading it first makes them exist. The outcome is not looked
// at: without the framework those rows find no class.
void loadMessengerFramework() {
    Ref<NSString> path = NSBundle::mainBundle()->pathForResource(
        NSString::make("Frameworks/FBSharedDynamicFramework"), NSString::make("framework"));
    // A nil bundle answers isLoaded with NO and ignores load, as nil does.
    Ref<NSBundle> framework = NSBundle::bundleWithPath(path);
    if (framework && !framework->isLoaded()) {
        framework->load();
    }
}

void start() {
    loadPreferences();
    resolvePalette();
    if (!enabled) {
        return;
    }
    loadMessengerFramework();
    installReplacementTable(replacementTable());
    applyAppearanceDefaults();
}

[[maybe_unused]] const bool started = (start(), true);

} // namespace
} // namespace nyxtone
