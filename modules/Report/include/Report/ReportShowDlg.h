#pragma once

#include <memory>

#include "ReportKit/Report.h"
#include "ReportView/ReportViewer.h"
#include "uikit/Frame.h"

class CDataTransfer;
class CReportEventProxy;
class IReportShow;

// The page "分析明细": the report viewer over the template of the analysis on show, filled by the
// report events.
class KVX_API CReportShowDlg : public uikit::View {
public:
    static constexpr int IDD = 10500;
    static constexpr int IDC_VIEWER = 10509;
    // Pixels above the viewer (the command strip).
    static constexpr int kStripHeight = 35;
    // Test switch: with this environment variable the report's dump (report::Dump) is written to
    // the file it names after every run.
    static constexpr const char* kDumpVariable = "KVX_REPORT_DUMP";

    CReportShowDlg();
    ~CReportShowDlg() override;

    // Makes the viewer, the report and its event sink (the dialog's initialisation).
    void Init();
    void SetOwner(IReportShow* owner) { m_owner = owner; }
    bool HasWindow() const { return m_initialised; }

    void RefreshReport();
    void ClearReport();
    void SelectTableKind(int kind);
    void ResetDetail();
    bool IsPriceRefresh() const { return m_priceRefresh; }
    int GetKeptTableKind() const { return m_keptTableKind; }
    bool HasTemplate() const { return !m_noTemplate; }

    // Title and description of the template's "Title" and "Desc" (header sections 1 and 2 shown
    // only with text).
    void SetTitleAndDesc(const CString& title, const CString& desc);
    CString GetTitleText() const;
    CString GetDescText() const;

    reportview::ReportViewer* GetViewer() const { return m_viewer.get(); }
    report::Report GetReport() const { return m_report; }

private:
    void LoadTemplate();
    void Start();

    CDataTransfer* m_data;
    std::unique_ptr<reportview::ReportViewer> m_viewer;
    report::Report m_report;
    std::shared_ptr<CReportEventProxy> m_proxy;
    IReportShow* m_owner = nullptr;
    bool m_initialised = false;
    bool m_noTemplate = true;
    bool m_rebarTemplate = false;
    bool m_priceRefresh = false;
    int m_keptTableKind = 3;
};
