// Panes loaded from the hand-written pane lists of fixtures/Panes.bundle:
// their specifiers, values, actions, child panes, lists of values, and the
// table they are drawn as.
#include "../uikit/Canvas.h"
#include "Oracle.h"
#include "foundation/NSNumber.h"
#include "preferences/PSListController.h"
#include "preferences/PSListItemsController.h"
#include "preferences/PSListTable.h"
#include "uikit/UILabel.h"
#include "uikit/UISwitch.h"
#include "uikit/UITableViewCell.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

using prefstest::anyLineHas;
using prefstest::plistlibReads;

// Both are device paths and go through device_.host before the host's file system is touched.
// kFile is where values of the domain com.example.panes end up, the domain the fixture's items
// name under "defaults".
constexpr const char* kBundle = "/Library/PreferenceBundles/Panes.bundle";
constexpr const char* kFile = "/var/mobile/Library/Preferences/com.example.panes.plist";

// What the panes' own methods saw.
struct Seen {
    int rootLoads = 0;
    int resprings = 0;
    // Not owned: it is only compared by address, while the test still holds the specifier it sent.
    PSSpecifier* opened = nullptr;
};
// Global because the methods below are plain functions added to run-time classes and cannot reach
// the fixture. SetUp resets it, so counts do not carry over from one test to the next.
Seen seen;

// The controller's own storage is the cache: the list is read and counted only while that storage
// is empty, and later calls return the same array. Passing self as the second argument makes the
// pane the target of the specifiers it loads.
Ref<NSArray> loadOnce(PSListController* self, const char* list, int* loads) {
    if (!self->specifiersStorage()) {
        ++*loads;
        self->setSpecifiersStorage(
            self->loadSpecifiersFromPlistName(NSString::make(list).get(), self).get());
    }
    return Ref<NSArray>(self->specifiersStorage());
}

// Method implementations receive the object and the selector first, so the unused SEL has to stay
// in the signature.
Ref<NSArray> rootSpecifiers(PSListController* self, SEL) {
    return loadOnce(self, "Root", &seen.rootLoads);
}
Ref<NSArray> childSpecifiers(PSListController* self, SEL) {
    // No test checks the child's loads, so this counter stays local and is not reset between
    // tests.
    static int loads = 0;
    return loadOnce(self, "Child", &loads);
}
void respring(PSListController*, SEL) {
    ++seen.resprings;
}
void openPage(PSListController*, SEL, PSSpecifier* s) {
    seen.opened = s;
}

// Run-time subclasses, as a settings bundle defines its panes.
Class rootClass() {
    // A class name can be registered only once per process, while SetUp runs for every test; the
    // static makes the registration happen on the first call alone.
    static const Class cls = [] {
        Class c = objc_allocateClassPair(PSListController::class_(), "PanesRootController");
        class_addMethod(c, sel_registerName("specifiers"), &rootSpecifiers);
        class_addMethod(c, sel_registerName("respring"), &respring);
        // The colon in the selector means one argument, which is why openPage takes a specifier
        // and respring does not.
        class_addMethod(c, sel_registerName("openPage:"), &openPage);
        objc_registerClassPair(c);
        // The child class is registered together with the root because the "More" item finds its
        // detail class by name; it must exist before that specifier is asked for it.
        Class child = objc_allocateClassPair(PSListController::class_(), "PanesChildController");
        class_addMethod(child, sel_registerName("specifiers"), &childSpecifiers);
        objc_registerClassPair(child);
        return c;
    }();
    return cls;
}

class Pane : public testing::Test {
protected:
    void SetUp() override {
        seen = {};
        // The recursive copy creates Panes.bundle itself but not the folders above it.
        std::filesystem::create_directories(device_.host("/Library/PreferenceBundles"));
        std::filesystem::copy(NYX_PANES_FIXTURE, device_.host(kBundle),
                              std::filesystem::copy_options::recursive);
        root_ = objc_new<PSListController>(rootClass());
        // The class is made at run time and comes from no bundle's executable, so the pane has to
        // be told where its lists are. This must precede the first call of specifiers, which reads
        // Root.plist.
        root_->setBundle(NSBundle::bundleWithPath(NSString::make(kBundle).get()).get());
    }

