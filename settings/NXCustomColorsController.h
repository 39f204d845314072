// NXCustomColorsController: the pane of the custom colours, reached from the
// root pane. Its cells come from the pane list "custom_colors" and keep the
// framework's own value handling, which stores each colour string under its
// key in the same preference file the add-on reads.
#pragma once

#include "preferences/PSListController.h"

class NXCustomColorsController : public PSListController {
public:
    static Class class_();

protected:
    NXCustomColorsController() = default;
    friend class ClassBuilder<NXCustomColorsController>;
    friend struct NXCustomColorsControllerImp;
};
