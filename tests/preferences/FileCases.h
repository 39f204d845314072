// Preference files and domains that every writer of preference files must
// treat alike: files that exist but cannot be read as a dictionary, and
// domains that name no file of the Preferences folder.
#pragma once

#include <string>

namespace prefstest {

inline std::string xmlPlist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n" + body +
           "\n</plist>\n";
}

struct UnreadableCase {
    const char* name;
    std::string bytes;
};

inline const UnreadableCase kUnreadable[] = {
    {"Text", "enabled = NO\n"},
    {"CutShort", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>enabled</key>"},
    {"RootIsAnArray", xmlPlist("<array><string>enabled</string></array>")},
    {"BadBinary", std::string("bplist00\xff\x00\x01", 11)},
    {"Empty", ""},
};

struct DomainCase {
    const char* name;
    std::string domain;
};

inline const DomainCase kRefused[] = {
    {"Empty", ""},
    {"Dot", "."},
    {"Parent", ".."},
    {"ParentPath", "../../../../escaped"},
    {"Slash", "com.example/panes"},
    {"AbsolutePath", "/tmp/escaped"},
    {"DotsInside", "com..example"},
    {"Nul", std::string("com.example\0/../../escaped", 26)},
};

} // namespace prefstest
