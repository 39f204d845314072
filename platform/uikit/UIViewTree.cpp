// The steps of a move, in UIKit's order, and appearance on window entry.
#include "UIViewTree.h"

#include "UIAppearance.h"
#include "UIWindow.h"
#include "objc/NSException.h"
#include "quartzcore/CALayer.h"

#include <algorithm>
#include <utility>

UIWindow* UIViewTree::windowOf(UIView* view) {
    for (UIView* v = view; v; v = v->superview_) {
        if (UIWindow* w = objc_cast<UIWindow>(v)) {
            return w;
        }
    }
    return nullptr;
}

// Each view before its subviews. The subviews are copied first, so that a
// notification that changes the tree does not disturb the walk.
template <class F>
void UIViewTree::forSubtree(UIView* view, const F& visit) {
    visit(view);
    const std::vector<Ref<UIView>> subviews = view->subviews_;
    for (const Ref<UIView>& sub : subviews) {
        forSubtree(sub.get(), visit);
    }
}

void UIViewTree::move(UIView* view, UIView* superview, size_t index) {
    if (!view) {
        return;
    }
    if (superview && superview->isDescendantOfView(view)) {
        objc_raise(NSInvalidArgumentException, "a view cannot be added to itself or below itself");
    }
    if (superview && view->superview_ == superview) {
        reorder(view, index);
        return;
    }
    Ref<UIView> keep(view);
    Ref<UIWindow> oldWindow(windowOf(view));
    Ref<UIWindow> newWindow(superview ? windowOf(superview) : nullptr);
    const bool windowChanges = oldWindow != newWindow;

    view->willMoveToSuperview(superview);
    if (windowChanges) {
        forSubtree(view, [&](UIView* v) { v->willMoveToWindow(newWindow); });
    }
    detach(view);
    if (superview) {
        attach(view, superview, index);
    }
    if (windowChanges && newWindow) {
        forSubtree(view, &applyAppearance);
    }
    if (windowChanges) {
        forSubtree(view, [](UIView* v) { v->didMoveToWindow(); });
    }
    view->didMoveToSuperview();
}

void UIViewTree::reorder(UIView* view, size_t index) {
    Ref<UIView> keep(view);
    UIView* superview = view->superview_;
    detach(view);
    attach(view, superview, index);
}

void UIViewTree::detach(UIView* view) {
    UIView* old = view->superview_;
    if (!old) {
        return;
    }
    auto& siblings = old->subviews_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), view));
    view->superview_ = nullptr;
    view->layer()->removeFromSuperlayer();
    old->setNeedsLayout();
}

// The view's layer goes just below the layer of the subview that now
// follows the view, or on top when none does, so that sublayers the
// superview's layer holds for itself keep their places.
void UIViewTree::attach(UIView* view, UIView* superview, size_t index) {
    auto& siblings = superview->subviews_;
    const size_t at = std::min(index, siblings.size());
    siblings.insert(siblings.begin() + static_cast<ptrdiff_t>(at), Ref<UIView>(view));
    view->superview_ = superview;
    superview->setNeedsLayout();

    Ref<CALayer> parentLayer = superview->layer();
    Ref<CALayer> layer = view->layer();
    if (!parentLayer || !layer) {
        return;
    }
    if (at + 1 == siblings.size()) {
        parentLayer->addSublayer(layer);
        return;
    }
    Ref<CALayer> following = siblings[at + 1]->layer();
    Ref<NSArray> sublayers = parentLayer->sublayers();
    const std::vector<Ref<objc_object>>& layers = sublayers->elements();
    const auto position = std::find(layers.begin(), layers.end(), Ref<objc_object>(following));
    parentLayer->insertSublayer(layer, static_cast<unsigned int>(position - layers.begin()));
}

// Marks the view as taking a proxy's value for as long as the setter runs,
// also when the setter raises.
class UIViewTree::ApplyingAppearance {
public:
    explicit ApplyingAppearance(UIView* view) : view_(view) { view_->applyingAppearance_ = true; }
    ~ApplyingAppearance() { view_->applyingAppearance_ = false; }
    ApplyingAppearance(const ApplyingAppearance&) = delete;
    ApplyingAppearance& operator=(const ApplyingAppearance&) = delete;

private:
    UIView* view_;
};

void UIViewTree::applyAppearance(UIView* view) {
    std::vector<std::pair<SEL, Ref<objc_object>>> chosen;
    const Class root = UIView::class_();
    for (Class c = object_getClass(view); c; c = class_getSuperclass(c)) {
        if (Ref<UIAppearance> proxy = UIAppearance::existingProxyForClass(c)) {
            for (auto& setting : proxy->recordedSettings()) {
                const SEL setter = setting.first;
                const bool nearer = std::any_of(chosen.begin(), chosen.end(),
                                                [&](const auto& s) { return s.first == setter; });
                if (!nearer) {
                    chosen.push_back(std::move(setting));
                }
            }
        }
        if (c == root) {
            break;
        }
    }
    for (const auto& [setter, value] : chosen) {
        if (view->setItself(setter) || !view->respondsToSelector(setter)) {
            continue;
        }
        ApplyingAppearance applying(view);
        send<void>(view, setter, value.get());
    }
}
