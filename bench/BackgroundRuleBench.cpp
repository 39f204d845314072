// The background rule as the app meets it: white set on an ordinary view six
// responders deep (five superviews, the last a controller's root view), the
// commonest request the rule sees while Messenger lays out its screens. It
// is held against the identity-string conversion alone, which the rule makes
// once per call; the setter without the rule is reported beside it.
#include "AddOnRows.h"
#include "tweak/BackgroundRule.h"
#include "uikit/UIViewController.h"

#include <benchmark/benchmark.h>
#include <utility>

namespace {

// Messenger's framework loaded, as in the app, so that the classes the rule
// names are found (the outside add-ons' are not), and the rule's row
// installed; answers UIView's setter, whose implementation each benchmark
// sets. The framework stays mapped for the life of the process, as in the
// app.
Method backgroundSetter() {
    static const Method method = [] {
        bench::loadMessengerFramework();
        bench::installRowsOf("UIView");
        return class_getInstanceMethod(UIView::class_(), sel_registerName("setBackgroundColor:"));
    }();
    return method;
}

// A view at the bottom of five superviews, the top one a controller's view.
class DeepView {
public:
    DeepView() {
        controller_ = objc_new<UIViewController>(UIViewController::class_());
        Ref<UIView> parent = makeView<UIView>(UIView::class_());
        controller_->setView(parent.get());
        for (int depth = 1; depth < 6; ++depth) {
            Ref<UIView> child = makeView<UIView>(UIView::class_());
            parent->addSubview(child.get());
            parent = child;
        }
        view_ = parent;
    }
    UIView* view() const { return view_.get(); }

private:
    Ref<UIViewController> controller_;
    Ref<UIView> view_;
};

void run(benchmark::State& state, IMP implementation) {
    method_setImplementation(backgroundSetter(), implementation);
    DeepView deep;
    Ref<UIColor> white = UIColor::colorWithRed(1.0, 1.0, 1.0, 1.0);
    for (auto _ : state) {
        deep.view()->setBackgroundColor(white.get());
    }
    benchmark::DoNotOptimize(deep.view()->backgroundColor().get());
}

void BM_BackgroundRuleOrdinaryView(benchmark::State& state) {
    backgroundSetter();
    run(state, reinterpret_cast<IMP>(nyxtone::background::setBackgroundColor.function()));
}
BENCHMARK(BM_BackgroundRuleOrdinaryView);

// The same with the outside add-ons' classes defined, so that no name the
// rule tests is missing: a missing one is looked up again on every call.
// Registered after the benchmark above, since the classes stay defined.
void BM_BackgroundRuleOrdinaryViewOutsideAddOns(benchmark::State& state) {
    backgroundSetter();
    const std::pair<const char*, const char*> outside[] = {
        {"UITableViewCell", "FLEXHierarchyTableViewCell"},
        {"UIView", "FLEXFieldEditorView"},
        {"UICollectionView", "BarmojiCollectionView"},
    };
    for (const auto& [superclass, name] : outside) {
        if (!objc_getClass(name)) {
            objc_registerClassPair(objc_allocateClassPair(objc_getClass(superclass), name));
        }
    }
    run(state, reinterpret_cast<IMP>(nyxtone::background::setBackgroundColor.function()));
}
BENCHMARK(BM_BackgroundRuleOrdinaryViewOutsideAddOns);

void BM_BackgroundSetterWithoutRule(benchmark::State& state) {
    backgroundSetter();
    run(state, reinterpret_cast<IMP>(nyxtone::background::setBackgroundColor.original()));
}
BENCHMARK(BM_BackgroundSetterWithoutRule);

} // namespace
