#pragma once

#include "plan/Reservoir.h"
#include "uikit/Window.h"

// What the task pane's windows share: the messages they post one another, the owner disabled while a
// worker asks the plan data, and the fixed places of their controls.
namespace Timeline {

constexpr unsigned WM_TP_MODEL_SELECTED = 7024;      // model tree: a model chosen, or the marking moved the selection
constexpr unsigned WM_TP_MODEL_KEPT = 7025;          // model tree: the marking kept the selected model
constexpr unsigned WM_TP_MORE_CONDITIONS = 7027;     // link button
constexpr unsigned WM_TP_CONDITIONS_CHANGED = 7028;  // a condition tree's check box
constexpr unsigned WM_TP_MODEL_TASKS_READY = 2525;   // editing dialog's worker
constexpr unsigned WM_TP_LINKED_TASKS_READY = 2526;  // viewing dialog's worker
constexpr unsigned WM_TP_TASK_LINKS_CHANGED = 2527;  // to the view: lParam the task's index

// The owner window (the plan's frame) is disabled and the progress shown while a worker asks the plan
// data; EndLoad gives both back.
void BeginLoad(CTPLReservoir* pool);
void EndLoad(CTPLReservoir* pool);

// A control at x, y of its dialog, cx by cy (negative sizes as 0); the width of its text (a check box's
// the toolkit's measure of its box and text).
void PlaceAt(uikit::Window& window, int x, int y, int cx, int cy);
int TextWidthOf(const uikit::Window& window);
// A group's frame from x, 20 pixels down and `width` wide, reaching 5 pixels above the dialog's bottom
// (`height`), with its caption centred over the frame's top edge.
void PlaceGroup(uikit::Window& frame, uikit::Window& caption, int x, int width, int height);

}  // namespace Timeline
