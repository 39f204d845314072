// The package as the build makes it and as the installer installs it:
// dpkg-deb reads the .deb whole; installing it onto a device works as the
// plain installer's layout does and is recorded in the device's package
// database; removing it leaves the device as it was; and hostile archives,
// made here with a tar and ar writer of the test's own, are refused with the
// member's name while nothing is installed.
#include "../support/CaseNames.h"
#include "../support/ChildProcess.h"
#include "../support/TempDevice.h"
#include "foundation/AtomicWrite.h"
#include "host/install/Deb.h"
#include "host/install/Install.h"
#include "host/install/PackageInstall.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using testsupport::caseName;
using testsupport::PrintTo;

constexpr const char* kPackage = "com.larkspan.nyxtone";

// A file that can't be opened reads as an empty string, so a caller can't tell a missing file from
// an empty one.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Makes the missing parent folders first. The stream is a temporary, closed at the end of its
// statement, so the bytes are in the file before the caller goes on.
void writeFile(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Every entry under the root with its kind, permissions and contents (a
// link's target), links never followed: two equal trees are the same device.
std::map<std::string, std::string> tree(const std::string& root) {
    std::map<std::string, std::string> entries;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
         ++it) {
        // The key is the path on the device: under the root /tmp/d, the entry /tmp/d/usr/lib
        // becomes /usr/lib. This needs a root without a slash at its end. The root itself gets no
        // entry.
        const std::string path = it->path().string().substr(root.size());
        struct stat st {};
        // lstat gives the mode of a link itself rather than of its target.
        lstat(it->path().c_str(), &st);
        // The mask keeps the permission, setuid, setgid and sticky bits and drops the kind. The
        // number is written in decimal, so 0755 shows as 493 in a failure message.
        const std::string mode = std::to_string(st.st_mode & 07777);
        // Links are asked for first because is_directory follows a link: one that points to a
        // folder would otherwise be recorded as a folder and its target lost.
        if (it->is_symlink()) {
            entries[path] = "link " + fs::read_symlink(it->path()).string();
        } else if (it->is_directory()) {
            entries[path] = "folder " + mode;
        } else {
            // A hash keeps the entries short when two maps are printed. std::hash promises equal
            // results only within one run of a program, so these entries may be compared with each
            // other but not stored.
            entries[path] = "file " + mode + " " +
                            std::to_string(std::hash<std::string>{}(readFile(it->path())));
        }
    }
    return entries;
}

// --- A tar and ar writer of the test's own ---------------------------------

struct TarMember {
    // At most 100 bytes, the width of the name's field in the header; tar() writes the mode right
    // behind it.
    std::string name;
    char type = '0'; // '0' file, '1' hard link, '2' symbolic link, '3' character device, '5'
                     // folder, '6' FIFO
    std::string bytes;
    std::string link;
    unsigned mode = 0644;
    // Lets a header claim contents that don't follow it. UINT64_MAX stands for "use the size of
    // bytes", which is what the helpers below pass.
    uint64_t declaredSize = UINT64_MAX; // the size the header claims, when not the bytes'
};

TarMember file(std::string name, std::string bytes, unsigned mode = 0644) {
    return {std::move(name), '0', std::move(bytes), "", mode, UINT64_MAX};
}
TarMember folder(std::string name) {
    return {std::move(name), '5', "", "", 0755, UINT64_MAX};
}
// A member of another type: a link with its target, a device node, a FIFO.
TarMember other(std::string name, char type, std::string link = "") {
    // It has no contents, so its header declares size 0. The link stays empty for kinds that have
    // no target.
    return {std::move(name), type, "", std::move(link), 0777, UINT64_MAX};
}

// Fills the field with width - 1 digits, zeros in front, and leaves its last byte as it was, a NUL
// in a fresh header. 0644 in a field of 8 gives "0000644". Digits that don't fit are dropped from
// the high end, so the value must be below 8 to the power of width - 1.
void octal(std::string& header, size_t at, size_t width, uint64_t value) {
    std::string digits(width - 1, '0');
    // Goes from the last digit to the first and stops once the value is used up; the zeros already
    // there remain. For 0644 it writes 4, 4 and 6 from the right.
    for (size_t i = width - 1; i-- > 0 && value; value >>= 3) {
        digits[i] = static_cast<char>('0' + (value & 7));
    }
    header.replace(at, width - 1, digits);
}

// POSIX ustar: 512-byte headers, contents padded to 512, two empty blocks.
std::string tar(const std::vector<TarMember>& members) {
    std::string out;
    for (const TarMember& m : members) {
        std::string h(512, '\0');
        // As many bytes are replaced as are put in, so the header stays 512 long and the rest of
        // the field stays NUL.
        h.replace(0, m.name.size(), m.name);
        octal(h, 100, 8, m.mode);
        octal(h, 108, 8, 0);
        octal(h, 116, 8, 0);
        octal(h, 124, 12, m.declaredSize == UINT64_MAX ? m.bytes.size() : m.declaredSize);
        // A fixed time makes the same members give the same bytes on each run.
        octal(h, 136, 12, 1700000000);
        h[156] = m.type;
        h.replace(157, m.link.size(), m.link);
        // The literal is split because "\000" would be read as a single octal escape, and its
        // length is given because a plain C string would end at the NUL.
        h.replace(257, 8,
                  std::string("ustar\0"
                              "00",
                              8));
        // The checksum is defined over a header whose own checksum field holds eight spaces, so
        // they go in before the sum, and every other field has to be final by now.
        h.replace(148, 8, "        ");
        unsigned sum = 0;
        // Unsigned, so that a byte above 127 adds to the sum instead of lowering it.
        for (unsigned char c : h) {
            sum += c;
        }
        // Width 7 writes six digits and leaves the last two of the eight spaces standing. Six are
        // enough: 512 bytes of 255 sum to 130560, which is 377000 in octal.
        octal(h, 148, 7, sum);
        // The outer remainder avoids a whole block of padding after contents that already end on a
        // boundary. 5000 bytes leave 392 in their last block and get 120 more; 0 or 512 bytes get
        // none.
        out += h + m.bytes + std::string((512 - m.bytes.size() % 512) % 512, '\0');
    }
    return out + std::string(1024, '\0');
}

// Pads on the right with spaces. The value must not be longer than the width, as the subtraction
// is unsigned.
std::string field(const std::string& value, size_t width) {
    return value + std::string(width - value.size(), ' ');
}

// Starts with the eight-byte magic; each header is 16 + 12 + 6 + 6 + 8 + 10 bytes of fields and a
// two-byte end mark, 60 in all. The row TruncatedInAnArHeader counts on these sizes.
std::string ar(const std::vector<std::pair<std::string, std::string>>& members) {
    std::string out = "!<arch>\n";
    for (const auto& [name, bytes] : members) {
        out += field(name, 16) + field("1700000000", 12) + field("0", 6) + field("0", 6) +
               field("100644", 8) + field(std::to_string(bytes.size()), 10) + "`\n" + bytes;
        // Headers start at even offsets. The newline that fills an odd member is not part of the
        // size declared in its header.
        if (bytes.size() % 2) {
            out += "\n";
        }
    }
    return out;
}

// The smallest control file the cases here need to get past the control checks, so that a refusal
// comes from the data a case adds.
const std::string kControl = std::string("Package: ") + kPackage +
                             "\nVersion: 9.9\nArchitecture: iphoneos-arm64\nDescription: test\n";

// Both tars go in uncompressed, in the order a package has them. Passing a control list of its own
// lets a case spoil that half while the data stays good.
std::string deb(const std::vector<TarMember>& data,
                const std::vector<TarMember>& control = {file("./control", kControl)}) {
    return ar({{"debian-binary", "2.0\n"}, {"control.tar", tar(control)}, {"data.tar", tar(data)}});
}

// --- The package file -------------------------------------------------------

// The package's files as the installer lays them out, as dpkg-deb lists
// them: "./" and "./PATH", folders ending with "/".
std::set<std::string> stagedMembers() {
    TempDevice stage;
    install::Options packageFiles;
    // With these three parts off, what installDevice lays out is the package's own files alone,
    // which makes the stage comparable with the .deb.
    packageFiles.messenger = false;
    packageFiles.systemApps = false;
    packageFiles.systemPrograms = false;
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and this
    // function has to return one.
    EXPECT_EQ(install::installDevice(stage.root(), packageFiles), "");
    // tree() has no entry for the root, so its member is added by hand.
    std::set<std::string> members = {"./"};
    for (const auto& [path, what] : tree(stage.root())) {
        // The folder /usr/lib becomes "./usr/lib/", while a file or link keeps its path without a
        // slash at the end.
        members.insert("." + path + (what.starts_with("folder") ? "/" : ""));
    }
    return members;
}

TEST(PackageFile, IsNamedAfterTheControlFieldsAndTheProjectVersion) {
    EXPECT_EQ(fs::path(NYX_DEB_FILE).filename().string(),
              std::string("nyxtone_") + NYX_VERSION + "_iphoneos-arm64.deb");
}

TEST(PackageFile, InfoShowsEveryControlFieldWithTheProjectVersion) {
    const ChildResult r = runChild({NYX_DPKG_DEB, "--info", NYX_DEB_FILE});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::string control = readFile(NYX_LAYOUT_DIR "/DEBIAN/control");
    for (std::istringstream in(control); !in.eof();) {
        std::string line;
        std::getline(in, line);
        if (line.empty()) {
            continue;
        }
        // The version in the layout's control file is not compared: the package has to carry the
        // project's.
        if (line.starts_with("Version: ")) {
            line = std::string("Version: ") + NYX_VERSION;
        }
        // dpkg-deb indents the control file by one space. With the line breaks on both sides a
        // whole line has to match, not just the beginning of a longer one.
        EXPECT_NE(r.out.find("\n " + line + "\n"), std::string::npos) << line << "\n" << r.out;
    }
}

TEST(PackageFile, ContentsAreExactlyTheInstallersFilesOwnedByRoot) {
    const ChildResult r = runChild({NYX_DPKG_DEB, "--contents", NYX_DEB_FILE});
    ASSERT_EQ(r.status, 0) << r.err;
    std::set<std::string> members;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);) {
        EXPECT_NE(line.find(" root/root "), std::string::npos) << line;
        // The name is what follows the last space of the listing, which holds as long as no member
        // has a space in its name.
        members.insert(line.substr(line.rfind(' ') + 1));
    }
    EXPECT_EQ(members, stagedMembers());
    // Named members pin the result: two sets that are equal because both lack the libraries would
    // still fail here.
    EXPECT_TRUE(members.contains("./Library/MobileSubstrate/DynamicLibraries/nyxtone.dylib"));
    EXPECT_TRUE(members.contains("./usr/lib/libcolorpicker.dylib"));
    EXPECT_FALSE(members.contains("./var/")) << "nothing of Messenger's";
}

