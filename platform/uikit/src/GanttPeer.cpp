// The Gantt control on screen: a splitter with the kit grid on the left and the chart, one kit-drawn
// window that paints only the rows on view, on the right.
#include <wx/dcbuffer.h>
#include <wx/splitter.h>
#include <wx/window.h>

#include "DcPainter.h"
#include "ScrollWin.h"
#include "UiState.h"
#include "uikit/Gantt.h"

namespace uikit {

namespace {

// The chart on screen.
class KitChartPeer : public wxWindow {
public:
    KitChartPeer(wxWindow* parent, wxSize size)
        : wxWindow(parent, wxID_ANY, wxDefaultPosition, size,
                   wxHSCROLL | wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE | wxBORDER_SIMPLE)
    {
        SetBackgroundStyle(wxBG_STYLE_PAINT);
    }
    bool barsPending = false;  // the bar is to be set (SetScrollBarsLater)
};

}  // namespace

struct GanttPeerAccess {
    static void Paint(GanttChart& chart, wxWindow& w)
    {
        wxAutoBufferedPaintDC dc(&w);
        dc.SetFont(w.GetFont());
        DcPainter painter(dc, chart.GetChartArea(), Rgb(255, 255, 255), Rgb(0, 0, 0));
        chart.Paint(painter);
    }

    static void SyncScroll(GanttChart& chart, KitChartPeer& w)
    {
        SetScrollBarsLater(&w, w.barsPending, wxHORIZONTAL, [&chart](int) {
            return ScrollBarState{chart.m_scrollX, std::max(1, chart.GetChartArea().Width()),
                                  std::max(1, chart.GetTotalWidth())};
        });
    }
};

wxWindow* GanttChart::BuildPeer(wxWindow* parentPeer)
{
    auto* w = new KitChartPeer(parentPeer, wxSize(m_client.cx, m_client.cy));
    w->SetFont(KitFont());
    m_measure = [w](const CString& text) {
        wxClientDC dc(w);
        dc.SetFont(w->GetFont());
        return dc.GetTextExtent(ToWx(text)).x;
    };
    w->Bind(wxEVT_PAINT, [this, w](wxPaintEvent&) { GanttPeerAccess::Paint(*this, *w); });
    w->Bind(wxEVT_SIZE, [this, w](wxSizeEvent& e) {
        e.Skip();
        wxSize s = w->GetClientSize();
        SetClientSize(Size{s.x, s.y});
    });
    w->Bind(wxEVT_LEFT_DOWN, [this, w](wxMouseEvent& e) {
        w->SetFocus();
        OnLButtonDown(Point{e.GetX(), e.GetY()});
    });
    w->Bind(wxEVT_MOTION, [this](wxMouseEvent& e) {
        e.Skip();
        OnMouseMove(Point{e.GetX(), e.GetY()});
    });
    w->Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& e) {
        unsigned keys = (e.ControlDown() ? MK_CONTROL : 0) | (e.ShiftDown() ? MK_SHIFT : 0);
        int delta = e.GetWheelRotation() * 120 / std::max(1, e.GetWheelDelta());
        if (e.GetWheelAxis() == wxMOUSE_WHEEL_HORIZONTAL) keys |= MK_SHIFT;
        OnMouseWheel(delta, keys);
    });
    // The grid scrolls itself (its bar, its wheel): the chart follows it.
    w->Bind(wxEVT_IDLE, [this, w, last = -1](wxIdleEvent& e) mutable {
        e.Skip();
        int now = GetScrollY();
        if (now != last) {
            last = now;
            w->Refresh(false);
        }
    });
    auto scrollTo = [this](wxScrollWinEvent& e) {
        if (e.GetOrientation() != wxHORIZONTAL) return;
        int page = std::max(20, GetChartArea().Width() - 20);
        int pos = ScrollWinTarget(e, m_scrollX, 20, page, GetTotalWidth());
        SetScrollX(pos);
    };
    BindScrollWin(w, scrollTo);
    return w;
}

void GanttChart::SyncPeer()
{
    Window::SyncPeer();
    auto* w = static_cast<KitChartPeer*>(GetPeer());
    if (!w) return;
    GanttPeerAccess::SyncScroll(*this, *w);
    w->Refresh(false);
}

void GanttChart::Invalidate()
{
    if (GetPeer()) SyncPeer();
}

wxWindow* GanttCtrl::BuildPeer(wxWindow* parentPeer)
{
    EnsureParts();
    auto* splitter = new wxSplitterWindow(parentPeer, wxID_ANY, wxDefaultPosition, wxSize(m_client.cx, m_client.cy),
                                          wxSP_LIVE_UPDATE | wxSP_3DSASH);
    // The size at creation is only a first size: kept as the control's minimum (as the toolkit does),
    // the panel or pane holding the Gantt would ask at least that much room for it.
    splitter->SetMinSize(wxDefaultSize);
    splitter->SetMinimumPaneSize(m_minPane);
    splitter->SetSashGravity(0);
    splitter->Bind(wxEVT_SPLITTER_SASH_POS_CHANGED, [this, splitter](wxSplitterEvent& e) {
        e.Skip();
        m_gridWidth = splitter->GetSashPosition();
    });
    splitter->Bind(wxEVT_SIZE, [this, splitter](wxSizeEvent& e) {
        e.Skip();
        wxSize s = splitter->GetClientSize();
        m_client = Size{s.x, s.y};
    });
    return splitter;
}

void GanttCtrl::SyncPeer()
{
    Window::SyncPeer();
    auto* splitter = static_cast<wxSplitterWindow*>(GetPeer());
    if (!splitter || !m_grid || !m_grid->GetPeer() || !m_chart->GetPeer()) return;
    // The panes exist only after the children are realized, which follows the splitter itself.
    if (!splitter->IsSplit()) {
        // A pane's size at creation is also its minimum for wx, and the splitter keeps the sash where
        // the other pane fits: the chart's first width would hold the grid narrow in a narrower bar.
        // The splitter's own minimum pane size rules instead.
        m_grid->GetPeer()->SetMinSize(wxDefaultSize);
        m_chart->GetPeer()->SetMinSize(wxDefaultSize);
        splitter->SplitVertically(m_grid->GetPeer(), m_chart->GetPeer(), m_gridWidth);
    } else if (splitter->GetSashPosition() != m_gridWidth) splitter->SetSashPosition(m_gridWidth);
    splitter->SetMinimumPaneSize(m_minPane);
}

}  // namespace uikit
