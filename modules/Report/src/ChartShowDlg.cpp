#include "Report/ChartShowDlg.h"

#include <algorithm>

#include "Report/ChartDataTransfer.h"
#include "Report/DataTransfer.h"
#include "Report/ReportShow.h"
#include "uikit/Dialog.h"
#include "uikit/Fitting.h"

namespace {

// The page's geometry as the design gives it: the kind list at its template place (dialog units
// 2, 5, 56 x 15); the grid across the upper half from kPageGridTop, the two views side by side below it,
// each kPageSide in from the page's edges and from the middle.
constexpr uikit::Rect kKindPlace = uikit::DialogUnitsToPixels(2, 5, 56, 15);
constexpr int kPageSide = 5;
constexpr int kPageGridTop = 35;
constexpr int kPageGridAboveHalf = 30;
constexpr int kPageViewsAboveHalf = 10;
constexpr int kPageViewsAboveBottom = 3;

}  // namespace

CChartShowDlg::CChartShowDlg() : uikit::FormView(IDD) {}

CChartShowDlg::~CChartShowDlg() = default;

void CChartShowDlg::Init()
{
    if (m_initialised) return;
    m_kind = std::make_unique<uikit::ComboBox>(IDC_KIND);
    m_kind->Create(this);
    m_views[0] = std::make_unique<CBaseChartView>(std::make_unique<CProjCompChart>(), L"分析表");
    m_views[1] = std::make_unique<CBaseChartView>(std::make_unique<CLevelCompChart>(), L"分析表");
    m_views[2] = std::make_unique<CBaseChartView>(std::make_unique<CProjSummayChart>(), L"汇总表");
    m_views[3] = std::make_unique<CBaseChartView>(std::make_unique<CLevelSummayChart>(), L"汇总表");
    m_views[4] = std::make_unique<CBaseChartView>(std::make_unique<CProjSummayDetail>(), L"费用组成表");
    m_views[5] = std::make_unique<CBaseChartView>(std::make_unique<CLevelSummayDetail>(), L"费用组成表");
    for (auto& view : m_views) view->CreateView(this);
    m_grid = std::make_unique<CChartReportGridCtrl>();
    m_grid->Create(this);
    m_grid->ShowWindow(false);
    FillKindCombo();
    SelectPair(kTableContrast);
    SetCommandHandler(IDC_KIND, [this](int) { OnKindChange(); });
    SetMessageHandler(uikit::WM_SIZE, [this](uintptr_t, intptr_t size) {
        HidePair();
        if (LayoutParts(static_cast<int>(size & 0xFFFF), static_cast<int>((size >> 16) & 0xFFFF))) ShowPair();
        return 0;
    });
    m_initialised = true;
}

CString CChartShowDlg::PointTipText(const CString& category)
{
    std::wstring text;
    int feeds = 0;
    for (wchar_t c : std::wstring(category.GetString())) {
        if (c == L'\n' && ++feeds % 2 == 1) continue;
        text += c;
    }
    while (!text.empty() && text.back() == L' ') text.pop_back();
    return CString(text);
}

void CChartShowDlg::FillKindCombo()
{
    CChartDataTransfer* chart = CChartDataTransfer::Instance();
    m_kind->ResetContent();
    m_kind->AddString(L"对比表");
    m_kind->AddString(L"汇总表");
    const int type = chart->GetAnalyseType();
    if (type == kAnalyseZjqd || type == kAnalyseZjde) m_kind->AddString(L"费用组成表");
    const int kind = chart->GetTableKind();
    m_kind->SetCurSel(type == kAnalyseGjWeight && kind == kTableFund ? kTableSummary : kind);
    // The template's 56 units hold the kinds in its 8-point font beside a narrow arrow; the toolkit's
    // combo needs more, so it is as wide as its entries and arrow take (never narrower).
    uikit::Rect place = kKindPlace;
    place.right = place.left + std::max(place.Width(), uikit::FittingSizeOf(*m_kind).cx);
    m_kind->MoveWindow(place);
}

void CChartShowDlg::SelectPair(int kind)
{
    m_kind->SetCurSel(kind);
    if (kind < kTableContrast || kind > kTableFund) return;
    m_left = m_views[kind * 2].get();
    m_right = m_views[kind * 2 + 1].get();
}

bool CChartShowDlg::LayoutParts(int cx, int cy)
{
    // A page without room for its parts (on screen one not laid out yet is 20 x 20) leaves them where
    // they were, hidden: squeezed to a few pixels, their scroll bars made the toolkit complain.
    if (!m_left || !m_right || !m_grid || cx < kLeastPage.cx || cy < kLeastPage.cy) return false;
    const int half = cy / 2, middle = cx / 2;
    m_grid->MoveWindow(uikit::Rect{kPageSide, kPageGridTop, cx - kPageSide, half - kPageGridAboveHalf});
    m_left->MoveWindow(
        uikit::Rect{kPageSide, half - kPageViewsAboveHalf, middle - kPageSide, cy - kPageViewsAboveBottom});
    m_right->MoveWindow(
        uikit::Rect{middle + kPageSide, half - kPageViewsAboveHalf, cx - kPageSide, cy - kPageViewsAboveBottom});
    return true;
}

void CChartShowDlg::ShowPair()
{
    if (!m_left || !m_right || m_cleared) return;
    m_left->ShowWindow(true);
    m_right->ShowWindow(true);
    if (m_grid) m_grid->ShowWindow(true);
}

void CChartShowDlg::HidePair()
{
    if (!m_left || !m_right) return;
    if (m_grid && m_cleared) m_grid->ShowWindow(false);
    m_left->ShowWindow(false);
    m_right->ShowWindow(false);
}

void CChartShowDlg::ShowTableKind(int /*kind*/)
{
    if (!m_initialised) return;
    HidePair();
    SelectPair(CChartDataTransfer::Instance()->GetTableKind());
    m_grid->RefreshGrid();
    m_left->Refresh();
    m_right->Refresh();
    const uikit::Rect r = GetWindowRect();
    if (LayoutParts(r.Width(), r.Height())) ShowPair();
}

void CChartShowDlg::OnKindChange()
{
    if (m_cleared) return;
    const int kind = m_kind->GetCurSel();
    CChartDataTransfer::Instance()->SetTableKind(kind);
    GetDataTransfer()->SetTableKind(kind);
    if (m_owner) m_owner->SelectView(kind);
}

void CChartShowDlg::ClearCharts()
{
    m_cleared = true;
    HidePair();
}

void CChartShowDlg::ResetCharts()
{
    if (!m_initialised) return;
    m_cleared = false;
    FillKindCombo();
    ShowTableKind(0);
}
