// UIView, the base of every view: geometry, the view tree and its move
// notifications, layout, the properties every view carries (hidden, alpha,
// background and tint colours, accessibility identifier) and its layer.
//
//   Ref<UIView> card = makeView<UIView>(UIView::class_(), CGRectMake(0, 0, 320, 80));
//   window->addSubview(card);       // card and its subtree enter the window
//   card->setNeedsLayout();         // laid out by the next UIApplicationRunLayoutPass()
//
// Every facade method sends its selector, and UIKit's own code inside this
// library does the same, so a replaced implementation (setBackgroundColor:
// above all) sees every caller. Views are used from the main thread only.
//
// Geometry is kept as UIKit keeps it: `center` (in the superview's space)
// and `bounds` (the view's own space) are stored; `frame` is derived,
// {center - bounds.size / 2, bounds.size}. Setting the frame sets the
// center and the bounds size and leaves the bounds origin alone; setting the
// bounds keeps the center. A change of size marks the view as needing
// layout.
//
// The tree: a view owns its subviews (back to front); its superview, its
// window and its view controller are borrowed back-pointers.
//
// The getters of stored object properties (superview, nextResponder,
// accessibilityIdentifier, layer) answer borrowed pointers, as the
// platform's getters answer +0: the object the view keeps, valid until the
// view lets it go (is moved, given another identifier, or destroyed). A
// caller that keeps one beyond that holds a Ref. Adding a view
// that has a superview moves it; adding it again to its own superview only
// reorders it and sends nothing. A view cannot be added to itself or to one
// of its descendants (NSInvalidArgumentException). The view's layer's
// sublayers follow its subviews.
//
// Moving a view (addSubview:, insertSubview:atIndex:, removeFromSuperview)
// sends, in this order:
//   1. willMoveToSuperview: (the new superview, nil on removal) to the view;
//   2. when the window changes, willMoveToWindow: (the new window) to the
//      view's whole subtree, each view before its subviews;
//   3. the change itself;
//   4. when the view enters a window, the appearance proxies' settings to
//      the subtree (UIAppearance.h), each view before its subviews;
//   5. when the window changes, didMoveToWindow to the subtree, each view
//      before its subviews;
//   6. didMoveToSuperview to the view.
// The window is the nearest UIWindow among the view and its ancestors; a
// move between two superviews in the same window sends no window
// notification.
//
// Layout: a new view needs layout, and so does a view whose size changes or
// whose subviews change. -layoutIfNeeded lays out the receiver when it needs
// it (clearing the mark first, then sending layoutSubviews) and then sends
// layoutIfNeeded to each subview, so parents are laid out before their
// children. A layoutSubviews that marks an already visited view again
// (itself, an ancestor) leaves it for the next pass; one pass never visits
// a view twice. UIApplicationRunLayoutPass() (UIApplication.h) is the run
// loop's turn.
#pragma once

#include "UIColor.h"
#include "UIResponder.h"
#include "coregraphics/CGGeometry.h"
#include "foundation/NSArray.h"
#include "foundation/NSString.h"

#include <vector>

class CALayer;
class UIAppearance;
class UIViewController;
class UIWindow;

class NYX_EXPORT UIView : public UIResponder {
public:
    static Class class_();

    // The proxy whose recorded settings apply to every view of the class.
    static Ref<UIAppearance> appearance();

    Ref<UIView> initWithFrame(CGRect frame) {
        return send<Ref<UIView>>(this, NYX_SEL("initWithFrame:"), frame);
    }

    // --- Geometry -----------------------------------------------------------
    CGRect frame() { return send<CGRect>(this, NYX_SEL("frame")); }
    void setFrame(CGRect frame) { send<void>(this, NYX_SEL("setFrame:"), frame); }
    CGRect bounds() { return send<CGRect>(this, NYX_SEL("bounds")); }
    void setBounds(CGRect bounds) { send<void>(this, NYX_SEL("setBounds:"), bounds); }
    CGPoint center() { return send<CGPoint>(this, NYX_SEL("center")); }
    void setCenter(CGPoint center) { send<void>(this, NYX_SEL("setCenter:"), center); }
    // What the view would like to be given `size`; a plain view answers its
    // current size. sizeToFit takes that size, keeping the frame's origin.
    CGSize sizeThatFits(CGSize size) { return send<CGSize>(this, NYX_SEL("sizeThatFits:"), size); }
    void sizeToFit() { send<void>(this, NYX_SEL("sizeToFit")); }