// --- Installing and removing ------------------------------------------------

// A device with Messenger and a package database that knows another
// package, so that its stanza and list show what is kept.
class DevicePackages : public testing::Test {
protected:
    void SetUp() override {
        install::Options withoutPackage;
        // Everything but the package is laid out, so that the tests bring it in through the .deb
        // alone.
        withoutPackage.package = false;
        withoutPackage.samplePreferences = true;
        ASSERT_EQ(install::installDevice(dev_.root(), withoutPackage), "");
        writeFile(dev_.host(install::kStatusPath), kOtherStanza);
        writeFile(dev_.host(std::string(install::kInfoFolder) + "/mobilesubstrate.list"),
                  "/.\n/Library\n/Library/MobileSubstrate\n"
                  "/Library/MobileSubstrate/DynamicLibraries\n");
        // Makes the folder that the other package lists. Our package installs into it too, so a
        // removal that took away every folder it had listed would show as a difference from
        // before_.
        fs::create_directories(dev_.host("/Library/MobileSubstrate/DynamicLibraries"));
        // Taken last: whatever is set up after this line would count as a change made by the
        // install or the removal.
        before_ = tree(dev_.root());
    }
    // Puts the program in front and the device behind: {"--remove", NAME} runs as PROGRAM --remove
    // NAME --device ROOT. The arguments are taken by value, so the caller's table isn't changed.
    ChildResult installer(std::vector<std::string> args) const {
        args.insert(args.begin(), NYX_INSTALL_EXECUTABLE);
        args.insert(args.end(), {"--device", dev_.root()});
        return runChild(args);
    }
    std::map<std::string, std::string> report(const std::string& root) const {
        const ChildResult r =
            runChild({NYX_MESSENGER_EXECUTABLE, "--device-root", root, "--report"});
        EXPECT_EQ(r.status, 0) << r.err;
        return parseReport(r.out);
    }

