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

// What the progress box shows, kept without a window: the UI kit draws a view of it.
struct ProgressState {
    bool created = false;
    bool visible = false;
    CString text;
    int lower = 0;
    int upper = 100;
    int step = 1;
    int pos = 0;
    // Placement over the parent, in screen pixels.
    int left = 0, top = 0, width = 0, height = 0;
};

// The drawing side of the progress box. Until a view is installed the box works without a window
// and only keeps its state.
class KVX_API IProgressView {
public:
    virtual ~IProgressView() = default;
    // Called after every change of the state.
    virtual void Update(const ProgressState& state) = 0;
};
KVX_API void SetProgressViewFactory(IProgressView* (*factory)(uikit::Window* parent));

// Caller owns the result and deletes it.
KVX_EXTERN_C IExProgress* GetExProgress();
// The state of a progress box made by GetExProgress (for views and tests).
KVX_API const ProgressState& GetProgressState(const IExProgress* progress);
