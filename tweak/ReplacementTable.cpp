// The replacement table and its installation.
#include "ReplacementTable.h"

#include "Alerts.h"
#include "BackgroundRule.h"
#include "Controls.h"
#include "Bars.h"
#include "DarkMode.h"
#include "Images.h"
#include "Keyboard.h"
#include "PlainText.h"
#include "RichText.h"
#include "RoundedRects.h"
#include "substrate/Substrate.h"

#include <cstring>
#include <vector>

namespace nyxtone {

namespace {

using Row = ReplacementRow;
namespace al = alerts;
namespace bg = background;
namespace ct = controls;
namespace br = bars;
namespace dm = darkmode;
namespace im = images;
namespace kb = keyboard;
namespace rr = roundedrects;
namespace rt = richtext;
namespace tx = text;

// The rows in installation order; docs/addon.md describes each one.
const std::vector<Row>& table() {
    static const std::vector<Row> rows = {
        // UIViewController: every controller's view also under opaque bars.
        Row::instance("UIViewController", "viewDidLoad", al::viewControllerViewDidLoad),
        // FBRoundedRectImageSpec: the outside and inside colours of
        // Messenger's rounded-rectangle images (its message bubbles).
        Row::instance("FBRoundedRectImageSpec",
                      "initWithTopLeftRadius:topRightRadius:bottomLeftRadius:bottomRightRadius:"
                      "innerColor:outerColor:innerStrokeColor:innerStrokeWidth:contentInset:",
                      rr::initWithTopLeftRadius),
        // Messenger's rounded-corner overlay takes the background colour.
        Row::instance("FBRoundedCornerView", "setColor:", ct::roundedCornerSetColor),
        // Messenger's expandable navigation bar, in the bar and text colours.
        Row::instance("MNExpandableNavigationBar", "layoutSubviews",
                      br::expandableBarLayoutSubviews),
        // Messenger's settings cells show their icons as templates.
        Row::instance("MNSettingsCell", "layoutSubviews", ct::settingsCellLayoutSubviews),
        // UINavigationBar's background images, in the bar colour.
        Row::instance("UINavigationBar",
                      "setBackgroundImage:forBarMetrics:", br::navigationBarSetBackgroundImage),
        // Messenger's core-text format: link, highlight and text colours.
        Row::instance("MNCoreTextViewFormatInfo", "highlightedLinkBackgroundColor",
                      tx::highlightedLinkBackgroundColor),
        Row::instance("MNCoreTextViewFormatInfo", "highlightedLinkColor", tx::highlightedLinkColor),
        Row::instance("MNCoreTextViewFormatInfo", "highlightedTextForegroundColor",
                      tx::highlightedTextForegroundColor),
        Row::instance("MNCoreTextViewFormatInfo", "linkBackgroundColor", tx::linkBackgroundColor),
        Row::instance("MNCoreTextViewFormatInfo", "linkColor", tx::linkColor),
        Row::instance("MNCoreTextViewFormatInfo", "textColor", tx::formatTextColor),
        // Messenger's theme object.
        Row::instance("MIGTheme",
                      "initWithPrimaryColor:redColor:greenColor:purpleColor:backgroundColor:",
                      dm::initWithPrimaryColor),
        // The status bar's foreground, UIStatusBar's and _UIStatusBar's:
        // whichever the system has.
        Row::instance("UIStatusBar", "foregroundColor", br::statusBarForegroundColor),
        Row::instance("_UIStatusBar", "foregroundColor", br::modernStatusBarForegroundColor),
        // UIAlertController and the action sheet's cancel part
        // (_UIAlertControlleriOSActionSheetCancelBackgroundView): the alert's
        // parts and the cancel panel on the darker background.
        Row::instance("UIAlertController", "viewDidLoad", al::alertControllerViewDidLoad),
        Row::instance("_UIAlertControlleriOSActionSheetCancelBackgroundView", "layoutSubviews",
                      al::cancelBackgroundLayoutSubviews),
        // The background rule, which every view's background passes through.
        Row::instance("UIView", "setBackgroundColor:", bg::setBackgroundColor),
        // Messenger's highlight button recolours its title.
        Row::instance("MNBusinessAnimatedHighlightButton", "layoutSubviews",
                      rt::highlightButtonLayoutSubviews),
        // Section headers and footers lay the background under their title.
        Row::instance("_UITableViewHeaderFooterContentView", "layoutSubviews",
                      ct::headerFooterContentLayoutSubviews),
        // Messenger's action-sheet item recolours its title.
        Row::instance("MNActionSheetButtonItemView", "layoutSubviews",
                      rt::actionSheetItemLayoutSubviews),
        // UIButtonLabel's text colour, set and read.
        Row::instance("UIButtonLabel", "setTextColor:", tx::buttonLabelSetTextColor),
        Row::instance("UIButtonLabel", "textColor", tx::buttonLabelTextColor),
        // The media tray's edit and send buttons invert their titles' colours.
        Row::instance("UIButton", "didMoveToWindow", ct::buttonDidMoveToWindow),
        // UITableViewLabel and _UITableViewHeaderFooterViewLabel before UILabel,
        // so that their slots hold UILabel's own setter and getter, not the
        // rule below.
        Row::instance("UITableViewLabel", "setTextColor:", tx::tableLabelSetTextColor),
        Row::instance("UITableViewLabel", "textColor", tx::tableLabelTextColor),
        Row::instance("_UITableViewHeaderFooterViewLabel",
                      "setTextColor:", tx::headerFooterLabelSetTextColor),
        Row::instance("_UITableViewHeaderFooterViewLabel", "textColor",
                      tx::headerFooterLabelTextColor),
        Row::instance("UILabel", "setTextColor:", tx::labelSetTextColor),
        // UILabel, UITextField, UITextView and _FBLabel: plain and attributed
        // text colours; _FBLabel's getter recolours what Messenger answers.
        Row::instance("UILabel", "setAttributedText:", rt::labelSetAttributedText),
        Row::instance("UITextField", "setTextColor:", tx::textFieldSetTextColor),
        Row::instance("UITextField", "setAttributedText:", rt::textFieldSetAttributedText),
        Row::instance("UITextView", "setTextColor:", tx::textViewSetTextColor),
        Row::instance("UITextView", "setAttributedText:", rt::textViewSetAttributedText),
        Row::instance("_FBLabel", "setTextColor:", tx::fbLabelSetTextColor),
        Row::instance("_FBLabel", "setAttributedText:", rt::fbLabelSetAttributedText),
        Row::instance("_FBLabel", "attributedText", rt::fbLabelAttributedText),
        // Named icons, Messenger's colouriser and card images. UIImage's
        // class-method row and its instance-method row share one look-up of
        // the class.
        Row::classMethod("UIImage",
                         "imageNamed:inBundle:compatibleWithTraitCollection:", im::imageNamed),
        Row::instance("UIImage", "fb_imageColorizedWithColor:", im::colorizedWithColor),
        Row::instance("FBCardStretchableImageBuilder", "getResult", im::cardGetResult),
        // The keyboard: UIKBRenderConfig, DevicePINKeypad, UIKeyboardDockView
        // and UITextInputTraits, as the dark-keyboard switch says.
        Row::instance("UIKBRenderConfig", "lightKeyboard", kb::lightKeyboard),
        Row::instance("DevicePINKeypad", "initWithFrame:", kb::pinKeypadInitWithFrame),
        Row::instance("UIKeyboardDockView", "layoutSubviews", kb::dockLayoutSubviews),
        Row::instance("UITextInputTraits", "keyboardAppearance", kb::keyboardAppearance),
        // FBRichTextLayer's drawing, the method added to FBRichTextState that
        // recolours the state before each drawing, and UISearchBar's field.
        Row::classMethod("FBRichTextLayer", "drawInContext:parameters:", rt::richTextLayerDraw),
        Row::added("FBRichTextState", "updateTextColor", rt::updateTextColor,
                   rt::kUpdateTextColorTypes),
        Row::instance("UISearchBar", "layoutSubviews", rt::searchBarLayoutSubviews),
        // Messenger's dark mode: MNM4LocalSwitch, MIGConfiguration,
        // MIGDefaultConfiguration, MNDarkModeSettings, MIGAppConfiguration and
        // MNUserSettings; then UIColor's constructor, after the palette exists.
        Row::instance("MNM4LocalSwitch", "isOff", dm::isOff),
        Row::instance("MIGConfiguration", "usesDarkMode", dm::usesDarkMode),
        Row::instance("MIGDefaultConfiguration",
                      "toggleDarkModeWithSource:", dm::toggleDarkModeWithSource),
        Row::instance("MNDarkModeSettings", "darkModeEnabled", dm::darkModeEnabled),
        Row::instance("MIGAppConfiguration", "themeUsingM4:usingDarkMode:", dm::themeUsingM4),
        Row::instance("MNUserSettings", "objectForKey:", dm::objectForKey),
        Row::classMethod("UIColor", "colorWithRed:green:blue:alpha:", dm::colorWithRed),
        // Switches show the accent colour when on.
        Row::instance("UISwitch", "layoutSubviews", ct::switchLayoutSubviews),
        // UIImageView: the extension header's resizable image, and small icons.
        Row::instance("UIImageView", "willMoveToWindow:", im::imageViewWillMoveToWindow),
        Row::instance("UIImageView", "setImage:", im::imageViewSetImage),
        // Messenger's blur views and tab bar, in the bar colour.
        Row::instance("PABlurView", "setTintColor:", br::blurViewSetTintColor),
        Row::instance("PABlurView", "addVibrancy", br::blurViewAddVibrancy),
        Row::instance("_MNTabBar", "isTranslucent", br::tabBarIsTranslucent),
        Row::instance("_MNTabBar", "barTintColor", br::tabBarBarTintColor),
        // Messenger's empty-list view and its message toast's background.
        Row::instance("MNNullStateView", "initWithCollectionView:", ct::nullStateInit),
        Row::instance("MNMessageToastViewConfiguration", "backgroundImage",
                      ct::toastBackgroundImage),
    };
    return rows;
}

void installRow(Class cls, const ReplacementRow& row) {
    SEL sel = sel_registerName(row.selector);
    // Outcomes are not looked at here: MSHookReplacement journals each one.
    switch (row.kind) {
    case RowKind::InstanceMethod:
        (void)MSHookReplacement(cls, sel, row.replacement);
        return;
    case RowKind::ClassMethod:
        (void)MSHookReplacement(object_getClass(cls), sel, row.replacement);
        return;
    case RowKind::AddedMethod:
        // A class that has the method keeps it.
        (void)class_addMethod(cls, sel, row.method, row.types);
        return;
    }
}

} // namespace

ReplacementRow ReplacementRow::instance(const char* cls, const char* sel,
                                        substrate::ReplacementRef replacement) {
    return {cls, sel, RowKind::InstanceMethod, replacement, nullptr, nullptr};
}

ReplacementRow ReplacementRow::classMethod(const char* cls, const char* sel,
                                           substrate::ReplacementRef replacement) {
    return {cls, sel, RowKind::ClassMethod, replacement, nullptr, nullptr};
}

std::span<const ReplacementRow> replacementTable() {
    return table();
}

void installReplacementTable(std::span<const ReplacementRow> rows) {
    const char* currentName = nullptr;
    Class cls = nullptr;
    for (const ReplacementRow& row : rows) {
        if (!currentName || std::strcmp(currentName, row.className) != 0) {
            currentName = row.className;
            cls = objc_getClass(row.className);
        }
        installRow(cls, row);
    }
}

} // namespace nyxtone