    // The continuation line, which starts with a space, and the blank line that ends the stanza
    // are there to show that the text is kept byte for byte.
    static constexpr const char* kOtherStanza =
        "Package: mobilesubstrate\nStatus: install ok installed\nVersion: 0.9\n"
        "Description: the loader\n continued on a second line\n\n";
    TempDevice dev_;
    std::map<std::string, std::string> before_;
};

TEST_F(DevicePackages, InstalledThePackageWorksAsThePlainInstallersLayout) {
    const ChildResult r = installer({"--deb", NYX_DEB_FILE});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    TempDevice plain;
    install::Options withPreferences;
    // SetUp gave dev_ the sample preferences as well; without them here the two reports would
    // start from different settings.
    withPreferences.samplePreferences = true;
    ASSERT_EQ(install::installDevice(plain.root(), withPreferences), "");
    std::map<std::string, std::string> fromDeb = report(dev_.root());
    std::map<std::string, std::string> fromLayout = report(plain.root());
    // Checked before the comparison, since two devices on which nothing loads could also give
    // equal reports.
    EXPECT_EQ(fromDeb.at("loader.nyxtone"), "loaded");
    EXPECT_EQ(fromDeb.at("replacement.UIView.setBackgroundColor:"), "replaced");
    // Everything but the device's own host folder.
    EXPECT_EQ(fromDeb.erase("device.root"), 1u);
    // Erasing exactly one entry also proves that each report had this key.
    EXPECT_EQ(fromLayout.erase("device.root"), 1u);
    EXPECT_EQ(fromDeb, fromLayout);
}

