// UIColor's drawing methods (-set, -setFill, -setStroke), which make the
// colour current in UIKit's current context; kept apart from the colour
// model in UIColor.cpp.
#pragma once

#include "objc/Class.h"

class UIColor;

// Adds the drawing methods to UIColor's builder.
void addUIColorDrawingMethods(ClassBuilder<UIColor>& builder);
