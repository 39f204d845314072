// Adds the drawing library's categories to UIKit's classes when the library
// is loaded, before anything it defines can draw. UIKit's library, which this
// one links, has defined the classes by then.
#include "UIViewDrawingRegistration.h"

namespace {

[[maybe_unused]] const bool registered = [] {
    registerViewDrawing();
    registerImageViewDrawing();
    registerTextDrawing();
    registerCalloutBarDrawing();
    registerSwitchDrawing();
    registerBarDrawing();
    registerKeyboardDrawing();
    return true;
}();

} // namespace