TEST_F(DevicePackages, TheDatabaseRecordsTheStanzaAndEveryPathKeepingOtherPackages) {
    ASSERT_EQ(install::installDeb(dev_.root(), NYX_DEB_FILE), "");
    const std::string status = dev_.read(install::kStatusPath);
    EXPECT_TRUE(status.starts_with(kOtherStanza)) << status;
    // What follows the other package's stanza, which the line above requires to be still first and
    // unchanged.
    const std::string ours = status.substr(std::string(kOtherStanza).size());
    EXPECT_TRUE(
        ours.starts_with(std::string("Package: ") + kPackage + "\nStatus: install ok installed\n"))
        << ours;
    EXPECT_NE(ours.find(std::string("\nVersion: ") + NYX_VERSION + "\n"), std::string::npos);
    EXPECT_NE(ours.find("\nArchitecture: iphoneos-arm64\n"), std::string::npos);
    // The blank line ends our stanza, so that another one could follow it.
    EXPECT_TRUE(ours.ends_with("\n\n"));
    // The list: "/." and every member, folders included, as installed.
    std::set<std::string> listed;
    std::istringstream list(
        dev_.read(std::string(install::kInfoFolder) + "/" + kPackage + ".list"));
    for (std::string line; std::getline(list, line);) {
        EXPECT_TRUE(listed.insert(line).second) << "listed twice: " << line;
    }
    // The archive's names are turned into the list's: "./" is "/.", "./usr/lib/" becomes
    // "/usr/lib", and a file loses only its leading dot.
    std::set<std::string> expected = {"/."};
    for (const std::string& member : stagedMembers()) {
        if (member != "./") {
            std::string path = member.substr(1);
            expected.insert(path.ends_with('/') ? path.substr(0, path.size() - 1) : path);
        }
    }
    EXPECT_EQ(listed, expected);
    for (const std::string& path : listed) {
        EXPECT_TRUE(fs::exists(dev_.host(path))) << path;
    }
}

