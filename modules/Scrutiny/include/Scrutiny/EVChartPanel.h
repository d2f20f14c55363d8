#pragma once

#include <functional>
#include <map>
#include <memory>

#include "Scrutiny/Conversions.h"
#include "Scrutiny/ItemRows.h"
#include "Scrutiny/Widget.h"
#include "uikit/ChartCtrl.h"
#include "uikit/Controls.h"
#include "uikit/FormView.h"

namespace Scrutiny {

constexpr unsigned WM_EV_PERIOD_PICKED = 0x8E6;
constexpr unsigned WM_EV_DETAIL_READY = 0x8E8;

// What a picked period opens: report 15 over the rows earned up to the range's end.
struct EVDetail {
    std::vector<DimFilter> filters;
    CString tabKey;
    PeriodRange range;
    std::vector<CString> keys;
    std::map<CString, int> timeFlags;
    ItemRowExs rows;
};

// The caption of the panel of a tab.
KVX_API CString EVChartCaption(int tab);

// The time/cost curves of a tab: one cumulative curve per selected key by month, quarter or year,
// the model keys once for planned and once for actual time.
class KVX_API CEVChartPanel : public uikit::FormView, public CWidget {
public:
    static constexpr int kTemplateId = 136;
    enum : int { IDC_CAPTION = 1022, IDC_PERIOD = 1005, IDC_CHART_FRAME = 1006 };

    CEVChartPanel();
    ~CEVChartPanel() override;
    void SetTab(int tab) { m_tab = tab; }
    void Init();
    // Asks the data layer again when the unit project or the keys changed; a failed fetch empties
    // the curves and the next refresh asks again.
    bool Refresh();
    // Draws one of the period lists.
    void ShowPeriods(const std::vector<EVPeriodValue>& list);
    CString GetPeriodKind() const;
    void Layout(int width, int height);

    uikit::ChartCtrl& GetChartCtrl() { return *m_chart; }
    uikit::ComboBox& GetPeriodCombo() { return *m_period; }
    const CString& GetCaptionText() const { return m_captionText; }
    const std::vector<CString>& GetPeriodNames() const { return m_names; }
    // The mouse over the chart (client pixels) with the hit kind, as the control reports it; the
    // hover x and the hovered points follow.
    void OnMouseTrack(unsigned kind, uikit::Point point);
    // A click: on a point, or within 2 pixels of the hover line, picks the period under it.
    void OnMouseUp(unsigned kind, uikit::Point point);
    double GetHoverX() const { return m_hoverX; }
    const std::map<int, chart::PointF>& GetHoverPoints() const { return m_hover; }
    const CString& GetPickedPeriod() const { return m_picked; }
    // The picked period's detail: the filters, then a worker that only fetches and posts 0x8E8.
    void OnPeriodPicked();
    bool IsFetching() const { return m_fetch.Running(); }
    // The window goes: a fetch under way is dropped with its answer and its progress window closes;
    // true when there was one.
    bool DropDetailFetch() { return m_fetch.Drop(); }
    // Where report 15 goes (the report dialog by default; tests watch it).
    using DetailOpener = std::function<void(CEVChartPanel& panel, EVDetail& detail)>;
    static DetailOpener& Opener();
    // The series captions in the chart's order.
    std::vector<CString> GetSeriesCaptions();

private:
    void OnPeriodChange();
    void OnDetailReady(bool ok);
    void AfterDraw(chart::Canvas& canvas);

    int m_tab = 0;
    bool m_loaded = false;
    CString m_kind = L"ByMonth";
    CString m_first;
    CString m_captionText;
    EVPeriodLists m_lists;
    std::map<CString, int> m_timeFlags;
    std::vector<CString> m_names;
    double m_hoverX = -1.0;
    std::map<int, chart::PointF> m_hover;
    CString m_picked;
    CString m_unit;
    std::vector<DimFilter> m_detailFilters;
    CString m_detailTab;
    std::vector<KVX_SCRUTINY::QtyPriceTimeRecord*> m_detailRecords;
    // The worker's records, taken once its message came (a dropped fetch's go with it).
    struct FetchedRecords {
        std::vector<KVX_SCRUTINY::QtyPriceTimeRecord*> records;
        ~FetchedRecords()
        {
            for (KVX_SCRUTINY::QtyPriceTimeRecord* r : records) delete r;
        }
    };
    std::shared_ptr<FetchedRecords> m_fetched;
    DetailFetch m_fetch{*this};
    std::unique_ptr<uikit::StaticText> m_caption;
    std::unique_ptr<uikit::ComboBox> m_period;
    std::unique_ptr<uikit::ChartCtrl> m_chart;
};

}  // namespace Scrutiny
