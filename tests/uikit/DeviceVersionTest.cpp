// The device's system version, a device setting read through Foundation's
// property lists, and the leading number that picks the status bar class.
#include "../support/CaseNames.h"
#include "../support/TempDevice.h"
#include "uikit/UIDevice.h"

#include <climits>
#include <gtest/gtest.h>

namespace {

using testsupport::caseName;
using testsupport::PrintTo;

// Writes a property list to a temporary device, then checks the version text and the major number
// read from it. Each VersionCase supplies the element placed under ProductVersion, and a value
// that is no usable version gives 13.7 and 13. The plist helper wraps the body for the table and
// for the wrong-key case.
struct VersionCase {
    const char* name;
    const char* value; // the plist value under ProductVersion; nullptr: no file
    const char* version;
    int major;
};

std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + body +
           "</dict></plist>\n";
}

// Text and number can part ways: 99999999999 is kept as text, but exceeds the range of int and so
// gives INT_MAX. Length matters as well: those 11 characters pass, while the 18 of the long dotted
// version do not.
const VersionCase kVersions[] = {
    {"NoFileIsTheDefault", nullptr, "13.7", 13},
    {"TwelveFour", "<string>12.4</string>", "12.4", 12},
    {"ElevenWithAPatch", "<string>11.2.6</string>", "11.2.6", 11},
    {"AWholeNumber", "<string>14</string>", "14", 14},
    {"ANumberIsNoVersion", "<integer>12</integer>", "13.7", 13},
    {"WordsAreNoVersion", "<string>twelve</string>", "13.7", 13},
    {"ALeadingDotIsNoVersion", "<string>.12</string>", "13.7", 13},
    {"OtherCharactersAreNoVersion", "<string>12.4 beta</string>", "13.7", 13},
    {"EmptyIsNoVersion", "<string></string>", "13.7", 13},
    {"TooLongIsNoVersion", "<string>12.4.1.1.1.1.1.1.1</string>", "13.7", 13},
    {"AHugeMajorIsAbove13", "<string>99999999999</string>", "99999999999", INT_MAX},
};

class DeviceVersion : public testing::TestWithParam<VersionCase> {};

TEST_P(DeviceVersion, ComesFromTheDeviceSetting) {
    TempDevice device;
    // With no value nothing is written, so the default is reached through an absent file.
    if (GetParam().value) {
        device.write(UIDevice::kSystemVersionPath,
                     plist(std::string("<key>ProductVersion</key>") + GetParam().value));
    }
    EXPECT_EQ(UIDevice::currentDevice()->systemVersion()->text(), GetParam().version);
    EXPECT_EQ(UIDeviceSystemMajorVersion(), GetParam().major);
}

INSTANTIATE_TEST_SUITE_P(Table, DeviceVersion, testing::ValuesIn(kVersions), caseName<VersionCase>);

TEST(DeviceVersion, AnotherKeyOrAMalformedFileIsTheDefault) {
    for (const std::string& file : {plist("<key>ProductBuildVersion</key><string>12.4</string>"),
                                    std::string("<plist><dict><key>ProductVersion</key>")}) {
        // A new device for each pass keeps the first file from answering for the second, which
        // breaks off inside an open dictionary.
        TempDevice device;
        device.write(UIDevice::kSystemVersionPath, file);
        EXPECT_EQ(UIDevice::currentDevice()->systemVersion()->text(), "13.7") << file;
    }
}

} // namespace