TEST_F(DevicePackages, RemovingLeavesTheDeviceAsItWas) {
    ASSERT_EQ(installer({"--deb", NYX_DEB_FILE}).status, 0);
    // Without this an install that did nothing would pass, as the tree after the removal would
    // equal before_ anyway.
    ASSERT_NE(tree(dev_.root()), before_);
    const ChildResult r = installer({"--remove", kPackage});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(tree(dev_.root()), before_);
    EXPECT_EQ(dev_.read(install::kStatusPath), kOtherStanza);
}

// Files that our own list names may be written again, unlike those in another package's list. The
// second tree covers the status file and the list too, so a repeated stanza or path would change a
// hash.
TEST_F(DevicePackages, InstallingTwiceKeepsOneStanzaAndRemovesAsOnce) {
    ASSERT_EQ(install::installDeb(dev_.root(), NYX_DEB_FILE), "");
    const std::map<std::string, std::string> once = tree(dev_.root());
    ASSERT_EQ(install::installDeb(dev_.root(), NYX_DEB_FILE), "");
    EXPECT_EQ(tree(dev_.root()), once);
    ASSERT_EQ(install::removePackage(dev_.root(), kPackage), "");
    EXPECT_EQ(tree(dev_.root()), before_);
}

// An archive without entries for its folders: the list still names every
// folder the install made, so that the removal takes those away too.
TEST_F(DevicePackages, TheFoldersAMemberNeedsAreListedAndRemovedWithIt) {
    // Beside the device's root, not under it, so that the archive never appears in tree().
    const std::string folderless = dev_.root() + "-folderless.deb";
    writeFile(folderless, deb({file("./Library/PreferenceBundles/nyxtonesettings.bundle/Info.plist",
                                    "<plist/>")}));
    ASSERT_EQ(install::installDeb(dev_.root(), folderless), "");
    fs::remove(folderless);
    // Each folder comes before what it holds. /Library is listed although SetUp had already made
    // it, and the comparison with before_ below demands that the removal leaves it there.
    EXPECT_EQ(dev_.read(std::string(install::kInfoFolder) + "/" + kPackage + ".list"),
              "/.\n/Library\n/Library/PreferenceBundles\n"
              "/Library/PreferenceBundles/nyxtonesettings.bundle\n"
              "/Library/PreferenceBundles/nyxtonesettings.bundle/Info.plist\n");
    ASSERT_EQ(install::removePackage(dev_.root(), kPackage), "");
    EXPECT_EQ(tree(dev_.root()), before_);
}

// A write that fails half way (the fifth file, a full disk, say) takes away
// what the install had made, and the database is not touched.
std::atomic<int> writesLeft{0};

TEST_F(DevicePackages, AWriteThatFailsHalfWayLeavesTheDeviceAsItWas) {
    // The hook lets a write through while the counter is above 0 before it is lowered: 4, 3, 2 and
    // 1 pass, and the fifth write finds 0, is refused and leaves -1. Steps other than Write pass
    // without being counted.
    writesLeft = 4;
    files::setWriteStepHook(
        [](files::WriteStep step) { return step != files::WriteStep::Write || writesLeft-- > 0; });
    const std::string e = install::installDeb(dev_.root(), NYX_DEB_FILE);
    // Cleared before the checks, so that no later write, here or in another test, meets the
    // used-up counter.
    files::setWriteStepHook(nullptr);
    EXPECT_TRUE(e.starts_with("cannot write /")) << e;
    EXPECT_LT(writesLeft, 0) << "the fifth write was the one refused";
    EXPECT_EQ(tree(dev_.root()), before_);
}

