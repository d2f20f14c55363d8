#pragma once

#include <memory>

#include "Report/AnalysisCharts.h"
#include "Report/ChartReportGrid.h"
#include "Report/ChartView.h"
#include "uikit/Controls.h"
#include "uikit/FormView.h"

class IReportShow;

// The page "分析概况": the table kind's two charts (projects left, breakdown right) under the kind
// combo. Hidden-cleared until the first ResetCharts.
class KVX_API CChartShowDlg : public uikit::FormView {
public:
    static constexpr int IDD = 10513;
    static constexpr int IDC_KIND = 10501;

    CChartShowDlg();
    ~CChartShowDlg() override;
    // Makes the combo and the six charts (the dialog's initialisation).
    void Init();
    bool HasWindow() const { return m_initialised; }
    void SetOwner(IReportShow* owner) { m_owner = owner; }

    void ResetCharts();
    void ClearCharts();
    // Shows the chart data's table kind (the argument is not used).
    void ShowTableKind(int kind);
    void OnKindChange();
    // Places the grid and the chart pair for the page's size; false (nothing moved) on a page smaller
    // than kLeastPage, where they stay hidden.
    bool LayoutParts(int cx, int cy);
    static constexpr uikit::Size kLeastPage{200, 300};

    bool IsCleared() const { return m_cleared; }
    // The current pair's charts and views.
    CChartBase* GetLeft() const { return m_left ? m_left->GetChart() : nullptr; }
    CChartBase* GetRight() const { return m_right ? m_right->GetChart() : nullptr; }
    CBaseChartView* GetLeftView() const { return m_left; }
    CBaseChartView* GetRightView() const { return m_right; }
    CChartReportGridCtrl* GetGrid() const { return m_grid.get(); }
    // The tip of a data point: its category text without the first, third, ... line feed (two wrapped
    // lines make one line of the tip) and without trailing spaces.
    static CString PointTipText(const CString& category);
    uikit::ComboBox* GetKindCombo() const { return m_kind.get(); }

private:
    void FillKindCombo();
    void SelectPair(int kind);
    void ShowPair();
    void HidePair();

    std::unique_ptr<uikit::ComboBox> m_kind;
    std::unique_ptr<CChartReportGridCtrl> m_grid;
    std::unique_ptr<CBaseChartView> m_views[6];  // kinds 3 to 8
    CBaseChartView* m_left = nullptr;
    CBaseChartView* m_right = nullptr;
    IReportShow* m_owner = nullptr;
    bool m_cleared = true;
    bool m_initialised = false;
};
