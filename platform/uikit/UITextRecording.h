// What text a drawing shows, and where: while a recorder lives, every run of
// text UIKit's drawing library draws (labels, fields, text views, bar
// titles, keys, attributed strings drawn through UIDrawAttributedString) is
// recorded with the view whose content it is, the colour it was drawn in
// and its ink's extents on the outermost surface. A recorder can also leave
// the text's ink out of the drawing, so that what lies beneath the text can
// be read from the pixels: run backgrounds and everything else are drawn as
// before.
//
//   UITextRecorder recorder(UITextRecorder::Ink::Hidden);
//   UIViewRenderTree(window, cr);          // the screen without its glyphs
//   for (const UITextRun& run : recorder.runs()) { ... run.frame ... }
//
// Main thread only, as drawing is; recorders do not nest.
#pragma once

#include "UIView.h"

#include <cairo.h>
#include <string>
#include <vector>

struct UITextRun {
    std::string viewClass;  // the class of the view whose content drew it
    std::string identifier; // its accessibility identifier; empty for none
    std::string text;       // the run's characters, at most kMaxRecordedTextBytes
    // The ink's extents in device pixels of the surface the renderer draws
    // on (a view drawn through an image context is mapped back onto it).
    CGRect frame{};
    // The colour the run shows in: the colour it was drawn in, inverted when
    // an odd number of its view's and its superviews' layers invert theirs.
    CGFloat red = 0, green = 0, blue = 0, alpha = 1;
    CGFloat opacity = 1; // the product of the alphas of the view and its superviews
};

inline constexpr size_t kMaxRecordedTextBytes = 120;

class NYX_EXPORT UITextRecorder {
public:
    enum class Ink { Drawn, Hidden };

    explicit UITextRecorder(Ink ink);
    ~UITextRecorder();
    UITextRecorder(const UITextRecorder&) = delete;
    UITextRecorder& operator=(const UITextRecorder&) = delete;

    // In the order drawn; consecutive runs of one line in one colour are one.
    const std::vector<UITextRun>& runs() const { return runs_; }
    bool hidesInk() const { return ink_ == Ink::Hidden; }
    void add(UITextRun run) { runs_.push_back(std::move(run)); }
    void replaceLast(UITextRun run) { runs_.back() = std::move(run); }

    // The recorder alive on this thread, or null.
    static UITextRecorder* active();

private:
    Ink ink_;
    std::vector<UITextRun> runs_;
};

// The library's own hooks (not exported): the renderer names the view whose
// content is drawn and its opacity; content drawn through an image context
// names how its pixels map onto the surface outside it.
namespace uitext {

// While it lives, text drawn belongs to `view`, whose alpha multiplies the
// opacity of everything drawn inside it; `inverts`: its layer's filters
// invert the colours of everything drawn inside it.
class ViewScope {
public:
    ViewScope(UIView* view, CGFloat alpha, bool inverts);
    ~ViewScope();
    ViewScope(const ViewScope&) = delete;
    ViewScope& operator=(const ViewScope&) = delete;

private:
    UIView* previousView_;
    CGFloat previousOpacity_;
    bool previousInverted_;
};

// While it lives, device pixels of the current drawing map through `inner`
// (inner device space to the enclosing context's device space).
class DeviceScope {
public:
    explicit DeviceScope(const cairo_matrix_t& inner);
    ~DeviceScope();
    DeviceScope(const DeviceScope&) = delete;
    DeviceScope& operator=(const DeviceScope&) = delete;

private:
    cairo_matrix_t previous_;
};

// The view, opacity and inversion of the drawing in progress; the matrix
// from the current device space to the outermost surface's.
UIView* currentView();
CGFloat currentOpacity();
bool currentlyInverted();
cairo_matrix_t toSurface();

} // namespace uitext
