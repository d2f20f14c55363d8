#pragma once

#include <map>
#include <memory>
#include <vector>

#include "ReportCommon/GridppReportEventImpl.h"
#include "ReportView/ReportViewer.h"
#include "Scrutiny/ReportEvents.h"
#include "Scrutiny/Widget.h"
#include "uikit/Controls.h"
#include "uikit/Dialog.h"
#include "uikit/MenuButton.h"

namespace Scrutiny {

// The sink between the report's events and the report event it owns: 1 empties the columns and
// fields and initialises (the progress window up meanwhile), 2 fetches the records, 23 formats.
class KVX_API CReportEvent : public CGridppReportEventImpl {
public:
    CReportEvent(report::Report report, std::unique_ptr<IReportEvent> event)
        : m_report(report), m_event(std::move(event))
    {}
    IReportEvent* GetEvent() const { return m_event.get(); }

protected:
    void OnEvent1() override;
    void OnEvent2() override;
    void OnEvent23(const report::Object& object) override;

private:
    report::Report m_report;
    std::unique_ptr<IReportEvent> m_event;
};

// The report dialog of the audit: one report type in the viewer, its header texts, preview, print,
// export and (for the comparison reports) the sort by a difference column.
class KVX_API CAuditReportDlg : public uikit::Dialog, public CWidget {
public:
    static constexpr int kTemplateId = 140;
    static constexpr int kAuditIcon = 150;                   // the audit window's icon
    static constexpr unsigned kRaiseMessage = 0x0400 + 140;  // posted to itself: on screen, to the front
    enum : int {
        IDC_HEADER = 3,
        IDC_PREVIEW = 4,
        IDC_PRINT = 5,
        IDC_EXPORT = 6,
        IDC_SORT = 7,
        IDC_VIEWER = 1016,
        ID_EXPORT_WORD = 32782,
        ID_EXPORT_EXCEL = 32783,
        ID_EXPORT_PDF = 32784,
        ID_SORT_UP = 32777,
        ID_SORT_DOWN = 32778,
        ID_SORT_DEFAULT = 32779
    };
    // owner: the audit window, whose current unit project the function-use records carry; kind: 1
    // "表格数据", 2 "时间/造价曲线", 3 "明细报表"; parent: the window it opens from (the grid or the chart
    // panel; none for a detail report, which belongs to the window the user works in).
    CAuditReportDlg(CAuditMediator* owner, int kind, uikit::Window* parent, int reportType);
    ~CAuditReportDlg() override;

    void SetUnitProjId(int id) { m_unitProjId = id; }
    void SetTitle(const CString& title) { m_title = title; }
    void SetProjectName(const CString& name) { m_projectName = name; }
    void SetAreaText(const CString& area) { m_area = area; }
    void SetShowArea(bool show) { m_showArea = show; }
    void SetRebar(bool rebar) { m_rebar = rebar; }
    void SetColumnKeys(const std::vector<CString>& keys) { m_keys = keys; }
    void SetDescription(const CString& desc) { m_desc = desc; }
    // The rows of reports 13 and 15 (amounts) and 14 (shares); they stay the caller's.
    void SetAmountRows(const ItemRowExs* rows) { m_amounts = rows; }
    void SetShareRows(const ItemRows* rows) { m_shares = rows; }
    // Report 15's time keys (1 placed by planned time, otherwise by actual time).
    void SetTimeKeys(const std::map<CString, int>& keys) { m_timeKeys = keys; }

    CString KindLabel() const;
    report::Report GetReport() const { return m_report; }
    reportview::ReportViewer& GetViewer() { return *m_viewer; }
    uikit::Button& GetButton(int id);
    // "输出" with a menu choice; "打印"; "预览".
    void Export(int command);
    // "表头设置": the title and the header lines through CReportTitleSetting, then the report again.
    void EditHeader();
    // The viewer's event 7: a "差值" caption becomes the selected difference column (grey), another
    // object clears the selection; the previous caption turns white again.
    void OnObjectClicked(const report::Object& object);
    // "排序" with a menu choice: the report event sorts by the selected column, the viewer refreshes.
    void Sort(int command);
    const CString& GetSelectedColumn() const { return m_selectedName; }
    void Print();
    void Preview();
    // The export's default file: setting.ini's [export] dir (or the program folder) + "export" + ext.
    static CString DefaultExportFile(const CString& extension);

protected:
    bool OnInitDialog() override;

private:
    void FillHeaderTexts();
    std::vector<uikit::Button*> Buttons() const;
    void PlaceButtons();
    void Layout(int width, int height);

    CAuditMediator* m_owner;
    uikit::Window* m_parentWindow;
    int m_kind;
    int m_type;
    CString m_title, m_projectName, m_area, m_desc;
    bool m_showArea = true;
    bool m_rebar = false;
    std::vector<CString> m_keys;
    const ItemRowExs* m_amounts = nullptr;
    const ItemRows* m_shares = nullptr;
    std::map<CString, int> m_timeKeys;
    report::Cell m_selected;
    CString m_selectedName;
    report::Report m_report;
    std::shared_ptr<CReportEvent> m_sink;
    std::unique_ptr<reportview::ReportViewer> m_viewer;
    std::unique_ptr<uikit::Button> m_header, m_preview, m_print, m_close;
    std::unique_ptr<uikit::MenuButton> m_export, m_sort;
};

}  // namespace Scrutiny
