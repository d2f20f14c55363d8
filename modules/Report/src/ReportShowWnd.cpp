/*
 * Holds the chart page and the report page in one tab window and fills both from two shared data
 * objects. Each way of showing an analysis loads the data first, then lets ArrangePages choose the
 * tabs, then has RefreshPages draw, because the later steps read the type and table kind that
 * loading set. The last report can be saved together with the active tab and brought back later.
 */
#include "Report/ReportShowWnd.h"

#include "Report/ChartDataTransfer.h"
#include "Report/DataTransfer.h"
#include "Report/ReportRights.h"
#include "Waypoints/Waypoints.h"
#include "os/Files.h"
#include "os/Profile.h"
#include "uikit/UiThread.h"

namespace {

constexpr const wchar_t* kStatusSection = L"status";
constexpr const wchar_t* kTabKey = L"tab";
}  // namespace

bool CReportCreator::Allocate(std::unique_ptr<IReportShow>& report)
{
    report = std::make_unique<CReportShow>();
    return true;
}

CReportShow::CReportShow()
{
    GetDataTransfer();
    CChartDataTransfer::Instance();
}

CReportShow::~CReportShow()
{
    *m_alive = false;
    // Members are destroyed after this body, so the two pages outlive the shared data objects for
    // a moment.
    ReleaseDataTransfer();
    CChartDataTransfer::Release();
}

// A repeated call returns true and ignores its parent.
bool CReportShow::Create(uikit::Window* parent)
{
    if (m_created) return true;
    m_parent = parent;
    m_tab.SetTabStyle(3);
    m_tab.Create(parent);
    m_tab.SetFont(L"微软雅黑", 13, 400, false, 134);
    m_chart.Init();
    m_chart.SetOwner(this);
    m_report.Init();
    m_report.SetOwner(this);
    // The pages carry no images: the tab window has no image list.
    m_tab.AddTab(&m_chart, L"分析概况", -1, true);
    // The order of the two AddTab calls has to agree with kChartPage and kReportPage.
    m_tab.AddTab(&m_report, L"分析明细", -1, true);
    m_created = true;
    // Stays hidden until ShowNewAnalysis or ShowLastReport has something to show.
    m_tab.ShowWindow(false);
    Resize();
    return true;
}

// Returns 1 only when the tab window was really moved.
int CReportShow::Resize()
{
    if (!m_report.HasWindow() || !m_parent) return 0;
    const uikit::Rect r = m_parent->GetWindowRect();
    // A view not laid out yet has no size: the tab window keeps its place until the view's first
    // size (the toolkit's tab control cannot be laid out in a pixel).
    if (r.Width() <= 0 || r.Height() <= 0) return 0;
    m_tab.MoveWindow(uikit::Rect{0, 0, r.Width(), r.Height()}, false);
    return 1;
}

void CReportShow::RefreshPages()
{
    if (m_report.HasWindow()) m_report.RefreshReport();
    if (!m_chart.HasWindow()) return;
    m_chart.ResetCharts();
    // The strip may have been rebuilt and the window just shown: charts shown before that stay off
    // the screen, so the pair is shown again once the event that showed them is over.
    uikit::PostToUiThread([this, alive = m_alive] {
        if (*alive && m_chart.HasWindow() && !m_chart.IsCleared()) m_chart.ShowTableKind(0);
    });
}

int CReportShow::ShowNewAnalysis()
{
    GetDataTransfer()->FetchData();
    // HasTimeRange is asked after FetchData, so it speaks of the new analysis.
    CChartDataTransfer::Instance()->LoadFromAnalyzer(GetDataTransfer()->HasTimeRange());
    m_shown = true;
    m_tab.ShowWindow(true);
    ArrangePages();
    RefreshPages();
    return 0;
}

// Unlike the other two ways of showing, this neither makes the tab window visible nor sets
// m_shown.
int CReportShow::ShowSavedAnalysis(const CString& name)
{
    GetDataTransfer()->LoadAnalysis(name);
    CChartDataTransfer::Instance()->LoadChartInfo(name);
    ArrangePages();
    RefreshPages();
    return 0;
}

void CReportShow::ClearViews()
{
    if (m_report.HasWindow()) m_report.ClearReport();
    if (m_chart.HasWindow()) m_chart.ClearCharts();
}

int CReportShow::SelectView(int tableKind)
{
    if (m_report.HasWindow()) m_report.SelectTableKind(tableKind);
    if (m_chart.HasWindow()) m_chart.ShowTableKind(tableKind);
    return 0;
}

void CReportShow::RefreshDetail()
{
    if (m_report.HasWindow()) m_report.ResetDetail();
}

int CReportShow::ShowLastReport()
{
    GetDataTransfer()->LoadLastReport();
    CChartDataTransfer::Instance()->LoadChartInfo();
    m_tab.ShowWindow(true);
    ArrangePages();
    const CString tab = os::GetPrivateProfileString(kStatusSection, kTabKey, L"", GetWaypoints()->GetUrlSettingFile());
    // Comes after ArrangePages, which activates a page itself and would override the stored tab.
    // No stored value means the chart page; a stored "1" selects tab 1.
    m_tab.SetActiveTab(tab.IsEmpty() ? kChartPage : static_cast<int>(std::wcstol(tab.GetString(), nullptr, 10)));
    RefreshPages();
    return 0;
}

void CReportShow::SaveLastReport()
{
    CDataTransfer* data = GetDataTransfer();
    // With no analysis the files and tab of the previous save stay untouched.
    if (data->GetAnalyseType() == 0) return;
    os::WritePrivateProfileString(kStatusSection, kTabKey, CString::Formatted(L"%d", m_tab.GetActiveTab()),
                                  GetWaypoints()->GetUrlSettingFile());
    data->SaveLastReport();
    CChartDataTransfer::Instance()->SaveChartInfo();
}

// Ready once an analysis was shown, or when both files are on disk, since ShowLastReport loads the
// chart and the table together.
bool CReportShow::IsReady()
{
    if (m_shown) return true;
    const CString folder = GetWaypoints()->GetUserDataDir();
    return os::PathExists(folder + kChartInfoFile) && os::PathExists(folder + CDataTransfer::kLastReportFile);
}

void CReportShow::ArrangePages()
{
    const int type = GetDataTransfer()->GetAnalyseType();
    const bool chartless =
        type == kAnalyseTjgcl || type == kAnalyseAzxhl || type == kAnalyseAzAnnex || type == kAnalyseAzShigh;
    if (chartless) {
        m_tab.ShowTab(kChartPage, false);
    } else {
        m_tab.ShowTab(kChartPage, true);
        m_tab.SetActiveTab(m_report.IsPriceRefresh() ? kReportPage : kChartPage);
        // kTableNone means no kind is being kept. Otherwise both data objects get it, so that
        // chart and table agree.
        if (m_report.GetKeptTableKind() != kTableNone) {
            GetDataTransfer()->SetTableKind(m_report.GetKeptTableKind());
            CChartDataTransfer::Instance()->SetTableKind(m_report.GetKeptTableKind());
        }
        // Runs last to overrule the showing above: without the price right, the chart tab remains
        // only for the two rebar analyses.
        if (type != kAnalyseGjWeight && type != kAnalyseGjJoint && !ReportRights::HoldsPriceRight())
            m_tab.ShowTab(kChartPage, false);
    }
    m_tab.RedrawWindow();
}