    // Goes through specifiers, so the first call also loads the list. Items without a name are
    // skipped and the first match wins. ADD_FAILURE marks the test as failed but does not end it,
    // so a miss still returns null to the caller.
    Ref<PSSpecifier> named(PSListController* pane, const char* name) {
        Ref<NSArray> all = pane->specifiers();
        for (unsigned long i = 0; i < all->count(); ++i) {
            Ref<PSSpecifier> s = objc_cast<PSSpecifier>(all->objectAtIndex(i));
            if (s->name() && s->name()->text() == name) {
                return s;
            }
        }
        ADD_FAILURE() << "no specifier named " << name;
        return nullptr;
    }

    // Members are destroyed in reverse order, so root_ is released while the log capture and the
    // device still exist.
    TempDevice device_;
    testsupport::NSLogCapture log_;
    Ref<PSListController> root_;
};

std::string textOf(objc_object* value) {
    NSString* s = objc_cast<NSString>(value);
    return s ? s->text() : "(not a string)";
}

TEST_F(Pane, LoadsTheItemsInOrderWithTheirCellTypes) {
    Ref<NSArray> all = root_->specifiers();
    std::vector<std::pair<std::string, PSCellType>> got;
    for (unsigned long i = 0; i < all->count(); ++i) {
        Ref<PSSpecifier> s = objc_cast<PSSpecifier>(all->objectAtIndex(i));
        got.emplace_back(s->name() ? s->name()->text() : "", s->cellType());
    }
    // The order matters, and a group without a label is compared as an empty name. Item 10 of the
    // list is not a dictionary and leaves a log line instead of a tenth entry.
    const std::vector<std::pair<std::string, PSCellType>> expected{
        {"General", PSGroupCell},
        {"Enabled", PSSwitchCell},
        {"Theme", PSLinkListCell},
        {"Bar colour", PSEditTextCell},
        {"", PSGroupCell},
        {"More", PSLinkCell},
        {"Respring", PSButtonCell},
        {"Open Page", PSButtonCell},
        {"Made by the nyxtone developers", PSStaticTextCell}};
    EXPECT_EQ(got, expected);
    EXPECT_TRUE(anyLineHas(log_, "names the cell \"PSSliderCellThatIsNot\""));
    EXPECT_TRUE(anyLineHas(log_, "item 10 is not a dictionary"));
}

TEST_F(Pane, ASpecifierCarriesItsItemsKeys) {
    Ref<PSSpecifier> theme = named(root_.get(), "Theme");
    EXPECT_EQ(textOf(theme->propertyForKey("defaults").get()), "com.example.panes");
    EXPECT_EQ(textOf(theme->propertyForKey("key").get()), "theme");
    EXPECT_EQ(textOf(theme->propertyForKey("default").get()), "midnight");
    // The target is the controller that was passed to loadSpecifiersFromPlistName in loadOnce.
    EXPECT_EQ(theme->target().get(), root_.get());
    EXPECT_EQ(theme->detailControllerClass(), PSListItemsController::class_());
    EXPECT_EQ(textOf(named(root_.get(), "General")->propertyForKey("footerText").get()),
              "Takes effect after a respring.");
    EXPECT_EQ(named(root_.get(), "More")->detailControllerClass(),
              objc_getClass("PanesChildController"));
    EXPECT_EQ(named(root_.get(), "Respring")->buttonAction(), sel_registerName("respring"));
    // An identifier may differ from the label: "Open Page" answers to "page", while the identifier
    // of "Respring" equals its name.
    EXPECT_EQ(named(root_.get(), "Open Page")->identifier()->text(), "page");
    EXPECT_EQ(named(root_.get(), "Respring")->identifier()->text(), "Respring");
    EXPECT_EQ(root_->specifierForID(NSString::make("page").get()), named(root_.get(), "Open Page"));
}

