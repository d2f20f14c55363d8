#pragma once

#include <memory>

#include "ReportKit/Report.h"
#include "ReportView/ReportViewer.h"
#include "uikit/Controls.h"
#include "uikit/FormView.h"
#include "uikit/MenuButton.h"

class CDataTransfer;
class CReportEventProxy;
class IPriceIntake;
class IReportShow;

// The page "分析明细": a command strip over the report viewer, which shows the template of the
// analysis on show filled by the report events.
class KVX_API CReportShowDlg : public uikit::FormView {
public:
    static constexpr int IDD = 10500;
    static constexpr int IDC_KIND = 10501;
    static constexpr int IDC_SAVE = 10502;
    static constexpr int IDC_TITLE = 10503;
    static constexpr int IDC_PRINT = 10505;
    static constexpr int IDC_EXPORT = 10507;
    static constexpr int IDC_VIEWER = 10509;
    static constexpr int IDC_UNIT_PRICE = 10514;
    static constexpr int IDC_PREVIEW = 10520;
    static constexpr int IDC_COLUMNS = 10538;
    // Sent to the main window with the saved analysis's name.
    static constexpr unsigned WM_ANALYSIS_SAVED = 2228;
    // Pixels above the viewer (the command strip).
    static constexpr int kStripHeight = 35;
    // Test switch: with this environment variable the report's dump (report::Dump) is written to
    // the file it names after every run.
    static constexpr const char* kDumpVariable = "KVX_REPORT_DUMP";

    CReportShowDlg();
    ~CReportShowDlg() override;

    // Makes the strip, the viewer, the report and its event sink (the dialog's initialisation).
    void Init();
    void SetOwner(IReportShow* owner) { m_owner = owner; }
    bool HasWindow() const { return m_initialised; }

    void RefreshReport();
    void ClearReport();
    void SelectTableKind(int kind);
    // Analysis type 0 and the unit-price button by the user's right.
    void ResetDetail();
    bool IsPriceRefresh() const { return m_priceRefresh; }
    int GetKeptTableKind() const { return m_keptTableKind; }
    bool HasTemplate() const { return !m_noTemplate; }

    // Title and description of the template's "Title" and "Desc" (header sections 1 and 2 shown
    // only with text).
    void SetTitleAndDesc(const CString& title, const CString& desc);
    CString GetTitleText() const;
    CString GetDescText() const;

    // The commands of the strip (what its clicks do).
    void OnKindChange();
    void OnSave();
    bool OnEditTitle(bool checkName);
    void OnPreview();
    void OnPrint();
    void OnExport();
    void OnColumns();
    // "修改单价" (types 4, 5 and 9-12): the price import of libPriceIntake.so, bound at the first
    // click; without it the click is logged and does nothing.
    void OnPriceImport();
    // Tests put a stand-in in place of the library's object (null: the library again).
    static void SetPriceIntakeForTests(IPriceIntake* intake);
    // Lays the viewer out under the strip.
    void Layout(int width, int height);

    reportview::ReportViewer* GetViewer() const { return m_viewer.get(); }
    report::Report GetReport() const { return m_report; }
    uikit::ComboBox* GetKindCombo() const { return m_kind.get(); }
    uikit::MenuButton* GetExportButton() const { return m_export.get(); }
    uikit::Button* GetUnitPriceButton() const { return m_unitPrice.get(); }

private:
    void LoadTemplate();
    void Start();
    void FillKinds();
    void LogUse();
    uikit::Button* AddButton(std::unique_ptr<uikit::Button>& slot, int id, const wchar_t* text, int x);

    CDataTransfer* m_data;
    std::unique_ptr<uikit::ComboBox> m_kind;
    std::unique_ptr<uikit::Button> m_save, m_title, m_preview, m_print, m_columns, m_unitPrice;
    std::unique_ptr<uikit::MenuButton> m_export;
    std::unique_ptr<reportview::ReportViewer> m_viewer;
    report::Report m_report;
    std::shared_ptr<CReportEventProxy> m_proxy;
    IReportShow* m_owner = nullptr;
    bool m_initialised = false;
    bool m_viewerPlaced = false;  // moved to the page's size once (shown from then on)
    bool m_noTemplate = true;
    bool m_rebarTemplate = false;
    bool m_priceRefresh = false;
    int m_keptTableKind = 3;
};