TEST_F(DevicePackages, AFileAnotherPackageListsIsNotTakenOver) {
    const std::string list = std::string(install::kInfoFolder) + "/other.list";
    writeFile(dev_.host(list), "/.\n/usr\n/usr/lib\n/usr/lib/libcolorpicker.dylib\n");
    // Taken after other.list was added, which is why before_ can't be used. That list also names
    // /usr and /usr/lib, but sharing folders is allowed; the refusal is about the file.
    const std::map<std::string, std::string> before = tree(dev_.root());
    const std::string e = install::installDeb(dev_.root(), NYX_DEB_FILE);
    EXPECT_NE(e.find("member ./usr/lib/libcolorpicker.dylib is a file of the package other"),
              std::string::npos)
        << e;
    EXPECT_EQ(tree(dev_.root()), before);
}

TEST_F(DevicePackages, AListNamingAPlaceOutsideThePackageRemovesNothing) {
    ASSERT_EQ(install::installDeb(dev_.root(), NYX_DEB_FILE), "");
    const std::string list = std::string(install::kInfoFolder) + "/" + kPackage + ".list";
    // The foreign path goes at the end of the list, so a removal that deleted files while still
    // reading would have taken away the package's own before it got there. The unchanged tree
    // shows that the whole list is checked first.
    writeFile(dev_.host(list),
              dev_.read(list) +
                  "/var/mobile/Library/Preferences/com.larkspan.nyxtonesettings.plist\n");
    const std::map<std::string, std::string> installed = tree(dev_.root());
    const std::string e = install::removePackage(dev_.root(), kPackage);
    EXPECT_NE(e.find("names /var/mobile/Library/Preferences/com.larkspan.nyxtonesettings.plist"),
              std::string::npos)
        << e;
    EXPECT_EQ(tree(dev_.root()), installed);
}

TEST_F(DevicePackages, TheCommandLineSaysWhatItRefuses) {
    struct Line {
        std::vector<std::string> args;
        // 2 is for a command line refused as it stands, 1 for a request that was understood but
        // can't be carried out. So "../x", which is no package name, gives 2, and "other", which
        // is one, gives 1.
        int status;
        std::string says;
    };
    const std::vector<Line> table = {
        {{"--deb", NYX_DEB_FILE, "--sample-preferences"}, 2, "--deb takes none of the options"},
        {{"--deb", NYX_DEB_FILE, "--remove", kPackage}, 2, "go alone"},
        {{"--remove", "../x"}, 2, "--remove needs a package name"},
        {{"--remove", "other"}, 1, "only the package com.larkspan.nyxtone is removed here"},
        {{"--remove", kPackage}, 1, "not installed on the device"},
        {{"--deb", dev_.root() + "/missing.deb"}, 1, "cannot read " + dev_.root() + "/missing.deb"},
    };
    for (const Line& line : table) {
        const ChildResult r = installer(line.args);
        EXPECT_EQ(r.status, line.status) << line.args[0] << " " << line.args[1] << ": " << r.err;
        EXPECT_NE(r.err.find(line.says), std::string::npos) << r.err;
        EXPECT_TRUE(r.err.starts_with("nyxtone-install: ")) << r.err;
    }
    // One check after the whole table, as none of its lines may change the device.
    EXPECT_EQ(tree(dev_.root()), before_);
}

// --- Hostile archives -------------------------------------------------------

const std::string kBundle = "./Library/PreferenceBundles/nyxtonesettings.bundle";
// A member the package may install, ahead of the hostile one: it must not
// be installed either.
const TarMember kGood = folder(kBundle + "/");
// Also the base of two cases: DuplicateMember adds it a second time, and FileInsideAFile uses its
// path as if it were a folder.
const TarMember kGoodFile = file(kBundle + "/Info.plist", "<plist/>");

struct Hostile {
    const char* name;
    // A function, so that each archive is made when its case runs and not while the table is
    // filled at program start.
    std::function<std::string()> archive;
    std::string says; // in the refusal, with the member's name
};

