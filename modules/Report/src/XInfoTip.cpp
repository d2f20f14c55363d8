/*
 * Shows a balloon-shaped tip whose tail points at a given place or at the mouse pointer. Show()
 * notes the anchor and starts a delay; OnShowTimer() then shapes and places the window and starts
 * a poll, which hides the tip once the pointer is off the anchor. Create() has to come first,
 * since Balloon() measures the text in the font set there.
 */
#include "Report/XInfoTip.h"

void CXInfoTip::Create(uikit::Window* parent)
{
    // 9 points at 96 dots per inch.
    SetFont(L"宋体", 12, 400, false, 134);
    SetTipColours(kBalloonFill, kBalloonFrame);
    SetTextOrigin(uikit::Point{kInsetX, kInsetY});
    (void)parent;  // a popup of its own: the tip has no owner window to follow
}

uikit::Region CXInfoTip::Balloon(const CString& text, uikit::Size& window) const
{
    const uikit::Size extent = GetTextExtent(text);
    const int w = extent.cx + 2 * kInsetX, h = extent.cy + 2 * kInsetY;
    uikit::Region balloon;
    balloon.AddRoundRect(uikit::Rect{0, 0, w, h}, 12, 10);
    // The tail's base lies 10 above the body's lower edge, inside the body, so the two join
    // without a gap.
    balloon.AddPolygon({uikit::Point{w - 12, h - 10}, uikit::Point{w - 12, h + 15}, uikit::Point{w - 25, h - 10}});
    window = uikit::Size{w, h + kTail};
    return balloon;
}

void CXInfoTip::Show(const CString& text, const uikit::Point* point)
{
    m_anchor = point ? *point : uikit::GetCursorPos();
    if (text != m_text) {
        m_text = text;
        SetWindowText(text);
        RedrawWindow();
    }
    SetTimer(kShowTimer, kShowDelay, [this] { OnShowTimer(); });
}

void CXInfoTip::OnShowTimer()
{
    KillTimer(kShowTimer);
    uikit::Size size;
    SetWindowRgn(Balloon(m_text, size));
    // The tail's point, (W - 12, H + 15) of the window, lies on the anchor.
    const int left = m_anchor.x - size.cx + 12, top = m_anchor.y - size.cy + 10;
    ShowInRect(uikit::Rect{left, top, left + size.cx, top + size.cy});
    SetTimer(kHideTimer, kHidePoll, [this] { OnHideTimer(); });
}

void CXInfoTip::OnHideTimer()
{
    const uikit::Point now = uikit::GetCursorPos();
    if (now.x == m_anchor.x && now.y == m_anchor.y) return;
    KillTimer(kHideTimer);
    Hide();
}
