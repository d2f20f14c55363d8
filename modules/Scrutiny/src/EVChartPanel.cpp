/*
 * Shows running totals per period as curves and opens a detail report for a clicked period.
 * Refresh fetches the records and adds them up by month, quarter and year; ShowPeriods draws one
 * of these lists, and a change of period kind redraws without fetching. A click looks up the
 * period in m_names, whose index is the x position on the chart, and posts a message. A worker
 * then fetches the detail records, and its closing message builds the rows and shows them, from
 * the first period on the chart to the picked one.
 */
#include "Scrutiny/EVChartPanel.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "Scrutiny/AttrKeys.h"
#include "Scrutiny/AuditReportDlg.h"
#include "os/TextCodec.h"
#include "uikit/Dialog.h"
#include "uikit/Fitting.h"
#include "uikit/Popup.h"
#include "uikit/Prompter.h"
#include "uikit/WindowInput.h"

namespace Scrutiny {

namespace {

// The panel's geometry as the design gives it: the chart fills the panel from kCurveChartTop to
// kCurveChartAboveBottom over its bottom; the period list keeps its width and its top, its right edge at the
// panel's. A closed list is as high as its font, under 23 pixels, whatever height it was made with, so
// it ends where the chart begins (the kit's list takes the height given). The caption stands at the left.
constexpr int kCurveChartTop = 25;
constexpr int kCurveChartAboveBottom = 2;
constexpr int kCurvePeriodWidth = 90;
constexpr int kCurvePeriodTop = 2;
constexpr int kCurveCaptionTop = 6;
constexpr int kCurveCaptionBottom = 24;
constexpr int kCurveCaptionWidth = 220;

}  // namespace

// The unit named here has to agree with the divisor that ShowPeriods picks from the tab key.
CString EVChartCaption(int tab)
{
    if (tab == kRebarTab) return L"时间/造价曲线(单位:吨)";
    if (tab == kSummaryTab || tab == kCivilTab || tab == kInstallationTab) return L"时间/造价曲线(单位:万元)";
    return L"时间/造价曲线:";
}

CEVChartPanel::CEVChartPanel() : uikit::FormView(kTemplateId)
{
    SetMessageHandler(uikit::WM_SIZE, [this](uintptr_t, intptr_t size) {
        // The width is in the low 16 bits of the size and the height in the next 16.
        Layout(static_cast<int>(size & 0xFFFF), static_cast<int>((size >> 16) & 0xFFFF));
        return 0;
    });
    m_caption = std::make_unique<uikit::StaticText>(IDC_CAPTION, L"挣值曲线：");
    m_caption->Create(this);
    m_period = std::make_unique<uikit::ComboBox>(IDC_PERIOD);
    m_period->Create(this);
    m_chart = std::make_unique<uikit::ChartCtrl>(1);
    m_chart->Create(this);
    SetCommandHandler(IDC_PERIOD, [this](int) { OnPeriodChange(); });
    m_period->SetDropDownHandler(
        [this] { LogFunctionUse(L"时间/造价曲线", m_mediator ? m_mediator->GetUnitProjId() : m_unitProjId); });
    SetMessageHandler(uikit::WM_CHART_MOUSE_TRACK, [this](uintptr_t, intptr_t l) {
        const auto* n = reinterpret_cast<const uikit::ChartNotify*>(l);
        if (n) OnMouseTrack(n->hit.kind, n->point);
        return 0;
    });
    SetMessageHandler(uikit::WM_CHART_MOUSE_UP, [this](uintptr_t, intptr_t l) {
        const auto* n = reinterpret_cast<const uikit::ChartNotify*>(l);
        if (n) OnMouseUp(n->hit.kind, n->point);
        return 1;
    });
    // The click posts this message instead of calling the method, so the fetch starts after the
    // mouse handler has returned.
    SetMessageHandler(WM_EV_PERIOD_PICKED, [this](uintptr_t, intptr_t) {
        OnPeriodPicked();
        return 0;
    });
    SetMessageHandler(WM_EV_DETAIL_READY, [this](uintptr_t ok, intptr_t) {
        OnDetailReady(ok != 0);
        return 0;
    });
    m_chart->GetChart().SetAfterDrawHandler([this](chart::Canvas& canvas) { AfterDraw(canvas); });
    // Each chart writes its own legend labels in red, on its own surface.
    m_chart->GetChart().SetLegendLabelHook(
        [](const chart::LegendEntry&, std::string&, chart::Color& colour) { colour = chart::named::Red(); });
}

// The records are held as plain pointers and belong to the panel once OnDetailReady has taken them
// over.
CEVChartPanel::~CEVChartPanel()
{
    for (KVX_SCRUTINY::QtyPriceTimeRecord* r : m_detailRecords) delete r;
}

// One opener is shared by all panels; when set, OnDetailReady hands it the detail instead of
// showing the dialog.
CEVChartPanel::DetailOpener& CEVChartPanel::Opener()
{
    static DetailOpener opener;
    return opener;
}

// Finds for each series the nearer of its points at the two periods around the mouse: at 2.4 these
// are 2 and 3, compared by their distance on the screen. A series with a point at just one of them
// uses that one; with none it gets no dot.
void CEVChartPanel::OnMouseTrack(unsigned kind, uikit::Point point)
{
    chart::Chart& c = m_chart->GetChart();
    const double v = c.ScreenToValue(chart::kAxisX, point.x);
    const int lo = static_cast<int>(std::floor(v));
    const int hi = lo + 1;
    m_hover.clear();
    bool chosen = false;
    if (kind == chart::kHitDiagram || kind == chart::kHitSeries) {
        for (int s = 0; s < c.GetSeriesCount(); ++s) {
            const chart::Series& series = c.GetSeries(s);
            std::optional<chart::PointF> pLo, pHi;
            // The points come in rising x, as ShowPeriods adds them, so the walk can stop past hi.
            for (size_t i = 0; i < series.points.size(); ++i) {
                const double x = series.points[i].x;
                // A NaN must not reach the cast to int, which is undefined for it.
                if (std::isnan(x)) continue;
                const int n = static_cast<int>(x);
                if (n == lo) pLo = c.PointToScreen(s, static_cast<int>(i));
                else if (n == hi) pHi = c.PointToScreen(s, static_cast<int>(i));
                else if (n > hi) break;
            }
            if (!pLo && !pHi) continue;
            const chart::PointF p = pLo && pHi
                                        ? (std::fabs(point.x - pLo->x) < std::fabs(point.x - pHi->x) ? *pLo : *pHi)
                                        : (pLo ? *pLo : *pHi);
            m_hover[s] = p;
            m_hoverX = p.x;
            chosen = true;
        }
    }
    // Over the hover line, an axis or a data point the hand says a click opens the period's report: the
    // line stays where it was drawn while the mouse is over something else (a single period's mark).
    const bool onLine = m_hoverX >= 0 && std::lround(m_hoverX) == point.x;
    const bool hand = onLine || kind == chart::kHitAxis || kind == chart::kHitDataPoint;
    uikit::SetWindowCursor(*m_chart, hand ? uikit::Cursor::Hand : uikit::Cursor::Arrow);
    if (chosen) m_chart->Redraw();
}

void CEVChartPanel::AfterDraw(chart::Canvas& canvas)
{
    chart::Chart& c = m_chart->GetChart();
    const chart::RectF diagram = c.GetDiagramArea();
    // A hovered point outside the plot (a total below the value axis' 0) gets no dot, as its line is
    // cut at the plot's edge.
    const auto inside = [&diagram](const chart::PointF& p) {
        return p.x >= diagram.x && p.x <= diagram.x + diagram.w && p.y >= diagram.y && p.y <= diagram.y + diagram.h;
    };
    for (const auto& [s, p] : m_hover)
        if (inside(p)) canvas.FillCircle(p, 3, c.PointFill(s, 0).color);
    // A single point makes no line, so it is drawn as a dot to be seen at all.
    for (int s = 0; s < c.GetSeriesCount(); ++s)
        if (c.GetSeries(s).points.size() == 1) canvas.FillCircle(c.PointToScreen(s, 0), 3, c.PointFill(s, 0).color);
    if (m_hoverX >= 0) {
        canvas.DrawLine(chart::PointF{m_hoverX, diagram.y}, chart::PointF{m_hoverX, diagram.y + diagram.h},
                        chart::Rgb(0, 0, 255), 1, chart::kDashDash);
    }
}

void CEVChartPanel::OnMouseUp(unsigned kind, uikit::Point point)
{
    if (!(kind == chart::kHitDataPoint || std::fabs(point.x - m_hoverX) < 2)) return;
    // Six pixels to the right, so that a click just left of a period's position still rounds down
    // to that period and not to the one before.
    const double v = m_chart->GetChart().ScreenToValue(chart::kAxisX, point.x + 6);
    const int n = static_cast<int>(std::floor(v));
    // Left of the first period nothing is picked; right of the last one the last counts.
    if (n < 0 || m_names.empty()) m_picked.Empty();
    else m_picked = n < static_cast<int>(m_names.size()) ? m_names[static_cast<size_t>(n)] : m_names.back();
    PostMessage(WM_EV_PERIOD_PICKED);
}

void CEVChartPanel::OnPeriodPicked()
{
    // A second pick during a fetch is dropped, as it would replace the filters and the result that
    // belong to the running one.
    if (IsFetching()) return;
    const CString unit = PeriodUnitOf(m_kind);
    if (!unit.IsEmpty()) m_unit = unit;
    m_detailFilters.clear();
    GetTabKey(m_detailTab);
    AddUnitProjFilter(m_detailFilters);
    AddAttrFilter(m_detailFilters);
    // The filter takes the period's last month, so the quarter "2024-2" is asked for as "2024-6".
    m_detailFilters.push_back(MakeFilter(L"month", {PeriodFilterValue(m_kind, m_picked)}));
    for (KVX_SCRUTINY::QtyPriceTimeRecord* r : m_detailRecords) delete r;
    m_detailRecords.clear();
    // The UI thread shows the progress window and disables the window; the worker only fetches.
    uikit::ShowProgressBar(kFetching, this);
    if (m_mediator) m_mediator->EnableMainWindow(false);
    KVX_SCRUTINY::IScrutinyData* data = GetAuditData();
    // The worker gets copies and a share in the result, not the panel, so the members may change
    // while it runs; the data object must last until it is done.
    m_fetched = std::make_shared<FetchedRecords>();
    m_fetch.Start(WM_EV_DETAIL_READY,
                  [data, filters = m_detailFilters, tab = m_detailTab, fetched = m_fetched]() -> uintptr_t {
                      const bool ok = data && data->GetDeptQDDEQtyAndPriceByTime(filters, tab, fetched->records);
                      return ok ? 1 : 0;
                  });
}

// Runs after a failed fetch too: the progress window is closed and the main window enabled again
// before any message is shown.
void CEVChartPanel::OnDetailReady(bool ok)
{
    m_fetch.Finish();
    // m_detailRecords was emptied when the fetch began, so the swap leaves an empty list behind.
    // On the early returns below the records stay until the next pick or the destructor.
    if (m_fetched) std::swap(m_detailRecords, m_fetched->records);
    m_fetched.reset();
    uikit::CloseProgressBar();
    if (m_mediator) m_mediator->EnableMainWindow(true);
    if (!ok) {
        uikit::MessageBox(L"获取报表数据失败！", L"提示", uikit::MB_OK | uikit::MB_ICONWARNING);
        return;
    }
    EVDetail detail;
    detail.filters = m_detailFilters;
    detail.tabKey = m_detailTab;
    detail.range = BuildPeriodRange(m_unit, m_first, m_picked);
    COleDateTime end;
    if (!end.ParseDateTime(detail.range.end.c_str())) {
        uikit::MessageBox(L"时间转换出错！", L"提示", uikit::MB_OK | uikit::MB_ICONWARNING);
        return;
    }
    LogFunctionUse(L"时间/造价曲线", m_mediator ? m_mediator->GetUnitProjId() : m_unitProjId);
    for (KVX_SCRUTINY::QtyPriceTimeRecord* r : m_detailRecords) {
        // These are the suffixes ExpandModelKeys adds, so the records match the expanded keys;
        // this has to come before the rows are built.
        if (r->projAttr.Find(L"SLMD") >= 0) r->projAttr += r->timeType == 1 ? L"_Plan" : L"_Fact";
        detail.timeFlags.emplace(r->projAttr, r->timeType);
    }
    detail.rows = BuildTimeItemRows(end, m_detailRecords);
    detail.keys = AttrKeyStore::Instance().GetSelection();
    ExpandModelKeys(detail.keys);
    if (Opener()) {
        Opener()(*this, detail);
    } else {
        CAuditReportDlg report(m_mediator, 2, this, 15);
        report.SetMediator(m_mediator);
        report.SetUnitProjId(m_mediator ? m_mediator->GetUnitProjId() : m_unitProjId);
        report.SetColumnKeys(detail.keys);
        report.SetDescription(detail.range.caption);
        report.SetRebar(true);
        report.SetShowArea(false);
        // The report gets a pointer to the local rows, so it must be closed before detail goes out
        // of scope.
        report.SetAmountRows(&detail.rows);
        report.SetTimeKeys(detail.timeFlags);
        report.DoModal();
    }
    for (KVX_SCRUTINY::QtyPriceTimeRecord* r : m_detailRecords) delete r;
    m_detailRecords.clear();
}

void CEVChartPanel::Init()
{
    m_chart->GetChart().SetHitTestDataPointPrecision(chart::SizeF{3, 3});
    m_period->ResetContent();
    // GetPeriodKind compares these very texts, so the two places must change together.
    for (const wchar_t* text : {L"按月", L"按季", L"按年"}) m_period->AddString(text);
    m_period->SetCurSel(0);
    m_captionText = EVChartCaption(m_tab);
    m_caption->SetWindowText(m_captionText);
}

void CEVChartPanel::Layout(int width, int height)
{
    // The caption is as wide as its text needs (at least the design's), short of the period list.
    const int captionRight =
        std::min(width - kCurvePeriodWidth, std::max(kCurveCaptionWidth, uikit::FittingSizeOf(*m_caption).cx));
    m_caption->MoveWindow(uikit::Rect{0, kCurveCaptionTop, captionRight, kCurveCaptionBottom});
    m_period->MoveWindow(uikit::Rect{width - kCurvePeriodWidth, kCurvePeriodTop, width, kCurveChartTop});
    m_chart->MoveWindow(uikit::Rect{0, kCurveChartTop, width, height - kCurveChartAboveBottom});
    m_chart->Redraw();
}

CString CEVChartPanel::GetPeriodKind() const
{
    const CString text = m_period->GetCurSel() >= 0 ? m_period->GetLBText(m_period->GetCurSel()) : CString();
    if (text == L"按月") return L"ByMonth";
    if (text == L"按季") return L"ByQuarter";
    if (text == L"按年") return L"ByYear";
    return CString();
}

void CEVChartPanel::OnPeriodChange()
{
    m_kind = GetPeriodKind();
    if (m_kind == L"ByMonth") ShowPeriods(m_lists.byMonth);
    else if (m_kind == L"ByQuarter") ShowPeriods(m_lists.byQuarter);
    else if (m_kind == L"ByYear") ShowPeriods(m_lists.byYear);
}

bool CEVChartPanel::Refresh()
{
    CString tabKey;
    if (!GetTabKey(tabKey)) return false;
    if (!SelectionChanged() && m_loaded) return true;
    std::vector<DimFilter> filters;
    AddUnitProjFilter(filters);
    AddAttrFilter(filters);
    std::vector<KVX_SCRUTINY::EVChartRecord*> fetched;
    KVX_SCRUTINY::IScrutinyData* data = GetAuditData();
    const bool ok = data && data->GetEVChartData(filters, tabKey, fetched);
    std::vector<KVX_SCRUTINY::EVChartRecord> records;
    // Runs before the result is tested, so records handed over by a failed fetch are deleted as
    // well.
    for (KVX_SCRUTINY::EVChartRecord* r : fetched) {
        records.push_back(*r);
        delete r;
    }
    if (!ok) {
        // No curves of another unit project under the new title; the next refresh asks again.
        m_loaded = false;
        m_unitProjId = -1;
        m_lists = EVPeriodLists();
        ShowPeriods({});
        return false;
    }
    m_loaded = true;
    m_timeFlags.clear();
    // Done before the values are added up, so planned and actual values of one model attribute
    // make two series.
    for (KVX_SCRUTINY::EVChartRecord& r : records) {
        if (r.attrCode.Find(L"SLMD") >= 0) r.seriesKey += r.planFlag == 1 ? L"_Plan" : L"_Fact";
        m_timeFlags[r.seriesKey] = r.planFlag;
    }
    // Hover positions are pixels of the old chart; -1 means no line.
    m_hoverX = -1.0;
    m_hover.clear();
    m_kind = L"ByMonth";
    m_period->SetCurSel(0);
    m_lists = AggregateEvPeriods(records);
    ShowPeriods(m_lists.byMonth);
    return true;
}

// Clears the chart, then draws one curve per captioned series that has values. An empty list
// leaves the chart blank, with no names for a click to find.
void CEVChartPanel::ShowPeriods(const std::vector<EVPeriodValue>& list)
{
    chart::Chart& c = m_chart->GetChart();
    m_first.Empty();
    m_names.clear();
    c.RemoveAxisMarks(chart::kAxisX);
    c.CleanUpChartData(-1, true);
    c.ReplaceAxis(chart::kAxisX, chart::Axis());
    c.ReplaceAxis(chart::kAxisY, chart::Axis());
    c.SetTitle(std::string());
    if (list.empty()) {
        m_chart->Redraw();
        return;
    }
    c.SetChartType(chart::kCategoryLine);
    m_chart->EnableMouseTrackingMode(chart::kTrackCurves);
    c.SetHitTestDataPointPrecision(chart::SizeF{3, 3});
    CString tabKey;
    GetTabKey(tabKey);
    std::vector<CString> keys = AttrKeyStore::Instance().GetSelection();
    ExpandModelKeys(keys);
    std::map<CString, CString> captions;
    for (const CString& key : keys) {
        CString caption = AttrKeyStore::Instance().GetCaption(key);
        CString base = key;
        // A key with a suffix is looked up in InverseStatusIndex without it; a key with none gets
        // its time basis added to the caption from its flag. Keys found in the index get no
        // caption, and with that no curve.
        const int underscore = key.Find(L'_');
        if (underscore < 0) {
            const auto flag = m_timeFlags.find(key);
            if (flag != m_timeFlags.end()) caption += flag->second == 1 ? L"-计划时间" : L"-实际时间";
        } else {
            base = key.Left(underscore);
        }
        if (!InverseStatusIndex::Instance().Contains(base, tabKey)) captions[key] = caption;
    }
    // Gaps are filled, so a period without values still takes up its place on the axis.
    m_names = EnumeratePeriods(m_kind, list.front().period, list.back().period);
    std::map<CString, double> totals;
    std::map<CString, int> series;
    const double divisor = tabKey == L"gjProj" ? 1000.0 : 10000.0;
    for (size_t g = 0; g < m_names.size(); ++g) {
        if (g == 0) m_first = m_names[0];
        for (const EVPeriodValue& entry : list) {
            if (entry.period != m_names[g]) continue;
            // The curve shows the sum so far: with the divisor 1000, values of 3000 and then 2000
            // give the points 3 and 5. A period without an entry adds no point to that series.
            const double y = (totals[entry.seriesKey] += entry.value) / divisor;
            const auto caption = captions.find(entry.seriesKey);
            if (caption == captions.end()) continue;
            auto s = series.find(entry.seriesKey);
            if (s == series.end()) {
                // Made at the first value, so a key without values gets no curve and no legend
                // entry.
                const int index = c.CreateSeries(os::text::ToUtf8(caption->second));
                chart::Series& made = c.GetSeries(index);
                made.lineWidth = 2;
                if (caption->second.Find(L"计划时间") >= 0) made.dash = chart::kDashDashDot;
                s = series.emplace(entry.seriesKey, index).first;
            }
            c.AddChartData(static_cast<double>(g), y, s->second);
        }
    }
    chart::Axis yAxis;
    yAxis.fixedMin = 0;
    yAxis.scrollBar = true;
    yAxis.maxZoomIn = 10;
    yAxis.labelHook = [](double v, std::string& text) {
        text = os::text::ToUtf8(ValueAxisLabel(v));
        return true;
    };
    c.ReplaceAxis(chart::kAxisY, yAxis);
    chart::Axis xAxis;
    xAxis.minMajorUnit = 1;
    xAxis.scrollBar = true;
    xAxis.labelAngle = 30;
    // The hook gets its own copy, since m_names is cleared and refilled at the next call.
    const std::vector<CString> names = m_names;
    xAxis.labelHook = [names](double v, std::string& text) {
        text = os::text::ToUtf8(CategoryAxisLabel(v, names));
        return true;
    };
    c.ReplaceAxis(chart::kAxisX, xAxis);
    if (m_names.size() == 1) c.AddAxisMark(chart::kAxisX, 0, os::text::ToUtf8(m_names[0]));
    c.ShowLegend(true);
    m_chart->Redraw();
}

std::vector<CString> CEVChartPanel::GetSeriesCaptions()
{
    std::vector<CString> out;
    chart::Chart& c = m_chart->GetChart();
    for (int i = 0; i < c.GetSeriesCount(); ++i) out.push_back(os::text::FromUtf8(c.GetSeries(i).name));
    return out;
}

}  // namespace Scrutiny
