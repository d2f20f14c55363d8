/*
 * Draws a Gantt view as a grid of rows beside a time chart, both held by one control that builds
 * them on first use. The chart keeps the items, a time origin, a pixels-per-day scale and a
 * horizontal scroll, and turns times into x positions and back through these. Vertical scroll, row
 * height and header height come from the grid, so item i and grid row i stay level. Changes to the
 * items go through ItemsChanged, which moves the origin, and then through SetScrollX, which clamps
 * the scroll and repaints. Painting, hit testing and bar labels share the rectangle from
 * GetBarRect.
 */
#include "uikit/Gantt.h"

#include <algorithm>
#include <cmath>

#include "uikit/Application.h"

namespace uikit {

namespace {

constexpr Colour kChartBack = Rgb(255, 255, 255);
constexpr Colour kChartHeaderBack = Rgb(240, 240, 240);
constexpr Colour kChartLine = Rgb(220, 220, 220);
constexpr Colour kChartHeaderText = Rgb(0, 0, 0);
constexpr Colour kGroupBar = Rgb(40, 40, 40);

// Times are counted in days, so the whole part is midnight. Floor also rounds negative values
// down, where a cast to int would go towards zero.
double DayFloor(double days) { return std::floor(days); }

}  // namespace

// ---- renderer ----

void GanttRenderer::DrawBar(ItemPainter& painter, GanttBarContext& context)
{
    const Rect& bar = context.bar;
    if (bar.Width() <= 0 || !context.item) return;
    if (context.item->group) {
        // A summary bar: a thinner band with its ends reaching down.
        int band = std::max(2, bar.Height() / 2);
        painter.FillRect(Rect{bar.left, bar.top, bar.right, bar.top + band}, kGroupBar);
        // The min here and the max below keep both 3-pixel ends inside a bar narrower than that.
        painter.FillRect(Rect{bar.left, bar.top, std::min(bar.right, bar.left + 3), bar.bottom}, kGroupBar);
        painter.FillRect(Rect{std::max(bar.left, bar.right - 3), bar.top, bar.right, bar.bottom}, kGroupBar);
        return;
    }
    painter.FillRect(bar, context.colours.body);
    // Progress is a fraction of one. The clamp keeps the completed part within the bar: a 50-pixel
    // bar at 0.5 gets 25 pixels, at 1.7 it gets 50.
    double share = std::clamp(context.item->progress, 0.0, 1.0);
    int done = static_cast<int>(std::lround(bar.Width() * share));
    if (done > 0) painter.FillRect(Rect{bar.left, bar.top, bar.left + done, bar.bottom}, context.colours.complete);
}

// ---- grid ----

void GanttGridItem::OnDrawValue(ItemPainter& painter, Rect rect)
{
    // The cast is unchecked, so this item class may only live in a GanttGrid.
    auto* grid = static_cast<GanttGrid*>(GetOwnerList());
    const GanttGridItem* shown = this;
    Rect at = rect;
    if (grid && m_mergeFirst >= 0 && m_mergeFirst != m_mergeLast) {
        // Each row of the range draws its slice of the one value; the grid clips it to the cell.
        shown = grid->GetCell(m_mergeFirst, GetColumnId());
        // The label is laid out in the rectangle of the whole range, not in this row's cell, so
        // the slices drawn by the separate rows join into one text.
        at = grid->GetMergedRect(m_mergeFirst, GetColumnId());
        if (!shown) return;
        // The cell's last pixel row is where its bottom line would be: inside a range it has none,
        // so the slice takes that row too.
        if (GetParentRow() && GetParentRow()->GetRowId() != m_mergeLast) {
            ++rect.bottom;
            painter.SetClip(Rect{rect.left, rect.top, rect.right, rect.bottom});
        }
    }
    // CLR_DEFAULT stands for no colour set: the back is then left as it was, and the text takes
    // the painter's colour or grey when disabled.
    if (shown->m_back != CLR_DEFAULT)
        painter.FillRect(Rect{rect.left, rect.top, rect.right, rect.bottom}, shown->m_back);
    CString text = shown->GetLabel();
    if (text.empty()) return;
    Colour colour =
        shown->m_text != CLR_DEFAULT ? shown->m_text : (IsEnabled() ? painter.GetTextColour() : Rgb(128, 128, 128));
    DrawLabel(painter, at, text, colour);
}

void GanttGridItem::OnGetBorders(GridBorders& borders) const
{
    // The base class fills in the borders first, so the override of the bottom one below has to
    // follow it.
    GridItem::OnGetBorders(borders);
    // Rows of a merged range have no line between them.
    if (GetParentRow() && m_mergeLast >= 0 && GetParentRow()->GetRowId() != m_mergeLast) borders.bottom = 0;
}

GanttGrid::GanttGrid(int id) : GridCtrl(id)
{
    // Cells are GanttGridItems unless a column has an item class of its own (a date column).
    SetDefaultItemFactory([] { return std::make_unique<GanttGridItem>(); });
}

std::unique_ptr<GridItem> GanttGrid::CreateItem(int row, int column) { return GridCtrl::CreateItem(row, column); }

GanttGridItem* GanttGrid::GetCell(int row, int column) const
{
    // Null means either that the row does not exist or that the cell is of another item class.
    // Callers rely on this to skip columns with their own factory.
    GridRow* r = GetRow(row);
    return r ? dynamic_cast<GanttGridItem*>(r->GetItem(column)) : nullptr;
}

bool GanttGrid::MergeCells(int firstRow, int lastRow, int column)
{
    // The range is checked in full before any cell is marked, so a refused merge changes nothing.
    if (firstRow < 0 || lastRow < firstRow || lastRow >= GetRowCount()) return false;
    for (int r = firstRow; r <= lastRow; ++r)
        if (!GetCell(r, column)) return false;
    // Each cell stores the whole range, not just its own place in it. After merging rows 2 to 4,
    // all three cells hold 2 and 4, and drawing finds the value in row 2.
    for (int r = firstRow; r <= lastRow; ++r) {
        GanttGridItem* cell = GetCell(r, column);
        cell->m_mergeFirst = firstRow;
        cell->m_mergeLast = lastRow;
    }
    return true;
}

std::pair<int, int> GanttGrid::GetMergedRange(int row, int column) const
{
    GanttGridItem* cell = GetCell(row, column);
    // A cell outside any merge counts as a range of one row, so GetMergedRect works for it too.
    if (!cell || cell->m_mergeFirst < 0) return {row, row};
    return {cell->m_mergeFirst, cell->m_mergeLast};
}

Rect GanttGrid::GetMergedRect(int row, int column) const
{
    auto [first, last] = GetMergedRange(row, column);
    Rect top = GetItemRect(first, column);
    Rect bottom = GetItemRect(last, column);
    return Rect{top.left, top.top, top.right, bottom.bottom};
}

void GanttGrid::SetCellColours(int row, int column, Colour back, Colour text)
{
    if (GanttGridItem* cell = GetCell(row, column)) {
        cell->SetBackColour(back);
        cell->SetTextColour(text);
    }
}

void GanttGrid::SetRowBackColour(int row, Colour back)
{
    GridRow* r = GetRow(row);
    if (!r) return;
    for (int c = 0; c < r->GetItemCount(); ++c)
        if (auto* cell = dynamic_cast<GanttGridItem*>(r->GetItem(c))) cell->SetBackColour(back);
}

// ---- chart ----

GanttChart::GanttChart(int id) : Window(id), m_renderer(std::make_unique<GanttRenderer>())
{
    m_measure = PlainTextWidth;
}

GanttChart::~GanttChart() = default;

const std::vector<double>& GanttChart::ScaleSteps()
{
    // Pixels per day, from coarse to fine. The order must stay ascending, because the zoom methods
    // search the list by bisection, and m_scale is an index into it.
    static const std::vector<double> steps{3, 6, 12, 24, 48, 96, 192, 384};
    return steps;
}

void GanttChart::SetTimeDelta(double days)
{
    // The step is a divisor in SnapTime and XToTime, so zero and negative values are ignored and
    // the old step stays.
    if (days > 0) m_delta = days;
}

double GanttChart::GetPixelsPerDay() const
{
    // A fitted scale is worked out anew on each call and follows the window's width: 800 pixels
    // over 16 days give 50 pixels a day. Both lower limits of 1 keep the result above zero, since
    // other methods divide by it.
    if (m_fitted) {
        const double days = std::max(1.0, m_end.m_dt - m_origin.m_dt);
        return std::max(1, GetChartArea().Width()) / days;
    }
    return ScaleSteps()[static_cast<size_t>(m_scale)];
}

void GanttChart::SetScaleIndex(int index)
{
    m_fitted = false;
    m_scale = std::clamp(index, 0, static_cast<int>(ScaleSteps().size()) - 1);
    // The chart's total width changed with the scale, so the old scroll may now lie past the end
    // and has to be clamped again.
    SetScrollX(m_scrollX);
}

void GanttChart::FitRange(const COleDateTime& first, const COleDateTime& last)
{
    // The range flag must be set before ItemsChanged, which takes the origin and end from it.
    // Items outside the range still widen it, and the margin days are added as usual: fitting day
    // 10 to day 20 shows days 9 to 22.
    m_hasRange = true;
    m_rangeFirst = first;
    m_rangeLast = last;
    m_fitted = true;
    ItemsChanged();
    SetScrollX(0);
}

void GanttChart::SetScaleKeeping(int index)
{
    // The current time keeps its place when it is on view, else the time at the left edge.
    int width = GetChartArea().Width();
    // The position and the time to hold are read at the old scale, so this must come before
    // m_fitted and m_scale change. With the current time 10 days after the origin, 12 pixels a day
    // and a scroll of 20, x is 100. At 24 pixels a day the new scroll is 240 - 100 = 140, which
    // puts it at 100 again.
    int x = TimeToX(m_current);
    bool keepCurrent = m_showCurrent && x >= 0 && x < width;
    double at = keepCurrent ? m_current.m_dt : m_origin.m_dt + m_scrollX / GetPixelsPerDay();
    int screen = keepCurrent ? x : 0;
    m_fitted = false;
    // The index is not checked here: both callers pass one that lies inside ScaleSteps.
    m_scale = index;
    m_scrollX = static_cast<int>(std::lround((at - m_origin.m_dt) * GetPixelsPerDay())) - screen;
    // Near either end of the chart the clamp wins over keeping the place.
    SetScrollX(m_scrollX);
}

bool GanttChart::IncreaseScale()
{
    const std::vector<double>& steps = ScaleSteps();
    if (m_fitted) {
        // The first step finer than the fitted scale.
        const auto next = std::upper_bound(steps.begin(), steps.end(), GetPixelsPerDay());
        // False tells the caller that the finest step was already reached and nothing changed.
        // From a fitted scale of 50 the next step is 96; from exactly 48 it is 96 as well, as the
        // search wants a strictly greater value.
        if (next == steps.end()) return false;
        SetScaleKeeping(static_cast<int>(next - steps.begin()));
        return true;
    }
    if (m_scale + 1 >= static_cast<int>(steps.size())) return false;
    SetScaleKeeping(m_scale + 1);
    return true;
}

bool GanttChart::DecreaseScale()
{
    const std::vector<double>& steps = ScaleSteps();
    if (m_fitted) {
        // The last step coarser than the fitted scale.
        const auto next = std::lower_bound(steps.begin(), steps.end(), GetPixelsPerDay());
        // From a fitted scale of 50 the search stops at 96 and the step before it, 48, is taken.
        // From exactly 48 it stops at 48 itself and gives 24.
        if (next == steps.begin()) return false;
        SetScaleKeeping(static_cast<int>(next - steps.begin()) - 1);
        return true;
    }
    if (m_scale <= 0) return false;
    SetScaleKeeping(m_scale - 1);
    return true;
}

COleDateTime GanttChart::SnapTime(const COleDateTime& time) const
{
    // Rounds to the nearest step counted from the origin, where XToTime rounds down. With a step
    // of 0.25 a time 0.4 days in is 1.6 steps, so it goes to 2 steps, or 0.5 days.
    double steps = std::round((time.m_dt - m_origin.m_dt) / m_delta);
    return COleDateTime(m_origin.m_dt + steps * m_delta);
}

int GanttChart::TimeToX(const COleDateTime& time) const
{
    return static_cast<int>(std::lround((time.m_dt - m_origin.m_dt) * GetPixelsPerDay())) - m_scrollX;
}

COleDateTime GanttChart::XToTime(int x) const
{
    // Undoes TimeToX and then goes down to the start of the step under x. With no scroll, 24
    // pixels a day and a step of one day, x 47 is 1.96 days and gives day 1.
    double days = (x + m_scrollX) / GetPixelsPerDay();
    // A small allowance keeps an x that maps exactly onto a step on that step.
    double steps = std::floor(days / m_delta + 1e-6);
    return COleDateTime(m_origin.m_dt + steps * m_delta);
}

int GanttChart::GetTotalWidth() const
{
    return static_cast<int>(std::lround((m_end.m_dt - m_origin.m_dt) * GetPixelsPerDay()));
}

void GanttChart::SetScrollX(int x)
{
    // A chart narrower than its area has nothing to scroll, and the limit of zero then pins it to
    // the left edge.
    int maxX = std::max(0, GetTotalWidth() - GetChartArea().Width());
    m_scrollX = std::clamp(x, 0, maxX);
    Invalidate();
}

int GanttChart::GetScrollY() const
{
    if (!m_owner) return 0;
    // The grid holds the only vertical scroll position, counted in rows. That keeps the two panes
    // level, and it means the chart moves by whole rows.
    return m_owner->GetGrid().GetScrollRow() * GetRowHeight();
}

void GanttChart::SetScrollY(int y)
{
    if (!m_owner) return;
    // A pixel offset inside a row is dropped: with rows of 20 pixels, 50 scrolls to row 2.
    m_owner->GetGrid().SetScrollRow(std::max(0, y) / std::max(1, GetRowHeight()));
    Invalidate();
}

int GanttChart::GetScrollMaxY() const { return GetItemCount() * GetRowHeight(); }

void GanttChart::SetCurrentTime(const COleDateTime& time)
{
    m_current = time;
    Invalidate();
}

void GanttChart::GotoDate(const COleDateTime& time)
{
    int x = static_cast<int>(std::lround((time.m_dt - m_origin.m_dt) * GetPixelsPerDay()));
    // Puts the time in the middle of the area, while GotoDateTime puts it at the left edge. Near
    // the ends the clamp in SetScrollX moves it off that place.
    SetScrollX(x - GetChartArea().Width() / 2);
}

void GanttChart::GotoDateTime(const COleDateTime& time)
{
    SetScrollX(static_cast<int>(std::lround((time.m_dt - m_origin.m_dt) * GetPixelsPerDay())));
}

std::pair<COleDateTime, COleDateTime> GanttChart::GetVisibleRange() const
{
    // Uses the exact edges of the view; XToTime would round them down to a step.
    double ppd = GetPixelsPerDay();
    double left = m_origin.m_dt + m_scrollX / ppd;
    return {COleDateTime(left), COleDateTime(left + GetChartArea().Width() / ppd)};
}

void GanttChart::ScrollHorzLines(int lines) { SetScrollX(m_scrollX + lines * kHorzLineStep); }

void GanttChart::SelectItem(int index)
{
    // An index out of range leaves the present selection alone. A valid one is passed on to the
    // grid so both panes show the same row.
    if (index < 0 || index >= GetItemCount()) return;
    m_selected = index;
    if (m_owner) m_owner->GetGrid().SetCurSel(index);
    Invalidate();
}

void GanttChart::ClearSelection()
{
    m_selected = -1;
    Invalidate();
}

void GanttChart::SetClientSize(Size size)
{
    m_client = size;
    // A wider area lowers the scroll limit, so the scroll is clamped again after the new size is
    // stored.
    SetScrollX(m_scrollX);
}

int GanttChart::GetRowHeight() const { return m_owner ? m_owner->GetGrid().GetRowHeight() : 20; }

int GanttChart::GetHeaderHeight() const { return m_owner ? m_owner->GetGrid().GetHeaderHeight() : 20; }

Rect GanttChart::GetChartArea() const
{
    // The bottom is never above the header, so a window shorter than its header gives an empty
    // area instead of a negative height.
    return Rect{0, GetHeaderHeight(), m_client.cx, std::max(GetHeaderHeight(), m_client.cy)};
}

Rect GanttChart::GetRowRect(int index) const
{
    // With a header of 40, rows of 20 and a scroll of 20, row 3 starts at 40 + 60 - 20 = 80.
    int top = GetHeaderHeight() + index * GetRowHeight() - GetScrollY();
    return Rect{0, top, m_client.cx, top + GetRowHeight()};
}

Rect GanttChart::GetBarRect(int index) const
{
    if (index < 0 || index >= GetItemCount()) return Rect{};
    const GanttItem& item = GetItem(index);
    Rect row = GetRowRect(index);
    int margin = GetRowHeight() / 4;
    int left = TimeToX(SnapTime(item.start));
    // A finish before the start gives a bar of no width at the start, not a reversed rectangle.
    int right = std::max(left, TimeToX(SnapTime(item.finish)));
    Rect bar{left, row.top + margin, right, row.bottom - margin};
    OnLayoutBar(index, bar);
    return bar;
}

std::vector<GanttRowLayout> GanttChart::GetVisibleRows() const
{
    std::vector<GanttRowLayout> rows;
    for (int i = GetFirstVisibleItem(); i <= GetLastVisibleItem(); ++i)
        rows.push_back({i, GetRowRect(i), GetBarRect(i)});
    return rows;
}

int GanttChart::GetFirstVisibleItem() const { return GetScrollY() / std::max(1, GetRowHeight()); }

int GanttChart::GetLastVisibleItem() const
{
    Rect area = GetChartArea();
    // Rounds up so that a row partly in view counts: 90 pixels with rows of 20 make 5 rows.
    // Without items the last index is -1, and loops from first to last do not run.
    int rows = (area.Height() + GetRowHeight() - 1) / std::max(1, GetRowHeight());
    int last = std::min(GetItemCount() - 1, GetFirstVisibleItem() + rows - 1);
    return last;
}

int GanttChart::HitTest(Point point) const
{
    Rect area = GetChartArea();
    if (!area.Contains(point)) return -1;
    int index = (point.y - area.top + GetScrollY()) / std::max(1, GetRowHeight());
    if (index < 0 || index >= GetItemCount()) return -1;
    Rect bar = GetBarRect(index);
    // Very thin bars are given one more pixel on each side to be hit: a bar of no width at x 100
    // answers to 99 and 100.
    int slack = bar.Width() < 3 ? 1 : 0;
    if (point.y < bar.top || point.y >= bar.bottom) return -1;
    if (point.x < bar.left - slack || point.x >= bar.right + slack) return -1;
    return index;
}

void GanttChart::OnLButtonDown(Point point)
{
    int index = HitTest(point);
    if (index < 0) return;
    // The selection is set in both panes before OnClickItem, so a click handler already finds the
    // new one.
    m_selected = index;
    if (m_owner) m_owner->GetGrid().SetCurSel(index);
    Invalidate();
    OnClickItem(index, GetBarRect(index));
}

bool GanttChart::OnClickItem(int index, Rect bar) { return m_onClick ? m_onClick(index, bar) : false; }

void GanttChart::OnMouseWheel(int delta, unsigned keys)
{
    // Control comes before shift, and one message zooms by one step however large its delta is.
    if (keys & MK_CONTROL) {
        if (delta <= 0) DecreaseScale();
        else IncreaseScale();
        return;
    }
    // A notch is 120 units. Division drops the rest, so a smaller turn does nothing. Turning the
    // wheel forward gives positive notches and moves the rows back towards the top.
    int notches = delta / 120;
    if (notches == 0) return;
    if (keys & MK_SHIFT) ScrollHorzLines(notches);
    else SetScrollY(GetScrollY() - notches * GetRowHeight());
}

void GanttChart::SetRenderer(std::unique_ptr<GanttRenderer> renderer)
{
    // Null brings back the standard renderer, so painting can use m_renderer without a check.
    m_renderer = renderer ? std::move(renderer) : std::make_unique<GanttRenderer>();
    Invalidate();
}

void GanttChart::ItemsChanged()
{
    if (m_items.empty() && !m_hasRange) {
        m_origin = COleDateTime();
        m_end = COleDateTime(1.0);
        m_scrollX = 0;
        return;
    }
    double low = m_hasRange ? std::min(m_rangeFirst.m_dt, m_rangeLast.m_dt) : m_items.front().start.m_dt;
    double high = m_hasRange ? std::max(m_rangeFirst.m_dt, m_rangeLast.m_dt) : m_items.front().finish.m_dt;
    // Both ends of an item are compared in both directions, so one whose finish precedes its start
    // still falls inside the chart.
    for (const GanttItem& item : m_items) {
        low = std::min({low, item.start.m_dt, item.finish.m_dt});
        high = std::max({high, item.start.m_dt, item.finish.m_dt});
    }
    // Leaves a day free before the first item and a whole day after the day of the last one: items
    // from 10.5 to 14.25 give an origin of 9 and an end of 16. When a new item moves the origin
    // from 9 to 4 at 24 pixels a day, the scroll grows by 120. The first item has no earlier view
    // to keep, so the scroll starts at zero.
    double origin = DayFloor(low) - 1;
    // An earlier origin moves everything right by the added days: the scroll takes them up so the
    // view stays on the same times.
    if (m_items.size() > 1) m_scrollX += static_cast<int>(std::lround((m_origin.m_dt - origin) * GetPixelsPerDay()));
    else m_scrollX = 0;
    // The origin may change only after the scroll shift, which needs the old one, as does the
    // fitted scale used there. The scroll is not clamped here; that is left to the next
    // SetScrollX.
    m_origin = COleDateTime(origin);
    m_end = COleDateTime(DayFloor(high) + 2);
}

int GanttChart::GetTextWidth(const CString& text) const { return m_measure(text); }

void GanttChart::Paint(ItemPainter& painter)
{
    DoPaint(painter);
    // The hook runs last and so draws on top of the chart.
    if (m_paintHook) m_paintHook(painter);
}

void GanttChart::DoPaint(ItemPainter& painter) { PaintOwn(painter); }

void GanttChart::PaintOwn(ItemPainter& painter)
{
    Rect area = GetChartArea();
    painter.FillRect(Rect{0, 0, m_client.cx, m_client.cy}, kChartBack);

    // Header: months on the upper line, days on the lower one when a day is wide enough.
    int header = GetHeaderHeight();
    int half = header / 2;
    painter.FillRect(Rect{0, 0, m_client.cx, header}, kChartHeaderBack);
    painter.FillRect(Rect{0, header - 1, m_client.cx, header}, kChartLine);
    painter.FillRect(Rect{0, half, m_client.cx, half + 1}, kChartLine);
    double ppd = GetPixelsPerDay();
    // Starts at the midnight at or before the left edge, and the extra day at the end covers a day
    // cut by the right edge.
    double first = DayFloor(XToTime(0).m_dt);
    double last = XToTime(m_client.cx).m_dt + 1;
    bool dayLabels = ppd >= 20;
    // Months too narrow for their labels leave the upper line to the years.
    bool yearLabels = ppd * 31 < GetTextWidth(L"0000-00") + 6;
    for (double day = first; day <= last; day += 1) {
        COleDateTime d(day);
        int x = TimeToX(d);
        int next = TimeToX(COleDateTime(day + 1));
        // The first day in view also gets a label, even in mid-month, so the header names the
        // period at its left end.
        if (d.GetDay() == 1 || day == first) {
            // Under year labels a month's line keeps to the lower line, off the year's label.
            if (d.GetDay() == 1)
                painter.FillRect(Rect{x, yearLabels && d.GetMonth() != 1 ? half : 0, x + 1, header}, kChartLine);
            // The label stays inside its month or year (the first one may start off the view).
            bool labelled = !yearLabels || day == first || d.GetMonth() == 1;
            // The next label's start bounds this one. December has to roll over to January of the
            // following year.
            COleDateTime until = yearLabels ? COleDateTime(d.GetYear() + 1, 1, 1, 0, 0, 0)
                                            : COleDateTime(d.GetMonth() == 12 ? d.GetYear() + 1 : d.GetYear(),
                                                           d.GetMonth() == 12 ? 1 : d.GetMonth() + 1, 1, 0, 0, 0);
            // A label wider than that part of the line ends in an ellipsis, or is left out where not even
            // that fits: never cut at the next one.
            Rect clip{std::max(x, 0), 0, std::min(m_client.cx, TimeToX(until)), half};
            // The text starts 3 pixels in, so a slot no wider than that stays empty.
            const CString label = labelled && clip.Width() > 3
                                      ? ShortenToWidth(d.Format(yearLabels ? L"%Y" : L"%Y-%m"), clip.Width() - 3,
                                                       [&painter](const CString& t) { return painter.GetTextWidth(t); })
                                      : CString();
            if (!label.empty()) {
                painter.SetClip(clip);
                painter.DrawText(Rect{clip.left + 3, 0, clip.right, half}, label, kChartHeaderText, false);
                painter.ClearClip();
            }
        }
        if (dayLabels) {
            painter.FillRect(Rect{x, half, x + 1, header}, kChartLine);
            painter.SetClip(Rect{x, half, next, header});
            painter.DrawText(Rect{x + 2, half, next, header}, CString::Formatted(L"%d", d.GetDay()), kChartHeaderText,
                             false);
            painter.ClearClip();
        }
    }

    // Rows on view: their lines and bars.
    int firstItem = GetFirstVisibleItem();
    int lastItem = GetLastVisibleItem();
    // A row may start above or end below the area; the clip keeps it from drawing over the header.
    painter.SetClip(area);
    for (int i = firstItem; i <= lastItem; ++i) {
        Rect row = GetRowRect(i);
        OnDrawRowBackground(painter, i, row);
        painter.FillRect(Rect{0, row.bottom - 1, m_client.cx, row.bottom}, kChartLine);
        GanttBarContext context;
        context.index = i;
        context.item = &m_items[static_cast<size_t>(i)];
        context.bar = GetBarRect(i);
        context.clip = area;
        // The background and line of the row are already drawn by now, so only the bar is skipped
        // when it is out of sight.
        if (context.bar.right < 0 || context.bar.left > m_client.cx) continue;
        m_renderer->DrawBar(painter, context);
    }
    // With no items the last index is -1 and the first is 0, so the empty rows begin at row 0.
    if (m_emptyRows) {
        // Lines go on below the items as if empty rows followed.
        int top = GetRowRect(std::max(lastItem, firstItem - 1) + 1).top;
        for (int y = top; y < area.bottom; y += std::max(1, GetRowHeight())) {
            Rect row{0, y, m_client.cx, y + GetRowHeight()};
            // The index -1 marks a row without an item.
            OnDrawRowBackground(painter, -1, row);
            painter.FillRect(Rect{0, row.bottom - 1, m_client.cx, row.bottom}, kChartLine);
        }
    }
    // Drawn after the bars so that the line stays visible across them.
    if (m_showCurrent) {
        int x = TimeToX(m_current);
        if (x >= 0 && x < m_client.cx) painter.FillRect(Rect{x, area.top, x + 1, area.bottom}, m_currentColour);
    }
    painter.ClearClip();
}

void GanttChart::ClipToChartArea(Rect& rect, int& horizontal, int& vertical) const
{
    // Code 1 means uncut, 2 and 3 cut at the left and right, 4 and 5 at the top and bottom, and 0
    // in both that nothing is left. If opposite sides are cut, the later one, right or bottom,
    // gives the code. In an area from 0 to 300, a rectangle from 280 to 340 ends at 300 with
    // horizontal 3.
    const Rect area = GetChartArea();
    horizontal = vertical = 1;
    // A side beyond the area is brought back to it, and the code says which side was cut.
    const auto cut = [](int& side, int kept, int& code, int cutCode) {
        if (side == kept) return;
        side = kept;
        code = cutCode;
    };
    cut(rect.left, std::max(rect.left, area.left), horizontal, 2);
    cut(rect.right, std::min(rect.right, area.right), horizontal, 3);
    cut(rect.top, std::max(rect.top, area.top), vertical, 4);
    cut(rect.bottom, std::min(rect.bottom, area.bottom), vertical, 5);
    if (rect.right < rect.left || rect.bottom < rect.top) horizontal = vertical = 0;
}

bool GanttChart::GetBarLabel(int index, CString& text) const
{
    if (index < 0 || index >= GetItemCount()) return false;
    const GanttItem& item = GetItem(index);
    text = item.start.Format(L"%Y-%m-%d") + L" - " + item.finish.Format(L"%Y-%m-%d");
    return true;
}

void GanttChart::DrawBarLabels(ItemPainter& painter, int first, int last)
{
    if (first < 0 || last < 0) return;
    constexpr int kLabelFontHeight = 12;
    // The font has to be set before the loop, because the label's place depends on widths measured
    // with it.
    painter.SetFontFace(MapFontName(L"宋体"), kLabelFontHeight, false);
    for (int i = first; i <= last && i < GetItemCount(); ++i) {
        const GanttItem& item = GetItem(i);
        // Summary bars and items without duration get no label.
        if (item.group || item.start == item.finish) continue;
        CString text;
        if (!GetBarLabel(i, text)) continue;
        const Rect bar = GetBarRect(i);
        int width = painter.GetTextWidth(text);
        const int height = painter.GetTextHeight(text);
        Rect label{bar.right + 5, bar.top - 2, bar.right + 5 + width, bar.top - 2 + height};
        // A label the area's right edge would cut is drawn where it is seen whole: left of its bar, else
        // over the bar's part in sight; where neither holds it, it keeps its place and ends in an
        // ellipsis at the edge. The label of a bar beyond the edge goes out of sight with it.
        if (const Rect area = GetChartArea(); label.right > area.right) {
            // Take an area from 0 to 300, a bar from 50 to 400 and a label 120 wide. Left of the
            // bar it would start at -75, which does not fit. The part in sight is 250 wide, so the
            // label is centred there at 50 + 65 = 115.
            const int seenLeft = std::max(bar.left, area.left), seenRight = std::min(bar.right, area.right);
            if (bar.left - 5 - width >= area.left && bar.left - 5 <= area.right) {
                label = Rect{bar.left - 5 - width, label.top, bar.left - 5, label.bottom};
            } else if (seenRight - seenLeft >= width + 4) {
                const int left = seenLeft + (seenRight - seenLeft - width) / 2;
                label = Rect{left, label.top, left + width, label.bottom};
            } else if (label.left < area.right) {
                text = ShortenToWidth(text, area.right - label.left,
                                      [&painter](const CString& t) { return painter.GetTextWidth(t); });
                if (text.empty()) continue;
                // The shortened text is measured again, since the placing below works from the
                // text's real width.
                width = painter.GetTextWidth(text);
                label.right = label.left + width;
            }
        }
        int horizontal = 0, vertical = 0;
        ClipToChartArea(label, horizontal, vertical);
        if (!horizontal || !vertical) continue;
        // The whole line placed in what is left.
        const int left = horizontal == 2   ? label.right - width
                         : horizontal == 3 ? label.left
                                           : label.left + (label.Width() - width) / 2;
        // The text is held at the side that was not cut, so it stays in place and only its visible
        // part shows. A label from 30 to 44 cut at 40 is still drawn from 30, and the clip lets
        // the last 4 pixel rows through.
        const int top = vertical == 4   ? label.bottom - height
                        : vertical == 5 ? label.top
                                        : label.top + (label.Height() - height) / 2;
        painter.SetClip(label);
        painter.DrawText(Rect{left, top, left + width, top + height}, text, painter.GetTextColour(), false);
        painter.ClearClip();
    }
    painter.SetFontFace(L"", 0, false);
}

std::vector<PaintOp> GanttChart::PaintChart()
{
    // The recorder gets the chart's own measuring function, so text widths in the recorded
    // operations agree with GetTextWidth.
    RecordingPainter painter(GetChartArea(), kChartBack, Rgb(0, 0, 0), m_measure);
    Paint(painter);
    return painter.GetOps();
}

// ---- control ----

GanttCtrl::GanttCtrl(int id) : Window(id) {}

GanttCtrl::~GanttCtrl()
{
    // The parts are children of this window; they go first, while it still knows them.
    m_chart.reset();
    // The chart reads heights and scroll from the grid through its owner, so the grid goes second.
    m_grid.reset();
}

std::unique_ptr<GanttGrid> GanttCtrl::CreateGrid() { return std::make_unique<GanttGrid>(1); }

std::unique_ptr<GanttChart> GanttCtrl::CreateChart() { return std::make_unique<GanttChart>(2); }

void GanttCtrl::EnsureParts()
{
    // The grid doubles as the mark that the parts exist. It is set first, so a call to GetGrid
    // while the chart is being set up returns at once instead of building again.
    if (m_grid) return;
    m_grid = CreateGrid();
    m_chart = CreateChart();
    // The owner must be set before the chart is created or laid out, or its heights would fall
    // back to the fixed 20 pixels.
    m_chart->m_owner = this;
    m_chart->ItemsChanged();
    // Two header lines, so the chart's months and days each get a line.
    m_grid->GetColumnsInfo().SetHeaderLineCount(2);
    m_grid->Create(this);
    m_chart->Create(this);
    Layout();
}

GanttGrid& GanttCtrl::GetGrid()
{
    EnsureParts();
    return *m_grid;
}

GanttChart& GanttCtrl::GetChart()
{
    EnsureParts();
    return *m_chart;
}

int GanttCtrl::AddItem(const GanttItem& item)
{
    EnsureParts();
    // The item and its grid row are added as a pair at the end of each list, which keeps their
    // indices equal.
    m_chart->m_items.push_back(item);
    m_chart->ItemsChanged();
    m_grid->AddRow(m_redraw);
    if (m_redraw) m_chart->Invalidate();
    return m_chart->GetItemCount() - 1;
}

void GanttCtrl::RemoveAll()
{
    EnsureParts();
    m_grid->RemoveAll();
    m_chart->m_items.clear();
    m_chart->m_selected = -1;
    m_chart->ItemsChanged();
    m_chart->Invalidate();
}

void GanttCtrl::SetRedraw(bool redraw)
{
    EnsureParts();
    // For adding many items, turn redraw off, add them, and turn it on again; only the change back
    // to on refreshes the panes.
    if (m_redraw == redraw) return;
    m_redraw = redraw;
    if (redraw) Invalidate();
}

void GanttCtrl::Invalidate()
{
    EnsureParts();
    m_grid->AdjustLayout();
    // Passing the present scroll back looks idle but clamps it to the current chart width, which
    // ItemsChanged does not do, and repaints the chart.
    m_chart->SetScrollX(m_chart->m_scrollX);
}

bool GanttCtrl::IsGroupRow(int index)
{
    GanttChart& chart = GetChart();
    // Whether a row is a group is read from the levels, not from the item's group flag: the next
    // item must lie deeper. The last item therefore never is one.
    return index >= 0 && index + 1 < chart.GetItemCount() &&
           chart.GetItem(index + 1).level > chart.GetItem(index).level;
}

std::vector<int> GanttCtrl::GetChildRows(int index)
{
    std::vector<int> rows;
    GanttChart& chart = GetChart();
    if (index < 0 || index >= chart.GetItemCount()) return rows;
    int level = chart.GetItem(index).level;
    // Takes all deeper items up to the first one at the same level or higher, so grandchildren are
    // included. For levels 0, 1, 2, 1, 0 the rows under item 0 are 1, 2 and 3.
    for (int i = index + 1; i < chart.GetItemCount() && chart.GetItem(i).level > level; ++i) rows.push_back(i);
    return rows;
}

void GanttCtrl::SetSplitterWidths(int ideal, int minimum)
{
    // The minimum is stored first because SetGridWidth applies it to the ideal width.
    m_minPane = std::max(1, minimum);
    SetGridWidth(ideal);
}

void GanttCtrl::SetGridWidth(int width)
{
    m_gridWidth = std::max(m_minPane, width);
    Layout();
    if (GetPeer()) SyncPeer();
}

void GanttCtrl::SetClientSize(Size size)
{
    m_client = size;
    Layout();
}

void GanttCtrl::Layout()
{
    if (!m_grid) return;
    int height = m_client.cy;
    // The grid gives way so that the chart keeps the minimum width too. If the window is too
    // narrow for both, the grid keeps its minimum and the chart shrinks, down to zero. m_gridWidth
    // itself is untouched, so the wanted width returns when the window grows.
    int gridWidth = std::min(m_gridWidth, std::max(m_minPane, m_client.cx - kSplitterWidth - m_minPane));
    // On screen the splitter sizes the panes and their peers report the sizes.
    if (GetPeer()) return;
    m_grid->SetClientSize(Size{gridWidth, height});
    m_chart->SetClientSize(Size{std::max(0, m_client.cx - gridWidth - kSplitterWidth), height});
}

}  // namespace uikit
