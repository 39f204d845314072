// The `specifiers` of a pane with a pane list of its own, shared by the
// custom-colours and packages panes.
#pragma once

#include "preferences/PSListController.h"

#include <string_view>

namespace nyxtonesettings {

// The pane's `_specifiers` when it holds an array. Otherwise the pane list
// `name` of the pane's bundle, loaded with `loadSpecifiersFromPlistName:target:`
// (target the pane), kept in `_specifiers` and answered: the list is read at
// the first request only, until `reloadSpecifiers` empties the storage.
Ref<NSArray> specifiersLoadedOnce(PSListController* pane, std::string_view name);

} // namespace nyxtonesettings
