// The link graph the launch relies on, read from the built files themselves:
// which libraries each one asks the dynamic linker for, and which symbols it
// exports. A new dependency or a wider export costs every launch, so it
// should be a decision, not an accident.
#include "../support/CaseNames.h"

#include <algorithm>
#include <cstring>
#include <elf.h>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <link.h>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using testsupport::caseName;
using testsupport::PrintTo;

// The parts of a 64-bit ELF file the tests look at.
class ElfFile {
public:
    explicit ElfFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        valid_ = bytes_.size() >= sizeof(Elf64_Ehdr) &&
                 !std::memcmp(bytes_.data(), ELFMAG, SELFMAG) && bytes_[EI_CLASS] == ELFCLASS64;
    }

    bool valid() const { return valid_; }

    // DT_NEEDED entries, in order.
    std::vector<std::string> needed() const {
        std::vector<std::string> names;
        forEach<Elf64_Dyn>(SHT_DYNAMIC, [&](const Elf64_Dyn& d, const Elf64_Shdr& strings) {
            if (d.d_tag == DT_NEEDED) {
                names.push_back(string(strings, d.d_un.d_val));
            }
        });
        return names;
    }

    // The DT_SONAME entry, or "".
    std::string soname() const {
        std::string name;
        forEach<Elf64_Dyn>(SHT_DYNAMIC, [&](const Elf64_Dyn& d, const Elf64_Shdr& strings) {
            if (d.d_tag == DT_SONAME) {
                name = string(strings, d.d_un.d_val);
            }
        });
        return name;
    }

    // Names of the symbols in the file's dynamic symbol table (type
    // SHT_DYNSYM) or its full symbol table (SHT_SYMTAB): only the global
    // ones it defines, or every named entry (locals and source-file entries
    // included).
    std::set<std::string> symbols(uint32_t tableType, bool definedGlobalOnly = true) const {
        std::set<std::string> names;
        forEach<Elf64_Sym>(tableType, [&](const Elf64_Sym& sym, const Elf64_Shdr& strings) {
            const bool definedGlobal =
                sym.st_shndx != SHN_UNDEF && ELF64_ST_BIND(sym.st_info) != STB_LOCAL;
            if (sym.st_name != 0 && (definedGlobal || !definedGlobalOnly)) {
                names.insert(string(strings, sym.st_name));
            }
        });
        return names;
    }

    // Names the file's dynamic symbols refer to without defining them, but
    // for weak references, which may stay unbound.
    std::set<std::string> requiredImports() const {
        std::set<std::string> names;
        forEach<Elf64_Sym>(SHT_DYNSYM, [&](const Elf64_Sym& sym, const Elf64_Shdr& strings) {
            if (sym.st_name != 0 && sym.st_shndx == SHN_UNDEF &&
                ELF64_ST_BIND(sym.st_info) == STB_GLOBAL) {
                names.insert(string(strings, sym.st_name));
            }
        });
        return names;
    }

    // Names of the symbols the dynamic linker copies into the file (copy
    // relocations, R_X86_64_COPY): data of a library that a program reads
    // in place, through a copy of its own.
    std::set<std::string> copiedSymbols() const {
        std::set<std::string> names;
        const std::vector<Elf64_Shdr> all = sections();
        for (const Elf64_Shdr& s : all) {
            if (s.sh_type != SHT_RELA || s.sh_link == 0) {
                continue;
            }
            const Elf64_Shdr& symbols = all.at(s.sh_link);
            for (size_t off = 0; off + sizeof(Elf64_Rela) <= s.sh_size; off += sizeof(Elf64_Rela)) {
                const auto* r = at<Elf64_Rela>(s.sh_offset + off);
                if (ELF64_R_TYPE(r->r_info) != R_X86_64_COPY) {
                    continue;
                }
                const auto* sym =
                    at<Elf64_Sym>(symbols.sh_offset + ELF64_R_SYM(r->r_info) * sizeof(Elf64_Sym));
                names.insert(string(all.at(symbols.sh_link), sym->st_name));
            }
        }
        return names;
    }

