// MyTweaksController: the pane of the maker's other packages, reached from
// the root pane. Its cells come from the pane list "my_tweaks"; each is a
// button titled with a package's display name whose action,
// `openPackageLink:`, opens that package's page of the package repository:
//
//   "Nyx Tone"  opens  REPOSITORY/package/com.larkspan.nyxtone
//
// The title is lower-cased and loses every space " " (only that character),
// and the result, appended to the page prefix, is opened as it is, without
// percent-encoding; a title that then forms no URL opens nothing. The
// repository's web address is a setting of the build (settings/CMakeLists.txt).
#pragma once

#include "preferences/PSListController.h"

class MyTweaksController : public PSListController {
public:
    static Class class_();

    void openPackageLink(PSSpecifier* specifier) {
        send<void>(this, NYX_SEL("openPackageLink:"), specifier);
    }

protected:
    MyTweaksController() = default;
    friend class ClassBuilder<MyTweaksController>;
    friend struct MyTweaksControllerImp;
};
