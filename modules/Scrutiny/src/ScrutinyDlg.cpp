#include "Scrutiny/ScrutinyDlg.h"
#include "uikit/Dialog.h"

#include "Scrutiny/AttrKeys.h"
#include "Scrutiny/AttrSettingDlg.h"
#include "Scrutiny/AuditReportDlg.h"
#include "uikit/Bitmaps.h"
#include "uikit/Popup.h"

namespace Scrutiny {

namespace {

const wchar_t* const kTabLabels[] = {L"  汇总  ", L" 土建工程 ", L" 钢筋工程 ", L" 安装工程 "};
// The window's geometry as the design gives it, in pixels from the client area's edges: the tab window
// fills all but the bottom band, where the buttons keep their size, "显示设置" from the left edge and the
// other three from the right.
constexpr uikit::Size kAuditUnits{705, 426};
constexpr int kAuditTabsAboveBottom = 40;
constexpr int kAuditButtonsAboveBottom = 30;
constexpr uikit::Size kAuditButtonSize{70, 24};
constexpr int kAuditSettingsLeft = 10;
constexpr int kAuditPrevFromRight = 236;
constexpr int kAuditNextFromRight = 156;
constexpr int kAuditCloseFromRight = 76;

// A tab page's: the report tree keeps its width down the right edge; the caption, the grid (the upper
// half) and the chart panel (the lower half) stand left of it, each from kPageLeft.
constexpr int kTreeWidth = 157 * 6 / 4;
constexpr int kPageLeft = 15;
constexpr int kPageCaptionTop = 2;
constexpr int kPageCaptionBottom = 18;
constexpr int kPageGridTop = 20;
constexpr int kPageGridBelowHalf = 2;
constexpr int kPageChartBelowHalf = 10;
// The least room of a page's grid and chart beside the report trees, with their scroll bars.
constexpr int kMinGridWidth = 100;
constexpr int kMinPageHeight = 120;

// The progress window around a fetch, over the window.
class Fetching {
public:
    explicit Fetching(uikit::Window* over) { uikit::ShowProgressBar(kFetching, over); }
    ~Fetching() { uikit::CloseProgressBar(); }
    Fetching(const Fetching&) = delete;
    Fetching& operator=(const Fetching&) = delete;
};

}  // namespace

CTABDlg::CTABDlg() : uikit::FormView(kTemplateId)
{
    SetMessageHandler(uikit::WM_SIZE, [this](uintptr_t, intptr_t size) {
        Layout(static_cast<int>(size & 0xFFFF), static_cast<int>((size >> 16) & 0xFFFF));
        return 0;
    });
    m_gridCaption = std::make_unique<uikit::StaticText>(1022, L"造价一览表：");
    m_gridCaption->Create(this);
}

CTABDlg::~CTABDlg() = default;

void CTABDlg::SetChildren(CRptTreeDlg* tree, CMultiLineHeaderGridCtrl* grid, CEVChartPanel* chart)
{
    m_tree = tree;
    m_grid = grid;
    m_chart = chart;
}

void CTABDlg::Layout(int width, int height)
{
    // A page the tab control has not sized yet has the toolkit's default 20 x 20: laid out there, its
    // grid and chart would be squeezed to a pixel (the toolkit complained of their scroll bars). It
    // keeps its last layout until a size with room for them beside the report trees comes.
    if (width < kPageLeft + kMinGridWidth + kTreeWidth || height < kMinPageHeight) return;
    const int treeLeft = std::max(kPageLeft, width - kTreeWidth);
    m_gridCaption->MoveWindow(uikit::Rect{kPageLeft, kPageCaptionTop, treeLeft, kPageCaptionBottom});
    if (m_tree) {
        m_tree->MoveWindow(uikit::Rect{treeLeft, 0, width, height});
        m_tree->Layout(width - treeLeft, height);
    }
    const int half = height / 2;
    if (m_grid) {
        m_grid->MoveWindow(uikit::Rect{kPageLeft, kPageGridTop, treeLeft, half + kPageGridBelowHalf});
        m_grid->SetClientSize(uikit::Size{treeLeft - kPageLeft, half + kPageGridBelowHalf - kPageGridTop});
    }
    if (m_chart) {
        m_chart->MoveWindow(uikit::Rect{kPageLeft, half + kPageChartBelowHalf, treeLeft, height});
        m_chart->Layout(treeLeft - kPageLeft, height - half - kPageChartBelowHalf);
    }
}

std::function<void(CScrutinyDlg&, int)>& CScrutinyDlg::ReportOpener()
{
    static std::function<void(CScrutinyDlg&, int)> opener;
    return opener;
}

CScrutinyDlg::CScrutinyDlg() : uikit::Dialog(kTemplateId, L"Dialog")
{
    SetInitialSize(uikit::DialogUnitsToPixels(kAuditUnits.cx, kAuditUnits.cy));
    SetResizable(true);
    uikit::SetWindowIcon(*this, kAuditIcon);
    m_placeholder = std::make_unique<uikit::StaticText>(IDC_PLACEHOLDER);
    m_placeholder->ShowWindow(false);
    m_placeholder->Create(this);
    m_tabs = std::make_unique<CMyTabWnd>();
    m_tabs->Create(this);
    for (size_t i = 0; i < 4; ++i) {
        m_pages[i] = std::make_unique<CTABDlg>();
        m_trees[i] = std::make_unique<CRptTreeDlg>();
        m_grids[i] = std::make_unique<CMultiLineHeaderGridCtrl>();
        m_charts[i] = std::make_unique<CEVChartPanel>();
    }
    m_settings = std::make_unique<uikit::Button>(IDC_SETTINGS, L"显示设置");
    m_prev = std::make_unique<uikit::Button>(IDC_PREV, L"上一个");
    m_next = std::make_unique<uikit::Button>(IDC_NEXT, L"下一个");
    m_close = std::make_unique<uikit::Button>(uikit::IDCANCEL, L"关闭");
    for (uikit::Button* b : {m_settings.get(), m_prev.get(), m_next.get(), m_close.get()}) b->Create(this);
    // The tab page under the keyboard swallows Escape, so it never closes the window. Enter in a report
    // tree opens its selected report; elsewhere it presses the default button "上一个" (with it disabled,
    // nothing).
    SetKeyFilter([this](unsigned vk) {
        const int tab = GetActiveTab();
        if (vk == uikit::VK_RETURN) {
            CRptTreeDlg* tree = tab >= 0 && tab < 4 ? m_trees[static_cast<size_t>(tab)].get() : nullptr;
            if (tree && uikit::Window::GetFocus() == &tree->GetTree()) tree->PressEnter();
            else if (m_prev->IsWindowEnabled()) Prev();
            return true;
        }
        return tab >= 0 && tab < 4 && m_pages[static_cast<size_t>(tab)]->PressKey(vk);
    });
    SetCommandHandler(IDC_NEXT, [this](int) { Next(); });
    SetCommandHandler(IDC_PREV, [this](int) { Prev(); });
    SetCommandHandler(IDC_SETTINGS, [this](int) { ShowSettings(); });
    SetMessageHandler(uikit::WM_SIZE, [this](uintptr_t, intptr_t size) {
        Layout(static_cast<int>(size & 0xFFFF), static_cast<int>((size >> 16) & 0xFFFF));
        return 0;
    });
}

CScrutinyDlg::~CScrutinyDlg()
{
    // A detail fetch under way (the command run again while it waits) ends with the window: its
    // answer is dropped, its progress window closes and the window is enabled again.
    bool dropped = false;
    for (const auto& grid : m_grids)
        if (grid && grid->DropDetailFetch()) dropped = true;
    for (const auto& chart : m_charts)
        if (chart && chart->DropDetailFetch()) dropped = true;
    if (dropped) EnableWindow(true);
}

void CScrutinyDlg::OnCancel()
{
    for (const auto& grid : m_grids)
        if (grid) grid->SaveState(kGridStateName);
    uikit::Dialog::OnCancel();
}

void CScrutinyDlg::SetUnitProjList(const std::vector<int>& ids)
{
    m_ids = ids;
    m_position = -1;
    for (size_t i = 0; i < ids.size(); ++i)
        if (ids[i] == m_unitProjId) m_position = static_cast<int>(i);
}

uikit::Button& CScrutinyDlg::GetButton(int id)
{
    switch (id) {
    case IDC_PREV: return *m_prev;
    case IDC_NEXT: return *m_next;
    case IDC_SETTINGS: return *m_settings;
    default: return *m_close;
    }
}

int CScrutinyDlg::GetActiveTab() { return m_tabs->GetActiveTab(); }

bool CScrutinyDlg::OnInitDialog()
{
    for (int i = 0; i < 4; ++i) {
        const size_t t = static_cast<size_t>(i);
        m_grids[t]->SetMediator(this);
        m_grids[t]->SetTab(i);
        m_charts[t]->SetMediator(this);
        m_charts[t]->SetTab(i);
        m_trees[t]->SetMediator(this);
        m_trees[t]->SetTabKey(TabKeyOf(i));
    }
    RebuildCaches();
    AttrKeyStore::Instance().Rebuild();
    for (size_t t = 0; t < 4; ++t) {
        m_pages[t]->Create(m_tabs.get());
        m_trees[t]->Create(m_pages[t].get());
        m_grids[t]->Create(m_pages[t].get());
        m_charts[t]->Create(m_pages[t].get());
        m_trees[t]->Init();
        m_charts[t]->Init();
        m_pages[t]->SetChildren(m_trees[t].get(), m_grids[t].get(), m_charts[t].get());
        m_tabs->AddTab(m_pages[t].get(), kTabLabels[t]);
    }
    m_tabs->SetActiveTabChangedHandler([this](int index) {
        Fetching fetching(this);
        RefreshTab(index);
    });
    if (m_position == 0) m_prev->EnableWindow(false);
    if (m_position == static_cast<int>(m_ids.size()) - 1) m_next->EnableWindow(false);
    UpdateTitle();
    FetchAreas();
    if (GetScrutinyEnv().operationLog) GetScrutinyEnv().operationLog(m_unitProjId);
    const uikit::Size size = GetInitialSize();
    Layout(size.cx, size.cy);
    RefreshTab(GetActiveTab());
    return true;
}

void CScrutinyDlg::Layout(int width, int height)
{
    m_tabs->MoveWindow(uikit::Rect{0, 0, width, height - kAuditTabsAboveBottom});
    m_tabs->RecalcLayout();
    // On screen a page has the size the tab control gave it (and lays itself out again when that
    // changes); headless it is the tab window's client area below the tab row.
    const uikit::Rect client = m_tabs->GetClientRect();
    for (auto& page : m_pages) {
        const uikit::Size own = page->GetClientSize();
        if (page->GetPeer() && own.cx > 0 && own.cy > 0) page->Layout(own.cx, own.cy);
        else page->Layout(client.Width(), client.Height() - CMyTabWnd::kTabRowHeight);
    }
    const int y = height - kAuditButtonsAboveBottom;
    const auto place = [y](uikit::Button& button, int left) {
        button.MoveWindow(uikit::Rect{left, y, left + kAuditButtonSize.cx, y + kAuditButtonSize.cy});
    };
    place(*m_settings, kAuditSettingsLeft);
    place(*m_prev, width - kAuditPrevFromRight);
    place(*m_next, width - kAuditNextFromRight);
    place(*m_close, width - kAuditCloseFromRight);
}

void CScrutinyDlg::RefreshTab(int tab)
{
    if (tab < 0 || tab > 3) return;
    m_grids[static_cast<size_t>(tab)]->Refresh();
    m_charts[static_cast<size_t>(tab)]->Refresh();
}

void CScrutinyDlg::RebuildCaches()
{
    InverseStatusIndex::Instance().Rebuild(m_unitProjId);
    AnalysisKeyCache::Instance().Rebuild(m_unitProjId);
}

void CScrutinyDlg::UpdateTitle()
{
    SetWindowText(GetScrutinyEnv().unitName ? GetScrutinyEnv().unitName(m_unitProjId) : CString());
}

void CScrutinyDlg::FetchAreas()
{
    KVX_SCRUTINY::IScrutinyData* data = GetScrutinyEnv().data ? GetScrutinyEnv().data() : nullptr;
    KVX_SCRUTINY::DepartArea area;
    if (!data || !data->GetDepartArea(m_unitProjId, area)) return;
    m_areas = {area.totalArea, area.tjProjArea, area.gjProjArea, area.azProjArea};
}

void CScrutinyDlg::ShowCurrent()
{
    RebuildCaches();
    {
        Fetching fetching(this);
        RefreshTab(GetActiveTab());
        FetchAreas();
    }
    UpdateTitle();
    if (GetScrutinyEnv().operationLog) GetScrutinyEnv().operationLog(m_unitProjId);
}

void CScrutinyDlg::Next()
{
    if (m_position != -1 && m_position + 1 < static_cast<int>(m_ids.size())) {
        m_unitProjId = m_ids[static_cast<size_t>(++m_position)];
        if (m_position + 1 == static_cast<int>(m_ids.size())) m_next->EnableWindow(false);
        ShowCurrent();
    }
    m_prev->EnableWindow(true);
}

void CScrutinyDlg::Prev()
{
    if (m_position > 0) {
        m_unitProjId = m_ids[static_cast<size_t>(--m_position)];
        if (m_position == 0) m_prev->EnableWindow(false);
        ShowCurrent();
    }
    m_next->EnableWindow(true);
}

void CScrutinyDlg::ShowSettings()
{
    CProjAttrVisibelSettingDlg settings;
    if (settings.DoModal() != uikit::IDOK) return;
    AttrKeyStore::Instance().SaveState();
    RefreshTab(GetActiveTab());
}

void CScrutinyDlg::OpenDetailReport(int reportType)
{
    LogFunctionUse(L"明细报表", m_unitProjId);
    if (ReportOpener()) {
        ReportOpener()(*this, reportType);
        return;
    }
    CAuditReportDlg report(this, 3, this, reportType);
    report.SetMediator(this);
    report.SetUnitProjId(m_unitProjId);
    report.SetShowArea(true);
    report.SetAreaText(m_areas[0]);
    report.DoModal();
}

}  // namespace Scrutiny
