// Message bubbles built from FBRoundedRectImageSpec objects.
#include "MessageBubbles.h"

#include "ScreenParts.h"
#include "host/messenger/framework/RoundedRectClasses.h"

namespace screen {
namespace {

constexpr unsigned kIncoming = 0xF0F0F0;
constexpr CGFloat kRound = 18;
// The corner by the sender's side of the screen, nearly square, as
// Messenger draws the last bubble of a group.
constexpr CGFloat kTail = 4;

Ref<UIImage> bubbleImage(Class specClass, Sender sender) {
    const bool outgoing = sender == Sender::Outgoing;
    Ref<NSObject> spec = send<Ref<NSObject>>(specClass, NYX_SEL("alloc"));
    spec = send<Ref<NSObject>>(spec.get(), sel_registerName(messenger::kFBRoundedRectInitializer),
                               kRound, kRound, outgoing ? kRound : kTail, outgoing ? kTail : kRound,
                               rgb(outgoing ? kBlue : kIncoming).get(), UIColor::clearColor().get(),
                               static_cast<UIColor*>(nullptr), CGFloat(0), UIEdgeInsetsZero);
    return send<Ref<UIImage>>(spec.get(), NYX_SEL("image"));
}

} // namespace

Ref<UIView> addBubble(UIView* list, Sender sender, CGRect frame) {
    Ref<UIView> bubble = add(list, "UIView", frame);
    if (!bubble) {
        return bubble;
    }
    Class specClass = objc_getClass("FBRoundedRectImageSpec");
    if (!specClass) {
        bubble->setBackgroundColor(rgb(kLightGrey).get());
        return bubble;
    }
    addImageView(bubble.get(), bubbleImage(specClass, sender).get(), bubble->bounds());
    return bubble;
}

} // namespace screen
