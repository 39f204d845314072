// Messenger's view classes: a table of (name, UIKit superclass, light
// background, light text colour, parts), each defined over its superclass at
// run time with an initWithFrame: that asks for those colours after the
// superclass's own initialiser and makes the view's own parts, and a
// layoutSubviews that asks for the colours again, as Messenger's views do
// once they sit in a window and the responder chain reaches their
// controller. The core-text format object answers Messenger's own text and
// link colours; the compose controller gives its view a clear background.
#include "ViewClasses.h"

#include "RichTextClasses.h"
#include "host/messenger/MessengerColors.h"
#include "host/messenger/MessengerImages.h"
#include "host/messenger/RoundedRect.h"
#include "uikit/UIGraphics.h"
#include "uikit/UILabel.h"
#include "uikit/UITextView.h"
#include "uikit/UIViewController.h"

#include <array>
#include <utility>

namespace messenger {
namespace {

constexpr int kNone = -1;
constexpr int kClear = -2;

// The player controls' own labels: the elapsed time directly inside them,
// the duration one level deeper, in a container of its own. Both are
// Messenger's blue, asked for once each label is in place.
void addPlayerLabel(UIView* parent, const char* text, CGRect frame) {
    Ref<UILabel> label = makeView<UILabel>(UILabel::class_(), frame);
    parent->addSubview(label.get());
    label->setText(NSString::make(text));
    label->setTextColor(rgb(kBlue).get());
}

void addPlayerLabels(UIView* controls) {
    addPlayerLabel(controls, "0:12", CGRectMake(44, 8, 40, 20));
    Ref<UIView> duration = makeView<UIView>(UIView::class_(), CGRectMake(240, 4, 60, 28));
    controls->addSubview(duration.get());
    addPlayerLabel(duration.get(), "1:47", CGRectMake(0, 4, 40, 20));
}

// The header of an extension's container: its light background is a
// stretchable image in an image view of the header's size, with the unread
// dot (8 × 8 points) at the left and the disclosure chevron (8 × 13) at the
// right, both the app's named icons.
Ref<UIImage> headerBackground() {
    constexpr CGFloat kSide = 12, kCap = 5;
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(kSide, kSide), false, 0);
    rgb(kLightGrey)->setFill();
    addRoundedRect(UIGraphicsGetCurrentContext(), CGRectMake(0, 0, kSide, kSide), kCap - 1);
    CGContextFillPath(UIGraphicsGetCurrentContext());
    Ref<UIImage> image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return image->resizableImageWithCapInsets(UIEdgeInsetsMake(kCap, kCap, kCap, kCap));
}

void addHeaderParts(UIView* header) {
    const CGRect bounds = header->bounds();
    addImageView(header, headerBackground().get(), bounds);
    addImageView(header, namedIcon("unreadDot").get(),
                 CGRectMake(12, (bounds.size.height - 8) / 2, 8, 8));
    addImageView(header, namedIcon("disclosureChevron").get(),
                 CGRectMake(bounds.size.width - 20, (bounds.size.height - 13) / 2, 8, 13));
}

// The rich-text classes' parts and native classes, with internal linkage
// so that the table below can test them at compile time.
void richTextLayerPart(UIView* view) {
    addRichTextLayer(view);
}
void highlightTitlePart(UIView* view) {
    addHighlightTitle(view);
}
Class nativeComponentView(Class superclass, const char* name) {
    return FBRichTextComponentView::allocate(superclass, name);
}
Class nativeMessengerLabel(Class superclass, const char* name) {
    return FBLabel::allocate(superclass, name);
}

struct LightLook {
    const char* name;
    const char* superclass;
    int background;                      // 0xRRGGBB, kClear, or kNone to leave UIKit's own
    int text;                            // for labels and text views, kNone otherwise
    void (*addParts)(UIView*) = nullptr; // subviews the view makes for itself
    // Makes the class where it has instance variables of its own (a native
    // type); a plain class pair otherwise.
    Class (*allocate)(Class superclass, const char* name) = nullptr;
};

// The view classes in definition order. A pass-through view lets touches
// through to what lies below it and shows it too (clear), as does a
// rich-text view, which draws its text itself.
constexpr std::array kLooks = {
    LightLook{"MNCollectionView", "UICollectionView", kWhite, kNone},
    LightLook{"MNComposerMoreDrawerView", "UIView", kLightGrey, kNone},
    LightLook{"FBStickerSearchView", "UIView", kWhite, kNone},
    LightLook{"MNStickerTrayView", "UIView", kWhite, kNone},
    LightLook{"FBMStickerInputView", "UIView", kWhite, kNone},
    LightLook{"FBMStickerTabBar", "UIView", kLightGrey, kNone},
    LightLook{"MNMediaTrayView", "UIView", kWhite, kNone},
    LightLook{"MNSettingsCell", "UITableViewCell", kWhite, kNone},
    LightLook{"MNButton", "UIButton", kLightGrey, kNone},
    LightLook{"MNPassThroughView", "UIView", kClear, kNone},
    LightLook{"FBRichTextComponentView", "UIView", kClear, kNone, &richTextLayerPart,
              &nativeComponentView},
    LightLook{"MNAudioPlayerControlsView", "UIView", kLightGrey, kNone, &addPlayerLabels},
    LightLook{"_FBLabel", "UILabel", kNone, static_cast<int>(kBlack), nullptr,
              &nativeMessengerLabel},
    // No background of its own: its title is attributed text in the blue.
    LightLook{"MNBusinessAnimatedHighlightButton", "UIButton", kNone, kNone, &highlightTitlePart},
    LightLook{"SparkBatteryViewPercentLabel", "UILabel", kNone, static_cast<int>(kBlack)},
    LightLook{"MNMontageComposerTextView", "UITextView", kNone, static_cast<int>(kWhite)},
    LightLook{"MNExtensionContainerHeaderView", "UIView", kNone, kNone, &addHeaderParts},
};

template <size_t I>
void applyLightLook(UIView* view) {
    if (kLooks[I].background == kClear) {
        view->setBackgroundColor(UIColor::clearColor().get());
    } else if (kLooks[I].background != kNone) {
        view->setBackgroundColor(rgb(static_cast<unsigned>(kLooks[I].background)).get());
    }
    if (kLooks[I].text != kNone) {
        send<void>(view, NYX_SEL("setTextColor:"),
                   rgb(static_cast<unsigned>(kLooks[I].text)).get());
    }
}

template <size_t I>
Class lightClass() {
    static const Class cls = objc_getClass(kLooks[I].name);
    return cls;
}

template <size_t I>
Ref<UIView> initWithLightLook(UIView* self, SEL cmd, CGRect frame) {
    Ref<UIView> view = sendSuper<Ref<UIView>>(lightClass<I>(), self, cmd, frame);
    if (!view) {
        return view;
    }
    applyLightLook<I>(view.get());
    if constexpr (kLooks[I].addParts != nullptr) {
        kLooks[I].addParts(view.get());
    }
    return view;
}

// Every layout pass asks for the colours again, through the same setters.
template <size_t I>
void layoutWithLightLook(UIView* self, SEL cmd) {
    sendSuper<void>(lightClass<I>(), self, cmd);
    applyLightLook<I>(self);
}

template <size_t I>
Class defineLightView(Class superclass) {
    Class cls = nullptr;
    if constexpr (kLooks[I].allocate != nullptr) {
        cls = kLooks[I].allocate(superclass, kLooks[I].name);
    } else {
        cls = objc_allocateClassPair(superclass, kLooks[I].name);
    }
    if (!cls) {
        return nullptr;
    }
    class_addMethod(cls, sel_registerName("initWithFrame:"), &initWithLightLook<I>);
    class_addMethod(cls, sel_registerName("layoutSubviews"), &layoutWithLightLook<I>);
    objc_registerClassPair(cls);
    return cls;
}

// The format object of Messenger's core-text views: black text, its blue
// links on a light grey, white on the blue when highlighted.
struct FormatInfo {
    static Ref<UIColor> textColor(objc_object*, SEL) { return rgb(kBlack); }
    static Ref<UIColor> linkColor(objc_object*, SEL) { return rgb(kBlue); }
    static Ref<UIColor> linkBackgroundColor(objc_object*, SEL) { return rgb(kLightGrey); }
    static Ref<UIColor> highlightedLinkColor(objc_object*, SEL) { return rgb(kWhite); }
    static Ref<UIColor> highlightedLinkBackgroundColor(objc_object*, SEL) { return rgb(kBlue); }
    static Ref<UIColor> highlightedTextForegroundColor(objc_object*, SEL) { return rgb(kWhite); }
};

Class defineFormatInfo(Class superclass) {
    Class cls = objc_allocateClassPair(superclass, "MNCoreTextViewFormatInfo");
    if (!cls) {
        return nullptr;
    }
    const std::pair<const char*, Ref<UIColor> (*)(objc_object*, SEL)> getters[] = {
        {"textColor", &FormatInfo::textColor},
        {"linkColor", &FormatInfo::linkColor},
        {"linkBackgroundColor", &FormatInfo::linkBackgroundColor},
        {"highlightedLinkColor", &FormatInfo::highlightedLinkColor},
        {"highlightedLinkBackgroundColor", &FormatInfo::highlightedLinkBackgroundColor},
        {"highlightedTextForegroundColor", &FormatInfo::highlightedTextForegroundColor},
    };
    for (const auto& [name, getter] : getters) {
        class_addMethod(cls, sel_registerName(name), getter);
    }
    objc_registerClassPair(cls);
    return cls;
}

// The conversation's controller: its view is clear, so that what the
// conversation lays beneath shows through. The view is the controller's
// own, so the responder chain of everything in it reaches the controller.
void composeViewDidLoad(UIViewController* self, SEL cmd) {
    static const Class cls = objc_getClass("MNComposeViewController");
    sendSuper<void>(cls, self, cmd);
    self->view()->setBackgroundColor(UIColor::clearColor().get());
}

Class defineComposeViewController(Class superclass) {
    Class cls = objc_allocateClassPair(superclass, "MNComposeViewController");
    if (!cls) {
        return nullptr;
    }
    class_addMethod(cls, sel_registerName("viewDidLoad"), &composeViewDidLoad);
    objc_registerClassPair(cls);
    return cls;
}

template <size_t... I>
constexpr std::array<ClassDefinition, sizeof...(I) + 2> makeTable(std::index_sequence<I...>) {
    return {ClassDefinition{kLooks[I].name, kLooks[I].superclass, &defineLightView<I>}...,
            ClassDefinition{"MNCoreTextViewFormatInfo", "NSObject", &defineFormatInfo},
            ClassDefinition{"MNComposeViewController", "UIViewController",
                            &defineComposeViewController}};
}

constexpr auto kDefinitions = makeTable(std::make_index_sequence<kLooks.size()>());

} // namespace

std::span<const ClassDefinition> viewClassDefinitions() {
    return kDefinitions;
}

} // namespace messenger
