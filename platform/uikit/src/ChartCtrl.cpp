/*
 * Shows a chart::Chart in a window and passes its after-draw and mouse events to the parent as
 * messages. The chart is created on first use, and the mouse handlers bring its layout to the
 * client size before hit testing. Painting goes through a cairo image to the panel. The panel's
 * handlers share the m_alive flag with the control, so an event arriving after its destruction
 * does nothing.
 */
#include "uikit/ChartCtrl.h"

#include <cairo.h>

#include <wx/dcclient.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/tooltip.h>

#include "CairoWx.h"
#include "UiState.h"

namespace uikit {

ChartCtrl::ChartCtrl(int id) : Window(id) {}

// The handlers hold their own copies of the pointer, so the flag can still be read when this
// object is gone.
ChartCtrl::~ChartCtrl() { *m_alive = false; }

std::unique_ptr<chart::Chart> ChartCtrl::CreateChart() { return std::make_unique<chart::Chart>(); }

chart::Chart& ChartCtrl::GetChart()
{
    if (!m_chart) {
        m_chart = CreateChart();
        m_chart->SetAfterDrawHandler([this](chart::Canvas& canvas) {
            ChartNotify n;
            // The notification lives on this stack frame, so its address holds only while the
            // message is being handled.
            n.canvas = &canvas;
            Notify(WM_CHART_AFTER_DRAW, n);
        });
    }
    return *m_chart;
}

Size ChartCtrl::GetClientSize() const
{
    // Without a peer the window rectangle supplies the size, so layout and hit tests still work.
    if (wxWindow* w = GetPeer()) return Size{w->GetClientSize().x, w->GetClientSize().y};
    const Rect r = GetWindowRect();
    return Size{r.Width(), r.Height()};
}

void ChartCtrl::EnsureLayout()
{
    chart::Chart& c = GetChart();
    const Size s = GetClientSize();
    const chart::RectF laid = c.GetLayout().chart;
    // Lays out only when the size differs, so a run of mouse moves does not repeat the work.
    if (laid.w != s.cx || laid.h != s.cy) c.Layout(s.cx, s.cy);
}

intptr_t ChartCtrl::Notify(unsigned message, ChartNotify& n)
{
    n.ctrl = this;
    Window* parent = GetParent();
    // The parent gets the address of n and may read it only during the call. Without a parent the
    // result is 0.
    return parent ? parent->SendMessage(message, static_cast<uintptr_t>(GetDlgCtrlID()), reinterpret_cast<intptr_t>(&n))
                  : 0;
}

void ChartCtrl::MouseMove(Point p)
{
    EnsureLayout();
    ChartNotify n;
    n.hit = GetChart().HitTest(p.x, p.y);
    n.point = p;
    if (m_tooltips) {
        std::string tip = GetChart().GetToolTip(p.x, p.y);
        // The native tooltip is set only when the text changes; an empty text clears it.
        if (tip != m_tip)
            if (wxWindow* w = GetPeer()) w->SetToolTip(tip.empty() ? wxString() : wxString::FromUTF8(tip));
        m_tip = std::move(tip);
    }
    // Hit kinds are bits, and a move is reported only for kinds in the mask. MouseUp reports
    // whatever was hit.
    if (n.hit.kind & m_trackMask) Notify(WM_CHART_MOUSE_TRACK, n);
}

void ChartCtrl::MouseUp(Point p)
{
    EnsureLayout();
    ChartNotify n;
    n.hit = GetChart().HitTest(p.x, p.y);
    n.point = p;
    Notify(WM_CHART_MOUSE_UP, n);
}

void ChartCtrl::Redraw()
{
    const Size s = GetClientSize();
    // Lays out even at an unchanged size, unlike EnsureLayout; Repaint keeps the layout as it is.
    GetChart().Layout(s.cx, s.cy);
    if (wxWindow* w = GetPeer()) w->Refresh();
}

void ChartCtrl::Repaint()
{
    if (wxWindow* w = GetPeer()) w->Refresh();
}

wxWindow* ChartCtrl::BuildPeer(wxWindow* parentPeer)
{
    auto* panel = new wxPanel(parentPeer, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_SIMPLE);
    panel->SetBackgroundStyle(wxBG_STYLE_PAINT);
    panel->Bind(wxEVT_SIZE, [panel](wxSizeEvent& e) {
        e.Skip();
        panel->Refresh();
    });
    // Drawn by the chart on a cairo image, as chart-render draws, then shown: the screen shows what
    // chart-render writes.
    panel->Bind(wxEVT_PAINT, [this, panel, alive = m_alive](wxPaintEvent&) {
        // Created before the early returns, because a paint handler must make a paint DC even when
        // it draws nothing.
        wxPaintDC dc(panel);
        if (!*alive) return;
        const wxSize size = panel->GetClientSize();
        if (size.x <= 0 || size.y <= 0) return;
        dc.DrawBitmap(PaintOnCairoImage(size.x, size.y, [&](cairo_t* cr) { GetChart().Paint(cr, size.x, size.y); }), 0,
                      0);
    });
    panel->Bind(wxEVT_MOTION, [this, alive = m_alive](wxMouseEvent& e) {
        e.Skip();
        if (*alive) MouseMove(Point{e.GetX(), e.GetY()});
    });
    panel->Bind(wxEVT_LEFT_UP, [this, alive = m_alive](wxMouseEvent& e) {
        e.Skip();
        if (*alive) MouseUp(Point{e.GetX(), e.GetY()});
    });
    return panel;
}

}  // namespace uikit