private:
    // Calls `visit` with every entry of every section of `type`, and the
    // string table that section names.
    template <class Entry, class Visit>
    void forEach(uint32_t type, Visit visit) const {
        const std::vector<Elf64_Shdr> all = sections();
        for (const Elf64_Shdr& s : all) {
            if (s.sh_type != type) {
                continue;
            }
            for (size_t off = 0; off + sizeof(Entry) <= s.sh_size; off += sizeof(Entry)) {
                visit(*at<Entry>(s.sh_offset + off), all.at(s.sh_link));
            }
        }
    }

    template <class T>
    const T* at(size_t offset) const {
        if (offset + sizeof(T) > bytes_.size()) {
            throw std::runtime_error("truncated ELF file");
        }
        return reinterpret_cast<const T*>(bytes_.data() + offset);
    }

    std::vector<Elf64_Shdr> sections() const {
        const auto* header = at<Elf64_Ehdr>(0);
        std::vector<Elf64_Shdr> result;
        for (size_t i = 0; i < header->e_shnum; ++i) {
            result.push_back(*at<Elf64_Shdr>(header->e_shoff + i * sizeof(Elf64_Shdr)));
        }
        return result;
    }

    std::string string(const Elf64_Shdr& table, size_t index) const {
        const size_t start = table.sh_offset + index;
        const size_t end = table.sh_offset + table.sh_size;
        if (start >= end || end > bytes_.size()) {
            throw std::runtime_error("string outside its table");
        }
        const char* text = bytes_.data() + start;
        return std::string(text, strnlen(text, end - start));
    }

    std::vector<char> bytes_;
    bool valid_ = false;
};

bool contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

ElfFile open(const char* path) {
    ElfFile file(path);
    EXPECT_TRUE(file.valid()) << path;
    return file;
}

TEST(LinkGraph, MethodReplacementLinksTheRuntimeAndNotFoundation) {
    std::vector<std::string> needed = open(NYX_SUBSTRATE_LIBRARY).needed();
    EXPECT_TRUE(contains(needed, "libobjc.so"));
    EXPECT_FALSE(contains(needed, "libfoundation.so"));
}

TEST(LinkGraph, TheLoaderIsItsOwnLibraryOverFoundation) {
    ElfFile loader = open(NYX_LOADER_LIBRARY);
    EXPECT_TRUE(contains(loader.needed(), "libfoundation.so"));
    EXPECT_TRUE(contains(loader.needed(), "libsubstrate.so"));
    EXPECT_TRUE(loader.symbols(SHT_DYNSYM)
                    .count("_Z12MSLoadAddOnsSt17basic_string_viewIcSt11char_traitsIcEE"));
    EXPECT_FALSE(open(NYX_SUBSTRATE_LIBRARY)
                     .symbols(SHT_DYNSYM)
                     .count("_Z12MSLoadAddOnsSt17basic_string_viewIcSt11char_traitsIcEE"));
}

// The colour utilities are a static library, so the app's own symbol table
// (which names every source file linked in) tells whether any of them was.
TEST(LinkGraph, MessengerPrintsColoursWithoutTheColourUtilities) {
    const std::set<std::string> names = open(NYX_MESSENGER_EXECUTABLE).symbols(SHT_SYMTAB, false);
    ASSERT_TRUE(names.count("main.cpp")) << "no symbol table to read";
    EXPECT_FALSE(names.count("UIColor+Larkspan.cpp"));
}

// The device carries libcolorpicker and the add-on links it there: the
// library names itself by its device path, so the add-on needs exactly that
// path, which the device's loader maps from inside the root.
TEST(LinkGraph, TheAddOnNeedsTheDevicesColourPickerAndExportsOnlyThePalette) {
    EXPECT_EQ(open(NYX_COLORPICKER_LIBRARY).soname(), NYX_COLORPICKER_INSTALL_NAME);
    ElfFile addOn = open(NYX_TWEAK_LIBRARY);
    EXPECT_TRUE(contains(addOn.needed(), NYX_COLORPICKER_INSTALL_NAME));
    EXPECT_FALSE(addOn.symbols(SHT_SYMTAB, false).count("libcolorpicker.cpp"))
        << "the add-on carries a copy of the library";
    const std::set<std::string> palette = {"bgColor",  "darkerBgColor",       "mainTextColor",
                                           "barColor", "incomingBubbleColor", "tintColor",
                                           "theme"};
    EXPECT_EQ(addOn.symbols(SHT_DYNSYM), palette);
}

