// The categories of UIKit's drawing library: each adds the drawing of its
// classes' own content (UIViewDrawing.h). All are added when the library is
// loaded (UIViewDrawingRegistration.cpp); internal to the library.
#pragma once

void registerViewDrawing();       // UIView
void registerImageViewDrawing();  // UIImageView
void registerTextDrawing();       // UILabel, UITextField, UITextView
void registerCalloutBarDrawing(); // UICalloutBarBackground
void registerSwitchDrawing();     // UISwitch
void registerBarDrawing();        // UINavigationBar, UITabBar, the status bars (UIBarsDrawing.cpp)
void registerKeyboardDrawing();   // UIKeyboard, UIKeyboardDockView, DevicePINKeypad
