// The settings bundle as the Settings app meets it on an installed device:
// the bundle and its principal class, the Settings entry, each pane's
// specifiers (loaded once), the theme list against the installed theme
// file, the packages pane's links in the browser's journal, and colours set
// in the custom-colours pane reaching the preference file (read by Python's
// plistlib) and the add-on in a fresh Messenger.
//
// One device serves the whole program: a bundle's executable is mapped once
// per process, so its classes belong to the device it was first loaded from.
#include "../preferences/Oracle.h"
#include "../support/CaseNames.h"
#include "foundation/DeviceFs.h"
#include "foundation/InstalledApps.h"
#include "foundation/NSNumber.h"
#include "foundation/PropertyListObjects.h"
#include "host/install/Install.h"
#include "nyxtone/AddOnPaths.h"
#include "objc/Class.h"
#include "preferences/PSListController.h"
#include "preferences/PSListItemsController.h"
#include "substrate/Substrate.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace {

using prefstest::plistlibReads;
using testsupport::caseName;
using testsupport::PrintTo;

// Both the clean-up in SettingsBundle::SetUp() and the read in browserJournal() go by this
// identifier, so the journal wiped is the journal compared.
constexpr const char* kBrowser = "sim.device.browser";

// Borrowed from the environment below, which owns the device. It is null until the install has
// succeeded and again after the last test, so the fixture checks it before use.
TempDevice* device = nullptr;

class SettingsDevice : public testing::Environment {
public:
    void SetUp() override {
        device_ = std::make_unique<TempDevice>();
        // installDevice() answers with an error text, and an empty one means success. A failure
        // leaves SetUp() here, before the pointer is published, so no test gets a half-installed
        // device.
        ASSERT_EQ(install::installDevice(device_->root(), install::Options{}), "");
        device = device_.get();
    }
    void TearDown() override {
        // The shared pointer is cleared before the device goes, so it does not dangle.
        device = nullptr;
        device_.reset();
    }

private:
    std::unique_ptr<TempDevice> device_;
};

// The variable exists for its initialiser: registration has to happen during static
// initialisation, before the tests are run. GoogleTest takes ownership of the environment and
// deletes it, so nothing here may do so.
[[maybe_unused]] testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new SettingsDevice);

// Every pane list read, by name, through the framework's own method.
std::map<std::string, int> listLoads;
// Filled by the hook with the framework's own implementation. countingLoad() calls through it, so
// panes still get their real specifiers while being counted.
Ref<NSArray> (*loadListSlot)(PSListController*, SEL, NSString*, objc_object*) = nullptr;
Ref<NSArray> countingLoad(PSListController* self, SEL cmd, NSString* name, objc_object* target) {
    // A load without a name is counted under the empty string, so it still shows up when the whole
    // map is compared.
    ++listLoads[name ? name->text() : ""];
    return loadListSlot(self, cmd, name, target);
}

void countListLoads() {
    // A function-local static makes the hook go in once per process, however many parameterised
    // cases call this. Hooking a second time would put countingLoad() itself into loadListSlot,
    // and the next load would call itself without end.
    static const bool installed = MSHookMessageTyped(PSListController::class_(),
                                                     NYX_SEL("loadSpecifiersFromPlistName:target:"),
                                                     &countingLoad, &loadListSlot);
    ASSERT_TRUE(installed);
}

Ref<NSBundle> settingsBundle() {
    return NSBundle::bundleWithPath(NSString::make(nyxtone::kSettingsBundlePath).get());
}

// Anything that is not a string gives a marker text, so a comparison fails with something readable
// instead of reading through a null pointer.
std::string textOf(objc_object* value) {
    NSString* s = objc_cast<NSString>(value);
    return s ? s->text() : "(not a string)";
}

