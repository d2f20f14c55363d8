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

// The task pane dialogs' geometry as the design gives it, in pixels: laid out only from kPaneLeast up;
// each group's frame from kGroupTop, kGroupShorter less high than the dialog, its caption (kLineHeight
// high, as are the other captions) at kCaptionTop; check boxes kCheckHeight high; the detail grid from
// kGridTop, kGridShorter less high than the dialog; kPaneGap between a frame and the dialog's edges, the
// frames, and the columns inside a frame.
constexpr uikit::Size kPaneLeast{500, 100};
constexpr int kGroupTop = 20;
constexpr int kGroupShorter = 25;
constexpr int kCaptionTop = 5;
constexpr int kLineHeight = 14;
constexpr int kCheckHeight = 18;
constexpr int kGridTop = 33;
constexpr int kGridShorter = 43;
constexpr int kPaneGap = 5;

// A control at x, y of its dialog, cx by cy (negative sizes as 0); the width of its text (a check box's
// the toolkit's measure of its box and text).
void PlaceAt(uikit::Window& window, int x, int y, int cx, int cy);
int TextWidthOf(const uikit::Window& window);
// A group's frame from x, kGroupTop down and `width` wide, reaching kGroupShorter - kGroupTop pixels above
// the dialog's bottom (`height`), with its caption centred over the frame's top edge.
void PlaceGroup(uikit::Window& frame, uikit::Window& caption, int x, int width, int height);

}  // namespace Timeline
