// How the bars draw themselves in UIKit's drawing library (UIViewDrawing.h):
// the navigation bar, the tab bar and the status bar, each its own content.
//
// Navigation bar: its `barTintColor` (nil: the system's light grey #F7F7F7)
// over the bounds, at an alpha of 0.85 while `isTranslucent`, opaque
// otherwise; over it the background image for the default metrics stretched
// across the bounds (`drawInRect:`); then the top item's title, centred
// across, in the 44 points at the bottom of the bounds (12 points below
// their top), in `titleTextAttributes`' colour and font (black and the
// semibold system font of 17 points where they name none).
//
// Tab bar: its `barTintColor` as the navigation bar's; then each item in an
// equal share of the width, its icon (the selected image for the selected
// item, when it has one) centred across, 6 points from the top at its own
// size, and its title in the system font of 10 points, centred, 34 points
// from the top. Icons whose rendering mode is not always-original are drawn
// as their shape: the selected item's in the bar's `tintColor`, the others'
// in `unselectedItemTintColor` or, while that is nil, #999999. Titles take
// the same colours.
//
// Status bar: the time "9:41" in the semibold system font of 15 points,
// centred in the 96 points at the left, 12 points from the top; the
// battery at the right: an outline 24 by 12 points (1 point of stroke), 49
// points from the right edge and 16 from the top, filled inside 2 points
// from the outline, and its 1.5 by 4 point cap; all in `foregroundColor`,
// asked by message when drawn.
//
// Every colour is asked by message when the bar is drawn, so replaced
// getters decide what shows.
#include "NSAttributedStringKeys.h"
#include "UIFont.h"
#include "UIGraphics.h"
#include "UIImageView.h"
#include "UINavigationBar.h"
#include "UIStatusBarClasses.h"
#include "UITabBar.h"
#include "UITextDrawing.h"
#include "UIViewDrawing.h"
#include "UIViewDrawingRegistration.h"
#include "foundation/NSAttributedString.h"

#include <algorithm>