    // --- The tree -----------------------------------------------------------
    UIView* superview() { return send<UIView*>(this, NYX_SEL("superview")); }
    // A new array each time, back to front; changing the tree later does not
    // change an array already answered.
    Ref<NSArray> subviews() { return send<Ref<NSArray>>(this, NYX_SEL("subviews")); }
    Ref<UIWindow> window() { return send<Ref<UIWindow>>(this, NYX_SEL("window")); }
    void addSubview(UIView* view) { send<void>(this, NYX_SEL("addSubview:"), view); }
    // An index past the end appends; a negative one raises
    // NSRangeException.
    void insertSubview(UIView* view, long index) {
        send<void>(this, NYX_SEL("insertSubview:atIndex:"), view, index);
    }
    void removeFromSuperview() { send<void>(this, NYX_SEL("removeFromSuperview")); }
    bool isDescendantOfView(UIView* view) {
        return send<bool>(this, NYX_SEL("isDescendantOfView:"), view);
    }

    // The move notifications; the defaults do nothing. See the order above.
    void willMoveToSuperview(UIView* superview) {
        send<void>(this, NYX_SEL("willMoveToSuperview:"), superview);
    }
    void didMoveToSuperview() { send<void>(this, NYX_SEL("didMoveToSuperview")); }
    void willMoveToWindow(UIWindow* window);
    void didMoveToWindow() { send<void>(this, NYX_SEL("didMoveToWindow")); }

    // --- Layout -------------------------------------------------------------
    void setNeedsLayout() { send<void>(this, NYX_SEL("setNeedsLayout")); }
    void layoutIfNeeded() { send<void>(this, NYX_SEL("layoutIfNeeded")); }
    // Overridden by views that place their subviews; the default does nothing.
    void layoutSubviews() { send<void>(this, NYX_SEL("layoutSubviews")); }

    // --- Properties ---------------------------------------------------------
    // Hidden and alpha are the layer's hidden and opacity.
    bool isHidden() { return send<bool>(this, NYX_SEL("isHidden")); }
    void setHidden(bool hidden) { send<void>(this, NYX_SEL("setHidden:"), hidden); }
    CGFloat alpha() { return send<CGFloat>(this, NYX_SEL("alpha")); }
    void setAlpha(CGFloat alpha) { send<void>(this, NYX_SEL("setAlpha:"), alpha); }
    // The layer's masksToBounds: whether the subviews are cut to the view's
    // bounds (rounded by the layer's corner radius). NO by default.
    bool clipsToBounds() { return send<bool>(this, NYX_SEL("clipsToBounds")); }
    void setClipsToBounds(bool clips) { send<void>(this, NYX_SEL("setClipsToBounds:"), clips); }
    NSString* accessibilityIdentifier() {
        return send<NSString*>(this, NYX_SEL("accessibilityIdentifier"));
    }
    void setAccessibilityIdentifier(NSString* identifier) {
        send<void>(this, NYX_SEL("setAccessibilityIdentifier:"), identifier);
    }

    // Also sets the layer's background colour (the colour's CGColor).
    Ref<UIColor> backgroundColor() { return send<Ref<UIColor>>(this, NYX_SEL("backgroundColor")); }
    void setBackgroundColor(UIColor* color) {
        send<void>(this, NYX_SEL("setBackgroundColor:"), color);
    }
    // A view without a tint of its own answers its superview's; a view
    // without either (a window, a loose view) answers the system's default
    // blue (#007AFF, one colour object for the process). Setting a tint sends
    // tintColorDidChange to the view and to every view below it that
    // inherits it.
    Ref<UIColor> tintColor() { return send<Ref<UIColor>>(this, NYX_SEL("tintColor")); }
    void setTintColor(UIColor* color) { send<void>(this, NYX_SEL("setTintColor:"), color); }
    void tintColorDidChange() { send<void>(this, NYX_SEL("tintColorDidChange")); }

    // Made with the view and kept for its life.
    CALayer* layer();

protected:
    UIView() = default;
    ~UIView() override;
    friend class ClassBuilder<UIView>;
    friend struct UIViewImp;
    friend struct UIViewTree;
    friend struct UIViewControllerImp;

    // Records that the view set an appearance property itself, so that the
    // proxy's value no longer applies to it. A value the proxy applies does
    // not count. Called by the setters of the properties a proxy carries.
    void noteOwnSetting(SEL setter);
    bool setItself(SEL setter) const;

    CGPoint center_{};
    CGRect bounds_{};
    std::vector<Ref<UIView>> subviews_;
    UIView* superview_ = nullptr;
    UIViewController* viewController_ = nullptr;
    Ref<CALayer> layer_;
    Ref<NSString> accessibilityIdentifier_;
    Ref<UIColor> backgroundColor_;
    Ref<UIColor> tintColor_;
    bool needsLayout_ = true;
    bool applyingAppearance_ = false;
    std::vector<SEL> ownSettings_;
};

// Allocates a view of `cls` (T is the C++ type the class is backed by, not
// checked) and initialises it with -initWithFrame:.
template <class T = UIView>
Ref<T> makeView(Class cls, CGRect frame = CGRectZero) {
    Ref<NSObject> allocated = send<Ref<NSObject>>(cls, NYX_SEL("alloc"));
    return staticRefCast<T>(send<Ref<UIView>>(allocated, NYX_SEL("initWithFrame:"), frame));
}
