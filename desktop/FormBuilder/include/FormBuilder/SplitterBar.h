#pragma once

#include <memory>

#include "FormBuilder/Wrappers.h"
#include "os/Export.h"
#include "uikit/ItemPaint.h"
#include "uikit/WindowInput.h"

namespace GUI {

// The drag bookkeeping of a splitter bar: limits from the two panes, the accumulated offset and
// the dead zone (the bar's thickness).
class KVX_API CSplitterHelper {
public:
    void First(const uikit::Point& point) { m_first = point; }
    void Last(const uikit::Point& point) { m_last = point; }
    void SetDirection(int vertical) { m_direction = vertical; }
    void SetTemplate(AutoUI::CAutoUIBase* first, AutoUI::CAutoUIBase* second)
    {
        m_pane1 = first;
        m_pane2 = second;
    }
    void SetSplitterRt(const CRect& rect) { m_deadZone = m_direction ? rect.Height() : rect.Width(); }
    // Limits from the panes' minsize (or a tenth of both extents); the offset starts again at 0.
    void Set(const CRect& first, const CRect& second);
    bool CanBeMove(const uikit::Point& point);
    int GetOffSet();

    int GetLowerLimit() const { return m_lower; }
    int GetUpperLimit() const { return m_upper; }
    const uikit::Point& GetLast() const { return m_last; }

private:
    int m_lower = 0;
    int m_upper = 0;
    int m_offset = 0;
    int m_deadZone = 0;
    int m_direction = 0;
    uikit::Point m_first;
    uikit::Point m_last;
    AutoUI::CAutoUIBase* m_pane1 = nullptr;
    AutoUI::CAutoUIBase* m_pane2 = nullptr;
};

// A bar between two panes of a layout; a drag rewrites the panes' sizes through its page.
// The bar's painting: its client framed in a 3-D border (highlight top and left, shadow bottom and
// right), the inside in the look's splitter ground.
KVX_API void PaintSplitterBar(uikit::ItemPainter& painter, const uikit::Rect& client);

class KVX_API CNotifySplitterBar : public CNotifyWind {
public:
    CNotifySplitterBar();
    ~CNotifySplitterBar() override;
    bool DoCreateControl(const CString& caption, unsigned long style, const CRect& rect, CWnd* parent,
                         unsigned id) override;
    void On_Control_BuildOK(const AutoUI::ContainerRects& rects) override { UpDate2Rect(rects); }
    void DoUpdateSelf(const AutoUI::ContainerRects& rects) override { UpDate2Rect(rects); }
    void DoMove_Window(const CRect& rect) override;

    // The user's mouse, in the bar's client pixels (on screen the bar's own mouse messages; the
    // press captures the mouse until the release, and the drag rectangle follows the pointer).
    void LButtonDown(uikit::Point point);
    void MouseMove(uikit::Point point);
    void LButtonUp(uikit::Point point);

    // Whether the screen point lies on the bar.
    int IsCursorOverSplitter(uikit::Point screen) const { return GetWindowRect().Contains(screen); }
    bool IsVertical() const { return m_vertical; }
    bool IsDragging() const { return m_dragging; }
    int GetLastDistance() const { return m_lastDistance; }
    // Where the drag feedback stands, in the parent's client pixels.
    const CRect& GetDragRect() const { return m_dragRect; }
    const CSplitterHelper& GetHelper() const { return m_helper; }
    // The drag rectangle shown over the parent while dragging.
    const uikit::DragRectangle& GetDragFeedback() const { return m_feedback; }

private:
    uikit::Point ToParent(uikit::Point p) const { return {p.x + m_rect.left, p.y + m_rect.top}; }
    void UpDate2Rect(const AutoUI::ContainerRects& rects);
    void DrawDraggingBar(uikit::Point parentPoint, int kind);

    CRect m_barRect{};
    CRect m_dragRect{};
    bool m_dragging = false;
    bool m_vertical = false;
    bool m_valid = false;
    int m_lastDistance = 0;
    CSplitterHelper m_helper;
    uikit::DragRectangle m_feedback;
    std::unique_ptr<uikit::WindowHook> m_mouseHook;
};

}  // namespace GUI
