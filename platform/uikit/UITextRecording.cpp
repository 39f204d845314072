// The recorder alive on the drawing thread, and the view, opacity and
// device mapping of the drawing in progress.
#include "UITextRecording.h"

namespace {

// Keeps the drawing state of each thread: the live recorder, and the view, opacity, inversion and
// pixel mapping that scopes change. A scope saves the outer values when built and restores them
// when destroyed, so nested scopes must end in reverse order.
thread_local UITextRecorder* tActive = nullptr;
thread_local UIView* tView = nullptr;
thread_local CGFloat tOpacity = 1;
thread_local bool tInverted = false;
thread_local bool tMapped = false;
thread_local cairo_matrix_t tToSurface;

} // namespace

UITextRecorder::UITextRecorder(Ink ink) : ink_(ink) {
    tActive = this;
}

UITextRecorder::~UITextRecorder() {
    tActive = nullptr;
}

UITextRecorder* UITextRecorder::active() {
    return tActive;
}

namespace uitext {

ViewScope::ViewScope(UIView* view, CGFloat alpha, bool inverts)
    : previousView_(tView), previousOpacity_(tOpacity), previousInverted_(tInverted) {
    tView = view;
    tOpacity *= alpha;
    // Acts as exclusive or: an inverting view inside an inverted one gives false, as the two
    // cancel out.
    tInverted = tInverted != inverts;
}

ViewScope::~ViewScope() {
    tView = previousView_;
    tOpacity = previousOpacity_;
    tInverted = previousInverted_;
}

DeviceScope::DeviceScope(const cairo_matrix_t& inner) : previous_(toSurface()) {
    // The inner matrix applies first: if it doubles and the outer one shifts x by 10, x = 3
    // becomes 16.
    cairo_matrix_multiply(&tToSurface, &inner, &previous_);
    tMapped = true;
}

DeviceScope::~DeviceScope() {
    tToSurface = previous_;
}

UIView* currentView() {
    return tView;
}

CGFloat currentOpacity() {
    return tOpacity;
}

bool currentlyInverted() {
    return tInverted;
}

cairo_matrix_t toSurface() {
    // Until first use the matrix is all zeros, which would map every point to the origin.
    if (!tMapped) {
        cairo_matrix_init_identity(&tToSurface);
        tMapped = true;
    }
    return tToSurface;
}

} // namespace uitext