// The root pane as the Settings app opens it: the principal class, given
// the bundle it came from.
Ref<PSListController> rootPane() {
    Ref<NSBundle> bundle = settingsBundle();
    Class cls = bundle ? bundle->principalClass() : nullptr;
    // ASSERT macros need a function returning void, so the failure is recorded with ADD_FAILURE()
    // and null is returned. Callers have to check for null before using the pane.
    if (!cls) {
        ADD_FAILURE() << "the bundle gives no principal class";
        return nullptr;
    }
    Ref<PSListController> pane = objc_new<PSListController>(cls);
    pane->setBundle(bundle.get());
    return pane;
}

// Returns the first cell whose name matches exactly. A miss is recorded as a failure here and
// gives null, so callers assert on the result just to stop before using it.
Ref<PSSpecifier> named(PSListController* pane, const std::string& name) {
    Ref<NSArray> all = pane->specifiers();
    for (unsigned long i = 0; all && i < all->count(); ++i) {
        Ref<PSSpecifier> s = objc_cast<PSSpecifier>(all->objectAtIndex(i));
        // Cells may have no name, so that is tested before the text is compared.
        if (s && s->name() && s->name()->text() == name) {
            return s;
        }
    }
    ADD_FAILURE() << "no cell " << name;
    return nullptr;
}

// A child pane opened through the root pane's link of that title.
Ref<PSListController> childPane(const char* link) {
    // Null comes back when there is no root pane, when no cell has that title, or when selecting
    // the cell opens no pane. The first two have already recorded a failure; the last has not,
    // which is why the tests assert on the result.
    Ref<PSListController> root = rootPane();
    Ref<PSSpecifier> s = root ? named(root.get(), link) : nullptr;
    return s ? root->selectSpecifier(s.get()) : nullptr;
}

// The device is shared by the whole program, so whatever one test stores would be seen by the
// next. Each test therefore starts without a preference file and without a browser journal, and
// can compare either one in full.
class SettingsBundle : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(device, nullptr);
        device::setRoot(device->root());
        // The error_code overloads do not throw, and a file that is not there is no error, as when
        // a test before this one wrote neither.
        std::error_code ec;
        std::filesystem::remove(device->host(nyxtone::kPreferencePath), ec);
        std::filesystem::remove(device->host(apps::openedURLsPath(kBrowser)), ec);
    }

    std::vector<std::string> browserJournal() const {
        return apps::openedURLs(device::DeviceFs(), kBrowser);
    }
};

TEST_F(SettingsBundle, LoadsFromTheDeviceWithTheRootPaneAsItsPrincipalClass) {
    Ref<NSBundle> bundle = settingsBundle();
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(textOf(bundle->bundleIdentifier().get()), "com.larkspan.nyxtonesettings");
    EXPECT_EQ(
        textOf(
            bundle->objectForInfoDictionaryKey(NSString::make("CFBundleExecutable").get()).get()),
        "nyxtonesettings");
    // The lookups by name below find a class only once the bundle's code is mapped and its classes
    // are registered.
    ASSERT_TRUE(bundle->load());
    Class principal = bundle->principalClass();
    ASSERT_NE(principal, nullptr);
    EXPECT_EQ(principal, objc_getClass("NXRRootListController"));
    Class base = objc_getClass("LarkPrefsRootListController");
    ASSERT_NE(base, nullptr);
    // class_getSuperclass() gives the direct parent, so this fixes the exact chain from the root
    // pane through its base to PSListController. A class slipped in between would fail here.
    EXPECT_EQ(class_getSuperclass(principal), base);
    EXPECT_EQ(class_getSuperclass(base), PSListController::class_());
    for (const char* pane : {"NXCustomColorsController", "MyTweaksController"}) {
        Class cls = objc_getClass(pane);
        ASSERT_NE(cls, nullptr) << pane;
        EXPECT_EQ(class_getSuperclass(cls), PSListController::class_()) << pane;
    }
}