TEST_F(Pane, SpecifiersAreLoadedOnceUntilTheStorageIsEmptied) {
    Ref<NSArray> first = root_->specifiers();
    EXPECT_EQ(root_->specifiers(), first);
    EXPECT_EQ(seen.rootLoads, 1);
    // The storage is looked up by its name in the runtime, so renaming the _specifiers variable
    // breaks this test even if the accessors still work.
    Ivar storage = class_getInstanceVariable(PSListController::class_(), "_specifiers");
    ASSERT_NE(storage, nullptr);
    EXPECT_EQ(object_getIvar(root_.get(), storage), first.get());
    root_->reloadSpecifiers();
    // first still holds the old array, so a newly loaded one cannot happen to get the same
    // address.
    EXPECT_NE(root_->specifiers(), first);
    EXPECT_EQ(seen.rootLoads, 2);
}

TEST_F(Pane, AMissingOrMalformedPaneListGivesNoSpecifiers) {
    for (const char* list : {"Absent", "NoItems"}) {
        // Calls the loader directly, past the pane's storage, so each name is really looked up.
        // The result must be an empty array, not null, both for a file that is absent and for one
        // without items.
        Ref<NSArray> none =
            root_->loadSpecifiersFromPlistName(NSString::make(list).get(), root_.get());
        ASSERT_NE(none, nullptr);
        EXPECT_EQ(none->count(), 0u) << list;
        EXPECT_TRUE(anyLineHas(log_, std::string("no pane list ") + list + ".plist")) << list;
    }
}

TEST_F(Pane, AValueReadsAsItsDefaultUntilStoredAndAStoredFalseWins) {
    Ref<PSSpecifier> enabled = named(root_.get(), "Enabled");
    Ref<NSNumber> shown = objc_cast<NSNumber>(PSSpecifierValue(enabled.get()));
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->boolValue());
    // The default is true, so storing false tells a stored value apart from a missing one: code
    // that took false for "nothing stored" would show true again.
    PSSpecifierSetValue(enabled.get(), NSNumber::numberWithBool(false).get());
    EXPECT_EQ(plistlibReads(device_, kFile), R"({"enabled": false})");
    shown = objc_cast<NSNumber>(PSSpecifierValue(enabled.get()));
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(shown->boolValue());
}

TEST_F(Pane, AValueWithoutAKeyIsNotWritten) {
    Ref<PSSpecifier> enabled = named(root_.get(), "Enabled");
    // Only the key is removed; the domain stays. The write then has no name to store under and
    // must not even create the file, and reading falls back to the default, true.
    enabled->setProperty(nullptr, NSString::make("key").get());
    PSSpecifierSetValue(enabled.get(), NSNumber::numberWithBool(false).get());
    EXPECT_FALSE(std::filesystem::exists(device_.host(kFile)));
    Ref<NSNumber> shown = objc_cast<NSNumber>(PSSpecifierValue(enabled.get()));
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->boolValue());
}

TEST_F(Pane, AButtonSendsItsActionWithTheSpecifierWhenTheSelectorTakesOne) {
    // A button opens no pane, so selecting it returns null even though its action ran.
    EXPECT_EQ(root_->selectSpecifier(named(root_.get(), "Respring").get()), nullptr);
    EXPECT_EQ(seen.resprings, 1);
    EXPECT_EQ(seen.opened, nullptr);
    Ref<PSSpecifier> page = named(root_.get(), "Open Page");
    root_->selectSpecifier(page.get());
    EXPECT_EQ(seen.opened, page.get());
    EXPECT_EQ(seen.resprings, 1);
}

TEST_F(Pane, AnActionTheTargetLacksDoesNothing) {
    Ref<PSSpecifier> button = named(root_.get(), "Respring");
    button->setButtonAction(sel_registerName("noSuchAction"));
    // The target is still root_, whose class has no such method. The call has to report false
    // instead of sending a message the object cannot answer.
    EXPECT_FALSE(PSSpecifierPerformAction(button.get()));
    EXPECT_EQ(seen.resprings, 0);
}

TEST_F(Pane, ALinkOpensItsDetailPaneThroughItsSpecifier) {
    Ref<PSSpecifier> more = named(root_.get(), "More");
    Ref<PSListController> child = root_->selectSpecifier(more.get());
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(object_getClass(child.get()), objc_getClass("PanesChildController"));
    EXPECT_EQ(child->specifier(), more);
    EXPECT_EQ(child->parentController(), root_);
    // The child's class comes from no executable either, so it can find Child.plist only through
    // the bundle handed down by its parent.
    EXPECT_EQ(child->bundle(), root_->bundle());
    Ref<NSArray> rows = child->specifiers();
    ASSERT_EQ(rows->count(), 1u);
    EXPECT_EQ(objc_cast<PSSpecifier>(rows->objectAtIndex(0))->name()->text(), "Dark keyboard");
}

