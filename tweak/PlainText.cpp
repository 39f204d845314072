// The plain text colour replacements. Most hand on or answer one colour of
// the palette whatever was asked; the label, button-label and text-view
// setters first look at where the view sits or what it is.
#include "PlainText.h"

#include "ClassCache.h"
#include "Palette.h"
#include "tweakutils/UIColor+Larkspan.h"

#include <cstring>

namespace nyxtone::text {
namespace {

// A colour of the palette, or one derived from it afresh on each call.
using Colour = Ref<UIColor> (*)();

Ref<UIColor> mainText() {
    return Ref<UIColor>(mainTextColor);
}
Ref<UIColor> headerText() {
    return darkerColor(mainTextColor);
}
Ref<UIColor> linkBackground() {
    return offsetColor(mainTextColor);
}
Ref<UIColor> clear() {
    return UIColor::clearColor();
}

// A getter answering `colour` without asking the replaced implementation.
// `Row` names the replacement the function belongs to, so that every row
// has a function of its own.
template <auto& Row, Colour colour>
Ref<UIColor> answer(objc_object*, SEL) {
    return colour();
}

// A setter handing `colour` on through the row's own slot, whatever colour
// was asked for.
template <auto& Row, Colour colour>
void handOn(objc_object* self, SEL cmd, UIColor*) {
    Row.callOriginal(self, cmd, colour().get());
}

// Shared by both UIButtonLabel replacements: whichever runs first fills it.
constinit CachedClass calloutBarButton{"UICalloutBarButton"};
constinit CachedClass audioPlayerControls{"MNAudioPlayerControlsView"};
constinit CachedClass montageComposerTextView{"MNMontageComposerTextView"};

constexpr const char* kBatteryLabelPrefix = "SparkBatteryView";

bool inCalloutBarButton(UILabel* label) {
    return calloutBarButton.isKindOf(label->superview());
}

// Whether a label keeps the colour it asked for: the offset of the main
// text colour (compared as colours, not by identity text), a label directly
// inside the audio player controls, and the private label classes, whose
// names begin with "_" or the battery view's prefix.
bool labelKeepsColour(UILabel* label, UIColor* requested) {
    Ref<UIColor> offset = offsetColor(mainTextColor);
    if (requested && requested->isEqual(offset.get())) {
        return true;
    }
    if (audioPlayerControls.isKindOf(label->superview())) {
        return true;
    }
    const char* name = class_getName(object_getClass(label));
    return std::strncmp(name, kBatteryLabelPrefix, std::strlen(kBatteryLabelPrefix)) == 0 ||
           name[0] == '_';
}

void buttonLabelSetTextColorImp(UILabel* self, SEL cmd, UIColor* requested) {
    buttonLabelSetTextColor.callOriginal(self, cmd,
                                         inCalloutBarButton(self) ? requested : mainTextColor);
}

Ref<UIColor> buttonLabelTextColorImp(UILabel* self, SEL cmd) {
    if (inCalloutBarButton(self)) {
        return buttonLabelTextColor.callOriginal(self, cmd);
    }
    return Ref<UIColor>(mainTextColor);
}

void labelSetTextColorImp(UILabel* self, SEL cmd, UIColor* requested) {
    labelSetTextColor.callOriginal(self, cmd,
                                   labelKeepsColour(self, requested) ? requested : mainTextColor);
}

void textViewSetTextColorImp(UITextView* self, SEL cmd, UIColor* requested) {
    textViewSetTextColor.callOriginal(
        self, cmd, montageComposerTextView.isKindOf(self) ? requested : mainTextColor);
}

} // namespace

constinit decltype(highlightedLinkBackgroundColor) highlightedLinkBackgroundColor{
    &answer<highlightedLinkBackgroundColor, clear>};
constinit decltype(highlightedLinkColor) highlightedLinkColor{
    &answer<highlightedLinkColor, mainText>};
constinit decltype(highlightedTextForegroundColor) highlightedTextForegroundColor{
    &answer<highlightedTextForegroundColor, mainText>};
constinit decltype(linkBackgroundColor) linkBackgroundColor{
    &answer<linkBackgroundColor, linkBackground>};
constinit decltype(linkColor) linkColor{&answer<linkColor, mainText>};
constinit decltype(formatTextColor) formatTextColor{&answer<formatTextColor, mainText>};

constinit decltype(buttonLabelSetTextColor) buttonLabelSetTextColor{&buttonLabelSetTextColorImp};
constinit decltype(buttonLabelTextColor) buttonLabelTextColor{&buttonLabelTextColorImp};

constinit decltype(tableLabelSetTextColor) tableLabelSetTextColor{
    &handOn<tableLabelSetTextColor, mainText>};
constinit decltype(tableLabelTextColor) tableLabelTextColor{&answer<tableLabelTextColor, mainText>};

constinit decltype(headerFooterLabelSetTextColor) headerFooterLabelSetTextColor{
    &handOn<headerFooterLabelSetTextColor, headerText>};
constinit decltype(headerFooterLabelTextColor) headerFooterLabelTextColor{
    &answer<headerFooterLabelTextColor, headerText>};

constinit decltype(labelSetTextColor) labelSetTextColor{&labelSetTextColorImp};
constinit decltype(textFieldSetTextColor) textFieldSetTextColor{
    &handOn<textFieldSetTextColor, mainText>};
constinit decltype(textViewSetTextColor) textViewSetTextColor{&textViewSetTextColorImp};
constinit decltype(fbLabelSetTextColor) fbLabelSetTextColor{&handOn<fbLabelSetTextColor, mainText>};

} // namespace nyxtone::text
