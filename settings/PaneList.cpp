// Pane lists loaded once per pane (PaneList.h).
#include "PaneList.h"

namespace nyxtonesettings {

Ref<NSArray> specifiersLoadedOnce(PSListController* pane, std::string_view name) {
    if (NSArray* stored = pane->specifiersStorage()) {
        return Ref<NSArray>(stored);
    }
    Ref<NSArray> loaded = pane->loadSpecifiersFromPlistName(NSString::make(name).get(), pane);
    pane->setSpecifiersStorage(loaded.get());
    return loaded;
}

} // namespace nyxtonesettings