TEST_F(Pane, AListOfValuesShowsTheTitlesAndStoresTheChosenValue) {
    Ref<PSSpecifier> theme = named(root_.get(), "Theme");
    // Nothing is stored yet, so the default "midnight" is looked up among the item's values and
    // shown as its title.
    EXPECT_EQ(PSSpecifierValueText(theme.get())->text(), "Midnight");
    Ref<PSListController> list = root_->selectSpecifier(theme.get());
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(object_isKindOfClass(list.get(), PSListItemsController::class_()));
    Ref<NSArray> items = list->specifiers();
    ASSERT_EQ(items->count(), 2u);
    Ref<PSSpecifier> oled = objc_cast<PSSpecifier>(items->objectAtIndex(1));
    EXPECT_EQ(oled->name()->text(), "OLED");
    // Choosing a row stores the value "oled", not the title "OLED"; the theme specifier then reads
    // it back and turns it into the title again.
    list->selectSpecifier(oled.get());
    EXPECT_EQ(plistlibReads(device_, kFile), R"({"theme": "oled"})");
    EXPECT_EQ(PSSpecifierValueText(theme.get())->text(), "OLED");
}

TEST(ListTitle, ArraysOfDifferentLengthsGiveNoTitle) {
    Ref<PSSpecifier> s = PSSpecifier::groupSpecifierWithName(nullptr);
    s->setProperty(NSArray::make({NSString::make("A"), NSString::make("B")}).get(),
                   NSString::make("validTitles").get());
    s->setProperty(NSArray::make({NSString::make("a")}).get(), NSString::make("validValues").get());
    // "a" is the first value and "A" the first title, yet two titles against one value give no
    // title at all: the lists are not paired up as far as they reach.
    EXPECT_EQ(PSListTitleForValue(s.get(), NSString::make("a").get()), nullptr);
}

// A pane whose class comes from a bundle's executable finds its pane lists
// in that bundle without being given it.
TEST(PaneBundle, IsTheBundleWhoseExecutableDefinesThePanesClass) {
    TempDevice device;
    const std::string bundle = "/Library/PreferenceBundles/Plugin.bundle";
    std::filesystem::create_directories(device.host(bundle));
    // CFBundleExecutable must match the name the plugin is copied under below, and
    // NSPrincipalClass must name a class which that executable defines.
    device.write(bundle + "/Info.plist",
                 "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                 "<key>CFBundleExecutable</key><string>Plugin</string>"
                 "<key>NSPrincipalClass</key><string>PluginPaneController</string>"
                 "</dict></plist>");
    std::filesystem::copy_file(NYX_PANES_FIXTURE "/Root.plist",
                               device.host(bundle + "/Root.plist"));
    std::filesystem::copy_file(NYX_TEST_PANE_PLUGIN, device.host(bundle + "/Plugin"));
    testsupport::NSLogCapture log;
    // Asking for the principal class brings in the executable that defines it, so the plist and
    // the executable have to be in place before this line.
    Class cls = NSBundle::bundleWithPath(NSString::make(bundle).get())->principalClass();
    ASSERT_NE(cls, nullptr);
    Ref<PSListController> pane = objc_new<PSListController>(cls);
    ASSERT_NE(pane->bundle(), nullptr);
    EXPECT_EQ(pane->bundle()->bundlePath()->text(), bundle);
    // No setBundle call was made, so nine specifiers, as many as the root pane has, show that
    // Root.plist was found through the class alone.
    EXPECT_EQ(pane->specifiers()->count(), 9u);
}

// --- The table ---------------------------------------------------------------

UIView* cellFor(UITableView* table, const char* identifier) {
    Ref<NSArray> views = table->subviews();
    for (unsigned long i = 0; i < views->count(); ++i) {
        UIView* v = objc_cast<UIView>(views->objectAtIndex(i).get());
        if (v && v->accessibilityIdentifier() &&
            v->accessibilityIdentifier()->text() == identifier) {
            return v;
        }
    }
    return nullptr;
}

