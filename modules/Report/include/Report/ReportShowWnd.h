#pragma once

#include <memory>

#include "Report/ChartShowDlg.h"
#include "Report/ReportShow.h"
#include "Report/ReportShowDlg.h"
#include "uikit/Frame.h"
#include "uikit/ListCtrl.h"

// The report window: a tab window with the pages "分析概况" (the charts) and "分析明细" (the
// report), over the process-wide report data, which lives as long as this object.
class KVX_API CReportShow : public IReportShow {
public:
    static constexpr int kTabId = 1;
    static constexpr int kChartPage = 0;
    static constexpr int kReportPage = 1;
    static constexpr const wchar_t* kChartInfoFile = L"TKVXChartInfo.kvxcrt";

    CReportShow();
    ~CReportShow() override;

    bool Create(uikit::Window* parent) override;
    int Resize() override;
    int ShowNewAnalysis() override;
    int ShowSavedAnalysis(const CString& name) override;
    void ClearViews() override;
    int SelectView(int tableKind) override;
    void RefreshDetail() override;
    int ShowLastReport() override;
    void SaveLastReport() override;
    bool IsReady() override;

    uikit::TabWindow& GetTabWindow() { return m_tab; }
    CReportShowDlg& GetReportDlg() { return m_report; }
    CChartShowDlg& GetChartDlg() { return m_chart; }
    bool IsCreated() const { return m_created; }

private:
    void ArrangePages();
    void RefreshPages();

    uikit::Window* m_parent = nullptr;
    uikit::TabWindow m_tab{kTabId};
    CReportShowDlg m_report;
    CChartShowDlg m_chart;
    bool m_created = false;
    bool m_shown = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
