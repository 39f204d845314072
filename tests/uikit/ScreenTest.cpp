// The main screen's scale, a device setting read through Foundation's
// property lists.
#include "../support/CaseNames.h"
#include "../support/TempDevice.h"
#include "uikit/UIScreen.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using testsupport::caseName;
using testsupport::PrintTo;

// Writes a property list into a temporary device, then reads the main screen's scale and compares
// it with the table. A missing, malformed or unsupported setting is expected to give 2. The
// remaining tests put a folder or a FIFO at the setting's path and switch devices between two
// reads.
struct ScaleCase {
    const char* name;
    const char* file; // nil: no file
    CGFloat scale;
};

std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + body +
           "</dict></plist>\n";
}

// These strings must stay above kScales: the table stores their c_str() pointers, and globals in
// one source file are initialised in order of definition.
const std::string kThree = plist("<key>scale</key><integer>3</integer>");
const std::string kTwo = plist("<key>scale</key><integer>2</integer>");
const std::string kThreeAsReal = plist("<key>scale</key><real>3.0</real>");
const std::string kFour = plist("<key>scale</key><integer>4</integer>");
const std::string kText = plist("<key>scale</key><string>3</string>");
const std::string kOtherKey = plist("<key>Scale</key><integer>3</integer>");

const ScaleCase kScales[] = {
    {"NoFileIsTwo", nullptr, 2},
    {"ThreeIsThree", kThree.c_str(), 3},
    {"TwoIsTwo", kTwo.c_str(), 2},
    {"ThreeAsARealIsThree", kThreeAsReal.c_str(), 3},
    {"AnyOtherNumberIsTwo", kFour.c_str(), 2},
    {"TextIsTwo", kText.c_str(), 2},
    {"AnotherKeyIsTwo", kOtherKey.c_str(), 2},
    {"AMalformedFileIsTwo", "<plist><dict><key>scale</key>", 2},
};

class ScreenScale : public testing::TestWithParam<ScaleCase> {};

TEST_P(ScreenScale, ComesFromTheDeviceSetting) {
    TempDevice device;
    if (GetParam().file) {
        device.write(UIScreen::kSettingPath, GetParam().file);
    }
    EXPECT_EQ(UIScreen::mainScreen()->scale(), GetParam().scale);
}

INSTANTIATE_TEST_SUITE_P(Table, ScreenScale, testing::ValuesIn(kScales), caseName<ScaleCase>);

TEST(ScreenScale, ASettingThatIsNoFileIsRefusedWithoutHanging) {
    TempDevice folder;
    std::filesystem::create_directories(folder.host(UIScreen::kSettingPath));
    EXPECT_EQ(UIScreen::mainScreen()->scale(), 2);
    TempDevice fifo;
    // mkfifo creates just the last path element, so its folder has to exist first.
    std::filesystem::create_directories(fifo.host("/Library/Device"));
    ASSERT_EQ(mkfifo(fifo.host(UIScreen::kSettingPath).c_str(), 0600), 0);
    EXPECT_EQ(UIScreen::mainScreen()->scale(), 2) << "a FIFO is never opened, so nothing blocks";
}

TEST(ScreenScale, IsReadAgainForAnotherDevice) {
    {
        TempDevice three;
        three.write(UIScreen::kSettingPath, kThree);
        EXPECT_EQ(UIScreen::mainScreen()->scale(), 3);
    }
    // The first device ended with its block. A scale remembered from it would still read 3 here.
    TempDevice none;
    EXPECT_EQ(UIScreen::mainScreen()->scale(), 2);
}

} // namespace
