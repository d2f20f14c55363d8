#include "DispatchReportMng.h"

#include "ReportCommon/ExportPlace.h"
#include "ReportView/ReportViewer.h"
#include "Waypoints/Waypoints.h"

namespace WorkOrders {

CDispatchReportMng::~CDispatchReportMng() { Close(); }

CString CDispatchReportMng::MakeExportFileName(const CString& extension)
{
    return ReportCommon::ExportFolder() + L"DispatchExport" + extension;
}

void CDispatchReportMng::Init(reportview::ReportViewer* viewer)
{
    m_report = report::Report::Create();
    m_viewer = viewer;
    // No toolbar, row highlight on, the window's blue, the reserved switch off.
    if (m_viewer) m_viewer->InitialSettings(false, true, 0xF3E3D7, 0);
    m_sink = std::make_shared<CDispatchEvent>();
    CGridppReportEventImpl::Connect(m_sink, m_report);
}

void CDispatchReportMng::ShowNode(const StDispNodeInfo& node)
{
    CString texts[2];
    std::vector<StDispQDItem> items;
    if (!m_mng || !m_mng->GetNodeReportInfo(node, texts) || !m_mng->GetNodeItems(node, items)) {
        uikit::MessageBox(L"报表信息获取失败！", L"提示", uikit::MB_OKCANCEL | uikit::MB_ICONWARNING);
        return;
    }
    m_current = node;
    m_sink->nodeType = node.type;
    m_sink->title = texts[0];
    m_sink->memo = texts[1];
    m_sink->items = std::move(items);
    m_noReport = false;
    if (m_viewer) m_viewer->Stop();
    m_sink->report = m_report;
    LoadAndShow();
}

void CDispatchReportMng::LoadAndShow()
{
    const CString name = m_current.type == 2 ? L"派工单结点报表.grf" : L"派工报表.grf";
    m_report.LoadFromFile(GetWaypoints()->GetReportTemplateDir() + name);
    m_report.SetOption(report::kOptionFitColumnsToWidth);
    if (m_viewer) {
        m_viewer->SetReport(m_report);
        m_viewer->Start();
    } else {
        m_report.Start();
    }
}

void CDispatchReportMng::PrintPreview()
{
    if (m_noReport) return;
    if (m_viewer) m_viewer->PrepareOutput();
    m_report.PrintPreview(report::kPreviewFitPage, true, true);
}

void CDispatchReportMng::Export(int command)
{
    // The menu closed without a pick exports nothing (it is no PDF).
    if (m_noReport || (command != ID_EXPORT_WORD && command != ID_EXPORT_EXCEL && command != ID_EXPORT_PDF)) return;
    const int type = command == ID_EXPORT_WORD    ? report::kExportRichText
                     : command == ID_EXPORT_EXCEL ? report::kExportWorkbook
                                                  : report::kExportPdf;
    // The files written are a workbook and RTF, so those are the names proposed.
    const CString extension = type == report::kExportRichText   ? L".rtf"
                              : type == report::kExportWorkbook ? L".xlsx"
                                                                : L".pdf";
    report::ExportOptions options = m_report.PrepareExport(type);
    options.SetFileName(MakeExportFileName(extension));
    if (type == report::kExportWorkbook) {
        report::FormatOptions excel = options.ExcelOptions();
        excel.SetSwitch1(false);
        excel.SetSwitch2(true);
        excel.SetSwitch3(false);
        excel.SetSwitch4(true);
    } else if (type == report::kExportRichText) {
        report::FormatOptions word = options.WordOptions();
        word.SetSwitch1(false);
        word.SetSwitch2(true);
    }
    if (options.ShowDialog()) {
        const CString file = options.GetFileName();
        if (ReportCommon::ConfirmExportFile(file)) m_report.Export(true);
    }
    m_report.UnprepareExport();
}

bool CDispatchReportMng::ReadRecordKey(int recordNo, StDispQDItem& item) const
{
    // The records are the rows the sink wrote, in its order.
    if (!m_sink || recordNo < 0 || recordNo >= static_cast<int>(m_sink->items.size())) return false;
    const StDispQDItem& row = m_sink->items[static_cast<size_t>(recordNo)];
    item.code = row.code;
    item.name = row.name;
    item.characteristic = row.characteristic;
    item.unit = row.unit;
    return true;
}

void CDispatchReportMng::Close()
{
    if (m_sink) {
        m_sink->Disconnect();
        m_sink.reset();
    }
    m_viewer = nullptr;
}

}  // namespace WorkOrders
