// MNMessageToastViewConfiguration: how a message toast looks: its title and
// its background image. The image is made on first request by
// -makeBackgroundImage (a pill of 171 × 31 points in Messenger's blue, at
// the screen's scale) and kept in "_backgroundImage", so every later request
// answers the same image. The title is "New Messages" until set.
#pragma once

#include "uikit/UIImage.h"

namespace messenger {

class MNMessageToastViewConfiguration : public NSObject {
public:
    static Class define(Class superclass);

    static constexpr CGSize kSize{171, 31}; // points

    Ref<NSString> title_;
    Ref<UIImage> backgroundImage_;

protected:
    MNMessageToastViewConfiguration() = default;
    friend class ClassBuilder<MNMessageToastViewConfiguration>;
};

} // namespace messenger
