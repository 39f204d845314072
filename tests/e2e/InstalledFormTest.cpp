// The installer writes the layout's property lists onto the device in the
// binary form: what is installed must say exactly what the layout's XML
// says (through our codec and through Python's plistlib), and Messenger must
// show every theme of the layout as the layout spells it.
#include "../support/CaseNames.h"
#include "../support/ChildProcess.h"
#include "../support/TempDevice.h"
#include "PropertyList.h"
#include "host/install/Install.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

using testsupport::caseName;

const std::string kLayoutAddOns =
    std::string(NYX_LAYOUT_DIR) + "/Library/MobileSubstrate/DynamicLibraries";
const std::string kAddOns = "/Library/MobileSubstrate/DynamicLibraries";
const std::string kThemeFile = "/com.larkspan.nyxtone.bundle/themes.plist";
const std::string kPreferences =
    "/var/mobile/Library/Preferences/com.larkspan.nyxtonesettings.plist";

struct InstalledFile {
    const char* name;
    const char* underAddOns;
};

class InstalledPropertyList : public testing::TestWithParam<InstalledFile> {
protected:
    void SetUp() override { ASSERT_EQ(install::installDevice(dev_.root(), {}), ""); }
    std::string layout() const { return kLayoutAddOns + GetParam().underAddOns; }
    std::string installed() const { return dev_.host(kAddOns + GetParam().underAddOns); }

    TempDevice dev_;
};

TEST_P(InstalledPropertyList, IsBinaryAndReadsBackAsTheLayoutsXml) {
    EXPECT_EQ(dev_.read(kAddOns + GetParam().underAddOns).substr(0, 8), "bplist00");
    const std::optional<nyx::plist::Node> fromLayout = nyx::plist::readFile(layout());
    const std::optional<nyx::plist::Node> fromDevice = nyx::plist::readFile(installed());
    ASSERT_TRUE(fromLayout.has_value()) << layout();
    ASSERT_TRUE(fromDevice.has_value()) << installed();
    EXPECT_TRUE(*fromLayout == *fromDevice);
}

// An independent reader of both forms: plistlib must find the layout's XML
// file and the installed binary file equal, and the layout must stay XML.
TEST_P(InstalledPropertyList, PlistlibReadsTheSameTreeFromBothForms) {
    const std::string script =
        "import plistlib, sys\n"
        "xml = open(sys.argv[1], 'rb').read()\n"
        "assert xml.startswith(b'<?xml'), 'the layout is no longer XML'\n"
        "binary = open(sys.argv[2], 'rb').read()\n"
        "assert plistlib.loads(xml) == plistlib.loads(binary, fmt=plistlib.FMT_BINARY)\n";
    ChildResult r =
        runChild({NYX_PYTHON, "-c", script, layout(), installed()}, std::chrono::seconds(60));
    ASSERT_FALSE(r.timedOut);
    EXPECT_EQ(r.status, 0) << r.err;
}

INSTANTIATE_TEST_SUITE_P(Table, InstalledPropertyList,
                         testing::Values(InstalledFile{"ThemeFile", kThemeFile.c_str()},
                                         InstalledFile{"LoaderFilter", "/nyxtone.plist"}),
                         caseName<InstalledFile>);

std::string upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
    return s;
}

const std::string* stringAt(const nyx::plist::Node& dict, const std::string& key) {
    for (const auto& [k, value] : dict.dictionary()) {
        if (k == key && value.kind() == nyx::plist::Kind::String) {
            return &value.string();
        }
    }
    return nullptr;
}

// What a person sees: Messenger, launched on the installed device, takes each
// theme's colours as the layout's XML file spells them.
TEST(InstalledThemeFile, MessengerShowsEveryThemeOfTheLayout) {
    const std::optional<nyx::plist::Node> themes = nyx::plist::readFile(kLayoutAddOns + kThemeFile);
    ASSERT_TRUE(themes.has_value());
    ASSERT_FALSE(themes->dictionary().empty());
    for (const auto& [name, theme] : themes->dictionary()) {
        TempDevice dev;
        ASSERT_EQ(install::installDevice(dev.root(), {}), "");
        dev.write(kPreferences, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist "
                                "version=\"1.0\"><dict><key>enabled</key><true/><key>theme</"
                                "key><string>" +
                                    name + "</string></dict></plist>\n");
        ChildResult r =
            runChild({NYX_MESSENGER_EXECUTABLE, "--device-root", dev.root(), "--report"},
                     std::chrono::seconds(60));
        ASSERT_EQ(r.status, 0) << r.err;
        const std::map<std::string, std::string> report = parseReport(r.out);
        EXPECT_EQ(report.at("palette.theme"), name);
        const std::string* bg = stringAt(theme, "backgroundColor");
        const std::string* tint = stringAt(theme, "tintColor");
        ASSERT_TRUE(bg && tint) << name;
        EXPECT_EQ(report.at("palette.bgColor"), upper(*bg)) << name;
        EXPECT_EQ(report.at("palette.tintColor"), upper(*tint)) << name;
    }
}

} // namespace
