// A conversation, under Messenger's compose controller: the navigation bar,
// the list of messages (bubbles) with a card and an extension's header, a voice
// message's player controls, the emoji bar of
// the outside add-on when it is loaded, the composer with its text views and
// its drawer, the sticker input (tab bar, tray, search), the media tray in
// front of it, whose gallery of photos is run by a controller of its own,
// and a toast over the list; the keyboard is up for the message field.
#include "ConversationControls.h"
#include "MessageBubbles.h"
#include "ScreenParts.h"
#include "Screens.h"
#include "foundation/NSMutableAttributedString.h"
#include "uikit/NSAttributedStringKeys.h"
#include "uikit/UIFont.h"
#include "uikit/UIViewController.h"

#include <string>

namespace screen {
namespace {

constexpr const char* kSenders[] = {"Ada", "You", "Ada"};

// A message's rich text: black body text in two runs, the second bold, and
// a link in Messenger's blue.
Ref<NSAttributedString> messageText(const char* sender) {
    const std::string link = "maps.example/station";
    const std::string text =
        std::string(sender[0] == 'Y' ? "On my way, " : "Meet at ") + link + " at eight";
    const auto n = [](const std::string& s) { return static_cast<unsigned long>(s.size()); };
    const unsigned long start = n(text) - n(link) - n(" at eight");
    Ref<NSMutableAttributedString> s = NSMutableAttributedString::make(NSString::make(text).get());
    s->addAttribute(NSForegroundColorAttributeName(), rgb(kBlack).get(), NSMakeRange(0, n(text)));
    s->addAttribute(NSFontAttributeName(), UIFont::systemFontOfSize(15).get(),
                    NSMakeRange(0, n(text)));
    s->addAttribute(NSForegroundColorAttributeName(), rgb(kBlue).get(),
                    NSMakeRange(start, n(link)));
    s->addAttribute(NSLinkAttributeName(), NSString::make("https://" + link).get(),
                    NSMakeRange(start, n(link)));
    s->addAttribute(NSFontAttributeName(), UIFont::fontWithName("Helvetica-Bold"_ns, 15).get(),
                    NSMakeRange(start + n(link), n(" at eight")));
    return s->copy();
}

// The component view draws the state it is given, as Messenger's do.
void setRichText(UIView* body, const char* sender) {
    Class stateClass = objc_getClass("FBRichTextState");
    if (!body || !stateClass) {
        return;
    }
    Ref<NSObject> state = send<Ref<NSObject>>(stateClass, NYX_SEL("alloc"));
    state = send<Ref<NSObject>>(
        state.get(), NYX_SEL("initWithAttributedString:truncationAttributedString:"),
        messageText(sender).get(), static_cast<NSAttributedString*>(nullptr));
    send<void>(body, NYX_SEL("setRichTextState:"), state.get());
}

// Each message: a bubble with the sender's name and the rich-text body
// (which draws its state's text itself and has no text colour of its own).
void addMessages(UIView* list) {
    CGFloat y = 8;
    for (const char* sender : kSenders) {
        const Sender from = sender[0] == 'Y' ? Sender::Outgoing : Sender::Incoming;
        Ref<UIView> bubble = addBubble(list, from, CGRectMake(12, y, 300, 64));
        label(bubble.get(), "_FBLabel", sender, kBlack, CGRectMake(12, 4, 200, 16));
        Ref<UIView> body =
            add(bubble.get(), "FBRichTextComponentView", CGRectMake(12, 22, 276, 36));
        setRichText(body.get(), sender);
        y += 72;
    }
}

// A card message: Messenger's stretchable card image, in its light green,
// stretched over the card's frame.
void addCard(UIView* list, CGFloat y) {
    Class builderClass = objc_getClass("FBCardStretchableImageBuilder");
    if (!builderClass) {
        return;
    }
    Ref<NSObject> builder = objc_new<NSObject>(builderClass);
    Ref<UIImage> card = send<Ref<UIImage>>(builder.get(), NYX_SEL("getResult"));
    addImageView(list, card.get(), CGRectMake(12, y, 240, 80));
}

void addComposer(UIView* root, bool typing) {
    Ref<UIView> composer = add(root, "UIView", CGRectMake(0, 548, 375, 48));
    composer->setBackgroundColor(rgb(kWhite).get());
    composer->setAccessibilityIdentifier(NSString::make("composer"));
    Ref<UIView> field =
        label(composer.get(), "UITextView", "Aa", kBlack, CGRectMake(48, 6, 220, 36));
    // While the person types, the keyboard is up, under the composer.
    if (typing) {
        send<bool>(field, NYX_SEL("becomeFirstResponder"));
    }
    Ref<UIView> montage =
        add(composer.get(), "MNMontageComposerTextView", CGRectMake(276, 6, 60, 36));
    send<void>(montage.get(), NYX_SEL("setText:"), NSString::make("Story").get());
    add(composer.get(), "MNComposerMoreDrawerView", CGRectMake(0, 0, 40, 48));
    addImageView(composer.get(), colorizedIcon("composerCamera", kBlue).get(),
                 CGRectMake(343, 12, 24, 24));
}

void addStickerInput(UIView* root) {
    Ref<UIView> input = add(root, "FBMStickerInputView", CGRectMake(0, 596, 375, 216));
    Ref<UIView> tabs = add(input.get(), "FBMStickerTabBar", CGRectMake(0, 0, 375, 40));
    addImageView(tabs.get(), colorizedIcon("composerSticker", kBlue).get(),
                 CGRectMake(8, 8, 24, 24));
    Ref<UIView> tray = add(input.get(), "MNStickerTrayView", CGRectMake(0, 40, 375, 176));
    Ref<UIView> search = add(tray.get(), "FBStickerSearchView", CGRectMake(0, 0, 375, 176));
    Ref<UIView> results = make("UICollectionView", CGRectMake(0, 36, 375, 140));
    results->setAccessibilityIdentifier(NSString::make("sticker-search-collection-view"));
    results->setBackgroundColor(UIColor::clearColor().get());
    add(search.get(), results);
}

// The gallery's black collection view belongs to the gallery's controller,
// not to the compose controller: its responder chain ends there.
void addMediaTray(Screen& screen, UIView* root) {
    Ref<UIView> tray = add(root, "MNMediaTrayView", CGRectMake(0, 596, 375, 216));
    if (!tray) {
        return;
    }
    Ref<UIViewController> gallery = objc_new<UIViewController>(UIViewController::class_());
    Ref<UIView> galleryView = gallery->view();
    galleryView->setFrame(tray->bounds());
    Ref<UIView> photos = make("UICollectionView", galleryView->bounds());
    photos->setAccessibilityIdentifier(NSString::make("media-tray-gallery"));
    photos->setBackgroundColor(rgb(kBlack).get());
    add(galleryView.get(), photos);
    addMediaTrayPhotos(photos.get());
    add(tray.get(), galleryView);
    screen.partControllers.push_back(gallery);
}

} // namespace

// The conversation; `typing` brings the keyboard up for the message field,
// over the input views under the composer (the sticker input and the media
// tray, which show when it is down).
void buildConversation(Screen& screen, UIView* root, bool typing) {
    Ref<UIView> bar = add(root, "UINavigationBar", CGRectMake(0, 0, 375, 88));
    label(bar.get(), "UILabel", "Ada Moreau", kBlack, CGRectMake(100, 44, 175, 36));
    Ref<UIView> list = add(root, "MNCollectionView", CGRectMake(0, 88, 375, 380));
    if (list) {
        list->setAccessibilityIdentifier(NSString::make("message-list"));
        addMessages(list.get());
        addCard(list.get(), 224);
        add(list.get(), "MNExtensionContainerHeaderView", CGRectMake(0, 312, 375, 44));
    }
    add(root, "MNAudioPlayerControlsView", CGRectMake(12, 472, 300, 36));
    add(root, "BarmojiCollectionView", CGRectMake(0, 512, 375, 36));
    addComposer(root, typing);
    addStickerInput(root);
    addMediaTray(screen, root);
    addMessageToast(root);
}

void fillConversation(Screen& screen, UIView* root) {
    buildConversation(screen, root, true);
}

void fillMediaTray(Screen& screen, UIView* root) {
    buildConversation(screen, root, false);
}

} // namespace screen
