#pragma once

#include "FormBuilder/Contracts.h"
#include "os/Export.h"

namespace AutoUI {

// The scroll bars of a hosting window whose layout is larger than its client area: 17-pixel bars
// taking 18 pixels of room, a range of twice the overflow with a page of the overflow, lines of 10.
class KVX_API CScrollArea {
public:
    struct Bar {
        int id = 0;  // 0 until the bar is first needed
        bool shown = false;
        CRect rect{};
        int maximum = 0;
        int page = 0;
        int position = 0;
    };
    enum Code { SB_LINEUP = 0, SB_LINEDOWN = 1, SB_PAGEUP = 2, SB_PAGEDOWN = 3, SB_THUMBTRACK = 5 };

    CScrollArea(bool horizontal, bool vertical) : m_allowH(horizontal), m_allowV(vertical) {}
    // Places and ranges the bars for a content rectangle in a client area of the given size.
    void SetContent(const CRect& content, uikit::Size client);
    // Scrolls one bar; the answer is how far the content moves (old position less new).
    int Scroll(bool vertical, int code, int trackPosition = 0);
    // The wheel: a line on the vertical bar when shown, else on the horizontal one.
    int Wheel(int delta);
    const Bar& Horizontal() const { return m_h; }
    const Bar& Vertical() const { return m_v; }
    // The client area less the room of the bars shown.
    CRect GetVisibleRect() const { return m_visible; }

private:
    void Range(Bar& bar, int content, int visible);
    bool m_allowH;
    bool m_allowV;
    Bar m_h;
    Bar m_v;
    CRect m_visible{};
};

}  // namespace AutoUI
