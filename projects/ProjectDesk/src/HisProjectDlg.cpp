/*
 * Shows the versions of one project in a grid and runs open, delete and report on them. Each
 * showing rebuilds the buttons and the grid from the inputs set before DoModal, then Reload
 * fetches the versions and Fill turns them into rows that carry their record's address. Buttons
 * and the right-click menu use the function ids as command ids, so both end in the grid's
 * Dispatch, which picks the action by the function's code. A reload message empties the grid and
 * fetches the list again.
 */
#include "HisProjectDlg.h"

#include <string>

#include "DeskDialogs.h"
#include "DeskEnv.h"
#include "DeskItems.h"
#include "DeskLogic.h"
#include "uikit/Bitmaps.h"
#include "uikit/Menu.h"

using namespace uikit;

namespace {

struct HistoryColumn {
    const wchar_t* name;
    int width;
    bool centred;
};
// The order is shared with Fill: entry i here is the heading of values[i] there, and both loops
// run to 11. A new column needs its place in both lists and in the three counts of 11. The centred
// flag concerns the cells only, as the headings are all centred.
const HistoryColumn kColumns[] = {{L"序号", 40, true},      {L"状态", 40, true},      {L"工程名称", 250, false},
                                  {L"专业", 60, true},      {L"工程性质", 110, true}, {L"上传时间", 130, true},
                                  {L"创建时间", 130, true}, {L"上传人", 60, false},   {L"所属项目部", 90, false},
                                  {L"数据处理", 80, true},  {L"备注", 90, false}};

// The dialog's geometry, each a floor: 516 x 203 dialog units; the grid 15 pixels in from the left, top
// and right and 50 above the bottom; the buttons 75 x 20, 30 apart, the first 90 pixels in, their bottom
// 10 above the dialog's.
constexpr Size kHistoryWindowSize = DialogUnitsToPixels(516, 203);
constexpr int kHistoryGridInset = 15;
constexpr int kHistoryGridBottom = 50;
constexpr Size kHistoryButtonSize{75, 20};
constexpr int kHistoryButtonGap = 30;
constexpr int kHistoryFirstButtonLeft = 90;
constexpr int kHistoryButtonsBottom = 10;
// Beyond the kit's own edge: the line keeps the buttons' 10 pixels and the grid its 15.
constexpr int kHistoryEdge = kHistoryButtonsBottom - Dialog::kLineEdge;
constexpr int kHistoryGridMore = kHistoryGridInset - kHistoryButtonsBottom;

}  // namespace

// ---- CHistoryGridCtrl ----

CHistoryGridCtrl::CHistoryGridCtrl(CHisProjectDlg& owner) : GridCtrl(CHisProjectDlg::IDC_GRID), m_owner(owner)
{
    SetCommandHandler(desk::kFirstFunctionId, desk::kLastFunctionId, [this](int id) { Dispatch(id); });
}

ProjectRecord* CHistoryGridCtrl::GetCurrentRecord() const
{
    GridRow* row = GetCurSel();
    return row ? reinterpret_cast<ProjectRecord*>(row->GetData()) : nullptr;
}

// An id that is not in the function list is ignored, and so is a function whose code has no branch
// here, such as the history's own. Open and report take the current row, deletion takes all
// selected rows.
void CHistoryGridCtrl::Dispatch(int id)
{
    const StDeskFunction* f = desk::FindFunction(m_owner.GetFunctionList(), id);
    if (!f) return;
    if (f->Code == desk::kCodeOpen) {
        desk::OpenProject(GetCurrentRecord(), MB_ICONWARNING);
    } else if (f->Code == desk::kCodeDelete) {
        DeleteSelected();
    } else if (f->Code == desk::kCodeReport) {
        desk::ViewReport(GetCurrentRecord(), MB_ICONWARNING);
    }
}