namespace {

constexpr CGFloat kTranslucentAlpha = 0.85;
constexpr CGFloat kContentHeight = 44;
constexpr CGFloat kTitleInset = 12;
constexpr CGFloat kTitleSize = 17;
constexpr CGFloat kIconTop = 6;
constexpr CGFloat kItemTitleTop = 34;
constexpr CGFloat kItemTitleSize = 10;

Ref<UIColor> systemBarColor() {
    return UIColor::colorWithRed(0xF7 / 255.0, 0xF7 / 255.0, 0xF7 / 255.0, 1);
}

Ref<UIColor> systemUnselectedColor() {
    return UIColor::colorWithRed(0x99 / 255.0, 0x99 / 255.0, 0x99 / 255.0, 1);
}

Ref<UIFont> semiboldSystemFont(CGFloat size) {
    return UIFont::fontWithName(NSString::make(".SFUIText-Semibold"), size);
}

CGRect inset(CGRect r, CGFloat d) {
    return CGRectMake(r.origin.x + d, r.origin.y + d, r.size.width - 2 * d, r.size.height - 2 * d);
}

void fillBar(CGContextRef ctx, CGRect bounds, UIColor* tint, bool translucent) {
    Ref<UIColor> colour = tint ? Ref<UIColor>(tint) : systemBarColor();
    CGContextSaveGState(ctx);
    CGContextSetAlpha(ctx, translucent ? kTranslucentAlpha : 1);
    CGContextSetFillColorWithColor(ctx, colour->CGColor());
    CGContextFillRect(ctx, bounds);
    CGContextRestoreGState(ctx);
}

// `text` in `rect` in the attributes given, with `colour` and `font` where
// they name none; centred across.
void drawCentred(CGContextRef ctx, NSString* text, CGRect rect, NSDictionary* attributes,
                 UIColor* colour, UIFont* font) {
    if (!text || text->text().empty()) {
        return;
    }
    Ref<NSMutableDictionary> all = attributes
                                       ? NSMutableDictionary::dictionaryWithDictionary(attributes)
                                       : NSMutableDictionary::dictionary();
    if (!all->objectForKey(NSForegroundColorAttributeName())) {
        all->setObject(colour, NSForegroundColorAttributeName());
    }
    if (!all->objectForKey(NSFontAttributeName())) {
        all->setObject(font, NSFontAttributeName());
    }
    Ref<NSAttributedString> string = NSAttributedString::make(text, all.get());
    UIDrawAttributedStringAligned(string.get(), ctx, rect, NSTextAlignmentCenter);
}

void drawNavigationBar(UINavigationBar* self, SEL, cairo_t* cr, CGRect bounds) {
    UIViewDrawThroughImageContext(cr, bounds, [&](CGContextRef ctx) {
        Ref<UIColor> tint = self->barTintColor();
        fillBar(ctx, bounds, tint.get(), self->isTranslucent());
        if (Ref<UIImage> image = self->backgroundImageForBarMetrics(UIBarMetricsDefault)) {
            UIGraphicsPushContext(ctx);
            image->drawInRect(bounds);
            UIGraphicsPopContext();
        }
        Ref<UINavigationItem> item = self->topItem();
        if (!item) {
            return;
        }
        const CGFloat top =
            bounds.origin.y + std::max(CGFloat(0), bounds.size.height - kContentHeight);
        const CGRect rect = CGRectMake(bounds.origin.x, top + kTitleInset, bounds.size.width,
                                       kContentHeight - kTitleInset);
        Ref<NSDictionary> attributes = self->titleTextAttributes();
        drawCentred(ctx, item->title().get(), rect, attributes.get(), UIColor::blackColor().get(),
                    semiboldSystemFont(kTitleSize).get());
    });
}

void drawTabItem(CGContextRef ctx, UITabBarItem* item, bool selected, CGRect share,
                 UIColor* colour) {
    Ref<UIImage> icon = item->image();
    if (Ref<UIImage> selectedIcon = selected ? item->selectedImage() : nullptr) {
        icon = selectedIcon;
    }
    if (icon) {
        const CGSize size = icon->size();
        const CGRect rect = CGRectMake(share.origin.x + (share.size.width - size.width) / 2,
                                       share.origin.y + kIconTop, size.width, size.height);
        if (icon->renderingMode() == UIImageRenderingModeAlwaysOriginal) {
            UIGraphicsPushContext(ctx);
            icon->drawInRect(rect);
            UIGraphicsPopContext();
        } else {
            UIImageDrawShape(icon.get(), ctx, rect, colour);
        }
    }
    const CGRect title = CGRectMake(share.origin.x, share.origin.y + kItemTitleTop,
                                    share.size.width, share.size.height - kItemTitleTop);
    drawCentred(ctx, item->title().get(), title, nullptr, colour,
                UIFont::systemFontOfSize(kItemTitleSize).get());
}

void drawTabBar(UITabBar* self, SEL, cairo_t* cr, CGRect bounds) {
    UIViewDrawThroughImageContext(cr, bounds, [&](CGContextRef ctx) {
        Ref<UIColor> tint = self->barTintColor();
        fillBar(ctx, bounds, tint.get(), self->isTranslucent());
        Ref<NSArray> items = self->items();
        if (!items || items->elements().empty()) {
            return;
        }
        Ref<UITabBarItem> selected = self->selectedItem();
        Ref<UIColor> selectedColour = self->tintColor();
        Ref<UIColor> otherColour = self->unselectedItemTintColor();
        if (!otherColour) {
            otherColour = systemUnselectedColor();
        }
        const auto& elements = items->elements();
        const CGFloat width = bounds.size.width / static_cast<CGFloat>(elements.size());
        for (size_t i = 0; i < elements.size(); ++i) {
            auto* item = objc_cast<UITabBarItem>(elements[i].get());
            if (!item) {
                continue;
            }
            const CGRect share = CGRectMake(bounds.origin.x + width * static_cast<CGFloat>(i),
                                            bounds.origin.y, width, bounds.size.height);
            const bool isSelected = item == selected.get();
            drawTabItem(ctx, item, isSelected, share,
                        isSelected ? selectedColour.get() : otherColour.get());
        }
    });
}

constexpr CGFloat kTimeWidth = 96;
constexpr CGFloat kTimeTop = 12;
constexpr CGFloat kTimeSize = 15;
constexpr CGRect kBattery{{49, 16}, {24, 12}}; // x from the right edge
constexpr CGFloat kBatteryInset = 2;

void drawStatusBar(UIView* self, SEL, cairo_t* cr, CGRect bounds) {
    Ref<UIColor> colour = send<Ref<UIColor>>(self, NYX_SEL("foregroundColor"));
    if (!colour) {
        return;
    }
    UIViewDrawThroughImageContext(cr, bounds, [&](CGContextRef ctx) {
        const CGRect time = CGRectMake(bounds.origin.x, bounds.origin.y + kTimeTop, kTimeWidth,
                                       bounds.size.height - kTimeTop);
        drawCentred(ctx, NSString::make("9:41").get(), time, nullptr, colour.get(),
                    semiboldSystemFont(kTimeSize).get());
        const CGRect outline = CGRectMake(bounds.origin.x + bounds.size.width - kBattery.origin.x,
                                          bounds.origin.y + kBattery.origin.y, kBattery.size.width,
                                          kBattery.size.height);
        CGContextSaveGState(ctx);
        CGContextSetStrokeColorWithColor(ctx, colour->CGColor());
        CGContextSetFillColorWithColor(ctx, colour->CGColor());
        CGContextSetLineWidth(ctx, 1);
        CGContextStrokeRect(ctx, inset(outline, 0.5));
        CGContextFillRect(ctx, inset(outline, kBatteryInset));
        CGContextFillRect(ctx, CGRectMake(outline.origin.x + outline.size.width + 0.5,
                                          outline.origin.y + 4, 1.5, 4));
        CGContextRestoreGState(ctx);
    });
}

} // namespace

void registerBarDrawing() {
    class_addMethod(UINavigationBar::class_(), UIViewDrawContentSelector(), &drawNavigationBar);
    class_addMethod(UITabBar::class_(), UIViewDrawContentSelector(), &drawTabBar);
    UIStatusBarWhenDefined(
        [](Class cls) { class_addMethod(cls, UIViewDrawContentSelector(), &drawStatusBar); });
}
