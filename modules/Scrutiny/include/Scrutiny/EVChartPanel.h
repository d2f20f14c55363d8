#pragma once

#include <map>
#include <memory>

#include "Scrutiny/Conversions.h"
#include "Scrutiny/Widget.h"
#include "uikit/ChartCtrl.h"
#include "uikit/Controls.h"
#include "uikit/FormView.h"

namespace Scrutiny {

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
    // The series captions in the chart's order.
    std::vector<CString> GetSeriesCaptions();

private:
    void OnPeriodChange();

    int m_tab = 0;
    bool m_loaded = false;
    CString m_kind = L"ByMonth";
    CString m_first;
    CString m_captionText;
    EVPeriodLists m_lists;
    std::map<CString, int> m_timeFlags;
    std::vector<CString> m_names;
    std::unique_ptr<uikit::StaticText> m_caption;
    std::unique_ptr<uikit::ComboBox> m_period;
    std::unique_ptr<uikit::ChartCtrl> m_chart;
};

}  // namespace Scrutiny
