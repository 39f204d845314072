// A settings bundle's executable in small: it defines the pane class
// "PluginPaneController" when loaded, whose `specifiers` loads the pane list
// "Root" from the pane's bundle, found from where this library lies.
#include "preferences/PSListController.h"

namespace {

Ref<NSArray> specifiers(PSListController* self, SEL) {
    if (!self->specifiersStorage()) {
        self->setSpecifiersStorage(
            self->loadSpecifiersFromPlistName(NSString::make("Root").get(), self).get());
    }
    return Ref<NSArray>(self->specifiersStorage());
}

[[maybe_unused]] const bool defined = [] {
    Class cls = objc_allocateClassPair(PSListController::class_(), "PluginPaneController");
    class_addMethod(cls, sel_registerName("specifiers"), &specifiers);
    objc_registerClassPair(cls);
    return true;
}();

} // namespace