// The settings bundle's base pane needs the Preferences framework,
// CoreFoundation's notify centre and the device's spawn; it lives in a
// target of its own, so the add-on neither carries it nor maps them.
TEST(LinkGraph, TheAddOnCarriesNoSettingsCode) {
    ElfFile addOn = open(NYX_TWEAK_LIBRARY);
    for (const char* library : {"libpreferences.so", "libcorefoundation.so", "libnyxsystem.so"}) {
        EXPECT_FALSE(contains(addOn.needed(), library)) << library;
    }
    const std::set<std::string> names = addOn.symbols(SHT_SYMTAB, false);
    ASSERT_TRUE(names.count("UIColor+Larkspan.cpp")) << "no symbol table to read";
    EXPECT_FALSE(names.count("LarkPrefsRootListController.cpp"));
}

// The image pixel analysis reads images through Core Image, which Messenger
// does not map; it lives in a target of its own that the add-on does not link.
TEST(LinkGraph, TheAddOnCarriesNoPixelAnalysisAndNeedsNoCoreImage) {
    ElfFile addOn = open(NYX_TWEAK_LIBRARY);
    EXPECT_FALSE(contains(addOn.needed(), "libcoreimage.so"));
    const std::set<std::string> names = addOn.symbols(SHT_SYMTAB, false);
    ASSERT_TRUE(names.count("UIColor+Larkspan.cpp")) << "no symbol table to read";
    EXPECT_FALSE(names.count("UIImage+ColorPixels.cpp"));
}

// The image transforms resample with Accelerate and filter with Core Image,
// which Messenger does not map; their target is one the add-on does not
// link, so it neither needs those libraries nor names any transform, even
// as an unresolved reference a shared library may leave for the loader.
TEST(LinkGraph, TheAddOnCarriesNoImageTransformsAndNeedsNoAccelerate) {
    ElfFile addOn = open(NYX_TWEAK_LIBRARY);
    for (const char* path : {NYX_ACCELERATE_LIBRARY, NYX_COREIMAGE_LIBRARY}) {
        const std::string soname = open(path).soname();
        ASSERT_FALSE(soname.empty()) << path;
        EXPECT_FALSE(contains(addOn.needed(), soname)) << soname;
    }
    const std::set<std::string> names = addOn.symbols(SHT_SYMTAB, false);
    ASSERT_TRUE(names.count("UIColor+Larkspan.cpp")) << "no symbol table to read";
    EXPECT_FALSE(names.count("UIImage+ColorTransforms.cpp"));
    for (const std::string& name : names) {
        for (const char* transform :
             {"thumbnailWithSize", "scaledToSize", "vImageScaledImageWithSize",
              "imageWithBrightness", "removeWhiteColor", "roundedImageWithRadius"}) {
            EXPECT_EQ(name.find(transform), std::string::npos) << name;
        }
    }
}

// The file this process mapped for a library it knows by `soname`, or "".
std::string mappedPath(const std::string& soname) {
    struct Search {
        std::string soname;
        std::string path;
    } search{soname, {}};
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto* s = static_cast<Search*>(data);
            const std::string name = info->dlpi_name ? info->dlpi_name : "";
            const size_t slash = name.rfind('/');
            if (name.substr(slash == std::string::npos ? 0 : slash + 1) == s->soname) {
                s->path = name;
                return 1;
            }
            return 0;
        },
        &search);
    return search.path;
}

