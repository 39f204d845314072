// The background rule. Each call first prepares what the tests read (the
// colour's identity text, the owner found on the responder chain and its
// class name), then makes the tests in their fixed order; the first that
// holds decides. Classes are tested by name through the class cache, so the
// outside add-ons' classes count only while they are loaded.
#include "BackgroundRule.h"

#include "ClassCache.h"
#include "Palette.h"
#include "uikit/UIColorHexForm.h"

#include <cstdint>
#include <cstring>
#include <span>

namespace nyxtone::background {
namespace {

// The exemptions come first: pickers' tables, Barmoji's collection view,
// visual-effect internals and Messenger's pass-through view keep the colour
// they asked for (a picker's table keeps its own colour although it is a
// table view), as does anything inside the callout bar's background.
constinit CachedClass keepsRequested[] = {
    CachedClass{"UIPickerTableView"},
    CachedClass{"BarmojiCollectionView"},
    CachedClass{"_UIVisualEffectSubview"},
    CachedClass{"MNPassThroughView"},
};
constinit CachedClass calloutBarBackground{"UICalloutBarBackground"};

// Containers that always get the main background: Messenger's collection
// views, table views, FLEX's hierarchy cells and field editor, the composer's
// more drawer, the sticker views (search, tray, input, tab bar) and the media
// tray; also the sticker search's collection view, known by its
// accessibility identifier.
constinit CachedClass getsBackground[] = {
    CachedClass{"MNCollectionView"},
    CachedClass{"UITableView"},
    CachedClass{"FLEXHierarchyTableViewCell"},
    CachedClass{"MNComposerMoreDrawerView"},
    CachedClass{"FBStickerSearchView"},
    CachedClass{"MNStickerTrayView"},
    CachedClass{"FBMStickerInputView"},
    CachedClass{"FBMStickerTabBar"},
    CachedClass{"MNMediaTrayView"},
    CachedClass{"FLEXFieldEditorView"},
};

// Views that always get the darker background: Messenger's settings cells
// and its buttons.
constinit CachedClass getsDarkerBackground[] = {
    CachedClass{"MNSettingsCell"},
    CachedClass{"MNButton"},
};

constinit CachedClass collectionView{"UICollectionView"};
constinit CachedClass richTextComponentView{"FBRichTextComponentView"};

// Identity texts the rule compares, as numbers: "#RRGGBB" is 0xRRGGBB.
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kLightGrey = 0xF4F4F4;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr const char* kStickerSearchIdentifier = "sticker-search-collection-view";
constexpr const char* kComposeController = "MNComposeViewController";

bool isKindOfAny(UIView* view, std::span<CachedClass> classes) {
    for (CachedClass& cls : classes) {
        if (cls.isKindOf(view)) {
            return true;
        }
    }
    return false;
}

// The first object on the view's responder chain that is not a view: its
// controller, the application for a view in a window without one, nil for
// a view outside any hierarchy.
// Every link is borrowed, as nextResponder answers it: the walk changes
// nothing, and each responder is kept by the hierarchy the view is in.
UIResponder* ownerOf(UIView* view) {
    UIResponder* current = view;
    const Class viewClass = UIView::class_();
    while (current && current->isKindOfClass(viewClass)) {
        current = current->nextResponder();
    }
    return current;
}

// The colour's identity text, read as the number its six digits spell. A
// nil colour has none, nor has a colour whose text is longer than six
// digits (a component outside 0..255); neither text equals the ones the
// rule compares.
class Identity {
public:
    explicit Identity(UIColor* color) : known_(UIColorGetIdentityRGB(color, rgb_)) {}
    bool is(uint32_t rgb) const { return known_ && rgb_ == rgb; }

private:
    uint32_t rgb_ = 0;
    bool known_;
};

// What a call reads before any test. The owner's class name is the
// runtime's own text for the class, the text NSStringFromClass would copy.
struct Request {
    UIView* view;
    UIColor* color;
    Identity identity;
    const char* ownerName; // nullptr without an owner
};

bool hasStickerSearchIdentifier(UIView* view) {
    NSString* identifier = view->accessibilityIdentifier();
    return identifier && identifier->text() == kStickerSearchIdentifier;
}

bool ownedByComposeController(const Request& r) {
    return r.ownerName && std::strcmp(r.ownerName, kComposeController) == 0;
}

// The rules that look only at the view: the exemptions, then the containers
// that get the background, then the views that get the darker background.
// Answers whether one of them decided, and sets `chosen` when it did.
bool decideByView(UIView* view, UIColor* requested, UIColor*& chosen) {
    if (isKindOfAny(view, keepsRequested) || calloutBarBackground.isKindOf(view->superview())) {
        chosen = requested;
        return true;
    }
    if (isKindOfAny(view, getsBackground) || hasStickerSearchIdentifier(view)) {
        chosen = bgColor;
        return true;
    }
    if (isKindOfAny(view, getsDarkerBackground)) {
        chosen = darkerBgColor;
        return true;
    }
    return false;
}

// The rules that look at the colour, in this order: black in the compose
// controller becomes the background, black in a collection view becomes
// clear, black in a rich-text view becomes the background, and Messenger's
// white and light grey become the background. Any other colour is handed on.
Ref<UIColor> decideByColor(const Request& r) {
    const bool black = r.identity.is(kBlack);
    if (black && ownedByComposeController(r)) {
        return Ref<UIColor>(bgColor);
    }
    if (black && collectionView.isKindOf(r.view)) {
        return UIColor::clearColor();
    }
    if (black && richTextComponentView.isKindOf(r.view)) {
        return Ref<UIColor>(bgColor);
    }
    if (r.identity.is(kLightGrey) || r.identity.is(kWhite)) {
        return Ref<UIColor>(bgColor);
    }
    return Ref<UIColor>(r.color);
}

void setBackgroundColorImp(UIView* self, SEL cmd, UIColor* requested) {
    const Identity identity(requested);
    UIResponder* owner = ownerOf(self);
    const Request request{self, requested, identity,
                          owner ? class_getName(object_getClass(owner)) : nullptr};
    UIColor* byView = nullptr;
    if (decideByView(self, requested, byView)) {
        setBackgroundColor.callOriginal(self, cmd, byView);
        return;
    }
    setBackgroundColor.callOriginal(self, cmd, decideByColor(request).get());
}

} // namespace

constinit decltype(setBackgroundColor) setBackgroundColor{&setBackgroundColorImp};

} // namespace nyxtone::background
