#pragma once

#include <memory>
#include <string>

#include "ChartKit/Chart.h"
#include "uikit/Window.h"

namespace uikit {

// Notifications a chart control sends its parent (SendMessage; wParam = the control's id, lParam =
// the address of a ChartNotify, valid during the call). Our values for the design's registered
// chart messages.
constexpr unsigned WM_CHART_MOUSE_TRACK = 0xC101;
constexpr unsigned WM_CHART_MOUSE_UP = 0xC102;
constexpr unsigned WM_CHART_AFTER_DRAW = 0xC103;

class ChartCtrl;

struct ChartNotify {
    ChartCtrl* ctrl = nullptr;
    chart::HitInfo hit;               // mouse notifications
    Point point;                      // the mouse in the control's client pixels
    chart::Canvas* canvas = nullptr;  // after draw
};

// The chart control: a ChartKit chart on screen. The mouse is hit-tested on the chart; a move whose
// hit kind is in the tracking mask, and every button release, notify the parent; after each drawing
// the parent may draw over the chart. Code and tests drive it through MouseMove / MouseUp.
class KVX_API ChartCtrl : public Window {
public:
    explicit ChartCtrl(int id = 0);
    ~ChartCtrl() override;

    // The chart, made by CreateChart on first use.
    chart::Chart& GetChart();
    // Hit kinds whose mouse moves notify the parent (chart::kTrackAll, chart::kTrackCurves); 0: none.
    void EnableMouseTrackingMode(unsigned mask) { m_trackMask = mask; }
    unsigned GetMouseTrackingMode() const { return m_trackMask; }
    void EnableTooltip(bool enable) { m_tooltips = enable; }
    // The tooltip the chart gives at the last mouse position (empty: none).
    const std::string& GetToolTipText() const { return m_tip; }

    // The mouse as a user moves it, in client pixels.
    void MouseMove(Point p);
    void MouseUp(Point p);
    // Lays the chart out at the control's size and paints it again (after the model changed).
    void Redraw();
    // Paints it again as laid out (only what the after-draw notification draws changed).
    void Repaint();
    Size GetClientSize() const;

protected:
    // The chart class of the control (the design's chart-object override); a plain chart here.
    virtual std::unique_ptr<chart::Chart> CreateChart();
    wxWindow* BuildPeer(wxWindow* parentPeer) override;

private:
    void EnsureLayout();
    intptr_t Notify(unsigned message, ChartNotify& n);

    std::unique_ptr<chart::Chart> m_chart;
    unsigned m_trackMask = 0;
    bool m_tooltips = false;
    std::string m_tip;
    // Cleared when the control goes: the toolkit may still paint the peer while the base tears it down.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace uikit
