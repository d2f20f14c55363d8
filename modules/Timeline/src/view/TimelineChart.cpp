/*
 * Draws the bars of the plan chart and keeps bars without a length out of sight. The display mode
 * is held both by the chart, which shifts bars and underlines rows by it, and by the renderer,
 * which picks colours by it, so it has to be set through SetDisplayMode. In mode 3 the parity of
 * the row index tells plan (even) from actual (odd). Each paint records the visible range, draws
 * the base content and the labels, and then covers the empty bars in white.
 */
#include "view/TimelineChart.h"

#include "plan/PlanDates.h"

namespace Timeline {

using uikit::Colour;
using uikit::Rect;

constexpr Colour kPairLine = uikit::Rgb(185, 208, 237);
constexpr Colour kPlanSecondFill = uikit::Rgb(61, 152, 213);

bool IsEmptyBar(const uikit::GanttItem& item) { return item.start == item.finish; }

Colour CTPGanttRenderer::Lighten(Colour colour)
{
    // Each channel wraps at 256 instead of stopping at 255: 100 becomes 150, while 230 becomes 24.
    auto channel = [](int value) { return (value + 50) & 0xFF; };
    return uikit::Rgb(channel(colour & 0xFF), channel((colour >> 8) & 0xFF), channel((colour >> 16) & 0xFF));
}

void CTPGanttRenderer::DrawBar(uikit::ItemPainter& painter, uikit::GanttBarContext& context)
{
    const bool plan = m_mode == 1 || (m_mode == 3 && context.index % 2 == 0);
    if (plan) {
        // The colours are changed in the context before the base draws, so the base does the
        // actual painting with them.
        context.colours.body = Lighten(context.colours.body);
        context.colours.complete = kPlanSecondFill;
    }
    uikit::GanttRenderer::DrawBar(painter, context);
}

CTimelineChart::CTimelineChart() : uikit::GanttChart(2) { SetRenderer(std::make_unique<CTPGanttRenderer>()); }

CTPGanttRenderer* CTimelineChart::Renderer() { return dynamic_cast<CTPGanttRenderer*>(&GetRenderer()); }

void CTimelineChart::SetDisplayMode(int mode)
{
    m_mode = mode;
    if (CTPGanttRenderer* renderer = Renderer()) renderer->SetDisplayMode(mode);
}

void CTimelineChart::OnLayoutBar(int index, Rect& bar) const
{
    if (m_mode != 3) return;
    // The two bars of a pair move towards each other, the even row's down and the odd row's up,
    // which brings them 6 pixels closer.
    const int shift = index % 2 == 0 ? 3 : -3;
    bar.top += shift;
    bar.bottom += shift;
}

void CTimelineChart::OnDrawRowBackground(uikit::ItemPainter& painter, int index, Rect row)
{
    if (m_mode == 3 && index >= 0 && index % 2 == 1)
        painter.FillRect(Rect{row.left, row.bottom - 2, row.right, row.bottom}, kPairLine);
}

void CTimelineChart::DoPaint(uikit::ItemPainter& painter)
{
    m_first = GetFirstVisibleItem();
    m_last = GetLastVisibleItem();
    PaintOwn(painter);
    // A negative index means that no row is visible, so there is nothing to label or cover.
    if (m_first < 0 || m_last < 0) return;
    DrawBarLabels(painter, m_first, m_last);
    // Covering comes last, as it paints over whatever the earlier steps drew for an empty bar.
    CoverEmptyBars(painter);
}

void CTimelineChart::OnLButtonDown(uikit::Point point)
{
    int index = HitTest(point);
    if (index >= 0 && IsEmptyBar(GetItem(index))) return;
    uikit::GanttChart::OnLButtonDown(point);
}

void CTimelineChart::CoverEmptyBars(uikit::ItemPainter& painter)
{
    for (int i = m_first; i <= m_last && i < GetItemCount(); ++i) {
        if (!IsEmptyBar(GetItem(i))) continue;
        Rect bar = GetBarRect(i);
        // One pixel more on each side takes in the bar's outline.
        Rect cover{bar.left - 1, bar.top - 1, bar.right + 1, bar.bottom + 1};
        int horizontal = 0, vertical = 0;
        ClipToChartArea(cover, horizontal, vertical);
        if (horizontal && vertical) painter.FillRect(cover, uikit::Rgb(255, 255, 255));
    }
}

void CTimelineChart::LocateEarliestStart()
{
    // At least 1, because the height is a divisor below.
    const int rowHeight = std::max(1, GetRowHeight());
    const int first = GetScrollY() / rowHeight;
    if (first >= GetItemCount()) return;
    // With a scroll position of 45, rows of 20 and a chart 200 high, first is 2 and last is 12, or
    // the last item if that comes sooner.
    const int last = std::min(GetItemCount() - 1, first + GetChartArea().Height() / rowHeight);
    // The search starts from the unset date and so relies on it comparing later than a real start.
    // If it is still unset afterwards, no visible bar has a length and the axis stays put.
    COleDateTime earliest = GetUnsetDate();
    for (int i = first; i <= last; ++i) {
        const uikit::GanttItem& item = GetItem(i);
        if (!IsEmptyBar(item) && item.start < earliest) earliest = item.start;
    }
    if (IsUnsetDate(earliest)) return;
    auto [left, right] = GetVisibleRange();
    const double half = (right.m_dt - left.m_dt) / 2;
    // With 30 days on view half is 15, so the target lies 13 days after the earliest start.
    // Centred on it, the view begins two days before that start.
    GotoDate(COleDateTime(earliest.m_dt + (half - 2)));
}

}  // namespace Timeline