// Searches depth first, testing each subview before its own children. The starting view itself is
// not tested, and null means no match at any depth.
template <class T>
T* find(UIView* view) {
    Ref<NSArray> views = view->subviews();
    for (unsigned long i = 0; i < views->count(); ++i) {
        UIView* v = objc_cast<UIView>(views->objectAtIndex(i).get());
        if (T* hit = objc_cast<T>(v)) {
            return hit;
        }
        if (T* deeper = find<T>(v)) {
            return deeper;
        }
    }
    return nullptr;
}

// Texts come out in subview order, a label before the labels nested in it, so a row's title
// precedes its value. Labels without text are left out.
std::vector<std::string> labelTexts(UIView* view) {
    std::vector<std::string> out;
    Ref<NSArray> views = view->subviews();
    for (unsigned long i = 0; i < views->count(); ++i) {
        UIView* v = objc_cast<UIView>(views->objectAtIndex(i).get());
        if (UILabel* label = objc_cast<UILabel>(v); label && label->text()) {
            out.push_back(label->text()->text());
        }
        for (std::string& inner : labelTexts(v)) {
            out.push_back(std::move(inner));
        }
    }
    return out;
}

TEST_F(Pane, TheTableShowsTitlesValuesAndFooters) {
    // The table is asked for only after view(), which sets up the pane's views; its return value
    // is not needed.
    root_->view();
    UITableView* table = root_->table();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->style(), UITableViewStyleGrouped);
    UIView* theme = cellFor(table, "Theme");
    ASSERT_NE(theme, nullptr);
    // The value and the arrow of a row that opens a list share one label, so they are compared as
    // one string. The "Bar colour" row has no arrow.
    EXPECT_EQ(labelTexts(theme), (std::vector<std::string>{"Theme", "Midnight \u203A"}));
    EXPECT_EQ(labelTexts(cellFor(table, "Bar colour")),
              (std::vector<std::string>{"Bar colour", "#1C1C1E"}));
    // Headers and footers do not belong to the cells checked above, so they are searched for among
    // all labels of the table.
    const std::vector<std::string> all = labelTexts(table);
    EXPECT_NE(std::find(all.begin(), all.end(), "Takes effect after a respring."), all.end());
    EXPECT_NE(std::find(all.begin(), all.end(), "General"), all.end());
}

TEST_F(Pane, TheSwitchFollowsTheStoredValue) {
    root_->view();
    UISwitch* toggle = find<UISwitch>(cellFor(root_->table(), "Enabled"));
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(toggle->isOn());
    PSSpecifierSetValue(named(root_.get(), "Enabled").get(), NSNumber::numberWithBool(false).get());
    // The cell is looked up again, so the check holds whether the table updates its cells or
    // replaces them.
    toggle = find<UISwitch>(cellFor(root_->table(), "Enabled"));
    ASSERT_NE(toggle, nullptr);
    EXPECT_FALSE(toggle->isOn());
}

// Drawn: the grouped background above the first row, the white row, and
// the switch's track in the system's on colour (0x4CD964) left of its knob.
TEST_F(Pane, ThePaneIsDrawnAsAGroupedTable) {
    root_->view();
    UITableView* table = root_->table();
    const int width = static_cast<int>(table->bounds().size.width);
    Canvas canvas(width, 100, 1);
    canvas.draw(table);
    // Pixel lists alpha first, then red, green and blue.
    EXPECT_EQ(canvas.pixel(5, 5), (Pixel{255, 0xEF, 0xEF, 0xF4}));
    EXPECT_EQ(canvas.pixel(5, 50), (Pixel{255, 255, 255, 255}));
    // The switch is 51 points wide and ends 15 from the right edge; 8 more points lead into its
    // track. On a table 320 wide that is x = 262. The knob sits at the right because "Enabled" is
    // on by default.
    const int trackX = width - 15 - 51 + 8;
    EXPECT_EQ(canvas.pixel(trackX, 35 + 22), (Pixel{255, 0x4C, 0xD9, 0x64}));
}