void CHistoryGridCtrl::DeleteSelected()
{
    // Held until the method returns, so over the question as well as the deletion; a deletion on
    // another thread waits that long.
    std::lock_guard<std::mutex> hold(desk::DeletionLock());
    std::vector<ProjectRecord*> records;
    for (GridRow* row : GetSelectedRows())
        if (auto* record = reinterpret_cast<ProjectRecord*>(row->GetData())) records.push_back(record);
    if (records.empty()) {
        desk::Warn(L"请至少选择一个工程!");
        return;
    }
    CDlgDelProj confirm;
    ILocalStore* store = m_owner.GetLocalStore();
    if (confirm.DoModal() != IDOK || !store) return;
    // The first choice (0) becomes mode 1 and reaches the store as true; another choice becomes
    // mode 0 and false. The mode is kept even when the store then deletes nothing.
    m_lastDeleteMode = confirm.GetChoice() == 0 ? 1 : 0;
    // A result of 0 ends here, so the operation log gets entries only after a deletion the store
    // reported as done.
    if (store->DeleteLocalProjects(records, m_lastDeleteMode == 1) == 0) return;
    for (ProjectRecord* record : records) desk::LogOperation(L"删除工程", *record);
}

void CHistoryGridCtrl::OnRButtonDown(unsigned keys, Point point)
{
    GridCtrl::OnRButtonDown(keys, point);
    if (!GetCurSel()) return;
    Menu menu;
    // Each entry carries its function's own id, so the choice can go to Dispatch without a second
    // table.
    for (const StDeskFunction& f : m_owner.GetFunctionList())
        if (desk::HistoryOffers(f, m_owner.m_cost)) menu.AppendMenu(0, static_cast<int>(f.Id), f.Name);
    if (menu.GetMenuItemCount() == 0) return;
    const Rect at = GetWindowRect();
    // The point counts from the grid's corner and the menu wants screen coordinates: a grid at
    // 200, 100 clicked at 30, 40 opens it at 230, 140.
    const int chosen = menu.Track(Point{at.left + point.x, at.top + point.y});
    if (chosen != 0) Dispatch(chosen);
}

// ---- CHisProjectDlg ----

CHisProjectDlg::CHisProjectDlg() : Dialog(IDD, L"历史工程")
{
    SetInitialSize(kHistoryWindowSize);
    // The versions' list may take the whole screen.
    SetMaximizeBox(true);
    LoadBitmap(m_status, 11004, Rgb(192, 192, 192));
    SetMessageHandler(desk::WM_HISTORY_RELOAD, [this](uintptr_t, intptr_t) {
        Reload();
        return intptr_t{1};
    });
    // The buttons are children of the dialog, so their commands arrive here and are passed on.
    // Before the first showing there is no grid to take them.
    SetCommandHandler(desk::kFirstFunctionId, desk::kLastFunctionId, [this](int id) {
        if (m_grid) m_grid->Dispatch(id);
    });
}

CHisProjectDlg::~CHisProjectDlg() { DropButtons(); }

// The dialog owns its buttons through plain pointers. Clearing the list after the deletes keeps a
// second call, from the next showing or the destructor, from deleting them twice.
void CHisProjectDlg::DropButtons()
{
    for (Button* button : m_buttons) delete button;
    m_buttons.clear();
}

bool CHisProjectDlg::OnInitDialog()
{
    // The same dialog object can be shown again, so the buttons of the last showing go before new
    // ones are made.
    DropButtons();
    for (const StDeskFunction& f : m_functions) {
        if (!desk::HistoryOffers(f, m_cost)) continue;
        auto* button = new Button(static_cast<int>(f.Id), f.Name);
        button->Create(this);
        m_buttons.push_back(button);
    }
    // A new grid for every showing: its columns and rows come from the inputs set just before.
    m_grid.reset();
    m_grid = std::make_unique<CHistoryGridCtrl>(*this);
    m_grid->Create(this);
    m_grid->SetReadOnly(true);
    m_grid->SetWholeRowSel(true);
    m_grid->SetSingleSel(false);
    m_grid->SetEditFirstClick(false);
    m_grid->EnableHeader(true, 5);
    m_grid->DeleteAllColumns();
    for (int i = 0; i < 11; ++i) {
        m_grid->InsertColumn(i, kColumns[i].name, kColumns[i].width);
        m_grid->SetHeaderAlign(i, HDF_CENTER);
        if (kColumns[i].centred) m_grid->SetColumnAlign(i, HDF_CENTER);
    }
    // The nature column is hidden and not left out, so the later columns keep their indexes for
    // Fill in both modes.
    if (m_cost) m_grid->SetColumnVisible(4, false);
    m_grid->SetRowHeight();
    // The layout refers to the grid and the buttons, so it has to follow their creation.
    LayOut();
    Reload();
    return true;
}

