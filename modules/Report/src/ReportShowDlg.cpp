#include "Report/ReportShowDlg.h"

#include <cstdlib>
#include <fstream>

#include "Report/DataTransfer.h"
#include "Report/ReportEvent.h"
#include "ReportKit/Generated.h"
#include "Waypoints/Waypoints.h"
#include "os/TextCodec.h"

namespace {
constexpr uikit::Colour kViewerBack = 0xF3E3D7;
constexpr std::uint32_t kGridLine = 0xC0C0C0;
}  // namespace

CReportShowDlg::CReportShowDlg() : uikit::View(IDD), m_data(GetDataTransfer()) {}

CReportShowDlg::~CReportShowDlg()
{
    if (m_proxy) m_proxy->Disconnect();
    m_proxy.reset();
}

void CReportShowDlg::Init()
{
    if (m_initialised) return;
    m_report = report::Report::Create();
    m_viewer = std::make_unique<reportview::ReportViewer>(IDC_VIEWER);
    m_viewer->InitialSettings(false, true, kViewerBack, 0);
    m_viewer->Create(this);
    m_proxy = std::make_shared<CReportEventProxy>();
    m_proxy->SetReport(m_report);
    CGridppReportEventImpl::Connect(m_proxy, m_report);
    m_initialised = true;
}

void CReportShowDlg::LoadTemplate()
{
    const CString path = GetWaypoints()->GetReportTemplateDir() + ReportTemplateOf(m_data->GetAnalyseType(), m_data->GetTableKind());
    m_report.LoadFromFile(path);
    m_report.SetOption(report::kOptionShrinkToPageWidth);
    m_viewer->SetReport(m_report);
    report::DetailGrid grid = m_report.DetailGrid();
    if (grid) {
        grid.SetLineColors(kGridLine, kGridLine);
        grid.SetLineWidths(1.0, 1.0);
        grid.TitleRow().SetOption(report::kSectionOptionRepeat, true);
    }
    m_viewer->ApplyTemplate();
}

void CReportShowDlg::Start()
{
    m_viewer->Start();
    const char* dump = std::getenv(kDumpVariable);
    if (!dump || !*dump) return;
    std::shared_ptr<const report::Generated> shown = m_viewer->GetShown();
    std::ofstream(dump, std::ios::binary | std::ios::trunc) << (shown ? report::Dump(*shown) : std::string());
}

void CReportShowDlg::SetTitleAndDesc(const CString& title, const CString& desc)
{
    if (m_report.HeaderCount() >= 1) m_report.Header(1).SetVisible(!title.IsEmpty());
    if (m_report.HeaderCount() >= 2) m_report.Header(2).SetVisible(!desc.IsEmpty());
    if (report::TextItem item = m_report.TextItemByName(L"Title")) item.SetText(title);
    if (report::TextItem item = m_report.TextItemByName(L"Desc")) item.SetText(desc);
}

CString CReportShowDlg::GetTitleText() const
{
    report::TextItem item = m_report ? m_report.TextItemByName(L"Title") : report::TextItem();
    return item ? item.GetText() : CString();
}

CString CReportShowDlg::GetDescText() const
{
    report::TextItem item = m_report ? m_report.TextItemByName(L"Desc") : report::TextItem();
    return item ? item.GetText() : CString();
}

void CReportShowDlg::RefreshReport()
{
    if (!m_initialised || !m_data) return;
    if (m_priceRefresh) {
        Start();
        return;
    }
    if (m_data->IsNotRebarAnalysis()) {
        if (m_noTemplate) {
            LoadTemplate();
            m_noTemplate = false;
        }
        if (m_rebarTemplate) {
            m_viewer->Stop();
            m_report.Reset();
            LoadTemplate();
            m_noTemplate = false;
        }
        m_rebarTemplate = false;
    } else {
        m_viewer->Stop();
        m_report.Reset();
        LoadTemplate();
        m_noTemplate = false;
        m_rebarTemplate = true;
    }
    SetTitleAndDesc(m_data->GetTitle(), m_data->GetDesc());
    Start();
}

void CReportShowDlg::ClearReport()
{
    if (!m_initialised || m_noTemplate) return;
    m_viewer->Stop();
    m_report.Reset();
    m_noTemplate = true;
    m_rebarTemplate = false;
}

void CReportShowDlg::SelectTableKind(int kind)
{
    if (!m_initialised || m_noTemplate) return;
    m_data->SetTableKind(kind);
    if (m_data->IsNotRebarAnalysis()) {
        Start();
        return;
    }
    m_viewer->Stop();
    m_report.Reset();
    LoadTemplate();
    SetTitleAndDesc(m_data->GetTitle(), m_data->GetDesc());
    Start();
}

void CReportShowDlg::ResetDetail()
{
    m_data->SetAnalyseType(0);
}