// What the platform's libraries that Messenger maps define: what the process
// holds when the loader maps the add-on.
std::set<std::string> definedByMessengersLibraries() {
    std::map<std::string, std::string> platform;
    for (const char* path :
         {NYX_OBJC_LIBRARY, NYX_FOUNDATION_LIBRARY, NYX_COREGRAPHICS_LIBRARY,
          NYX_QUARTZCORE_LIBRARY, NYX_UIKIT_LIBRARY, NYX_SUBSTRATE_LIBRARY, NYX_LOADER_LIBRARY}) {
        const std::string p = path;
        platform[p.substr(p.rfind('/') + 1)] = p;
    }
    std::set<std::string> defined;
    std::set<std::string> mapped;
    std::vector<std::string> pending = open(NYX_MESSENGER_EXECUTABLE).needed();
    while (!pending.empty()) {
        const std::string name = pending.back();
        pending.pop_back();
        if (!platform.count(name) || !mapped.insert(name).second) {
            continue;
        }
        ElfFile library = open(platform[name].c_str());
        defined.merge(library.symbols(SHT_DYNSYM));
        const std::vector<std::string> more = library.needed();
        pending.insert(pending.end(), more.begin(), more.end());
    }
    EXPECT_EQ(mapped.size(), platform.size()) << "Messenger does not map every platform library";
    return defined;
}

// The device's libraries that the loader maps into Messenger, and the device
// libraries each may need besides the runtimes.
struct DeviceLibraryCase {
    const char* name;
    const char* path;
    std::vector<std::string> deviceLibraries;
};

class DeviceLibraryLinks : public testing::TestWithParam<DeviceLibraryCase> {};

