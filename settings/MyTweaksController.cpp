// MyTweaksController's `specifiers` and `openPackageLink:` (MyTweaksController.h).
#include "MyTweaksController.h"

#include "PaneList.h"
#include "foundation/Format.h"
#include "foundation/NSURL.h"
#include "objc/Class.h"
#include "uikit/UIApplication.h"

namespace {

// A fixed setting of the build: the repository's page of a package, up to
// the package's name (settings/CMakeLists.txt).
constexpr const char* kPackagePagePrefix = NYXTONE_PACKAGE_PAGE_PREFIX;

} // namespace

// Supplies a pane's cells and handles taps on them. The cell list goes through the shared
// load-once helper, while a tap turns the cell's title into a web address and hands it to the
// application to open. The handler keeps no state: the title is its only input.
struct MyTweaksControllerImp {
    static Ref<NSArray> specifiers(MyTweaksController* self, SEL) {
        return nyxtonesettings::specifiersLoadedOnce(self, "my_tweaks");
    }

    static void openPackageLink(MyTweaksController*, SEL, PSSpecifier* specifier) {
        // A null specifier and a specifier without a name both end as a null title, so one test
        // covers them before the title is used.
        Ref<NSString> title = specifier ? specifier->name() : nullptr;
        if (!title) {
            return;
        }
        // "My Tweak 2" becomes "mytweak2"; a tab or a hyphen would stay.
        Ref<NSString> name = title->lowercaseString()->stringByReplacingOccurrencesOfString(
            NSString::make(" ").get(), NSString::make("").get());
        Ref<NSString> text =
            stringWithFormat("%@%@", NSString::make(kPackagePagePrefix).get(), name.get());
        Ref<NSURL> url = NSURL::URLWithString(text.get());
        // Text that does not parse as a URL gives null here, and the tap then does nothing.
        if (!url) {
            return;
        }
        UIApplication::sharedApplication()->openURL(url.get(), NSDictionary::make({}).get(),
                                                    nullptr);
    }
};

Class MyTweaksController::class_() {
    static const Class cls =
        ClassBuilder<MyTweaksController>("MyTweaksController", PSListController::class_())
            .method("specifiers", &MyTweaksControllerImp::specifiers)
            .method("openPackageLink:", &MyTweaksControllerImp::openPackageLink)
            .build();
    return cls;
}
