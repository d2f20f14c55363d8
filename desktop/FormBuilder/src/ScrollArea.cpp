#include "FormBuilder/ScrollArea.h"

#include <algorithm>

namespace AutoUI {

namespace {

constexpr int kBarWidth = 17;
constexpr int kBarRoom = 18;
constexpr int kLine = 10;

int NextBarId()
{
    static int counter = 43981;
    return ++counter;
}

}  // namespace

void CScrollArea::Range(Bar& bar, int content, int visible)
{
    if (!bar.id) bar.id = NextBarId();
    const int overflow = content - visible;
    bar.maximum = 2 * overflow;
    bar.page = overflow;
    bar.position = 0;
}

void CScrollArea::SetContent(const CRect& content, uikit::Size client)
{
    bool needV = m_allowV && client.cy < content.Height();
    bool needH = m_allowH && client.cx < content.Width();
    // The room one bar takes may make the other direction overflow too.
    if (needV && !needH && m_allowH && client.cx - kBarRoom < content.Width()) needH = true;
    if (needH && !needV && m_allowV && client.cy - kBarRoom < content.Height()) needV = true;
    m_visible = CRect{0, 0, client.cx - (needV ? kBarRoom : 0), client.cy - (needH ? kBarRoom : 0)};
    m_v.shown = needV;
    m_h.shown = needH;
    if (needV) {
        m_v.rect = CRect{client.cx - kBarWidth, 0, client.cx, client.cy - (needH ? kBarRoom : 0)};
        Range(m_v, content.Height(), m_visible.Height());
    }
    if (needH) {
        m_h.rect = CRect{0, client.cy - kBarWidth, client.cx - (needV ? kBarRoom : 0), client.cy};
        Range(m_h, content.Width(), m_visible.Width());
    }
}

int CScrollArea::Scroll(bool vertical, int code, int trackPosition)
{
    Bar& bar = vertical ? m_v : m_h;
    const int old = bar.position;
    int pos = old;
    switch (code) {
    case SB_LINEUP: pos -= kLine; break;
    case SB_LINEDOWN: pos += kLine; break;
    case SB_PAGEUP: pos -= bar.page; break;
    case SB_PAGEDOWN: pos += bar.page; break;
    case SB_THUMBTRACK: pos = trackPosition; break;
    default: break;
    }
    if (pos < 0) pos = 0;
    if (pos > bar.maximum - bar.page) pos = bar.maximum - bar.page;
    bar.position = pos;
    return old - pos;
}

int CScrollArea::Wheel(int delta)
{
    const int code = delta < 0 ? SB_LINEDOWN : SB_LINEUP;
    if (m_v.shown) return Scroll(true, code);
    if (m_h.shown) return Scroll(false, code);
    return 0;
}

}  // namespace AutoUI
