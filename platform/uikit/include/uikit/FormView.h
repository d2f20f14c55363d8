#pragma once

#include "uikit/Window.h"

typedef struct _cairo cairo_t;

namespace uikit {

// A scrolling view (the design's form view): the scroll sizes are the content's size in pixels
// (0 x 0 turns scrolling off); the range is what the content exceeds the client area by, the
// position stays within it. The background is erased by OnEraseBackground on a cairo context
// (draw with PaintKit's Painter on it); without an override it is filled white. A size change on
// screen sends the view WM_SIZE (Dialog.h's packing), so it can lay out the windows placed on it.
class KVX_API FormView : public Window {
public:
    explicit FormView(int id = 0);
    void SetScrollSizes(int cx, int cy);
    Size GetTotalSize() const { return m_total; }
    // How far each bar can scroll (0: the bar is off).
    Size GetScrollRange() const;
    Point GetScrollPosition() const { return m_pos; }
    // What dragging the bars does; kept inside the range.
    void ScrollToPosition(Point pos);
    // The client area's size: the window's rectangle headless, the peer's on screen.
    Size GetClientSize() const;
    // Runs the erase on `cr` for a client area of `size` (what a paint does; tests call it headless).
    void EraseBackground(cairo_t* cr, Size size);
    // A left click at a point of the client area (what the mouse does on screen; tests call it).
    void LButtonDown(Point point) { OnLButtonDown(point); }

protected:
    // True when the background was drawn.
    virtual bool OnEraseBackground(cairo_t* cr, Size size);
    // A left click in the client area; nothing by default.
    virtual void OnLButtonDown(Point) {}
    wxWindow* BuildPeer(wxWindow* parentPeer) override;
    void SyncPeer() override;

private:
    Size m_total{0, 0};
    Point m_pos{0, 0};
};

}  // namespace uikit
