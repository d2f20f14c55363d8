#pragma once

#include "os/CString.h"
#include "os/Export.h"

namespace uikit {
class Window;
}

// A small modeless progress box: one line of text over a progress bar, placed over a parent window.
class KVX_API IExProgress {
public:
    virtual ~IExProgress() = default;
    virtual void CreateProgress(uikit::Window* parent, const CString& text) = 0;
    virtual void ShowProgress() = 0;
    virtual void SetProgressText(const CString& text) = 0;
    virtual void SetProgressRange(int upper) = 0;
    virtual void SetProgressPos(int pos) = 0;
};

// A rectangle in screen pixels.
struct ProgressRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// What the progress box shows, kept without a window: a view draws it.
struct ProgressState {
    bool created = false;
    bool visible = false;
    CString text;
    int lower = 0;
    int upper = 100;
    int step = 1;
    int pos = 0;
    // The box's window in screen pixels: its made size until shown, then its place over the parent.
    int left = 0, top = 0, width = 0, height = 0;
};

// The drawing side of the progress box (the UI kit's is UtilitiesUi's InstallProgressView). Without
// a view the box works without a window and only keeps its state, so programs without a display
// load no window code.
class KVX_API IProgressView {
public:
    virtual ~IProgressView() = default;
    // The window rectangle of `parent` (the one the box is shown over, which a later CreateProgress
    // may have changed); the screen's when there is none.
    virtual ProgressRect GetParentRect(uikit::Window* parent) = 0;
    // Called after every change of the state.
    virtual void Update(const ProgressState& state) = 0;
};
// The factory makes the view of each box when the box is created; null installs none.
KVX_API void SetProgressViewFactory(IProgressView* (*factory)(uikit::Window* parent));

// Caller owns the result and deletes it.
KVX_EXTERN_C IExProgress* GetExProgress();
// The state of a progress box made by GetExProgress (for views and tests).
KVX_API const ProgressState& GetProgressState(const IExProgress* progress);
