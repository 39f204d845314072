// Messenger's screens as a person sees them, each case a fresh app process
// on a device of its own: what `--dump-views` prints for each screen, with
// the add-on removed, disabled or enabled and with or without the outside
// add-ons, and what `--report` counts.
#include "../support/CaseNames.h"
#include "../support/ChildProcess.h"
#include "../support/TempDevice.h"
#include "ScreenDump.h"
#include "host/install/Install.h"

#include <deque>
#include <gtest/gtest.h>
#include <set>

namespace {

using testsupport::caseName;
using testsupport::PrintTo;

const std::string kPrefs = "/var/mobile/Library/Preferences/com.larkspan.nyxtonesettings.plist";
const char* const kScreens[] = {"inbox", "conversation", "mediatray", "settings",
                                "alert", "actionsheet",  "empty"};

enum class AddOn { Removed, Disabled, Enabled };

// A device with Messenger, the add-on in one of its states, and the outside
// add-ons on request; runs Messenger on it.
class MessengerDevice {
public:
    MessengerDevice(AddOn addOn, bool outsideAddOns, std::vector<std::string> missingClasses = {})
        : MessengerDevice(addOn, [&] {
              install::Options options;
              options.outsideAddOns = outsideAddOns;
              options.missingClasses = std::move(missingClasses);
              return options;
          }()) {}

