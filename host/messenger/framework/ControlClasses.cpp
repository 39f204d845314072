// The definitions of Messenger's control classes (ControlClasses.h).
#include "ControlClasses.h"

#include "FBRoundedCornerView.h"
#include "MNMessageToastView.h"
#include "MNMessageToastViewConfiguration.h"
#include "MNNullStateView.h"
#include "ViewClasses.h"

namespace messenger {
namespace {

// Pairs each control class with its superclass's name and the function that defines it, and hands
// the table out as a span. Every entry is a constant, so the table is ready before load-time code
// walks it.
const ClassDefinition kDefinitions[] = {
    {"FBRoundedCornerView", "UIView", &FBRoundedCornerView::define},
    {"MNNullStateView", "UIView", &MNNullStateView::define},
    {"MNMessageToastViewConfiguration", "NSObject", &MNMessageToastViewConfiguration::define},
    {"MNMessageToastView", "UIView", &MNMessageToastView::define},
};

} // namespace

std::span<const ClassDefinition> controlClassDefinitions() {
    return kDefinitions;
}

} // namespace messenger