// The bad members come last, after ones that are acceptable, so an installer that wrote while
// reading would leave the good file behind and the tree would differ.
std::string withData(std::vector<TarMember> bad) {
    std::vector<TarMember> data = {kGood, kGoodFile};
    data.insert(data.end(), bad.begin(), bad.end());
    return deb(data);
}

std::vector<TarMember> manyFolders() {
    std::vector<TarMember> folders;
    // Runs up to and including the limit, which gives one folder more than it allows: 4097 for a
    // limit of 4096, even before withData() adds its two members.
    for (size_t i = 0; i <= install::limits::kMembers; ++i) {
        folders.push_back(folder(kBundle + "/f" + std::to_string(i) + "/"));
    }
    return folders;
}

// Cuts the real package to its first keep bytes. A keep that isn't below the package's size, such
// as SIZE_MAX, means half of it.
std::string truncatedPackage(size_t keep) {
    const std::string whole = readFile(NYX_DEB_FILE);
    return whole.substr(0, keep < whole.size() ? keep : whole.size() / 2);
}

// The expected texts are joined from kBundle while the table is being filled, so kBundle has to be
// defined above it. A text that names the member and the reason keeps a case from passing on some
// other refusal.
const Hostile kHostile[] = {
    {"AbsolutePathOutside", [] { return withData({file("/etc/passwd", "x")}); },
     "member /etc/passwd lies outside the package's folders"},
    {"RelativePathOutside",
     [] { return withData({file("./var/mobile/Library/Preferences/x.plist", "x")}); },
     "member ./var/mobile/Library/Preferences/x.plist lies outside the package's folders"},
    {"DotDot", [] { return withData({file(kBundle + "/../../../etc/x", "x")}); },
     "member " + kBundle + "/../../../etc/x is not a plain path"},
    {"SymbolicLinkOut",
     [] { return withData({other(kBundle + "/out", '2', "/../../../../etc/passwd")}); },
     "member " + kBundle + "/out is a symbolic link to /../../../../etc/passwd"},
    {"HardLinkOut", [] { return withData({other(kBundle + "/hard", '1', "../../../etc/passwd")}); },
     "member " + kBundle + "/hard is a hard link to ../../../etc/passwd"},
    {"DeviceNode", [] { return withData({other(kBundle + "/null", '3')}); },
     "member " + kBundle + "/null is a character device"},
    {"Fifo", [] { return withData({other(kBundle + "/pipe", '6')}); },
     "member " + kBundle + "/pipe is a FIFO"},
    {"HugeMember",
     [] {
         // Declares 4 GiB with no contents behind it, so the refusal has to come from the header
         // alone and ahead of any complaint about missing data. In octal that is a 4 and ten
         // zeros, just the eleven digits the size field takes.
         return withData({{kBundle + "/huge", '0', "", "", 0644, uint64_t(1) << 32}});
     },
     "member " + kBundle + "/huge is larger than 65536 KiB"},
    {"DuplicateMember", [] { return withData({kGoodFile}); },
     "member " + kBundle + "/Info.plist is in the archive twice"},
    {"TooManyMembers", [] { return withData(manyFolders()); }, "holds more than 4096 members"},
    {"FileInsideAFile", [] { return withData({file(kBundle + "/Info.plist/x", "x")}); },
     "member ./Library/PreferenceBundles/nyxtonesettings.bundle/Info.plist/x lies inside the file"},
    {"AnotherPackagesControl",
     [] {
         return deb({kGood},
                    {file("./control", "Package: com.other\nVersion: 1\nArchitecture: all\n")});
     },
     "member ./control of control.tar is the control file of \"com.other\""},
    {"NotAControlFile",
     [] { return deb({kGood}, {file("./control", "Package com.larkspan.nyxtone\n")}); },
     "member ./control of control.tar is not a package's control file"},
    {"MaintainerScript",
     [] {
         // The control file is the good one here, so only the script beside it can be the reason
         // for the refusal.
         return deb({kGood},
                    {file("./control", kControl), file("./postinst", "#!/bin/sh\n", 0755)});
     },
     "member ./postinst of control.tar is not installed here"},
    {"TruncatedTarMember",
     [] {
         std::string data = tar({kGood, file(kBundle + "/big", std::string(5000, 'x'))});
         // Three blocks remain: the folder's header, the header of big and the first 512 of its
         // 5000 bytes. The ar around it is whole and declares the shortened size, so the cut shows
         // only inside the tar.
         data.resize(3 * 512);
         return ar({{"debian-binary", "2.0\n"},
                    {"control.tar", tar({file("./control", kControl)})},
                    {"data.tar", data}});
     },
     "member " + kBundle + "/big is truncated or corrupt"},
    {"TruncatedInsideTheData", [] { return truncatedPackage(SIZE_MAX); }, "truncated"},
    {"TruncatedInAnArHeader", [] { return truncatedPackage(8 + 60 + 4 + 30); }, "truncated"},
    {"AnExtraArchiveMember",
     [] {
         return ar({{"debian-binary", "2.0\n"},
                    {"control.tar", tar({file("./control", kControl)})},
                    {"data.tar", tar({kGood})},
                    {"extra", "x"},
                    {"more", "y"}});
     },
     "member extra of the archive is not a package's"},
    {"NotAnArchive", [] { return std::string("#!/bin/sh\nrm -rf /\n"); }, "not an ar archive"},
};

