// Drawing a view tree the way UIKit composites its views' layers, onto a
// cairo context: backgrounds, rounded corners and clipping, group opacity,
// and each view's own content, which each class draws itself
// (UIViewDrawing.h).
//
//   cairo_surface_t* surface =
//       cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 375 * 2, 812 * 2);
//   cairo_t* cr = cairo_create(surface);
//   cairo_scale(cr, 2, 2);                 // the caller chooses the scale
//   UIViewRenderTree(window, cr);          // user space: the root's, in points
//
// The root's top-left corner is the user space's origin; the root's frame
// origin is not applied (it places the root in a superview that is not
// drawn), its bounds origin is, as for every view. The context's state
// (matrix, clip, source) is as it was when the call returns.
//
// For each view, back to front: a hidden view and a view of alpha 0 are left
// out with their subviews. The view is placed by its frame in its
// superview's space and its own space is shifted by its bounds origin (the
// scroll offset). Below an alpha of 1 the view and its subviews are drawn
// into a group that is then painted with that alpha. The layer's background
// colour fills the bounds, rounded by the layer's corner radius; the view's
// own content is drawn next, cut to its bounds, by the drawing method its
// class implements or inherits; with masksToBounds
// (clipsToBounds) the content and the subviews are also cut to the rounded
// bounds; then the subviews, in order. Properties are read by message, so
// replaced implementations decide what is drawn. Main thread only.
#pragma once

#include "UIView.h"

#include <cairo.h>

NYX_EXPORT void UIViewRenderTree(UIView* root, cairo_t* cr);

// Adds `r` to the context's path with its corners rounded by `radius` (at
// most half the shorter side, as a layer draws a radius too large for it;
// none at 0): a layer's rounded bounds, a key's face.
NYX_EXPORT void UIViewAddRoundedRectPath(cairo_t* cr, CGRect r, CGFloat radius);
