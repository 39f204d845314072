// The colour-picker library the add-on links, as the device carries it:
// Messenger with the add-on maps the device's copy, found inside the device
// root, and a device whose copy is missing or broken leaves the add-on
// unloaded with the loader saying why, while Messenger runs as it ships.
#include "../support/CaseNames.h"
#include "../support/ChildProcess.h"
#include "../support/TempDevice.h"
#include "host/install/Install.h"

#include <cstring>
#include <elf.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using testsupport::caseName;
using testsupport::PrintTo;

const std::string kLibrary = NYX_COLORPICKER_INSTALL_NAME;
const std::string kAddOn = "/Library/MobileSubstrate/DynamicLibraries/nyxtone.dylib";

using Report = std::map<std::string, std::string>;

// The device paths of the report's "image.N" lines, in order.
std::vector<std::string> images(const Report& report) {
    std::vector<std::string> paths;
    for (int i = 1; report.count("image." + std::to_string(i)); ++i) {
        paths.push_back(report.at("image." + std::to_string(i)));
    }
    return paths;
}

class ColourPickerLibrary : public testing::Test {
protected:
    void SetUp() override {
        install::Options options;
        options.samplePreferences = true;
        ASSERT_EQ(install::installDevice(dev_.root(), options), "");
    }

    Report launch() {
        ChildResult r =
            runChild({NYX_MESSENGER_EXECUTABLE, "--device-root", dev_.root(), "--report"});
        EXPECT_EQ(r.status, 0) << r.err;
        return parseReport(r.out);
    }

    TempDevice dev_;
};

TEST_F(ColourPickerLibrary, MessengerWithTheAddOnMapsTheDevicesCopy) {
    const Report r = launch();
    EXPECT_EQ(r.at("loader.nyxtone"), "loaded");
    const std::vector<std::string> mapped = images(r);
    const auto library = std::find(mapped.begin(), mapped.end(), kLibrary);
    const auto addOn = std::find(mapped.begin(), mapped.end(), kAddOn);
    ASSERT_NE(library, mapped.end()) << "the device's libcolorpicker is not mapped";
    ASSERT_NE(addOn, mapped.end());
    EXPECT_LT(library, addOn) << "mapped before the add-on that needs it";
    EXPECT_EQ(r.at("palette.bgColor"), "#0B0F14");
    EXPECT_NE(r.at("hooks.attempted"), "0");
}

// A link on the device is followed as the device follows it: an absolute
// link starts again at the device's "/".
TEST_F(ColourPickerLibrary, ALinkInsideTheDeviceIsFollowedThere) {
    const std::string versioned = "/usr/lib/libcolorpicker.1.dylib";
    fs::rename(dev_.host(kLibrary), dev_.host(versioned));
    fs::create_symlink(versioned, dev_.host(kLibrary));
    const Report r = launch();
    EXPECT_EQ(r.at("loader.nyxtone"), "loaded");
    const std::vector<std::string> mapped = images(r);
    EXPECT_NE(std::find(mapped.begin(), mapped.end(), versioned), mapped.end());
}

// The byte offset of a field of the library's ELF header or of its dynamic
// section, for the cases that damage it.
struct Damage {
    std::string bytes;

    Elf64_Ehdr& header() { return *reinterpret_cast<Elf64_Ehdr*>(bytes.data()); }
    Elf64_Phdr& programHeader(uint32_t type) {
        for (size_t i = 0; i < header().e_phnum; ++i) {
            auto* h = reinterpret_cast<Elf64_Phdr*>(bytes.data() + header().e_phoff +
                                                    i * sizeof(Elf64_Phdr));
            if (h->p_type == type) {
                return *h;
            }
        }
        throw std::runtime_error("no such program header");
    }
    Elf64_Dyn& dynamicEntry(int64_t tag) {
        Elf64_Phdr& dynamic = programHeader(PT_DYNAMIC);
        for (size_t off = 0; off < dynamic.p_filesz; off += sizeof(Elf64_Dyn)) {
            auto* d = reinterpret_cast<Elf64_Dyn*>(bytes.data() + dynamic.p_offset + off);
            if (d->d_tag == tag) {
                return *d;
            }
        }
        throw std::runtime_error("no such dynamic entry");
    }
};

struct BrokenCase {
    const char* name;
    // Changes the device, given its root and the device path of the library.
    std::function<void(const TempDevice&)> breakIt;
    const char* reason; // what the loader says after the library's path
};

class ADeviceWithoutAWorkingCopy : public ColourPickerLibrary,
                                   public testing::WithParamInterface<BrokenCase> {};

TEST_P(ADeviceWithoutAWorkingCopy, LeavesTheAddOnUnloadedAndSaysWhy) {
    GetParam().breakIt(dev_);
    ChildResult plain = runChild({NYX_MESSENGER_EXECUTABLE, "--device-root", dev_.root()});
    EXPECT_EQ(plain.status, 0) << plain.err;
    EXPECT_NE(plain.out.find("; 0 add-on(s) loaded, 0 method replacement(s)"), std::string::npos)
        << plain.out;

    const Report r = launch();
    EXPECT_EQ(r.at("loader.nyxtone"),
              "failed: " + kAddOn + ": library not loaded: " + kLibrary + ": " + GetParam().reason);
    EXPECT_EQ(r.at("hooks.attempted"), "0");
    EXPECT_EQ(r.at("palette.bgColor"), "not exported");
    // Nothing of the add-on's was mapped, and Messenger runs as it ships.
    for (const std::string& path : images(r)) {
        EXPECT_EQ(path.find("colorpicker"), std::string::npos) << path;
        EXPECT_NE(path, kAddOn);
    }
    EXPECT_EQ(r.at("messenger.MNM4LocalSwitch.isOff"), "YES");
}

