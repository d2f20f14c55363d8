#pragma once

#include <memory>

#include "DispatchEvent.h"
#include "ReportKit/Report.h"
#include "WorkOrderData/WorkOrderData.h"

namespace reportview {
class ReportViewer;
}

namespace WorkOrders {

// The ids of the export menu's entries.
constexpr int ID_EXPORT_WORD = 32773;
constexpr int ID_EXPORT_PDF = 32774;
constexpr int ID_EXPORT_EXCEL = 32775;

class IDispatchReport {
public:
    virtual void ShowNode(const StDispNodeInfo& node) = 0;

protected:
    ~IDispatchReport() = default;
};

// The report of the node selected in the dispatch window: its template by node type, the sink that
// feeds it, print preview and export. Nothing is shown, previewed or exported before the first node.
class CDispatchReportMng : public IDispatchReport {
public:
    CDispatchReportMng() = default;
    ~CDispatchReportMng();

    void SetManager(KVXWorkOrders::IWorkOrdersMng* mng) { m_mng = mng; }
    void Init(reportview::ReportViewer* viewer);
    void ShowNode(const StDispNodeInfo& node) override;
    void PrintPreview();
    void Export(int command);
    // The "code", "name", "feature" and "unit" of record `recordNo` (from 0) of the report shown;
    // false when there is no such record.
    bool ReadRecordKey(int recordNo, StDispQDItem& item) const;
    void Close();

    const StDispNodeInfo& CurrentNode() const { return m_current; }
    bool HasReport() const { return !m_noReport; }
    report::Report GetReport() const { return m_report; }

    // "<folder>DispatchExport<extension>" with the remembered export folder (the user's home folder
    // when none is remembered).
    static CString MakeExportFileName(const CString& extension);

private:
    void LoadAndShow();

    report::Report m_report;
    reportview::ReportViewer* m_viewer = nullptr;
    std::shared_ptr<CDispatchEvent> m_sink;
    KVXWorkOrders::IWorkOrdersMng* m_mng = nullptr;
    bool m_noReport = true;
    StDispNodeInfo m_current;
};

}  // namespace WorkOrders
