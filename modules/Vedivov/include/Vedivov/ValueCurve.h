#pragma once

#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "Reservoir/IProjMng.h"
#include "Reservoir/IVedivovData.h"
#include "Vedivov/VedivovTime.h"
#include "os/Export.h"
#include "uikit/ChartCtrl.h"
#include "uikit/Controls.h"
#include "uikit/Frame.h"

namespace KVX_VEDIVOV {

// Cost points by series key (the attribute name, then "_P" planned or "_F" actual), delivery order.
using CostSeriesMap = std::map<CString, std::vector<StCostInfo>>;

// The bill items' cost points, else the norm items'; keys in order of first appearance. False when
// a call failed or there is no point at all.
KVX_API bool GetCostSeries(IVedivovData* data, int proxyId, const CString& projType, std::vector<CString>& keys,
                           CostSeriesMap& series);
// Keys in the order of the attribute names; the delivered order stays unless every key matches.
KVX_API void OrderSeriesKeys(const std::vector<CString>& attrNames, std::vector<CString>& keys);

// Groupings of the time axis (VedivovCalendar's units).
constexpr int kCurveByYear = 1;
constexpr int kCurveByQuarter = 2;
constexpr int kCurveByMonth = 3;

struct CurveInterval {
    COleDateTime begin;
    COleDateTime end;
};

// The twelve-period block of the period that contains `current`, clamped to the period.
KVX_API void CurveWindow(int grouping, const COleDateTime& periodBegin, const COleDateTime& periodEnd,
                         const COleDateTime& current, COleDateTime& begin, COleDateTime& end);
// One interval per calendar period of the window, clipped to it.
KVX_API std::vector<CurveInterval> CurveIntervals(int grouping, const COleDateTime& begin, const COleDateTime& end);
// The last day of the period before the first interval; false without intervals.
KVX_API bool DayBeforeWindow(int grouping, const std::vector<CurveInterval>& intervals, COleDateTime& day);
// "%d" (year) or "%d-%d" (year-quarter, year-month); empty before the period begin.
KVX_API CString CurveLabel(int grouping, const COleDateTime& date, const COleDateTime& periodBegin);
// The sum of the points whose month begins on or before the date (yuan).
KVX_API double CumulativeAt(const std::vector<StCostInfo>& points, const COleDateTime& date);
// (x, value in ten thousand yuan) of a series over the intervals.
KVX_API std::vector<std::pair<double, double>> CurvePoints(int grouping, const std::vector<StCostInfo>& points,
                                                           const std::vector<CurveInterval>& intervals);
// The text box: current and cumulative values per series at t; the zero text at the period begin.
KVX_API CString CurveText(const std::vector<CString>& keys, const CostSeriesMap& series,
                          const std::vector<CString>& names, const COleDateTime& t);
KVX_API CString CurveZeroText(const std::vector<CString>& names);
// "%.2f" of the value with "," between groups of three integer digits.
KVX_API CString CurveNumber(double value);
// The current-time line's x between the diagram's left and right edges; false: nothing placed.
KVX_API bool CurveLineX(const std::vector<CurveInterval>& intervals, const COleDateTime& begin, const COleDateTime& end,
                        const COleDateTime& current, double left, double right, double& x);

// The text box's vertical scroll bar: shown only when it has more lines than its client height holds
// at the font's text height less 3.
KVX_API bool CurveTextScrolls(int lines, int clientHeight, int textHeight);

// Where the bar's parts go in a client area: the grouping box at the top right above the text box
// (135 wide, down to 6 pixels above the bottom), the unit and the chart at the left (W - 145 wide).
constexpr int kCurveComboWidth = 100;
constexpr int kCurveComboHeight = 24;
struct CurveLayout {
    uikit::Rect combo, edit, unit, chart;
};
KVX_API CurveLayout CurveLayoutFor(uikit::Size client);

// The value curves "时间/造价曲线" (dialog 3019): combo 3015 (按月, 按季, 按年), chart 3016 with one
// cumulative curve per series in ten thousand yuan, the red current-time line, and the text box 1037.
class KVX_API CValueCurveDlg : public uikit::View {
public:
    CValueCurveDlg();
    // Reads the series and the period of the time type; with a property module the series follow
    // its attribute order and show its nick names (the code when it has none).
    void Init(int proxyId, const CString& projType, int timeType, IPropertyModule* property = nullptr);
    void SetTimeType(int type);
    void SetCurrentTime(const COleDateTime& t);
    // The combo's choice (按年, 按季, 按月).
    void OnGroupingChanged();

    uikit::ComboBox& Combo() { return m_combo; }
    uikit::ChartCtrl& Chart() { return m_chart; }
    uikit::Edit& TextBox() { return m_edit; }
    int GetGrouping() const { return m_grouping; }
    const std::vector<CurveInterval>& GetIntervals() const { return m_intervals; }
    const std::vector<CString>& GetKeys() const { return m_keys; }
    CString DisplayName(const CString& key) const;
    double GetLineX() const { return m_lineX; }
    int GetRebuildCount() const { return m_rebuilds; }
    bool IsTextScrollBarShown() const { return m_textScrolls; }

private:
    void ReadPeriod();
    void Rebuild();
    void PlaceLine();
    void SetText();
    void Layout(uikit::Size client);
    void UpdateScrollBar();

    uikit::ComboBox m_combo{3015};
    uikit::ChartCtrl m_chart{3016};
    uikit::StaticText m_unit;
    uikit::Edit m_edit{1037, true};
    int m_proxyId = 0;
    int m_timeType = 2;
    int m_grouping = kCurveByMonth;
    COleDateTime m_current, m_begin, m_end, m_periodBegin, m_periodEnd;
    double m_lineX = -1.0;
    std::vector<CString> m_keys;
    std::vector<CString> m_names;
    CostSeriesMap m_series;
    std::vector<CurveInterval> m_intervals;
    IPropertyModule* m_property = nullptr;
    int m_rebuilds = 0;
    bool m_textScrolls = false;
};

// The docking bar: follows the cockpit's time while visible.
class KVX_API CValueCurveBar : public CValueCurveDlg, public IVedivovObserver {
public:
    explicit CValueCurveBar(int id) { SetDlgCtrlID(id); }
    void OnTimeChanged(const COleDateTime& t) override
    {
        if (IsWindowVisible()) SetCurrentTime(t);
    }
};

}  // namespace KVX_VEDIVOV
