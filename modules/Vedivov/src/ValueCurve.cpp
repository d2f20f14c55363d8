/*
 * Draws cumulative cost curves over time, with a red line at the current date and a text of
 * current and total values beside them. Init loads the cost points into series keyed by attribute
 * and plan or actual, then works out the period, the names and the first drawing. The free
 * functions do the date and number work: a window of up to twelve periods is cut from the whole
 * period, split into intervals, and each interval end becomes one chart point. Rebuild runs this
 * chain and refills the chart, while PlaceLine moves only the line. SetCurrentTime picks the
 * cheaper of the two, depending on whether the date has left the window.
 */
#include "Vedivov/ValueCurve.h"

#include <algorithm>
#include <cmath>

#include "Vedivov/VedivovCalendar.h"
#include "Vedivov/VedivovFrame.h"
#include "Vedivov/VedivovModule.h"
#include "os/TextCodec.h"
#include "uikit/Popup.h"

namespace KVX_VEDIVOV {

namespace {

using namespace VedivovCalendar;

// The whole part of m_dt is the day and the fraction the time, so 45292.75 becomes 45292.
// Comparing through this makes two times on the same day equal.
double Day(const COleDateTime& t) { return std::floor(t.m_dt); }

COleDateTime PeriodStart(int grouping, const COleDateTime& d)
{
    if (grouping == kCurveByYear) return YearStart(d.GetYear());
    if (grouping == kCurveByQuarter) return QuarterStart(d.GetYear(), QuarterOf(d));
    return MonthStart(d.GetYear(), d.GetMonth());
}

COleDateTime PeriodEnd(int grouping, const COleDateTime& d)
{
    if (grouping == kCurveByYear) return YearEnd(d.GetYear());
    if (grouping == kCurveByQuarter) return QuarterEnd(d.GetYear(), QuarterOf(d));
    return MonthEnd(d.GetYear(), d.GetMonth());
}

int Unit(int grouping) { return grouping == kCurveByYear ? kYear : grouping == kCurveByQuarter ? kQuarter : kMonth; }

COleDateTime Later(int grouping, const COleDateTime& d, int count)
{
    // Quarters move as three months each.
    if (grouping == kCurveByQuarter) return AddPeriods(d, count * 3, kMonth);
    return AddPeriods(d, count, Unit(grouping));
}

// Drops the two characters of the _P or _F suffix that GetCostSeries adds, so "A_P" and "A_F" both
// give "A". It expects such a suffix; a key shorter than two characters gives an empty name.
CString KeyName(const CString& key) { return key.GetLength() >= 2 ? key.Left(key.GetLength() - 2) : CString(); }

}  // namespace

// Fills keys in order of first appearance and series with the points under each key. Both are
// emptied first, so a false return leaves no old data behind.
bool GetCostSeries(IVedivovData* data, int proxyId, const CString& projType, std::vector<CString>& keys,
                   CostSeriesMap& series)
{
    keys.clear();
    series.clear();
    if (!data) return false;
    std::vector<StCostInfo> costs;
    if (!data->GetQDCostInfo(proxyId, projType, costs)) return false;
    // The second source is asked only when the first succeeds with nothing to show; a failed first
    // call ends the load above.
    if (costs.empty() && !data->GetDECostInfo(proxyId, projType, costs)) return false;
    if (costs.empty()) return false;
    for (const StCostInfo& cost : costs) {
        // Plan and actual costs of one attribute need separate curves, hence the suffix in the
        // key.
        CString key = cost.attr;
        if (cost.timeType == 1) key += L"_P";
        else if (cost.timeType == 2) key += L"_F";
        if (series.find(key) == series.end()) keys.push_back(key);
        series[key].push_back(cost);
    }
    return true;
}

// Sorts the keys by the order of the attribute names, with keys of the same name keeping their
// relative order. Names A, B and keys B_P, A_P, A_F give A_P, A_F, B_P. If some key matches no
// name, the lists never reach the same length and keys stays as it was, so no curve is lost.
void OrderSeriesKeys(const std::vector<CString>& attrNames, std::vector<CString>& keys)
{
    std::vector<CString> ordered;
    for (const CString& name : attrNames) {
        for (const CString& key : keys) {
            if (KeyName(key) == name) ordered.push_back(key);
        }
        if (ordered.size() == keys.size()) {
            keys = ordered;
            return;
        }
    }
}

// Pages through the period in windows of twelve calendar periods until one holds the current day;
// if none does, the last window stays. By month, a period from 15 March 2023 to 10 June 2025 has
// windows starting in March 2023, March 2024 and March 2025, so 1 May 2024 selects the second. An
// empty or reversed period gives periodBegin for both ends.
void CurveWindow(int grouping, const COleDateTime& periodBegin, const COleDateTime& periodEnd,
                 const COleDateTime& current, COleDateTime& begin, COleDateTime& end)
{
    COleDateTime cursor = periodBegin;
    bool first = true;
    begin = end = periodBegin;
    while (cursor < periodEnd) {
        // After the first pass the cursor is the last day of the previous window, so the next
        // window starts one period after the one holding it.
        const COleDateTime start =
            first ? PeriodStart(grouping, cursor) : Later(grouping, PeriodStart(grouping, cursor), 1);
        first = false;
        begin = start;
        // Eleven periods after the first is the twelfth, whose end closes the window.
        end = PeriodEnd(grouping, Later(grouping, start, 11));
        cursor = end;
        if (Day(begin) <= Day(current) && Day(end) >= Day(current)) break;
    }
    // The windows lie on calendar bounds, so the first and last are cut back to the real period.
    if (begin < periodBegin) begin = periodBegin;
    if (end > periodEnd) end = periodEnd;
}

// Splits at calendar bounds, so the first and last intervals may be partial. By month, 15 March to
// 10 May gives 15 to 31 March, 1 to 30 April and 1 to 10 May.
std::vector<CurveInterval> CurveIntervals(int grouping, const COleDateTime& begin, const COleDateTime& end)
{
    std::vector<CurveInterval> intervals;
    COleDateTime cursor = begin;
    while (Day(cursor) <= Day(end)) {
        CurveInterval interval{cursor, PeriodEnd(grouping, cursor)};
        if (interval.end > end) interval.end = end;
        intervals.push_back(interval);
        // Steps from the calendar end and not from the shortened one, so the cursor passes end
        // after the last interval and the loop finishes.
        cursor = COleDateTime(Day(PeriodEnd(grouping, cursor)) + 1);
    }
    return intervals;
}

bool DayBeforeWindow(int grouping, const std::vector<CurveInterval>& intervals, COleDateTime& day)
{
    if (intervals.empty()) return false;
    // Goes back to the start of the calendar period first: for a window beginning 15 March 2023,
    // grouped by month, the result is 28 February, not 14 March.
    day = COleDateTime(Day(PeriodStart(grouping, intervals.front().begin)) - 1);
    return true;
}

CString CurveLabel(int grouping, const COleDateTime& date, const COleDateTime& periodBegin)
{
    // The point before the first window lies outside the period, so it gets an empty label. Before
    // a later window it is the previous period and is labelled as usual.
    if (Day(date) < Day(periodBegin)) return CString();
    if (grouping == kCurveByYear) return CString::Formatted(L"%d", date.GetYear());
    if (grouping == kCurveByQuarter) return CString::Formatted(L"%d-%d", date.GetYear(), QuarterOf(date));
    return CString::Formatted(L"%d-%d", date.GetYear(), date.GetMonth());
}

// A month counts in full from its first day: an amount for May is missing on 30 April and complete
// on 1 May.
double CumulativeAt(const std::vector<StCostInfo>& points, const COleDateTime& date)
{
    double sum = 0;
    for (const StCostInfo& p : points) {
        if (Day(MonthStart(p.year, p.month)) <= Day(date)) sum += p.amount;
    }
    return sum;
}

// Turns a series into (x, value) pairs, where x is the interval number from 1 and 0 stands for the
// day before the window. Points must be in date order, since the first and last set the range.
// With 20000 in March and 30000 in April and a window starting in March, the pairs are (0, 0), (1,
// 2) and (2, 5).
std::vector<std::pair<double, double>> CurvePoints(int grouping, const std::vector<StCostInfo>& points,
                                                   const std::vector<CurveInterval>& intervals)
{
    std::vector<std::pair<double, double>> out;
    if (points.empty()) return out;
    const double firstMonth = Day(MonthStart(points.front().year, points.front().month));
    const double lastMonthEnd = Day(MonthEnd(points.back().year, points.back().month));
    COleDateTime before;
    const bool hasBefore = DayBeforeWindow(grouping, intervals, before);
    for (size_t i = 0; i < intervals.size(); ++i) {
        // Intervals wholly outside the months of the series get no point, so a curve ends with its
        // data and does not run on flat.
        if (firstMonth > Day(intervals[i].end) || lastMonthEnd < Day(intervals[i].begin)) continue;
        // The division turns the amounts into units of ten thousand, as the chart's unit label
        // says.
        if (i == 0 && hasBefore) out.emplace_back(0.0, CumulativeAt(points, before) / 10000);
        out.emplace_back(double(i + 1), CumulativeAt(points, intervals[i].end) / 10000);
    }
    return out;
}

// Lists each key's amount for the month of t and its total up to that month. Only the year and
// month of t matter, so the text is the same for all days of one month.
CString CurveText(const std::vector<CString>& keys, const CostSeriesMap& series, const std::vector<CString>& names,
                  const COleDateTime& t)
{
    CString now = L"当前值：\r\n";
    CString total = L"累计值：\r\n";
    for (size_t k = 0; k < keys.size(); ++k) {
        double sum = 0;
        bool found = false;
        double value = 0;
        auto it = series.find(keys[k]);
        if (it != series.end()) {
            for (const StCostInfo& p : it->second) {
                // The matching month is added to the total as well, and the scan ends there. The
                // total agrees with CumulativeAt for a series in date order with one point per
                // month.
                if (p.year == t.GetYear() && p.month == t.GetMonth()) {
                    sum += p.amount;
                    value = p.amount;
                    found = true;
                    break;
                }
                if (p.year < t.GetYear() || (p.year == t.GetYear() && p.month <= t.GetMonth())) sum += p.amount;
            }
        }
        const CString name = k < names.size() ? names[k] : keys[k];
        now += name + L" :" + (found ? CString::Formatted(L"%.2f", value / 10000) : CString(L"0.00")) + L"\r\n";
        total += name + L" :" + CString::Formatted(L"%.2f", sum / 10000) + L"\r\n";
    }
    return now + L"\r\n" + total;
}

CString CurveZeroText(const std::vector<CString>& names)
{
    CString now = L"当前值：\r\n";
    CString total = L"累计值: \r\n";
    for (const CString& name : names) {
        now += name + L": 0.00\r\n";
        total += name + L": 0.00\r\n";
    }
    return now + L"\r\n" + total;
}

CString CurveNumber(double value)
{
    // The small addition lifts values stored just under a half: 1.005 is held slightly below
    // itself and would print as 1.00, but now prints as 1.01.
    CString text = CString::Formatted(L"%.2f", value + 0.000001);
    if (text.IsEmpty()) return text;
    int point = text.Find(L'.');
    if (point < 0) point = text.GetLength();
    const int firstDigit = text[0] == L'-' ? 1 : 0;
    // Commas go in from right to left, so an insertion doesn't shift the places still to come. For
    // 1234567.50 the point is at 7, commas go in at 4 and 1, and the result is 1,234,567.50.
    // Starting after the sign keeps -123456.00 from becoming -,123,456.00.
    for (int at = point - 3; at > firstDigit; at -= 3) text.insert(size_t(at), 1, L',');
    return text;
}

// Every interval gets the same width, whatever its number of days, and the date is placed in
// proportion within its own. From 0 to 300 with three intervals, 16 April in an April interval
// lands at 100 + 100 * 15 / 29, about 152. On false, x is left untouched.
bool CurveLineX(const std::vector<CurveInterval>& intervals, const COleDateTime& begin, const COleDateTime& end,
                const COleDateTime& current, double left, double right, double& x)
{
    if (intervals.empty() || right <= left) return false;
    if (current == begin) {
        x = left;
        return true;
    }
    if (current == end) {
        x = right;
        return true;
    }
    const double w = (right - left) / double(intervals.size());
    int b = -1;
    for (size_t i = 0; i < intervals.size(); ++i) {
        if (Day(intervals[i].begin) <= Day(current) && Day(current) <= Day(intervals[i].end)) b = int(i);
    }
    if (b < 0) return false;
    const double span = Day(intervals[b].end) - Day(intervals[b].begin);
    x = left + w * b;
    // An interval of one day has no span to divide by, so the line stays at its left edge.
    if (span > 0) x += w * (Day(current) - Day(intervals[b].begin)) / span;
    return true;
}

bool CurveTextScrolls(int lines, int clientHeight, int textHeight)
{
    // The max keeps the divisor at 1 or more for tiny fonts. A text height of 18 counts as 15 per
    // line, so 300 pixels hold 20 lines and the 21st makes the text scroll.
    const int visible = clientHeight / std::max(1, textHeight - 3);
    return lines > visible;
}

namespace {

// The design's numbers of the layout: the grouping box kComboTop down at the right edge; the text box
// kEditFromRight in from the right edge and kEditWidth wide, kEditBelowCombo under the box's height and
// kEditAboveBottom above the bottom; the unit at (kUnitInset, kUnitInset) over the chart, which starts
// at kChartTop and leaves kChartNarrower pixels at the right.
constexpr int kComboTop = 3;
constexpr int kEditFromRight = 137;
constexpr int kEditWidth = 135;
constexpr int kEditBelowCombo = 19;
constexpr int kEditAboveBottom = 6;
constexpr int kUnitInset = 2;
constexpr int kChartTop = 20;
constexpr int kChartNarrower = 145;

}  // namespace

CurveLayout CurveLayoutFor(uikit::Size client)
{
    const int w = client.cx, h = client.cy;
    // A client narrower than the reserved strip gives a chart of zero width, not a negative one.
    // At width 800 the chart ends at 655 and the text box runs from 663 to 798.
    const int chartRight = std::max(0, w - kChartNarrower);
    CurveLayout l;
    l.combo = uikit::Rect{w - kCurveComboWidth, kComboTop, w, kComboTop + kCurveComboHeight};
    l.edit = uikit::Rect{w - kEditFromRight, kCurveComboHeight + kEditBelowCombo, w - kEditFromRight + kEditWidth,
                         h - kEditAboveBottom};
    l.unit = uikit::Rect{kUnitInset, kUnitInset, std::max(kUnitInset, chartRight), kChartTop};
    l.chart = uikit::Rect{0, kChartTop, chartRight, h};
    return l;
}

CValueCurveDlg::CValueCurveDlg() : m_unit(0, L"单位：万元")
{
    // The grouping box over the values at the right, the chart with its unit at the left.
    m_combo.Create(this);
    m_unit.Create(this);
    m_chart.Create(this);
    m_edit.Create(this);
    SetPlacement([this](uikit::Size client) { Layout(client); });
    m_edit.SetReadOnly(true);
    m_combo.AddString(L"按月");
    m_combo.AddString(L"按季");
    m_combo.AddString(L"按年");
    m_combo.SetCurSel(0);
    SetCommandHandler(3015, [this](int) { OnGroupingChanged(); });

    chart::Chart& c = m_chart.GetChart();
    c.SetChartType(chart::kCategoryLine, chart::kChartTypeDefault);
    c.SetTitle("");
    c.SetLegendPosition(chart::kLegendBottom);
    c.ShowLegend(true);
    c.ShowAxis(chart::kAxisY2, false);
    c.GetAxis(chart::kAxisX).labelAngle = 30;
    c.GetAxis(chart::kAxisX).interlace = true;
    // The value axis ends at the data's maximum.
    c.GetAxis(chart::kAxisY).approximation = 1.0;
    m_chart.EnableTooltip(true);
    m_chart.EnableMouseTrackingMode(chart::kTrackCurves);
    // The hook refers to the chart by reference, so it must not be used after this dialog's
    // m_chart is gone. An empty string is returned for a hit off the data points or with an index
    // out of range.
    c.SetToolTipHook([&c](const chart::HitInfo& hit) -> std::string {
        if (hit.kind != chart::kHitDataPoint || hit.series < 0 || hit.point < 0) return {};
        const chart::Series& s = c.GetSeries(hit.series);
        if (hit.point >= int(s.points.size())) return {};
        return s.name + "：" + os::text::ToUtf8(std::wstring(CurveNumber(s.points[hit.point].value).GetString()));
    });
    c.SetAfterDrawHandler([this](chart::Canvas& canvas) {
        // The line follows the diagram as drawn now (the bar may have been resized since it was placed).
        const chart::RectF d = m_chart.GetChart().GetDiagramArea();
        double x = 0;
        // When no position can be found, the last one is kept, and a negative one, meaning not yet
        // placed, falls back to the left edge. The check below keeps the line inside the diagram.
        if (CurveLineX(m_intervals, m_begin, m_end, m_current, d.x, d.x + d.w, x)) m_lineX = x;
        if (m_lineX < 0) m_lineX = d.x;
        if (m_lineX >= d.x && m_lineX <= d.x + d.w)
            canvas.DrawLine({m_lineX, d.y}, {m_lineX, d.y + d.h}, chart::named::Red(), 1, chart::kDashSolid);
    });
}

void CValueCurveDlg::Init(int proxyId, const CString& projType, int timeType, IPropertyModule* property)
{
    m_proxyId = proxyId;
    m_timeType = timeType;
    m_property = property;
    GetCostSeries(GetVedivovEnv().data ? GetVedivovEnv().data() : nullptr, proxyId, projType, m_keys, m_series);
    if (m_property && !m_keys.empty()) {
        std::vector<CString> attrNames;
        m_property->GetAttrNames(attrNames);
        OrderSeriesKeys(attrNames, m_keys);
    }
    m_names.clear();
    // Names are built after the keys are ordered because the two lists are matched by index from
    // here on; reordering one alone would put wrong names on the curves.
    for (const CString& key : m_keys) m_names.push_back(DisplayName(key));
    ReadPeriod();
    m_current = m_periodBegin;
    Rebuild();
    SetText();
}

// Uses the nickname from the property module, or the bare attribute name if there is none, then
// adds plan or actual according to the first point of the series.
CString CValueCurveDlg::DisplayName(const CString& key) const
{
    CString name = m_property ? m_property->GetAttrNickName(KeyName(key)) : CString();
    if (name.IsEmpty()) name = KeyName(key);
    auto it = m_series.find(key);
    if (it == m_series.end() || it->second.empty()) return name;
    if (it->second.front().timeType == 1) return name + L"(计划)";
    if (it->second.front().timeType == 2) return name + L"(实际)";
    return name;
}

void CValueCurveDlg::ReadPeriod()
{
    PeriodOfType(GetVedivovEnv().data ? GetVedivovEnv().data() : nullptr, m_proxyId, m_timeType, m_periodBegin,
                 m_periodEnd);
}

void CValueCurveDlg::SetTimeType(int type)
{
    if (type == m_timeType) return;
    m_timeType = type;
    // Type 3 keeps the period already read; Rebuild then draws no curve for it.
    if (type != 3) ReadPeriod();
    Rebuild();
}

void CValueCurveDlg::OnGroupingChanged()
{
    const int sel = m_combo.GetCurSel();
    if (sel < 0) return;
    const CString text = m_combo.GetLBText(sel);
    // The grouping is taken from the item's text, so these words must match the strings added in
    // the constructor; other text falls back to months.
    const int grouping = text == L"按年" ? kCurveByYear : text == L"按季" ? kCurveByQuarter : kCurveByMonth;
    if (grouping == m_grouping) return;
    m_grouping = grouping;
    Rebuild();
}

void CValueCurveDlg::Rebuild()
{
    ++m_rebuilds;
    if (m_periodEnd > m_periodBegin) {
        // The date is brought into the period first, because CurveWindow looks for the window that
        // holds it.
        m_current = std::clamp(m_current, m_periodBegin, m_periodEnd);
        CurveWindow(m_grouping, m_periodBegin, m_periodEnd, m_current, m_begin, m_end);
        m_intervals = CurveIntervals(m_grouping, m_begin, m_end);
    }
    chart::Chart& c = m_chart.GetChart();
    c.CleanUpChartData(-1, true);
    chart::Axis& x = c.GetAxis(chart::kAxisX);
    x.labelMap.clear();
    // The fixed bounds of the last drawing are cleared, so they can't linger if there are no
    // intervals to set new ones.
    x.fixedMin.reset();
    x.fixedMax.reset();
    x.majorUnit.reset();
    COleDateTime before;
    if (DayBeforeWindow(m_grouping, m_intervals, before)) {
        x.labelMap[0] = os::text::ToUtf8(std::wstring(CurveLabel(m_grouping, before, m_periodBegin).GetString()));
        for (size_t i = 0; i < m_intervals.size(); ++i)
            x.labelMap[double(i + 1)] =
                os::text::ToUtf8(std::wstring(CurveLabel(m_grouping, m_intervals[i].end, m_periodBegin).GetString()));
        x.fixedMin = 0;
        x.fixedMax = double(m_intervals.size());
        x.majorUnit = 1;
    }
    // The hook holds its own copy of the labels, so it does not depend on the axis keeping its
    // map. Axis values without an entry get an empty text.
    const std::map<double, std::string> labels = x.labelMap;
    x.labelHook = [labels](double value, std::string& text) {
        auto it = labels.find(value);
        text = it == labels.end() ? std::string() : it->second;
        return true;
    };
    for (size_t k = 0; k < m_keys.size(); ++k) {
        const CString& key = m_keys[k];
        const bool planned = key.Right(2) == L"_P";
        // Type 0 draws only the plan curves, type 1 only the actual ones and type 3 none; other
        // types draw both. The text box is not filtered this way.
        if (m_timeType == 3 || (m_timeType == 0 && !planned) || (m_timeType == 1 && key.Right(2) != L"_F")) continue;
        const int s = c.CreateSeries(os::text::ToUtf8(std::wstring(m_names[k].GetString())));
        const auto& points = m_series[key];
        chart::Series& series = c.GetSeries(s);
        series.lineWidth = 2;
        series.dash = !points.empty() && points.front().timeType == 1 ? chart::kDashDashDot : chart::kDashSolid;
        for (const auto& [px, value] : CurvePoints(m_grouping, points, m_intervals)) c.AddChartData(px, value, s);
    }
    m_chart.Redraw();
    PlaceLine();
}

void CValueCurveDlg::PlaceLine()
{
    const chart::RectF d = m_chart.GetChart().GetDiagramArea();
    // Without a diagram width there is nothing to place the line on; the after-draw handler works
    // out the position again at each drawing.
    if (d.w <= 0) return;
    double x = 0;
    // Only the line moves: the chart keeps its layout.
    if (CurveLineX(m_intervals, m_begin, m_end, m_current, d.x, d.x + d.w, x)) {
        m_lineX = x;
        m_chart.Repaint();
    }
}

void CValueCurveDlg::Layout(uikit::Size client)
{
    const CurveLayout l = CurveLayoutFor(client);
    m_combo.MoveWindow(l.combo);
    m_edit.MoveWindow(l.edit);
    m_unit.MoveWindow(l.unit);
    m_chart.MoveWindow(l.chart);
    // The line and the scroll check both use the new sizes, so they come after the moves.
    PlaceLine();
    UpdateScrollBar();
}

void CValueCurveDlg::UpdateScrollBar()
{
    const uikit::Rect box = m_edit.GetWindowRect();
    // Only the height inside the top and bottom edges can show text.
    const int client = box.Height() - 2 * uikit::GetScreenMetrics().edgeWidth;
    m_textScrolls = CurveTextScrolls(m_edit.GetLineCount(), client, m_edit.GetTextExtent(L"国").cy);
}

void CValueCurveDlg::SetText()
{
    // At the very start nothing has been spent yet, but CurveText would already count the whole
    // first month, so the zero text is used.
    if (m_current == m_periodBegin) {
        m_edit.SetWindowText(CurveZeroText(m_names));
        UpdateScrollBar();
        return;
    }
    const CString text = CurveText(m_keys, m_series, m_names, m_current);
    // Dates within one month give the same text, so most steps of a playback leave the box
    // untouched.
    if (text == m_edit.GetWindowText()) return;
    m_edit.SetWindowText(text);
    UpdateScrollBar();
}

void CValueCurveDlg::SetCurrentTime(const COleDateTime& t)
{
    if (t == m_current) return;
    m_current = t;
    if (m_periodEnd > m_periodBegin) m_current = std::clamp(m_current, m_periodBegin, m_periodEnd);
    SetText();
    // The curves are rebuilt only when the date leaves the window shown; inside it, moving the
    // line is enough.
    if (m_current > m_end || m_current < m_begin) Rebuild();
    else PlaceLine();
}

}  // namespace KVX_VEDIVOV