TEST_F(SettingsBundle, TheSettingsEntryNamesTheBundleAndItsPrincipalClass) {
    Ref<NSDictionary> file =
        objc_cast<NSDictionary>(foundation::readPropertyList(nyxtone::kSettingsEntryPath, false));
    ASSERT_NE(file, nullptr);
    Ref<NSDictionary> entry = objc_cast<NSDictionary>(file->objectForKey("entry"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(textOf(entry->objectForKey("bundle").get()), "nyxtonesettings");
    EXPECT_EQ(textOf(entry->objectForKey("cell").get()), "PSLinkCell");
    EXPECT_EQ(textOf(entry->objectForKey("label").get()), "nyxtone");
    // The entry is compared with the bundle's own Info dictionary instead of a literal, so
    // renaming the principal class in one place alone fails.
    EXPECT_EQ(textOf(entry->objectForKey("detail").get()),
              textOf(settingsBundle()
                         ->objectForInfoDictionaryKey(NSString::make("NSPrincipalClass").get())
                         .get()));
    Ref<NSNumber> isController = objc_cast<NSNumber>(entry->objectForKey("isController"));
    ASSERT_NE(isController, nullptr);
    EXPECT_TRUE(isController->boolValue());
    // The bundle the entry names is where the Settings app looks for it.
    EXPECT_EQ(std::string(nyxtone::kSettingsBundlePath),
              "/Library/PreferenceBundles/" + textOf(entry->objectForKey("bundle").get()) +
                  ".bundle");
}

// --- Specifiers -------------------------------------------------------------

struct PaneCase {
    const char* name;
    const char* link;  // the root pane's link to it, or nullptr for the root pane
    const char* list;  // its pane list
    const char* label; // a cell it shows
};

// The title of a link and the name of its list are separate: "Custom Colours" opens the pane that
// reads custom_colors. The first column becomes part of the test's name, so it has to be unique
// and free of spaces.
const PaneCase kPanes[] = {
    {"Root", nullptr, "Root", "Theme"},
    {"CustomColours", "Custom Colours", "custom_colors", "Bars"},
    {"Packages", "More Packages", "my_tweaks", "Nyx Tone"},
};

class PaneSpecifiers : public SettingsBundle, public testing::WithParamInterface<PaneCase> {};

TEST_P(PaneSpecifiers, AreLoadedFromTheirListOnceAndKept) {
    const PaneCase& c = GetParam();
    countListLoads();
    Ref<PSListController> pane = c.link ? childPane(c.link) : rootPane();
    ASSERT_NE(pane, nullptr);
    // Opening a child pane reads the root pane's list on the way. Without this, the Packages case
    // would count Root once as well as my_tweaks. It also means the pane must not have read its
    // own list yet, or the count below would be empty.
    listLoads.clear();
    Ref<NSArray> first = pane->specifiers();
    ASSERT_NE(first, nullptr);
    // Comparing the whole map also catches a read of some other list.
    EXPECT_EQ(listLoads, (std::map<std::string, int>{{c.list, 1}}));
    EXPECT_NE(named(pane.get(), c.label), nullptr);
    // The Settings app's command line addresses a cell by its label; a
    // button's action is the pane's, and a link's pane is a class that exists.
    std::set<std::string> labels;
    for (const Ref<objc_object>& item : first->elements()) {
        Ref<PSSpecifier> s = objc_cast<PSSpecifier>(item);
        Ref<NSString> name = s->name();
        const std::string label = name ? name->text() : "(no label)";
        // Cells without a name are let through, so several may stand in one list. For the others,
        // insert() reports false when the label was already taken.
        EXPECT_TRUE(!name || labels.insert(label).second) << "two cells " << label;
        if (s->cellType() == PSButtonCell) {
            EXPECT_EQ(s->target(), pane.get()) << label;
            // The question is put to the live pane through the runtime, so an action named in the
            // list but not implemented by the pane's class is caught here and not when a user taps
            // the button.
            EXPECT_TRUE(send<bool>(pane.get(), NYX_SEL("respondsToSelector:"), s->buttonAction()))
                << label << " sends " << sel_getName(s->buttonAction());
        }
        if (s->cellType() == PSLinkCell || s->cellType() == PSLinkListCell) {
            EXPECT_NE(s->detailControllerClass(), nullptr) << label;
        }
    }
    Ref<NSArray> second = pane->specifiers();
    // The same array object is expected, not just an equal one.
    EXPECT_EQ(second, first);
    EXPECT_EQ(pane->specifiersStorage(), first.get());
    EXPECT_EQ(listLoads, (std::map<std::string, int>{{c.list, 1}}));
    // Emptied storage is loaded again, once.
    pane->reloadSpecifiers();
    // `first` still holds the old array, so its address cannot be reused and a different pointer
    // really means a new array.
    EXPECT_NE(pane->specifiers(), first);
    // The map was not cleared in between, so two is the first load plus this one.
    EXPECT_EQ(listLoads, (std::map<std::string, int>{{c.list, 2}}));
}

INSTANTIATE_TEST_SUITE_P(Panes, PaneSpecifiers, testing::ValuesIn(kPanes), caseName<PaneCase>);

// --- The theme list ---------------------------------------------------------

std::vector<std::string> strings(objc_object* value) {
    std::vector<std::string> out;
    if (NSArray* array = objc_cast<NSArray>(value)) {
        for (const Ref<objc_object>& item : array->elements()) {
            out.push_back(textOf(item.get()));
        }
    }
    return out;
}

TEST_F(SettingsBundle, TheThemeListOffersExactlyTheInstalledThemes) {
    Ref<NSDictionary> themes =
        objc_cast<NSDictionary>(foundation::readPropertyList(nyxtone::kThemePath, false));
    ASSERT_NE(themes, nullptr);
    std::set<std::string> installed;
    for (const std::string& name : strings(themes->allKeys().get())) {
        installed.insert(name);
    }
    ASSERT_FALSE(installed.empty());

    Ref<PSListController> root = rootPane();
    Ref<PSSpecifier> list = named(root.get(), "Theme");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->cellType(), PSLinkListCell);
    const std::vector<std::string> values = strings(list->propertyForKey("validValues").get());
    const std::vector<std::string> titles = strings(list->propertyForKey("validTitles").get());
    EXPECT_EQ(std::set<std::string>(values.begin(), values.end()), installed);
    // The set comparison above hides repeats: midnight, midnight, oled equals the installed pair
    // as a set, but its size is 3 and not 2.
    EXPECT_EQ(values.size(), installed.size()) << "a theme offered twice";
    // This has to stop the test, since the loop reads titles by the index of values.
    ASSERT_EQ(titles.size(), values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        Ref<NSString> title = NSString::make(titles[i]);
        // A title may differ from its stored value in capitals alone, as "Dusk-2" does from
        // "dusk-2".
        EXPECT_EQ(title->lowercaseString()->text(), values[i]) << titles[i];
    }
    EXPECT_TRUE(installed.contains(textOf(list->propertyForKey("default").get())));

    // Choosing a theme in the list's pane stores its name.
    Ref<PSListController> choices = root->selectSpecifier(list.get());
    ASSERT_NE(choices, nullptr);
    Ref<NSArray> items = choices->specifiers();
    // One cell per theme and no group cell, so the cell at index 1 below stands for values[1].
    // That index needs at least two installed themes.
    ASSERT_EQ(items->count(), values.size());
    choices->selectSpecifier(objc_cast<PSSpecifier>(items->objectAtIndex(1)).get());
    // SetUp() removed the file, so the chosen theme has to be its one key.
    EXPECT_EQ(plistlibReads(*device, nyxtone::kPreferencePath),
              "{\"theme\": \"" + values[1] + "\"}");
}

// --- The packages pane ------------------------------------------------------

struct LinkCase {
    const char* name;
    const char* title; // nullptr: a cell without a title
    const char* opens; // what follows the page prefix; nullptr: nothing opens
};

// Spaces are dropped and capitals lowered, and everything else goes through untouched: " Dusk
// Keys  Pro " becomes "duskkeyspro", while "%41" is neither decoded nor escaped again. In the
// NoURL rows a character that a URL may not hold therefore survives, no URL can be made, and
// nothing opens. A second "#" does the same, since a fragment cannot contain one.
const LinkCase kLinks[] = {
    {"TwoCapitalisedWords", "Nyx Tone", "nyxtone"},
    {"LeadingAndTrailingSpaces", "  Nyx Tone ", "nyxtone"},
    {"RepeatedSpaces", "Nyx    Tone", "nyxtone"},
    {"SpacesAroundEveryWord", " Dusk  Keys  Pro ", "duskkeyspro"},
    {"CapitalsLowered", "NYX TONE", "nyxtone"},
    {"OtherCharactersKept", "Nyx-Tone_2.0~x", "nyx-tone_2.0~x"},
    {"NoPercentEncoding", "Nyx Tone%41", "nyxtone%41"},
    {"QueryKept", "Nyx Tone?beta=1", "nyxtone?beta=1"},
    {"TabKeptSoNoURL", "Nyx\tTone", nullptr},
    {"LineBreakKeptSoNoURL", "Nyx\nTone", nullptr},
    {"NoBreakSpaceKeptSoNoURL", "Nyx\u00A0Tone", nullptr},
    {"AngleBracketsNoURL", "Nyx <Tone>", nullptr},
    {"SecondFragmentNoURL", "Nyx#Tone#2", nullptr},
    {"NoTitle", nullptr, nullptr},
};

class PackageLink : public SettingsBundle, public testing::WithParamInterface<LinkCase> {};

TEST_P(PackageLink, OpensThePackagesPageInTheBrowser) {
    const LinkCase& c = GetParam();
    Ref<PSListController> pane = childPane("More Packages");
    ASSERT_NE(pane, nullptr);
    // The cell is built here so that titles the installed list does not hold can be tried. It
    // carries the same action that the installed cells are checked for further down.
    Ref<PSSpecifier> cell = PSSpecifier::preferenceSpecifierNamed(
        c.title ? NSString::make(c.title).get() : nullptr, pane.get(), nullptr, nullptr, nullptr,
        PSButtonCell, false);
    cell->setButtonAction(NYX_SEL("openPackageLink:"));
    // A button runs its action and opens no child pane, so null is the right answer even when a
    // page opens.
    EXPECT_EQ(pane->selectSpecifier(cell.get()), nullptr);
    // Where nothing may open, the journal is expected to be empty, which relies on SetUp() having
    // removed it.
    const std::vector<std::string> expected =
        c.opens ? std::vector<std::string>{std::string(NYXTONE_PACKAGE_PAGE_PREFIX) + c.opens}
                : std::vector<std::string>{};
    EXPECT_EQ(browserJournal(), expected);
}

INSTANTIATE_TEST_SUITE_P(Titles, PackageLink, testing::ValuesIn(kLinks), caseName<LinkCase>);

std::string packageOfThisBuild() {
    std::ifstream control(NYX_LAYOUT_DIR "/DEBIAN/control");
    for (std::string line; std::getline(control, line);) {
        if (line.starts_with("Package: ")) {
            // "Package: " is 9 characters long, so the rest of the line is the name. A control
            // file that is missing or lacks the field gives an empty string, which the caller's
            // prefix check turns into a failure.
            return line.substr(9);
        }
    }
    return "";
}

// Every cell of the packages pane opens a page; the one titled after this
// add-on opens the page of the package this build makes.
TEST_F(SettingsBundle, EveryPackageCellOpensItsPageAndNyxToneOpensThisPackage) {
    Ref<PSListController> pane = childPane("More Packages");
    ASSERT_NE(pane, nullptr);
    Ref<NSArray> cells = pane->specifiers();
    size_t buttons = 0;
    for (unsigned long i = 0; i < cells->count(); ++i) {
        Ref<PSSpecifier> s = objc_cast<PSSpecifier>(cells->objectAtIndex(i));
        if (s->cellType() != PSButtonCell) {
            continue;
        }
        ++buttons;
        EXPECT_EQ(s->buttonAction(), NYX_SEL("openPackageLink:")) << s->name()->text();
        pane->selectSpecifier(s.get());
        // The journal grows across the loop, so after the third button it must hold three entries.
        // A cell that opens nothing, or two pages, is caught at that cell.
        EXPECT_EQ(browserJournal().size(), buttons) << s->name()->text() << " opened nothing";
    }
    // Without a lower bound, a list with no buttons would pass the loop unchecked.
    EXPECT_GE(buttons, 2u);
    // The pages opened by the loop are dropped, so the comparison below sees one entry.
    std::filesystem::remove(device->host(apps::openedURLsPath(kBrowser)));
    pane->selectSpecifier(named(pane.get(), "Nyx Tone").get());
    const std::string package = packageOfThisBuild();
    ASSERT_TRUE(package.starts_with("com.larkspan.")) << package;
    const std::string prefix = NYXTONE_PACKAGE_PAGE_PREFIX;
    // The page prefix already ends in the vendor part of a package name. Its last 13 characters
    // are cut off and the whole name from the control file is added, so the address that the title
    // "Nyx Tone" leads to is tied to the package really built.
    EXPECT_EQ(browserJournal(),
              std::vector<std::string>{prefix.substr(0, prefix.size() - strlen("com.larkspan.")) +
                                       package});
}

// --- Custom colours reach the add-on -------------------------------------------

TEST_F(SettingsBundle, ColoursSetInTheCustomColoursPaneReachTheFileAndTheAddOn) {
    Ref<PSListController> root = rootPane();
    // The add-on takes the stored colours only with custom colours switched on, so both switches
    // are set before the colours.
    for (const char* on : {"Enabled", "Use Custom Colours"}) {
        Ref<PSSpecifier> s = named(root.get(), on);
        ASSERT_NE(s, nullptr);
        PSSpecifierSetValue(s.get(), NSNumber::numberWithBool(true).get());
    }
    Ref<PSListController> colours = childPane("Custom Colours");
    ASSERT_NE(colours, nullptr);
    // Each cell, the colour set in it, and the palette member it gives.
    const struct {
        const char* label;
        const char* value;
        const char* member;
    } set[] = {{"Background", "#102030", "palette.bgColor"},
               {"Secondary Background", "#405060", "palette.darkerBgColor"},
               {"Text", "#E0D0C0", "palette.mainTextColor"},
               {"Bars", "#0A0B0C", "palette.barColor"},
               {"Accent", "#FF9F0A", "palette.tintColor"}};
    // Each value is read back through its cell at once, which ties the label to the right key
    // before the file is looked at.
    for (const auto& [label, value, member] : set) {
        Ref<PSSpecifier> s = named(colours.get(), label);
        ASSERT_NE(s, nullptr);
        PSSpecifierSetValue(s.get(), NSString::make(value).get());
        EXPECT_EQ(textOf(PSSpecifierValue(s.get()).get()), value) << label;
    }
    // The whole file is compared, keys sorted, so a colour stored under the wrong key or an extra
    // key fails.
    EXPECT_EQ(plistlibReads(*device, nyxtone::kPreferencePath),
              R"({"backgroundColor": "#102030", "barColor": "#0A0B0C", "enabled": true, )"
              R"("secondaryColor": "#405060", "textColor": "#E0D0C0", "tintColor": "#FF9F0A", )"
              R"("useCustomColors": true})");

    // The Messenger runs as a new process on the same device root, so the add-on starts from the
    // file alone and shares no state with the panes above. It must come after every value is set.
    const ChildResult run =
        runChild({NYX_MESSENGER_EXECUTABLE, "--device-root", device->root(), "--report"});
    ASSERT_EQ(run.status, 0) << run.err;
    std::map<std::string, std::string> report = parseReport(run.out);
    for (const auto& [label, value, member] : set) {
        // A member absent from the report reads as an empty string here, and so fails against the
        // colour.
        EXPECT_EQ(report[member], value) << label;
    }
    EXPECT_EQ(report["loader.nyxtone"], "loaded");
}

} // namespace