class HostileArchive : public testing::TestWithParam<Hostile> {};

TEST_P(HostileArchive, IsRefusedNamingItsMemberAndNothingIsInstalled) {
    TempDevice dev;
    install::Options withoutPackage;
    withoutPackage.package = false;
    ASSERT_EQ(install::installDevice(dev.root(), withoutPackage), "");
    // The name is built through "/.." to put the archive beside the device and out of tree(). The
    // message has to start with this path exactly as it was passed, not in a shortened form.
    const std::string file =
        dev.root() + "/../" + fs::path(dev.root()).filename().string() + "-hostile.deb";
    writeFile(file, GetParam().archive());
    const std::map<std::string, std::string> before = tree(dev.root());
    const std::string e = install::installDeb(dev.root(), file);
    fs::remove(file);
    EXPECT_NE(e.find(GetParam().says), std::string::npos) << e;
    EXPECT_TRUE(e.starts_with(file + ": ")) << e;
    EXPECT_TRUE(e.ends_with("; nothing was installed")) << e;
    EXPECT_EQ(tree(dev.root()), before);
    // The DotDot member climbs three folders from the bundle, which leads to /etc/x. The tree
    // covers that place on the device; this looks at the host's own.
    EXPECT_FALSE(fs::exists("/etc/x"));
}

INSTANTIATE_TEST_SUITE_P(Table, HostileArchive, testing::ValuesIn(kHostile), caseName<Hostile>);

// The reader's own rule for a member's name, on the forms a package uses
// and those it must not.
TEST(MemberPath, PlainFormsMapToOneDevicePathAndOthersAreRefused) {
    // The leading "./" or "/", or neither, and a slash at the end make no difference to the
    // result, so different spellings of one path come out equal.
    EXPECT_EQ(install::memberDevicePath("./a/b/"), "/a/b");
    EXPECT_EQ(install::memberDevicePath("a/b"), "/a/b");
    EXPECT_EQ(install::memberDevicePath("/a/b"), "/a/b");
    EXPECT_EQ(install::memberDevicePath("./"), "/");
    EXPECT_EQ(install::memberDevicePath("."), "/");
    // A dot is accepted only as the very first part; later ones, doubled slashes, ".." anywhere
    // and the empty name give no path.
    for (const char* bad : {"", "a/../b", "..", "./..", "a//b", "a/./b", "//a"}) {
        EXPECT_EQ(install::memberDevicePath(bad), std::nullopt) << bad;
    }
    // Made of plain letters, so its length is the only ground for refusing it.
    EXPECT_EQ(install::memberDevicePath(std::string(2000, 'a')), std::nullopt);
}

} // namespace