struct FooterCase {
    // Becomes the suffix of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    const char* text;
};

class FooterLength : public Pane, public ::testing::WithParamInterface<FooterCase> {};

// The rows of ink a label of the footer's text, font and width draws at
// `height`: the same count at the footer's own height and at twice it when
// no line of the footer was left out.
int inkRows(UILabel* footer, CGFloat height) {
    const CGSize size = footer->frame().size;
    Ref<UILabel> copy = makeView<UILabel>(UILabel::class_(), CGRectMake(0, 0, size.width, height));
    copy->setText(footer->text().get());
    copy->setFont(footer->font().get());
    // A label shows one line unless told otherwise, so without this the copy would cut off what
    // the footer shows.
    copy->setNumberOfLines(footer->numberOfLines());
    Canvas canvas(static_cast<int>(size.width), static_cast<int>(height), 1);
    canvas.draw(copy.get());
    int rows = 0;
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            // Relies on untouched pixels having alpha 0. The break counts a row once, however many
            // of its pixels are inked.
            if (canvas.pixel(x, y).a != 0) {
                ++rows;
                break;
            }
        }
    }
    return rows;
}

// Checks direct subviews only: a footer is a child of the table itself, not of a cell.
UILabel* labelWithText(UIView* view, const std::string& text) {
    Ref<NSArray> views = view->subviews();
    for (unsigned long i = 0; i < views->count(); ++i) {
        UILabel* label = objc_cast<UILabel>(views->objectAtIndex(i).get());
        if (label && label->text() && label->text()->text() == text) {
            return label;
        }
    }
    return nullptr;
}

// A footer is given the lines its text needs, however long, and the rows
// below it move down by as much.
TEST_P(FooterLength, AFooterShowsEveryLineOfItsText) {
    Ref<NSArray> specifiers = root_->specifiers();
    const std::string text = GetParam().text;
    // The specifier is changed in place, and the array that holds it is handed back before view()
    // builds the table. Reading the list again would bring back the footer text of Root.plist.
    named(root_.get(), "General")
        ->setProperty(NSString::make(text).get(), NSString::make("footerText").get());
    root_->setSpecifiers(specifiers.get());
    root_->view();
    UILabel* footer = labelWithText(root_->table(), text);
    ASSERT_NE(footer, nullptr);
    const CGFloat height = footer->frame().size.height;
    const int rows = inkRows(footer, height);
    // Without this, a footer that draws nothing would pass the next check with 0 equal to 0.
    EXPECT_GT(rows, 0);
    // If the text needed three lines and the frame had room for two, the copy of twice the height
    // would show the third line and count more rows.
    EXPECT_EQ(rows, inkRows(footer, 2 * height)) << "a line of the footer is left out";
    UIView* more = cellFor(root_->table(), "More");
    ASSERT_NE(more, nullptr);
    // "More" is in the group after the footer, so its top may not lie above the footer's bottom
    // edge. Any gap between the groups is allowed.
    EXPECT_GE(more->frame().origin.y, footer->frame().origin.y + height);
}

// The texts cover one line, wrapping at spaces, a word with no spaces to break at, and characters
// that take several bytes each.
INSTANTIATE_TEST_SUITE_P(
    Pane, FooterLength,
    ::testing::Values(
        FooterCase{"OneLine", "Takes effect after a respring."},
        FooterCase{"ThreeLines",
                   "nyxtone repaints Messenger in the colours of one palette. Messenger takes a "
                   "change when it next starts; Respring restarts it now, and every other app "
                   "keeps its own colours."},
        FooterCase{"LongWords", "Colours: #0b0f14:0.5, #fdfdfd, #63a9c3, #121d27, "
                                "#FFFFFFFF-and-a-very-long-unbroken-word-that-must-wrap-somewhere"},
        FooterCase{"NonAscii", "Die Farben \u00e4ndern sich beim n\u00e4chsten Start \u2014 "
                               "\u00e9l\u00e9gant, s\u00fbr et pr\u00eat \u00e0 l'emploi, "
                               "\u00fcberall und jederzeit gut lesbar."}),
    [](const ::testing::TestParamInfo<FooterCase>& c) { return c.param.name; });

} // namespace