void replaceWithLink(const TempDevice& dev, const std::string& target) {
    fs::remove(dev.host(kLibrary));
    fs::create_symlink(target, dev.host(kLibrary));
}

void damage(const TempDevice& dev, const std::function<void(Damage&)>& change) {
    Damage d{dev.read(kLibrary)};
    change(d);
    dev.write(kLibrary, d.bytes);
}

const BrokenCase kBroken[] = {
    {"Missing", [](const TempDevice& dev) { fs::remove(dev.host(kLibrary)); },
     "No such file or directory"},
    // The build's copy exists on the host at this very path; on the device
    // the link names nothing.
    {"AbsoluteLinkToTheHostsCopy",
     [](const TempDevice& dev) { replaceWithLink(dev, fs::absolute(NYX_COLORPICKER_LIBRARY)); },
     "No such file or directory"},
    {"RelativeLinkClimbingOut",
     [](const TempDevice& dev) {
         replaceWithLink(dev, "../../../../../../../../../../../.." +
                                  fs::absolute(NYX_COLORPICKER_LIBRARY).string());
     },
     "No such file or directory"},
    {"ALinkToItself", [](const TempDevice& dev) { replaceWithLink(dev, kLibrary); },
     "Too many levels of symbolic links"},
    {"AFolder",
     [](const TempDevice& dev) {
         fs::remove(dev.host(kLibrary));
         fs::create_directory(dev.host(kLibrary));
     },
     "Invalid argument"},
    {"AFifo",
     [](const TempDevice& dev) {
         fs::remove(dev.host(kLibrary));
         mkfifo(dev.host(kLibrary).c_str(), 0644);
     },
     "Invalid argument"},
    {"NotALibrary", [](const TempDevice& dev) { dev.write(kLibrary, "#!/bin/sh\n"); },
     "not an ELF file"},
    {"Empty", [](const TempDevice& dev) { dev.write(kLibrary, ""); }, "not an ELF file"},
    // Another library in its place: the dynamic linker would not take it for
    // the one needed and would look for that on the host.
    {"AnotherLibrary",
     [](const TempDevice& dev) {
         fs::remove(dev.host(kLibrary));
         fs::copy_file(NYX_FRAMEWORK_LIBRARY, dev.host(kLibrary));
     },
     "is not that library: it names itself FBSharedDynamicFramework"},
    // The entry that names it turned into one that names nothing.
    {"NamingItselfNothing",
     [](const TempDevice& dev) {
         damage(dev, [](Damage& d) { d.dynamicEntry(DT_SONAME).d_tag = DT_SYMBOLIC; });
     },
     "is not that library: it gives itself no name"},
    {"NamingItselfOtherwise",
     [](const TempDevice& dev) {
         damage(dev,
                [](Damage& d) { d.bytes[d.bytes.find(kLibrary) + kLibrary.size() - 1] = 'x'; });
     },
     "is not that library: it names itself /usr/lib/libcolorpicker.dylix"},
    // Its first needed library is made its own name: loading it would need it
    // loaded first.
    {"NeedingItself",
     [](const TempDevice& dev) {
         damage(dev, [](Damage& d) {
             d.dynamicEntry(DT_NEEDED).d_un.d_val = d.dynamicEntry(DT_SONAME).d_un.d_val;
         });
     },
     "needs /usr/lib/libcolorpicker.dylib, which needs it in turn"},
    {"TruncatedHeaders",
     [](const TempDevice& dev) { dev.write(kLibrary, dev.read(kLibrary).substr(0, 100)); },
     "unreadable program headers"},
    {"HugeProgramHeaderCount",
     [](const TempDevice& dev) { damage(dev, [](Damage& d) { d.header().e_phnum = 0xffff; }); },
     "unreadable program headers"},
    {"DynamicSectionOutsideTheFile",
     [](const TempDevice& dev) {
         damage(dev, [](Damage& d) { d.programHeader(PT_DYNAMIC).p_offset = 1ull << 40; });
     },
     "unreadable dynamic section"},
    {"DynamicSectionOfHugeSize",
     [](const TempDevice& dev) {
         damage(dev, [](Damage& d) { d.programHeader(PT_DYNAMIC).p_filesz = ~0ull; });
     },
     "unreadable dynamic section"},
    {"StringTableNowhere",
     [](const TempDevice& dev) {
         damage(dev, [](Damage& d) { d.dynamicEntry(DT_STRTAB).d_un.d_ptr = ~0ull - 8; });
     },
     "no readable string table for its library names"},
    {"NameOutsideTheStringTable",
     [](const TempDevice& dev) {
         damage(dev, [](Damage& d) { d.dynamicEntry(DT_NEEDED).d_un.d_val = ~0ull; });
     },
     "a needed library's name lies outside its string table"},
};

// The dynamic linker would look a relative path up from the host's current
// folder, so a device library naming one is refused before anything is mapped.
TEST_F(ColourPickerLibrary, AnAddOnNeedingARelativePathIsRefused) {
    std::string bytes = dev_.read(kAddOn);
    const size_t at = bytes.find(kLibrary);
    ASSERT_NE(at, std::string::npos);
    bytes[at] = '.';
    dev_.write(kAddOn, bytes);
    const Report r = launch();
    EXPECT_EQ(r.at("loader.nyxtone"),
              "failed: " + kAddOn + ": needs .usr/lib/libcolorpicker.dylib, a relative path");
    EXPECT_EQ(r.at("hooks.attempted"), "0");
}

INSTANTIATE_TEST_SUITE_P(Device, ADeviceWithoutAWorkingCopy, testing::ValuesIn(kBroken),
                         caseName<BrokenCase>);

} // namespace
