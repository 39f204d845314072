// nyxtone-install: lays the package and the simulated Messenger out on a
// device root.
//
//   nyxtone-install --device DIR [--sample-preferences] [--without-framework]
//                   [--missing-class NAME]... [--package-only] [--outside-addons]
#include "Install.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    std::string root;
    install::Options options;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--device") && i + 1 < argc) {
            root = argv[++i];
        } else if (!std::strcmp(argv[i], "--sample-preferences")) {
            options.samplePreferences = true;
        } else if (!std::strcmp(argv[i], "--without-framework")) {
            options.framework = false;
        } else if (!std::strcmp(argv[i], "--missing-class") && i + 1 < argc) {
            options.missingClasses.emplace_back(argv[++i]);
        } else if (!std::strcmp(argv[i], "--outside-addons")) {
            options.outsideAddOns = true;
        } else if (!std::strcmp(argv[i], "--package-only")) {
            options.messenger = false;
        } else {
            root.clear();
            break;
        }
    }
    if (root.empty()) {
        std::fputs("usage: nyxtone-install --device DIR [--sample-preferences] "
                   "[--without-framework] [--missing-class NAME]... [--package-only] "
                   "[--outside-addons]\n",
                   stderr);
        return 2;
    }
    std::string error = install::installDevice(root, options);
    if (!error.empty()) {
        std::fprintf(stderr, "nyxtone-install: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
