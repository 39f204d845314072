// NXCustomColorsController's `specifiers` (NXCustomColorsController.h).
#include "NXCustomColorsController.h"

#include "PaneList.h"
#include "objc/Class.h"

// Answers a pane's cell list through the shared load-once helper, so repeated requests reuse the
// stored array.
struct NXCustomColorsControllerImp {
    static Ref<NSArray> specifiers(NXCustomColorsController* self, SEL) {
        return nyxtonesettings::specifiersLoadedOnce(self, "custom_colors");
    }
};

Class NXCustomColorsController::class_() {
    // Only the getter is overridden; reading and writing of values stay with the superclass. The
    // static registers the class once.
    static const Class cls = ClassBuilder<NXCustomColorsController>("NXCustomColorsController",
                                                                    PSListController::class_())
                                 .method("specifiers", &NXCustomColorsControllerImp::specifiers)
                                 .build();
    return cls;
}