// The add-on and libcolorpicker bind the platform's symbols to the libraries
// Messenger has already mapped, so they name none of them as needed: mapping
// them does not walk the platform's dependency graph once more. They name
// the C and C++ runtimes (and a sanitizer's), whose symbols are versioned,
// and the add-on names the device's libcolorpicker, which Messenger does not
// map.
TEST_P(DeviceLibraryLinks, NeedOnlyTheRuntimesAndMessengerDefinesTheRest) {
    ElfFile library = open(GetParam().path);
    const std::set<std::string> runtimes = {"libstdc++.so.6", "libgcc_s.so.1", "libc.so.6",
                                            "libm.so.6"};
    std::set<std::string> defined = definedByMessengersLibraries();
    for (const std::string& name : library.needed()) {
        if (contains(GetParam().deviceLibraries, name)) {
            defined.merge(open(NYX_COLORPICKER_LIBRARY).symbols(SHT_DYNSYM));
            continue;
        }
        const bool sanitizer = name.starts_with("libasan.") || name.starts_with("libubsan.") ||
                               name.starts_with("libtsan.");
        EXPECT_TRUE(runtimes.count(name) || sanitizer) << GetParam().name << " needs " << name;
        const std::string path = mappedPath(name);
        ASSERT_FALSE(path.empty()) << name << " is not mapped in this process";
        defined.merge(open(path.c_str()).symbols(SHT_DYNSYM));
    }
    const std::set<std::string> imports = library.requiredImports();
    ASSERT_FALSE(imports.empty());
    for (const std::string& name : imports) {
        EXPECT_TRUE(defined.count(name)) << "nothing Messenger maps defines " << name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    LinkGraph, DeviceLibraryLinks,
    testing::Values(DeviceLibraryCase{"AddOn", NYX_TWEAK_LIBRARY, {NYX_COLORPICKER_INSTALL_NAME}},
                    DeviceLibraryCase{"ColourPicker", NYX_COLORPICKER_LIBRARY, {}}),
    caseName<DeviceLibraryCase>);

const char* const kMessengersPlatform[] = {
    NYX_OBJC_LIBRARY,  NYX_FOUNDATION_LIBRARY, NYX_COREGRAPHICS_LIBRARY, NYX_QUARTZCORE_LIBRARY,
    NYX_UIKIT_LIBRARY, NYX_SUBSTRATE_LIBRARY,  NYX_LOADER_LIBRARY};

// Core Graphics maps its drawing libraries at the first drawing, Foundation
// ICU at the first case mapping that needs it: nothing Messenger maps at
// launch names them, nor pango (with the UIKit drawing, loaded to draw).
TEST(LinkGraph, MessengersLaunchNeedsNoDrawingLibraryAndNoICU) {
    std::vector<const char*> files(std::begin(kMessengersPlatform), std::end(kMessengersPlatform));
    files.push_back(NYX_MESSENGER_EXECUTABLE);
    files.push_back(NYX_FRAMEWORK_LIBRARY);
    for (const char* path : files) {
        for (const std::string& name : open(path).needed()) {
            for (const char* lazy : {"libcairo", "libpixman", "libpng", "libpango", "libicu"}) {
                EXPECT_FALSE(name.starts_with(lazy)) << path << " needs " << name;
            }
        }
    }
}

// The platform's libraries bind their own data (vtables, type information)
// inside themselves (-Bsymbolic). A program that copied one of those
// objects into itself would read its copy while the library used its own.
TEST(LinkGraph, MessengerCopiesNoDataOfThePlatformsLibraries) {
    std::set<std::string> platform;
    for (const char* path : kMessengersPlatform) {
        platform.merge(open(path).symbols(SHT_DYNSYM));
    }
    for (const std::string& name : open(NYX_MESSENGER_EXECUTABLE).copiedSymbols()) {
        EXPECT_FALSE(platform.count(name)) << name;
    }
}

// The C and C++ runtimes come first in Messenger's search order, before the
// platform's libraries, but for a sanitizer's runtime, which must be first.
TEST(LinkGraph, MessengerNamesTheRuntimesBeforeThePlatform) {
    const std::vector<std::string> needed = open(NYX_MESSENGER_EXECUTABLE).needed();
    const auto runtime = [](const std::string& name) {
        return name == "libstdc++.so.6" || name == "libm.so.6" || name == "libgcc_s.so.1" ||
               name == "libc.so.6";
    };
    const bool sanitized = std::any_of(needed.begin(), needed.end(), [](const std::string& n) {
        return n.starts_with("libasan.") || n.starts_with("libtsan.");
    });
    ASSERT_FALSE(needed.empty());
    if (sanitized) {
        EXPECT_TRUE(needed.front().starts_with("libasan.") ||
                    needed.front().starts_with("libtsan."));
        return;
    }
    const auto firstPlatform = std::find_if(needed.begin(), needed.end(), [](const std::string& n) {
        return n.starts_with("lib") && n.ends_with(".so");
    });
    ASSERT_NE(firstPlatform, needed.end());
    EXPECT_EQ(std::count_if(needed.begin(), firstPlatform, runtime), 4);
}

// Selector caches bound at load time would each cost a search through the
// whole process.
TEST(LinkGraph, PlatformLibrariesExportNoSelectorCaches) {
    for (const char* path : {NYX_SUBSTRATE_LIBRARY, NYX_LOADER_LIBRARY, NYX_UIKIT_LIBRARY}) {
        for (const std::string& name : open(path).symbols(SHT_DYNSYM)) {
            EXPECT_EQ(name.find("nyx_sel_"), std::string::npos) << path << ": " << name;
        }
    }
}

// What only tests use lives in the test support library, over seams the
// platform exposes; no library or program the device runs exports it.
TEST(LinkGraph, ProductionExportsNoTestSupport) {
    const char* const kTestOnly[] = {"resetPaletteForTesting", "CacheStatistics",
                                     "cacheStatistics",        "MSHookJournalClear",
                                     "NSLogCapture",           "6device8hostPath",
                                     "NSBundleLoadJournalText"};
    for (const char* path :
         {NYX_OBJC_LIBRARY, NYX_SUBSTRATE_LIBRARY, NYX_LOADER_LIBRARY, NYX_FOUNDATION_LIBRARY,
          NYX_COREGRAPHICS_LIBRARY, NYX_QUARTZCORE_LIBRARY, NYX_UIKIT_LIBRARY,
          NYX_UIKITDRAWING_LIBRARY, NYX_COLORPICKER_LIBRARY, NYX_FRAMEWORK_LIBRARY,
          NYX_TWEAK_LIBRARY, NYX_MESSENGER_EXECUTABLE}) {
        const std::set<std::string> exported = open(path).symbols(SHT_DYNSYM);
        ASSERT_FALSE(exported.empty()) << path;
        for (const std::string& name : exported) {
            for (const char* testOnly : kTestOnly) {
                EXPECT_EQ(name.find(testOnly), std::string::npos) << path << ": " << name;
            }
        }
    }
}

} // namespace
