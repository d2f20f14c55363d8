#pragma once

#include <initializer_list>

#include "uikit/Dialog.h"

namespace uikit {

// A control of a dialog the design lays out by coordinates: its place in dialog units (left, top,
// width, height).
struct DialogUnitPlace {
    Window* control;
    int x, y, cx, cy;
};

// Creates each control as a child of `parent` in the order given (a group box given first stands behind
// what it frames) and moves it to its place.
inline void CreateAtDialogUnits(Window& parent, std::initializer_list<DialogUnitPlace> places)
{
    for (const DialogUnitPlace& place : places) {
        place.control->Create(&parent);
        place.control->MoveWindow(DialogUnitsToPixels(place.x, place.y, place.cx, place.cy));
    }
}

}  // namespace uikit
