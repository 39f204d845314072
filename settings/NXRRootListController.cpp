// NXRRootListController's class (NXRRootListController.h).
#include "NXRRootListController.h"

#include "objc/Class.h"

// Registers a subclass with no methods added, once, at the first call; its behaviour is all
// inherited.
Class NXRRootListController::class_() {
    static const Class cls = ClassBuilder<NXRRootListController>(
                                 "NXRRootListController", LarkPrefsRootListController::class_())
                                 .build();
    return cls;
}
