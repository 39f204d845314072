// CALayer: its stored properties and its tree of sublayers.
#include "../support/RaisedName.h"
#include "quartzcore/CALayer.h"
#include "uikit/UIView.h"

#include <gtest/gtest.h>

namespace {

TEST(Layer, StartsOpaqueVisibleAndUnclipped) {
    Ref<CALayer> layer = CALayer::layer();
    EXPECT_EQ(layer->opacity(), 1.0f);
    EXPECT_FALSE(layer->isHidden());
    EXPECT_FALSE(layer->masksToBounds());
    EXPECT_EQ(layer->cornerRadius(), 0.0);
    EXPECT_EQ(layer->backgroundColor(), nullptr);
    EXPECT_EQ(layer->filters(), nullptr);
    EXPECT_EQ(layer->sublayers(), nullptr);
}

TEST(Layer, KeepsTheFiltersItWasGiven) {
    Ref<CALayer> layer = CALayer::layer();
    Ref<NSArray> filters = NSArray::make({Ref<objc_object>(NSString::make("blur"))});
    layer->setFilters(filters);
    EXPECT_EQ(layer->filters().get(), filters.get());
}

TEST(Layer, AnswersItsSublayersAsANewArrayAndMovesALayerThatHasASuperlayer) {
    Ref<CALayer> a = CALayer::layer();
    Ref<CALayer> b = CALayer::layer();
    Ref<CALayer> child = CALayer::layer();
    a->addSublayer(child);
    Ref<NSArray> before = a->sublayers();
    b->addSublayer(child);
    EXPECT_EQ(before->count(), 1u);
    EXPECT_EQ(a->sublayers(), nullptr);
    EXPECT_EQ(child->superlayer().get(), b.get());
    EXPECT_EQ(testsupport::raisedName([&] { child->addSublayer(b); }),
              "NSInvalidArgumentException");
}

TEST(Layer, ASublayerOutlivingItsSuperlayerHasNone) {
    Ref<CALayer> child = CALayer::layer();
    CALayer::layer()->addSublayer(child);
    EXPECT_EQ(child->superlayer(), nullptr);
}

TEST(Layer, AViewsHiddenAlphaAndClippingAreItsLayers) {
    Ref<UIView> view = makeView<UIView>(UIView::class_());
    EXPECT_FALSE(view->clipsToBounds());
    view->setHidden(true);
    view->setAlpha(0.5);
    view->setClipsToBounds(true);
    EXPECT_TRUE(view->layer()->isHidden());
    EXPECT_EQ(view->layer()->opacity(), 0.5f);
    EXPECT_TRUE(view->layer()->masksToBounds());
    view->layer()->setMasksToBounds(false);
    EXPECT_FALSE(view->clipsToBounds());
    view->layer()->setOpacity(0.25f);
    EXPECT_EQ(view->alpha(), 0.25);
    EXPECT_EQ(view->layer()->delegate().get(), view.get());
}

} // namespace

namespace {

TEST(Layer, AViewInitialisedAgainKeepsItsLayerAndItsSubviewsLayers) {
    Ref<UIView> view = makeView<UIView>(UIView::class_());
    Ref<UIView> child = makeView<UIView>(UIView::class_());
    view->addSubview(child);
    Ref<CALayer> layer = view->layer();
    view->initWithFrame(CGRectMake(0, 0, 10, 10));
    EXPECT_EQ(view->layer(), layer.get());
    EXPECT_EQ(child->layer()->superlayer().get(), layer.get());
}

} // namespace
