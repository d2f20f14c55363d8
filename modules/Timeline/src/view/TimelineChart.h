#pragma once

#include "uikit/Gantt.h"

namespace Timeline {

// Plan bars lightened (each channel + 50, kept to its low 8 bits) with the second fill RGB(61, 152, 213);
// actual bars as the kit draws them. A plan bar: every bar in mode 1, the even ones in mode 3.
class CTPGanttRenderer : public uikit::GanttRenderer {
public:
    void SetDisplayMode(int mode) { m_mode = mode; }
    int GetDisplayMode() const { return m_mode; }
    void DrawBar(uikit::ItemPainter& painter, uikit::GanttBarContext& context) override;
    static uikit::Colour Lighten(uikit::Colour colour);

private:
    int m_mode = 3;
};

// The plan's chart: in mode 3 a task's plan bar 3 pixels lower and its actual bar 3 higher, a 2-pixel
// line RGB(185, 208, 237) under each actual row, "start - finish" labels 5 pixels right of task bars,
// bars of no length covered.
class CTimelineChart : public uikit::GanttChart {
public:
    CTimelineChart();
    void SetDisplayMode(int mode);
    int GetDisplayMode() const { return m_mode; }
    // Scrolls the time axis so the earliest start of the bars on view stands near the left.
    void LocateEarliestStart();
    int GetFirstVisibleBar() const { return m_first; }
    int GetLastVisibleBar() const { return m_last; }

protected:
    void OnLayoutBar(int index, uikit::Rect& bar) const override;
    void OnDrawRowBackground(uikit::ItemPainter& painter, int index, uikit::Rect row) override;
    void DoPaint(uikit::ItemPainter& painter) override;
    // A bar of no length takes no click.
    void OnLButtonDown(uikit::Point point) override;

private:
    CTPGanttRenderer* Renderer();
    void CoverEmptyBars(uikit::ItemPainter& painter);
    int m_mode = 3;
    int m_first = -1;
    int m_last = -1;
};

// A bar of no length: start equals finish (within half a second).
bool IsEmptyBar(const uikit::GanttItem& item);

}  // namespace Timeline
