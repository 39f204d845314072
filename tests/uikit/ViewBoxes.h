// Opaque colours as pixels, views filled with them and an image of four of
// them, for the tests that draw view trees into a Canvas and compare pixels worked out by hand.
//
//   Ref<UIView> root = box(CGRectMake(0, 0, 20, 20), kWhite);
//   addBox(root.get(), CGRectMake(5, 5, 4, 4), kRed);
#pragma once

#include "Canvas.h"
#include "uikit/UIGraphics.h"
#include "uikit/UIView.h"

#include <gtest/gtest.h>
#include <string>

inline const Pixel kWhite{255, 255, 255, 255};
inline const Pixel kBlack{255, 0, 0, 0};
inline const Pixel kRed{255, 255, 0, 0};
inline const Pixel kGreen{255, 0, 255, 0};
inline const Pixel kBlue{255, 0, 0, 255};

inline Ref<UIColor> colour(const Pixel& p) {
    return UIColor::colorWithRed(p.r / 255.0, p.g / 255.0, p.b / 255.0, p.a / 255.0);
}

// A plain view of `frame` whose background is `background`.
inline Ref<UIView> box(CGRect frame, const Pixel& background) {
    Ref<UIView> view = makeView<UIView>(UIView::class_(), frame);
    view->setBackgroundColor(colour(background).get());
    return view;
}

inline Ref<UIView> addBox(UIView* parent, CGRect frame, const Pixel& background) {
    Ref<UIView> view = box(frame, background);
    parent->addSubview(view.get());
    return view;
}

// A 2 x 2 pixel image at scale 1: red top left, green top right, blue
// bottom left, white bottom right (rows from the top), opaque.
inline Ref<UIImage> fourColours() {
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(2, 2), false, 1);
    const Pixel quadrants[] = {kRed, kGreen, kBlue, kWhite};
    for (int i = 0; i < 4; ++i) {
        colour(quadrants[i])->setFill();
        UIRectFill(CGRectMake(i % 2, i / 2, 1, 1));
    }
    Ref<UIImage> image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return image;
}

// Names the cases of a test over scales: "Scale1", "Scale2".
inline std::string scaleName(const testing::TestParamInfo<double>& info) {
    return "Scale" + std::to_string(static_cast<int>(info.param));
}