void CHisProjectDlg::Reload()
{
    if (!m_grid) return;
    m_grid->RemoveAll();
    std::vector<ProjectRecord*> versions;
    IProjFileData* data = GetDeskEnv().fileData;
    // When the fetch fails or there is no data service, the grid stays empty: the old rows are
    // already gone.
    if (data && data->GetHistoryProject(m_proxyId, versions, 1)) Fill(versions);
    m_grid->AdjustLayout();
}

void CHisProjectDlg::Fill(const std::vector<ProjectRecord*>& versions)
{
    IProjFileData* data = GetDeskEnv().fileData;
    int number = 1;
    // A null entry uses up no number: the list a, null, b gives the rows 1 and 2.
    for (ProjectRecord* p : versions) {
        if (!p) continue;
        auto row = m_grid->MakeRow(11);
        std::vector<std::unique_ptr<GridItem>> cells;
        CString path;
        // Image 0 marks a version with a local copy, 1 one without; with no local store every
        // version gets 1.
        const int image = m_store && m_store->GetLocalPath(p->ProjId, path) != 0 ? 0 : 1;
        std::wstring dept;
        if (data) data->GetDeptNameText(dept, p->DeptId);
        const GridValue values[] = {GridValue(number),
                                    GridValue(),
                                    GridValue(p->ProjName),
                                    GridValue(p->ProjType),
                                    m_cost ? GridValue() : GridValue(m_nature),
                                    GridValue(desk::FormatDeskTime(p->UploadDate)),
                                    GridValue(desk::FormatDeskTime(p->CreateDate)),
                                    GridValue(p->UploadUserName),
                                    GridValue(CString(dept)),
                                    GridValue(L"未处理"),
                                    GridValue(p->ProjMemo)};
        for (int i = 0; i < 11; ++i) {
            if (i == 1) row->ReplaceItem(i, std::make_unique<CIconGridItem>(m_status, image));
            else row->ReplaceItem(i, std::make_unique<CBorderGridItem>(values[i]));
        }
        // The row keeps the address and no copy, so the record must live as long as the row;
        // GetCurrentRecord and DeleteSelected cast it back.
        row->SetData(reinterpret_cast<uintptr_t>(p));
        m_grid->AddRow(std::move(row), true);
        ++number;
    }
}

void CHisProjectDlg::LayOut()
{
    // The margin already gives 10 of the 90 pixels, so 80 are added here. With 75 wide buttons 30
    // apart, they start at 90, 195 and 300.
    Line buttons = Line::Across(kHistoryButtonGap).AddSpace(kHistoryFirstButtonLeft - kHistoryButtonsBottom);
    for (Button* button : m_buttons) buttons.Add(*button, {0, false, kHistoryButtonSize});
    // The gap between grid and buttons is 50 - 10 - 20 = 20 pixels, which with the button height
    // and the bottom margin makes up the 50 below the grid.
    SetLayout(Line::Down(kHistoryGridBottom - kHistoryButtonsBottom - kHistoryButtonSize.cy)
                  .AddSpace(kHistoryGridMore)
                  .Add(Line::Across().AddSpace(kHistoryGridMore).Add(*m_grid, {1, true}).AddSpace(kHistoryGridMore),
                       {1, true})
                  .Add(buttons)
                  .Margin(kHistoryEdge));
}
