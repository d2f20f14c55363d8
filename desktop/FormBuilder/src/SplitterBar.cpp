#include "FormBuilder/SplitterBar.h"

#include <algorithm>

#include "FormBuilder/Frames.h"
#include "FormBuilder/TemplateOps.h"
#include "uikit/ItemPaint.h"
#include "uikit/Look.h"

namespace GUI {

namespace {

enum DragKind { kStart = 0, kEnd = 1, kMove = 2 };

// The least extent of a pane along the axis from its minsize "width,height".
int MinimumOf(const AutoUI::CAutoUIBase* pane, bool vertical, int fallback)
{
    CString text = pane ? pane->GetMinSize() : CString();
    if (text.IsEmpty()) return fallback;
    int comma = text.Find(L',');
    if (vertical) return AutoUI::DecimalValue(comma < 0 ? text : text.Mid(comma + 1));
    return comma < 0 ? 0 : AutoUI::DecimalValue(text.Left(comma));
}

// The bar's own mouse messages, after the default handling.
class BarMouseHook : public uikit::WindowHook {
public:
    explicit BarMouseHook(CNotifySplitterBar& bar) : m_bar(bar) {}
    std::intptr_t HandleMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override
    {
        const std::intptr_t result = uikit::WindowHook::HandleMessage(message, wParam, lParam);
        const uikit::Point p = uikit::PointOfParam(lParam);
        if (message == uikit::WM_LBUTTONDOWN) m_bar.LButtonDown(p);
        else if (message == uikit::WM_MOUSEMOVE) m_bar.MouseMove(p);
        else if (message == uikit::WM_LBUTTONUP) m_bar.LButtonUp(p);
        return result;
    }

private:
    CNotifySplitterBar& m_bar;
};

}  // namespace

CNotifySplitterBar::CNotifySplitterBar() : m_mouseHook(std::make_unique<BarMouseHook>(*this))
{
    SetPaintHook([](uikit::ItemPainter& painter, const uikit::Rect& client) { PaintSplitterBar(painter, client); });
}

void PaintSplitterBar(uikit::ItemPainter& painter, const uikit::Rect& client)
{
    if (client.Width() <= 0 || client.Height() <= 0) return;
    constexpr uikit::Colour kHighlight = uikit::Rgb(255, 255, 255), kShadow = uikit::Rgb(160, 160, 160);
    // The 3-D border: light on the top and left, shadow on the bottom and right.
    painter.FillRect(uikit::Rect{client.left, client.top, client.right, client.top + 1}, kHighlight);
    painter.FillRect(uikit::Rect{client.left, client.top, client.left + 1, client.bottom}, kHighlight);
    painter.FillRect(uikit::Rect{client.left, client.bottom - 1, client.right, client.bottom}, kShadow);
    painter.FillRect(uikit::Rect{client.right - 1, client.top, client.right, client.bottom}, kShadow);
    const uikit::Rect inside{client.left + 1, client.top + 1, client.right - 1, client.bottom - 1};
    if (inside.Width() > 0 && inside.Height() > 0) painter.FillRect(inside, uikit::GetLook().SplitterBack());
}

CNotifySplitterBar::~CNotifySplitterBar()
{
    if (uikit::GetCapture() == this) uikit::ReleaseCapture();
}

void CSplitterHelper::Set(const CRect& first, const CRect& second)
{
    const bool vertical = m_direction != 0;
    const int e1 = vertical ? first.Height() : first.Width();
    const int e2 = vertical ? second.Height() : second.Width();
    const int fallback = (e1 + e2) / 10;
    m_lower = MinimumOf(m_pane1, vertical, fallback) - e1;
    m_upper = e2 - MinimumOf(m_pane2, vertical, fallback);
    m_offset = 0;
}

bool CSplitterHelper::CanBeMove(const uikit::Point& point)
{
    int d = (m_direction ? point.y - m_first.y : point.x - m_first.x) + m_offset;
    if (d <= m_lower || d >= m_upper) return false;
    if (-m_deadZone <= d && d <= m_deadZone) return false;
    m_last = point;
    return true;
}

int CSplitterHelper::GetOffSet()
{
    int delta = m_direction ? m_last.y - m_first.y : m_last.x - m_first.x;
    if (-m_deadZone <= delta && delta <= m_deadZone) return 0;
    m_offset += delta;
    return delta;
}

bool CNotifySplitterBar::DoCreateControl(const CString&, unsigned long style, const CRect& rect, CWnd* parent,
                                         unsigned id)
{
    if (auto* page = dynamic_cast<AutoUI::IDialog_imp*>(parent)) {
        unsigned tmpl = page->LayoutId();
        AutoUI::CAutoUIBase* barContainer = AutoUI::ParentNode(tmpl, GetControlInfo());
        AutoUI::CAutoUIBase* panes = barContainer ? AutoUI::ParentNode(tmpl, barContainer) : nullptr;
        m_vertical = panes && (AutoUI::ParseStyleWords(panes->GetStyle()) & AutoUI::DT_Vertical);
    }
    bool made = CNotifyWind::DoCreateControl(CString(), style, rect, parent, id);
    m_barRect = rect;
    if (made) BringToTop();
    uikit::SetWindowCursor(*this, m_vertical ? uikit::Cursor::SplitVertical : uikit::Cursor::SplitHorizontal);
    m_mouseHook->Hook(this);
    return made;
}

void CNotifySplitterBar::DoMove_Window(const CRect& rect)
{
    const bool resized = MoveTo(*this, rect);
    m_barRect = rect;
    if (resized) {
        NotifySizeChanged(this);
        NotifySizeChanged(this);
    }
}

void CNotifySplitterBar::UpDate2Rect(const AutoUI::ContainerRects& rects)
{
    m_valid = false;
    auto* page = dynamic_cast<AutoUI::IDialog_imp*>(GetParent());
    if (!page) return;
    unsigned tmpl = page->LayoutId();
    AutoUI::CAutoUIBase* barContainer = AutoUI::ParentNode(tmpl, GetControlInfo());
    AutoUI::CAutoUIBase* panes = barContainer ? AutoUI::ParentNode(tmpl, barContainer) : nullptr;
    if (!panes) return;
    auto [first, second] = AutoUI::FindNeighbours(panes, barContainer);
    const CRect* r1 = nullptr;
    const CRect* r2 = nullptr;
    for (const auto& [node, rect] : rects) {
        if (node == first) r1 = &rect;
        if (node == second) r2 = &rect;
    }
    // Without a pane on each side there is nothing to drag between.
    if (!first || !second || !r1 || !r2) return;
    m_helper.SetDirection(m_vertical ? 1 : 0);
    m_helper.SetSplitterRt(m_barRect);
    m_helper.SetTemplate(first, second);
    m_helper.Set(*r1, *r2);
    m_valid = true;
}

void CNotifySplitterBar::DrawDraggingBar(uikit::Point p, int kind)
{
    if (kind == kMove && !m_helper.CanBeMove(p)) return;
    CRect work = m_barRect;
    if (m_vertical) {
        work.top = p.y;
        work.bottom = p.y + m_barRect.Height();
    } else {
        work.left = p.x;
        work.right = p.x + m_barRect.Width();
    }
    m_dragRect = work;
    if (kind == kEnd) m_feedback.Hide();
    else if (GetParent()) m_feedback.Show(*GetParent(), work);
}

void CNotifySplitterBar::LButtonDown(uikit::Point point)
{
    if (!m_valid) return;
    uikit::Point p = ToParent(point);
    if (!m_barRect.Contains(p)) return;
    m_helper.First(p);
    m_helper.Last(p);
    m_dragging = true;
    uikit::SetCapture(*this);
    DrawDraggingBar(p, kStart);
}

void CNotifySplitterBar::MouseMove(uikit::Point point)
{
    if (m_dragging) DrawDraggingBar(ToParent(point), kMove);
}

void CNotifySplitterBar::LButtonUp(uikit::Point point)
{
    if (!m_dragging) return;
    m_dragging = false;
    if (uikit::GetCapture() == this) uikit::ReleaseCapture();
    uikit::Point p = ToParent(point);
    DrawDraggingBar(p, kEnd);
    // The drop stays inside the parent's client area.
    uikit::Rect client = GetParent()->GetWindowRect();
    int c = m_vertical ? p.y : p.x;
    c = std::clamp(c, 0, std::max(0, m_vertical ? client.Height() : client.Width()));
    CRect work = m_barRect;
    if (m_vertical) {
        int h = m_barRect.Height();
        work.top = c - h / 2;
        work.bottom = c + (h + 1) / 2;
    } else {
        int w = m_barRect.Width();
        work.left = c - w / 2;
        work.right = c + (w + 1) / 2;
    }
    MoveTo(*this, work);
    m_barRect = work;
    m_lastDistance = m_helper.GetOffSet();
    GetParent()->SendMessage(AutoUI::WM_SPLITTER_MOVED, reinterpret_cast<uintptr_t>(GetControlInfo()), m_lastDistance);
    NotifySplitterMoved(this);
}

}  // namespace GUI