    // `options` as given, but for the package, which `addOn` decides.
    MessengerDevice(AddOn addOn, install::Options options) {
        options.package = addOn != AddOn::Removed;
        error_ = install::installDevice(dev_.root(), options);
        if (addOn != AddOn::Removed) {
            const char* enabled = addOn == AddOn::Enabled ? "<true/>" : "<false/>";
            dev_.write(kPrefs, std::string("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                                           "<key>enabled</key>") +
                                   enabled + "</dict></plist>");
        }
    }

    const std::string& installError() const { return error_; }

    ChildResult run(std::vector<std::string> arguments) const {
        std::vector<std::string> argv = {NYX_MESSENGER_EXECUTABLE, "--device-root", dev_.root()};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return runChild(argv);
    }

    ScreenDump dump(const std::string& screen) const {
        ChildResult r = run({"--dump-views", screen});
        EXPECT_EQ(r.status, 0) << r.err;
        return ScreenDump::parse(r.out);
    }

    std::map<std::string, std::string> report() const {
        ChildResult r = run({"--report"});
        EXPECT_EQ(r.status, 0) << r.err;
        return parseReport(r.out);
    }

private:
    TempDevice dev_;
    std::string error_;
};

// --- The views each screen holds ---------------------------------------------

struct HoldsCase {
    const char* name;
    const char* screen;
    bool outsideAddOns;
};

std::vector<std::string> requiredClasses(const std::string& screen) {
    if (screen == "inbox") {
        return {"UIWindow",         "MNExpandableNavigationBar",
                "UITableView",      "UITableViewCell",
                "UITableViewLabel", "_MNTabBar",
                "UITextField",      "SparkBatteryViewPercentLabel",
                "MNButton",         "MNPassThroughView",
                "PABlurView",       "_UIStatusBar"};
    }
    if (screen == "conversation") {
        return {"MNCollectionView",
                "UIRemoteKeyboardWindow",
                "UIKeyboard",
                "UIKeyboardDockView",
                "MNComposerMoreDrawerView",
                "FBStickerSearchView",
                "MNStickerTrayView",
                "FBMStickerInputView",
                "FBMStickerTabBar",
                "MNMediaTrayView",
                "_FBLabel",
                "FBRichTextComponentView",
                "MNAudioPlayerControlsView",
                "MNMontageComposerTextView",
                "UICollectionView",
                "UITextView",
                "FBRoundedCornerView",
                "UIButton",
                "MNMessageToastView"};
    }
    if (screen == "mediatray") {
        std::vector<std::string> classes = requiredClasses("conversation");
        std::erase_if(classes, [](const std::string& c) { return c.find("Keyboard") != c.npos; });
        return classes;
    }
    if (screen == "empty") {
        return {"UINavigationBar", "MNCollectionView", "MNNullStateView", "UITabBar"};
    }
    if (screen == "alert") {
        return {"UITableView", "_UIAlertControllerView", "_UIDimmingKnockoutBackdropView",
                "UITextField", "UIButton"};
    }
    if (screen == "actionsheet") {
        return {"MNCollectionView", "_UIAlertControllerView", "_UIDimmingKnockoutBackdropView",
                "_UIAlertControlleriOSActionSheetCancelBackgroundView", "UIButton"};
    }
    return {"UITableView",
            "MNSettingsCell",
            "UITableViewHeaderFooterView",
            "UISwitch",
            "UIPickerView",
            "UIPickerTableView",
            "UIVisualEffectView",
            "UICalloutBar",
            "UICalloutBarBackground",
            "UICalloutBarButton",
            "UIButtonLabel",
            "_UIVisualEffectContentView",
            "_UIVisualEffectSubview",
            "_UITableViewHeaderFooterViewLabel",
            "_UITableViewHeaderFooterContentView"};
}

std::vector<std::string> outsideClasses(const std::string& screen) {
    if (screen == "conversation") {
        return {"BarmojiCollectionView"};
    }
    if (screen == "settings") {
        return {"FLEXHierarchyTableViewCell", "FLEXFieldEditorView"};
    }
    return {};
}

class ScreenHolds : public testing::TestWithParam<HoldsCase> {};

TEST_P(ScreenHolds, TheViewsOfTheScreenAndTheOutsideAddOnsOnlyWhenInstalled) {
    const HoldsCase& c = GetParam();
    MessengerDevice device(AddOn::Removed, c.outsideAddOns);
    ASSERT_EQ(device.installError(), "");
    ScreenDump dump = device.dump(c.screen);
    ASSERT_EQ(dump.error, "");
    EXPECT_EQ(dump.views.front().className, "UIWindow");
    for (const std::string& cls : requiredClasses(c.screen)) {
        EXPECT_TRUE(dump.holds(cls)) << cls;
    }
    for (const std::string& cls : outsideClasses(c.screen)) {
        EXPECT_EQ(dump.holds(cls), c.outsideAddOns) << cls;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScreenHolds,
    testing::Values(HoldsCase{"Inbox", "inbox", false},
                    HoldsCase{"InboxWithOutsideAddOns", "inbox", true},
                    HoldsCase{"Conversation", "conversation", false},
                    HoldsCase{"ConversationWithOutsideAddOns", "conversation", true},
                    HoldsCase{"Settings", "settings", false},
                    HoldsCase{"SettingsWithOutsideAddOns", "settings", true},
                    HoldsCase{"MediaTray", "mediatray", false}, HoldsCase{"Alert", "alert", false},
                    HoldsCase{"ActionSheet", "actionsheet", false},
                    HoldsCase{"Empty", "empty", false}),
    caseName<HoldsCase>);

// Messenger's blur panel adds its vibrancy wash itself; with the add-on it
// gets none. The system's status bar is the window's last view on every
// screen.
TEST(ScreenBars, TheBlurPanelHasVibrancyOnlyWithoutTheAddOn) {
    for (const AddOn addOn : {AddOn::Removed, AddOn::Enabled}) {
        MessengerDevice device(addOn, false);
        ASSERT_EQ(device.installError(), "");
        ScreenDump dump = device.dump("inbox");
        ASSERT_EQ(dump.error, "");
        ASSERT_EQ(dump.matching("PABlurView").size(), 1u);
        EXPECT_EQ(dump.matching("PABlurView/UIView").size(), addOn == AddOn::Removed ? 1u : 0u);
    }
}

// The keyboard is up only while the person types in the conversation; the
// media tray and the action sheet show the conversation with it down.
TEST(ScreenKeyboard, IsUpOnlyInTheTypedConversation) {
    MessengerDevice device(AddOn::Removed, false);
    ASSERT_EQ(device.installError(), "");
    for (const char* screen : kScreens) {
        ScreenDump dump = device.dump(screen);
        ASSERT_EQ(dump.error, "");
        EXPECT_EQ(dump.matching("UIRemoteKeyboardWindow").size(),
                  std::string_view(screen) == "conversation" ? 1u : 0u)
            << screen;
    }
}

TEST(ScreenBars, EveryWindowShowsTheStatusBarOverItsContent) {
    MessengerDevice device(AddOn::Enabled, false);
    ASSERT_EQ(device.installError(), "");
    for (const char* screen : kScreens) {
        ScreenDump dump = device.dump(screen);
        ASSERT_EQ(dump.error, "");
        ASSERT_FALSE(dump.views.empty());
        std::vector<const DumpedView*> bars = dump.matching("UIWindow/_UIStatusBar");
        ASSERT_EQ(bars.size(), 1u) << screen;
        // Drawn last in the screen's window; only another window (the
        // keyboard's, at the foot of the screen) may follow it.
        const DumpedView* next = bars[0] + 1;
        EXPECT_TRUE(next == dump.views.data() + dump.views.size() || next->depth == 0)
            << screen << ": drawn last in its window, over the rest";
        EXPECT_EQ(dump.views[0].className, "UIWindow") << screen;
    }
}

TEST(ScreenDumpLines, NameTheIdentifierAndTheHiddenState) {
    MessengerDevice device(AddOn::Removed, false);
    ASSERT_EQ(device.installError(), "");
    ScreenDump dump = device.dump("conversation");
    ASSERT_EQ(dump.error, "");
    ASSERT_EQ(dump.matching("FBStickerSearchView/#sticker-search-collection-view").size(), 1u);
    std::vector<const DumpedView*> trays = dump.matching("MNMediaTrayView");
    ASSERT_EQ(trays.size(), 1u);
    EXPECT_FALSE(trays[0]->hidden) << "the media tray is open in front of the stickers";
    EXPECT_FALSE(dump.matching("MNStickerTrayView")[0]->hidden);
}

// The media tray's edit and send buttons draw their titles colour-inverted
// with the add-on only; no other view of the screen has a filter.
TEST(ScreenDumpLines, TheMediaTrayButtonsTitlesAreInvertedWithTheAddOnOnly) {
    for (const AddOn addOn : {AddOn::Removed, AddOn::Disabled, AddOn::Enabled}) {
        SCOPED_TRACE(static_cast<int>(addOn));
        MessengerDevice device(addOn, false);
        ASSERT_EQ(device.installError(), "");
        ScreenDump dump = device.dump("conversation");
        ASSERT_EQ(dump.error, "");
        const std::string expected = addOn == AddOn::Enabled ? "colorInvert" : "";
        size_t filtered = 0;
        for (const char* button :
             {"#media-tray-cell-edit-button", "#media-tray-cell-send-button"}) {
            std::vector<const DumpedView*> titles =
                dump.matching(std::string(button) + "/UIButtonLabel");
            ASSERT_EQ(titles.size(), 1u) << button;
            EXPECT_EQ(titles[0]->filters, expected) << button;
        }
        for (const DumpedView& v : dump.views) {
            filtered += !v.filters.empty();
        }
        EXPECT_EQ(filtered, expected.empty() ? 0u : 2u);
    }
}

// --- Colours, with and without the add-on ------------------------------------

// Expected colours. A background or text is a colour ("#RRGGBB", opaque;
// "#RRGGBB@ALPHA" for a background of that alpha), "-" for none, "clear"
// for the clear colour, or a palette member: "bg",
// "darker" (darkerBgColor), "main" (mainTextColor), "header" (the darker
// variant of the main text colour headers get), "tint" (tintColor: what
// Messenger's blue is made as once the add-on remaps its accent colours). A null text means the
// view has no text colour.
struct Expect {
    const char* selector;
    const char* light;
    const char* lightText;
    const char* dark;
    const char* darkText;
    bool outside = false; // a view of an outside add-on
};

const std::vector<Expect> kInbox = {
    {"UIWindow/UIView", "#FFFFFF", nullptr, "bg", nullptr},
    {"SparkBatteryViewPercentLabel", "-", "#000000", "-", "#000000"},
    {"#inbox-search-field", "#F4F4F4", "#000000", "bg", "main"},
    {"#inbox-conversations", "#FFFFFF", nullptr, "bg", nullptr},
    {"UITableViewCell", "#FFFFFF", nullptr, "bg", nullptr},
    {"UITableViewLabel", "-", "#000000", "-", "main"},
    {"UITableViewCellContentView/UILabel", "-", "#000000", "-", "main"},
    {"MNButton", "#F4F4F4", nullptr, "darker", nullptr},
    {"MNButton/UIButtonLabel", "-", "#0084FF", "-", "main"},
    // A blue attributed title: the label reports the colour it draws.
    {"MNActionSheetButtonItemView/UILabel", "-", "#0084FF", "-", "main"},
    {"MNPassThroughView", "clear", nullptr, "clear", nullptr},
};

const std::vector<Expect> kConversation = {
    {"UIWindow/UIView", "clear", nullptr, "bg", nullptr},
    {"UINavigationBar/UILabel", "-", "#000000", "-", "main"},
    {"MNCollectionView", "#FFFFFF", nullptr, "bg", nullptr},
    // Bubbles hold their rounded shape in an image view.
    {"#message-list/UIView", "-", nullptr, "-", nullptr},
    {"_FBLabel", "-", "#000000", "-", "main"},
    {"FBRichTextComponentView", "clear", nullptr, "bg", nullptr},
    {"MNAudioPlayerControlsView", "#F4F4F4", nullptr, "bg", nullptr},
    {"MNAudioPlayerControlsView/UILabel", "-", "#0084FF", "-", "tint"},
    {"MNAudioPlayerControlsView/UIView/UILabel", "-", "#0084FF", "-", "main"},
    {"BarmojiCollectionView", "#FFFFFF", nullptr, "#FFFFFF", nullptr, true},
    {"#composer", "#FFFFFF", nullptr, "bg", nullptr},
    {"#composer/UITextView", "-", "#000000", "-", "main"},
    {"MNMontageComposerTextView", "-", "#FFFFFF", "-", "#FFFFFF"},
    {"MNComposerMoreDrawerView", "#F4F4F4", nullptr, "bg", nullptr},
    {"FBMStickerInputView", "#FFFFFF", nullptr, "bg", nullptr},
    {"FBMStickerTabBar", "#F4F4F4", nullptr, "bg", nullptr},
    {"MNStickerTrayView", "#FFFFFF", nullptr, "bg", nullptr},
    {"FBStickerSearchView", "#FFFFFF", nullptr, "bg", nullptr},
    {"#sticker-search-collection-view", "clear", nullptr, "bg", nullptr},
    {"MNMediaTrayView", "#FFFFFF", nullptr, "bg", nullptr},
    {"#media-tray-gallery", "#000000", nullptr, "clear", nullptr},
    {"#media-tray-cell-edit-button/UIButtonLabel", "-", "#0084FF", "-", "main"},
    {"#media-tray-cell-send-button/UIButtonLabel", "-", "#FFFFFF", "-", "main"},
    {"MNMessageToastView/UILabel", "-", "#FFFFFF", "-", "main"},
};

const std::vector<Expect> kSettings = {
    {"UIWindow/UIView", "#F4F4F4", nullptr, "bg", nullptr},
    {"UINavigationBar/UILabel", "-", "#000000", "-", "main"},
    {"#settings-table", "#FFFFFF", nullptr, "bg", nullptr},
    {"_UITableViewHeaderFooterViewLabel", "-", "#000000", "-", "header"},
    {"MNSettingsCell", "#FFFFFF", nullptr, "darker", nullptr},
    {"UITableViewLabel", "-", "#000000", "-", "main"},
    {"FLEXHierarchyTableViewCell", "#EFEFF4", nullptr, "bg", nullptr, true},
    {"UISwitch", "-", nullptr, "-", nullptr},
    {"UIPickerTableView", "clear", nullptr, "clear", nullptr},
    {"UIVisualEffectView/_UIVisualEffectSubview", "#FFFFFF@0.3", nullptr, "#FFFFFF@0.3", nullptr},
    {"_UIVisualEffectContentView", "-", nullptr, "-", nullptr},
    {"UICalloutBarBackground/UIView", "#FFFFFF@0.3", nullptr, "#FFFFFF@0.3", nullptr},
    {"UICalloutBarButton/UIButtonLabel", "-", "#FFFFFF", "-", "#FFFFFF"},
    {"FLEXFieldEditorView", "#F0F0F0", nullptr, "bg", nullptr, true},
    {"_UITableViewHeaderFooterContentView", "-", nullptr, "bg", nullptr},
};

const std::vector<Expect> kEmpty = {
    {"UIWindow/UIView", "#FFFFFF", nullptr, "bg", nullptr},
    {"UINavigationBar/UILabel", "-", "#000000", "-", "main"},
    {"#inbox-threads", "#FFFFFF", nullptr, "bg", nullptr},
    {"MNNullStateView", "-", nullptr, "-", nullptr},
    {"MNNullStateView/UILabel", "-", "#000000", "-", "main"},
};

// An alert over the inbox: the dimming over the whole screen, the frosted
// backdrops (hidden in dark, see AlertBackdrops), the parts on them, the
// faint separators, and the text field.
const std::vector<Expect> kAlertParts = {
    {"_UIAlertControllerView", "#000000@0.4", nullptr, "#000000@0.4", nullptr},
    {"_UIAlertControllerView/UIView", "-", nullptr, "-", nullptr},
    {"_UIAlertControllerView/UIView/UIView", "-", nullptr, "-", nullptr},
    {"_UIDimmingKnockoutBackdropView", "#F7F7F7", nullptr, "#F7F7F7", nullptr},
    {"_UIAlertControllerView/UIView/UIView/UIView", "-", nullptr, "darker", nullptr},
    {"_UIAlertControllerView/UIView/UIView/UIView/UILabel", "-", "#000000", "-", "main"},
    {"_UIAlertControllerView/UIView/UIView/UIView/UITextField", "#FFFFFF", "#000000", "bg", "main"},
    {"_UIAlertControllerView/UIView/UIView/UIView/UIView", "#000000@0.15", nullptr, "#000000@0.15",
     nullptr},
};

// An action sheet over the conversation: the group's parts as in an alert,
// and the cancel part, whose panel takes the darker background.
const std::vector<Expect> kActionSheetParts = {
    {"_UIAlertControllerView", "#000000@0.4", nullptr, "#000000@0.4", nullptr},
    {"_UIAlertControllerView/UIView", "-", nullptr, "-", nullptr},
    {"_UIAlertControllerView/UIView/UIView", "-", nullptr, "-", nullptr},
    {"_UIDimmingKnockoutBackdropView", "#F7F7F7", nullptr, "#F7F7F7", nullptr},
    {"_UIAlertControllerView/UIView/UIView/UIView", "-", nullptr, "darker", nullptr},
    {"_UIAlertControllerView/UIView/UIView/UIView/UILabel", "-", "#000000", "-", "main"},
    {"_UIAlertControllerView/UIView/UIView/UIView/UIView", "#000000@0.15", nullptr, "#000000@0.15",
     nullptr},
    {"_UIAlertControlleriOSActionSheetCancelBackgroundView", "-", nullptr, "-", nullptr},
    {"_UIAlertControlleriOSActionSheetCancelBackgroundView/UIView", "#FFFFFF", nullptr, "darker",
     nullptr},
};

std::vector<Expect> joined(const std::vector<Expect>& screen, const std::vector<Expect>& parts) {
    std::vector<Expect> all = screen;
    all.insert(all.end(), parts.begin(), parts.end());
    return all;
}

// The keyboard, up in the conversation while the person types.
const std::vector<Expect> kKeyboardParts = {
    {"UIKeyboard", "#D1D4D9", nullptr, "#2B2B2B", nullptr},
    {"UIKeyboardDockView", "#D1D4D9", nullptr, "#000000", nullptr},
};

const std::vector<Expect>& expectations(const std::string& screen) {
    static const std::vector<Expect> alert = joined(kInbox, kAlertParts);
    static const std::vector<Expect> typing = joined(kConversation, kKeyboardParts);
    static const std::vector<Expect> actionSheet = joined(kConversation, kActionSheetParts);
    if (screen == "conversation") {
        return typing;
    }
    if (screen == "mediatray") {
        return kConversation;
    }
    if (screen == "alert") {
        return alert;
    }
    if (screen == "actionsheet") {
        return actionSheet;
    }
    if (screen == "empty") {
        return kEmpty;
    }
    return screen == "inbox" ? kInbox : kSettings;
}

// The text colours of views no expectation names: Messenger's black and
// blue, and on the alert screens UIKit's blue and red button titles.
std::set<std::string> lightTexts(const std::string& screen) {
    if (screen == "alert" || screen == "actionsheet") {
        return {"#000000", "#0084FF", "#007AFF", "#FF3B30"};
    }
    return {"#000000", "#0084FF"};
}

// What the names of an expectation stand for, from the palette that
// `--report` prints.
class Colours {
public:
    explicit Colours(std::map<std::string, std::string> report) : report_(std::move(report)) {}

    // The background text and alpha a name stands for.
    std::pair<std::string, std::string> background(const std::string& name) const {
        if (name == "-") {
            return {"-", "-"};
        }
        if (name == "clear") {
            return {"#000000", "0"};
        }
        if (const size_t at = name.find('@'); at != std::string::npos) {
            return {name.substr(0, at), name.substr(at + 1)};
        }
        return {colour(name), "1"};
    }

    std::string colour(const std::string& name) const {
        if (name == "bg") {
            return report_.at("palette.bgColor");
        }
        if (name == "darker") {
            return report_.at("palette.darkerBgColor");
        }
        if (name == "main") {
            return report_.at("palette.mainTextColor");
        }
        if (name == "tint") {
            return report_.at("palette.tintColor");
        }
        // brightness × 0.75 of the shipped main text colour, #FDFDFD.
        return name == "header" ? "#BDBDBD" : name;
    }

    std::string value(const std::string& key) const { return report_.at(key); }

private:
    std::map<std::string, std::string> report_;
};

// The expectation with the longest selector the view matches, if any.
const Expect* expectationFor(const DumpedView& view, const std::vector<Expect>& table) {
    const Expect* best = nullptr;
    size_t bestLength = 0;
    for (const Expect& e : table) {
        const size_t length = ScreenDump::matchLength(view, e.selector);
        if (length > bestLength) {
            best = &e;
            bestLength = length;
        }
    }
    return best;
}

std::string describe(const DumpedView& view) {
    std::string path;
    for (const auto& names : view.path) {
        path += (path.empty() ? "" : "/") + names[0];
    }
    return path + " id=" + view.identifier;
}

// Checks every view of a screen: one the table names gets exactly its
// expected colours; any other has a background in `backgrounds` (or none)
// and, holding text, a text colour in `texts`. Every expectation of the
// table must meet a view (an outside add-on's only when those are
// installed).
void checkScreen(const ScreenDump& dump, const std::vector<Expect>& table, bool dark,
                 bool outsideAddOns, const Colours& colours,
                 const std::set<std::string>& backgrounds, const std::set<std::string>& texts) {
    std::set<const Expect*> met;
    for (const DumpedView& view : dump.views) {
        const Expect* e = expectationFor(view, table);
        if (!e) {
            EXPECT_TRUE(view.background == "-" || backgrounds.contains(view.background))
                << describe(view) << " bg=" << view.background;
            if (view.text) {
                EXPECT_TRUE(texts.contains(*view.text)) << describe(view) << " text=" << *view.text;
            }
            continue;
        }
        met.insert(e);
        const auto [bg, alpha] = colours.background(dark ? e->dark : e->light);
        EXPECT_EQ(view.background, bg) << describe(view);
        EXPECT_EQ(view.backgroundAlpha, alpha) << describe(view);
        const char* text = dark ? e->darkText : e->lightText;
        EXPECT_EQ(view.text.has_value(), text != nullptr) << describe(view);
        if (text && view.text) {
            EXPECT_EQ(*view.text, colours.colour(text)) << describe(view);
        }
    }
    for (const Expect& e : table) {
        EXPECT_EQ(met.contains(&e), !e.outside || outsideAddOns) << e.selector;
    }
}

struct ColourCase {
    const char* name;
    const char* screen;
    AddOn addOn;
    bool outsideAddOns;
};

class LightScreenColours : public testing::TestWithParam<ColourCase> {};
class DarkScreenColours : public testing::TestWithParam<ColourCase> {};

// Messenger as it is: its own light backgrounds, black and blue text, and
// what a view sets itself, which the table names.
TEST_P(LightScreenColours, AreMessengersOwn) {
    const ColourCase& c = GetParam();
    MessengerDevice device(c.addOn, c.outsideAddOns);
    ASSERT_EQ(device.installError(), "");
    ScreenDump dump = device.dump(c.screen);
    ASSERT_EQ(dump.error, "");
    Colours colours({});
    checkScreen(dump, expectations(c.screen), false, c.outsideAddOns, colours,
                {"#FFFFFF", "#F4F4F4"}, lightTexts(c.screen));
}

// Dark everywhere but where a rule keeps the colour; the table names those
// and the palette members each view gets.
TEST_P(DarkScreenColours, AreThePalettesButWhereARuleKeepsThem) {
    const ColourCase& c = GetParam();
    MessengerDevice device(c.addOn, c.outsideAddOns);
    ASSERT_EQ(device.installError(), "");
    Colours colours(device.report());
    ASSERT_EQ(colours.value("palette.mainTextColor"), "#FDFDFD") << "the header's grey assumes it";
    ScreenDump dump = device.dump(c.screen);
    ASSERT_EQ(dump.error, "");
    checkScreen(dump, expectations(c.screen), true, c.outsideAddOns, colours,
                {colours.value("palette.bgColor"), colours.value("palette.darkerBgColor"),
                 colours.value("palette.barColor")},
                {colours.value("palette.mainTextColor")});
}

// Every screen, with and without the outside add-ons, for each state of
// ours given.
std::vector<ColourCase> colourCases(std::vector<std::pair<AddOn, const char*>> states) {
    std::vector<ColourCase> cases;
    // The names outlive the cases, which point into them; a deque does not
    // move what it holds.
    static std::deque<std::string> names;
    for (const char* screen : kScreens) {
        for (const auto& [addOn, state] : states) {
            for (bool outside : {false, true}) {
                names.push_back(std::string(screen) + "_AddOn" + state +
                                (outside ? "_WithOutsideAddOns" : ""));
                cases.push_back({names.back().c_str(), screen, addOn, outside});
            }
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Table, LightScreenColours,
                         testing::ValuesIn(colourCases({{AddOn::Removed, "Removed"},
                                                        {AddOn::Disabled, "Disabled"}})),
                         caseName<ColourCase>);
INSTANTIATE_TEST_SUITE_P(Table, DarkScreenColours,
                         testing::ValuesIn(colourCases({{AddOn::Enabled, "Enabled"}})),
                         caseName<ColourCase>);

// The frosted backdrops of an alert and an action sheet show in Messenger's
// own colours and give way to the darker parts on them with the add-on.
struct BackdropCase {
    const char* name;
    const char* screen;
    AddOn addOn;
};

class AlertBackdrops : public testing::TestWithParam<BackdropCase> {};

TEST_P(AlertBackdrops, AreHiddenExactlyWithTheAddOn) {
    const BackdropCase& c = GetParam();
    MessengerDevice device(c.addOn, false);
    ASSERT_EQ(device.installError(), "");
    ScreenDump dump = device.dump(c.screen);
    ASSERT_EQ(dump.error, "");
    std::vector<const DumpedView*> backdrops = dump.matching("_UIDimmingKnockoutBackdropView");
    ASSERT_FALSE(backdrops.empty());
    for (const DumpedView* v : backdrops) {
        EXPECT_EQ(v->hidden, c.addOn == AddOn::Enabled) << describe(*v);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, AlertBackdrops,
    testing::Values(BackdropCase{"AlertWithoutTheAddOn", "alert", AddOn::Removed},
                    BackdropCase{"AlertWithTheAddOn", "alert", AddOn::Enabled},
                    BackdropCase{"ActionSheetWithoutTheAddOn", "actionsheet", AddOn::Removed},
                    BackdropCase{"ActionSheetWithTheAddOn", "actionsheet", AddOn::Enabled}),
    caseName<BackdropCase>);

// --- The report and the command line -----------------------------------------

TEST(ScreenReport, CountsWhatTheDumpsShow) {
    MessengerDevice device(AddOn::Removed, true);
    ASSERT_EQ(device.installError(), "");
    const std::map<std::string, std::string> report = device.report();
    for (const char* screen : kScreens) {
        ScreenDump dump = device.dump(screen);
        ASSERT_EQ(dump.error, "");
        std::map<std::string, size_t> backgrounds;
        std::map<std::string, size_t> texts;
        for (const DumpedView& v : dump.views) {
            ++backgrounds[v.background];
            if (v.text) {
                ++texts[*v.text];
            }
        }
        const std::string prefix = std::string("screen.") + screen;
        std::map<std::string, std::string> expected = {
            {prefix + ".views", std::to_string(dump.views.size())}};
        for (const auto& [colour, n] : backgrounds) {
            expected[prefix + ".bg." + colour] = std::to_string(n);
        }
        for (const auto& [colour, n] : texts) {
            expected[prefix + ".text." + colour] = std::to_string(n);
        }
        std::map<std::string, std::string> reported;
        for (const auto& [key, value] : report) {
            if (key.rfind(prefix + ".", 0) == 0) {
                reported[key] = value;
            }
        }
        EXPECT_EQ(reported, expected) << screen;
    }
}

TEST(ScreenCommandLine, AnUnknownScreenIsOneLineAndStatusTwo) {
    MessengerDevice device(AddOn::Removed, false);
    ASSERT_EQ(device.installError(), "");
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--dump-views", "chats"},
          std::vector<std::string>{"--screen", "", "--layout-passes", "1"}}) {
        ChildResult r = device.run(arguments);
        EXPECT_EQ(r.status, 2) << arguments[1];
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_NE(r.err.find("inbox, conversation, mediatray, settings"), std::string::npos)
            << r.err;
    }
}

TEST(ScreenCommandLine, RefusesIncompleteOrMixedRequests) {
    MessengerDevice device(AddOn::Removed, false);
    ASSERT_EQ(device.installError(), "");
    const std::vector<std::string> refused[] = {
        {"--dump-views"},
        {"--screen", "inbox"},
        {"--layout-passes", "3"},
        {"--screen", "inbox", "--layout-passes", "-1"},
        {"--screen", "inbox", "--layout-passes", "3x"},
        {"--dump-views", "inbox", "--report"},
        {"--dump-views", "inbox", "--screen", "inbox", "--layout-passes", "1"},
    };
    for (const std::vector<std::string>& arguments : refused) {
        ChildResult r = device.run(arguments);
        EXPECT_EQ(r.status, 2) << testing::PrintToString(arguments);
        EXPECT_NE(r.err.find("Run with --help for more information."), std::string::npos) << r.err;
    }
}

TEST(ScreenCommandLine, LayoutPassesRunAndEndWithStatusZero) {
    MessengerDevice device(AddOn::Enabled, true);
    ASSERT_EQ(device.installError(), "");
    for (const char* screen : kScreens) {
        for (const char* passes : {"0", "200"}) {
            ChildResult r = device.run({"--screen", screen, "--layout-passes", passes});
            EXPECT_FALSE(r.timedOut) << screen;
            EXPECT_EQ(r.status, 0) << screen << " " << passes << ": " << r.err;
            EXPECT_EQ(r.out, "");
        }
    }
}

// A Messenger build without some of its classes shows less, and the
// conversation falls back to a plain controller.
TEST(ScreenMissingClasses, LeaveTheirViewsOutAndTheRestStands) {
    MessengerDevice device(AddOn::Disabled, false,
                           {"MNSettingsCell", "MNComposeViewController", "MNStickerTrayView"});
    ASSERT_EQ(device.installError(), "");
    ScreenDump settings = device.dump("settings");
    ASSERT_EQ(settings.error, "");
    EXPECT_FALSE(settings.holds("MNSettingsCell"));
    EXPECT_TRUE(settings.holds("UIPickerTableView"));
    ScreenDump conversation = device.dump("conversation");
    ASSERT_EQ(conversation.error, "");
    EXPECT_FALSE(conversation.holds("MNStickerTrayView"));
    EXPECT_FALSE(conversation.holds("FBStickerSearchView")) << "it lives in the tray";
    EXPECT_TRUE(conversation.holds("MNCollectionView"));
    EXPECT_EQ(conversation.views[1].background, "-") << "a plain controller leaves its view alone";
}

// Without its framework the app has only UIKit's views to show, and shows
// them, with the add-on enabled too.
TEST(ScreenMissingClasses, WithoutTheFrameworkOnlyUIKitsViewsRemain) {
    install::Options options;
    options.framework = false;
    MessengerDevice device(AddOn::Enabled, options);
    ASSERT_EQ(device.installError(), "");
    for (const char* screen : kScreens) {
        ScreenDump dump = device.dump(screen);
        ASSERT_EQ(dump.error, "") << screen;
        EXPECT_TRUE(dump.holds("UINavigationBar")) << screen;
        for (const DumpedView& v : dump.views) {
            for (const char* prefix : {"MN", "FB", "_FB", "Spark"}) {
                EXPECT_NE(v.className.rfind(prefix, 0), 0u) << screen << ": " << v.className;
            }
        }
    }
}

} // namespace
