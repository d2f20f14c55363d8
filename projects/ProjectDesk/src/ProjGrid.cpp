/*
 * Lists one desk tab's projects in configurable columns and carries out opening, reporting,
 * deletion and authorisation on the selected ones. SetCostFlag must load the columns before SetUp
 * inserts them; after that SetProjects followed by Refill sorts the records and builds a row for
 * each. The rows hold the records' addresses, which every action reads back. Menu commands go
 * through the owner window, which calls this grid's actions in turn, while the buttons inside the
 * rows are handled here, their ids giving the row.
 */
#include "ProjGrid.h"

#include <algorithm>
#include <string>

#include "DeskDialogs.h"
#include "DeskEnv.h"
#include "DeskItems.h"
#include "DeskLogic.h"
#include "DisplayBridge/VedivovShow.h"
#include "uikit/Bitmaps.h"
#include "uikit/Menu.h"
#include "uikit/Prompter.h"

using namespace uikit;

CAppCProjGridCtrl::CAppCProjGridCtrl() : GridCtrl(2)
{
    // Read once, at construction; without the service the list stays empty and only
    // SetAuthoriseAll can grant the button.
    if (KVX_PROJAUTH::IProjAuthMng* auth = GetDeskEnv().auth) auth->GetVProjInfo(m_authorisable);
    LoadBitmap(m_status, 11004, Rgb(192, 192, 192));
    // The modify buttons: the id tells the row, also past the design's range.
    SetCommandHandler(desk::kFirstModifyId, desk::kLastModifyId, [this](int id) {
        // Refill numbers the rows from 42000, so id 42003 means row 3. The row is made current
        // first because AuthoriseCurrent works on the current row.
        const int row = id - desk::kFirstModifyId;
        if (row < GetRowCount()) SetCurSel(row);
        AuthoriseCurrent();
    });
    SetCommandHandler(desk::kFirstFunctionId, desk::kLastFunctionId, [this](int id) {
        if (m_owner) m_owner->OnCommand(id);
    });
}

// The path and the flag are set before Load, which works from both.
int CAppCProjGridCtrl::SetCostFlag(bool cost)
{
    m_cost = cost;
    m_columns.SetFilePath(GetDeskEnv().configDir + L"ClientUI.xml");
    m_columns.SetCostFlag(cost);
    return m_columns.Load();
}

void CAppCProjGridCtrl::SetUp()
{
    EnableHeader(true, 0x205);
    EnableRowHeader(true, 0, 32);
    EnableLineNumbers(true);
    SetReadOnly(true);
    SetWholeRowSel(true);
    SetSingleSel(false);
    DeleteAllColumns();
    GUI::InsertColumns(*this, m_columns);
    SetRowHeight();
    AdjustLayout();
}

// Either the right to all projects or the project's proxy id in the list read at construction is
// enough.
bool CAppCProjGridCtrl::MayAuthorise(const ProjectRecord& project) const
{
    return m_authoriseAll ||
           std::find(m_authorisable.begin(), m_authorisable.end(), project.ProxyId) != m_authorisable.end();
}

void CAppCProjGridCtrl::Refill()
{
    // Numbering restarts with the rows, and null projects take neither a row nor an id; that keeps
    // id minus 42000 equal to the row index.
    m_nextModifyId = desk::kFirstModifyId;
    RemoveAll();
    // Sorts the grid's own list of pointers in place, before the rows are made, so row order and
    // button ids follow the sorted order.
    desk::SortProjects(m_projects);
    for (ProjectRecord* project : m_projects)
        if (project) AddProjectRow(*project);
    AdjustLayout();
}

void CAppCProjGridCtrl::RefillKeepingPlace()
{
    // The records are read again: the place is kept by version id, the current row first.
    std::vector<int> selected;
    // The ids are collected before Refill, which removes the rows they are read from. An id of 0
    // stands for no current row.
    const ProjectRecord* current = GetCurrentRecord();
    const int currentId = current ? current->ProjId : 0;
    for (GridRow* row : GetSelectedRows())
        if (const auto* record = reinterpret_cast<const ProjectRecord*>(row->GetData()))
            selected.push_back(record->ProjId);
    const int scrollRow = GetScrollRow();
    const int scrollX = GetScrollX();
    Refill();
    int currentRow = -1;
    std::vector<int> rows;
    for (int i = 0; i < GetRowCount(); ++i) {
        const auto* record = reinterpret_cast<const ProjectRecord*>(GetRow(i)->GetData());
        if (!record) continue;
        // The current row is kept out of the list of other rows, since SetCurSel selects it. If
        // versions 11 and 12 were selected, 12 the current one, and 12 is no longer listed, only
        // 11 is selected again and no row is made current here.
        if (currentId != 0 && record->ProjId == currentId) currentRow = i;
        else if (std::find(selected.begin(), selected.end(), record->ProjId) != selected.end()) rows.push_back(i);
    }
    if (currentRow >= 0) SetCurSel(currentRow);
    for (int row : rows) SelectRow(row);
    // The scroll place is set last, so that it has the final say over any scrolling the selection
    // causes.
    SetScrollRow(scrollRow);
    SetScrollX(scrollX);
}

void CAppCProjGridCtrl::AddProjectRow(ProjectRecord& p)
{
    DeskEnv& env = GetDeskEnv();
    const int n = m_columns.GetVisibleCount();
    auto row = MakeRow(n);
    row->SetData(reinterpret_cast<uintptr_t>(&p));
    for (int i = 0; i < n; ++i) {
        const CString code = m_columns.GetVisibleAt(i)->GetCode();
        // A column code without a branch below keeps this empty bordered cell, so an unknown code
        // in the settings leaves a blank column.
        std::unique_ptr<GridItem> item = std::make_unique<CBorderGridItem>();
        if (code == L"INDEX") {
            // The row is not in the grid yet, hence the + 1: the first row sees a count of 0 and
            // shows 1.
            item->SetValue(GridValue(GetRowCount() + 1), false);
        } else if (code == L"STATUS") {
            CString path, version;
            int image = 1;
            // The local copy takes precedence: image 0 for it, 2 when there is only a local 3D
            // file, 1 for neither.
            if (env.localStore && env.localStore->GetLocalPath(p.ProjId, path) != 0) image = 0;
            else if (env.files3D && env.files3D->GetLocal3DFile(p.ProxyId, path, version) != 0) image = 2;
            item = std::make_unique<CIconGridItem>(m_status, image);
        } else if (code == L"PROJNAME") {
            item->SetValue(GridValue(m_cost ? p.ProjName + L"--" + p.AttrNickName : p.ProjName), false);
        } else if (code == L"PROJTYPE") {
            item->SetValue(GridValue(p.ProjType), false);
        } else if (code == L"PROJATTR") {
            CString nature;
            if (env.fileData) env.fileData->GetModelKindName(nature, p.ProxyId);
            item->SetValue(GridValue(nature), false);
        } else if (code == L"MD5") {
            item->SetValue(GridValue(p.Md5), false);
        } else if (code == L"UPLTIME") {
            item->SetValue(GridValue(desk::FormatDeskTime(p.UploadDate)), false);
        } else if (code == L"CREATETIME") {
            item->SetValue(GridValue(desk::FormatDeskTime(p.CreateDate)), false);
        } else if (code == L"UPLUSR") {
            item->SetValue(GridValue(p.UploadUserName), false);
        } else if (code == L"PROJUPLOADER") {
            if (MayAuthorise(p)) {
                item = std::make_unique<CButtonItem>(m_nextModifyId);
                item->SetValue(GridValue(L"修改"), false);
            }
            // Counted up also for a row without a button. If rows 0 to 4 may not be authorised,
            // row 5 still gets 42005; counting buttons only would make it 42000 and select row 0.
            ++m_nextModifyId;
        } else if (code == L"PROJDEPT") {
            std::wstring name;
            if (env.fileData) env.fileData->GetDeptNameText(name, p.DeptId);
            item->SetValue(GridValue(CString(name)), false);
        } else if (code == L"TOZJCNT") {
            item->SetValue(GridValue(p.ZjCount), false);
        } else if (code == L"EXTRACT") {
            item->SetValue(GridValue(p.ProcessStatus), false);
        } else if (code == L"MEMO") {
            item->SetValue(GridValue(p.ProjMemo), false);
        }
        row->ReplaceItem(i, std::move(item));
    }
    AddRow(std::move(row), false);
}

ProjectRecord* CAppCProjGridCtrl::GetCurrentRecord() const
{
    GridRow* row = GetCurSel();
    return row ? reinterpret_cast<ProjectRecord*>(row->GetData()) : nullptr;
}

void CAppCProjGridCtrl::OpenCurrent()
{
    ProjectRecord* record = GetCurrentRecord();
    // The use is logged before the opening and whatever its outcome, with a null record when no
    // row is current.
    desk::LogFunctionUse(L"打开工程", record);
    desk::OpenProject(record, MB_ICONQUESTION);
}

void CAppCProjGridCtrl::ViewCurrentReport()
{
    if (!GetDeskEnv().localStore) return;
    ProjectRecord* record = GetCurrentRecord();
    desk::LogFunctionUse(L"查看报表", record);
    desk::ViewReport(record, MB_ICONQUESTION);
}

void CAppCProjGridCtrl::DeleteSelected()
{
    DeskEnv& env = GetDeskEnv();
    // Declared outside the lock's block, so the use records at the end are written after the lock
    // is released.
    std::vector<ProjectRecord*> deleted;
    {
        std::lock_guard<std::mutex> hold(desk::DeletionLock());
        std::vector<ProjectRecord*> records;
        for (GridRow* row : GetSelectedRows())
            if (auto* record = reinterpret_cast<ProjectRecord*>(row->GetData())) records.push_back(record);
        // A return in this lambda leaves only the checks and the deletion; the use is still logged
        // below.
        [&] {
            if (records.empty()) {
                desk::Warn(L"请至少选择一个工程!");
                return;
            }
            std::vector<int> ids;
            for (ProjectRecord* record : records) {
                ids.push_back(record->ProxyId);
                int value = 0;
                if (!env.locks || !env.locks->GetLock(record->ProjId, value)) continue;
                // Only the value 1 lets a project pass. One locked project stops the whole
                // deletion, before the question is even asked.
                if (value != 1) {
                    desk::Warn(L"工程\"" + record->ProjName + L"\"被锁定，不能删除");
                    return;
                }
                IVedivovShow* cockpit = env.cockpit ? env.cockpit() : nullptr;
                if (cockpit && cockpit->IsVedivovOpen()) {
                    desk::Warn(L"工程\"" + record->ProjName + L"\"正在进行驾驶舱数据分析，不能删除");
                    return;
                }
                if (cockpit) cockpit->CloseVedivov();
            }
            CDlgDelProj confirm;
            if (confirm.DoModal() != IDOK) return;
            const bool localOnly = confirm.GetChoice() == 0;
            std::vector<StProjStateInfo> states;
            if (!env.projMng || !env.projMng->GetProjStatus(ids, states)) return;
            // One project in processing is enough to block the server deletion of them all, while
            // choice 0, the local copies only, goes on. With three projects and one in processing,
            // choice 0 deletes and the other choice warns.
            const bool processing = std::any_of(states.begin(), states.end(), [](const StProjStateInfo& s) {
                return s.firstText == L"处理中" || s.secondText == L"处理中";
            });
            if (processing && !localOnly) {
                desk::Warn(L"工程正在处理中,无法删除!");
                return;
            }
            if (!env.localStore) return;
            // The log entries and the 3D files go only once the store has deleted the projects.
            if (env.localStore->DeleteLocalProjects(records, localOnly) != 1) return;
            for (ProjectRecord* record : records) {
                deleted.push_back(record);
                desk::LogOperation(L"删除工程", *record);
            }
            if (env.files3D)
                for (ProjectRecord* record : records) env.files3D->Delete3DFile(record->ProjId);
        }();
    }
    // A cancelled, refused or failed deletion leaves one use record without a project; a
    // successful one leaves a record per project.
    if (deleted.empty()) desk::LogFunctionUse(L"删除工程", nullptr);
    for (ProjectRecord* record : deleted) desk::LogFunctionUse(L"删除工程", record);
}

void CAppCProjGridCtrl::AuthoriseCurrent()
{
    ProjectRecord* record = GetCurrentRecord();
    desk::LogFunctionUse(L"工程授权", record);
    if (!record) {
        desk::Warn(L"请先选择一个工程!");
        return;
    }
    // The dialog takes a single project, so a current row alone does not do: with no row selected
    // nothing happens, with two or more the user is told.
    const size_t selected = GetSelectedRows().size();
    if (selected == 0) return;
    if (selected > 1) {
        desk::Warn(L"只能选择一个工程!");
        return;
    }
    CDlgProjAuth dialog;
    // The dialog is shown only when it accepts the project.
    if (dialog.SetProject(*record)) dialog.DoModal();
}

void CAppCProjGridCtrl::OnLButtonDblClk(unsigned keys, Point point)
{
    GridCtrl::OnLButtonDblClk(keys, point);
    // Posted and not called, so the double-click's handling is finished before the modal history
    // dialog starts.
    if (GetCurrentRecord() && m_owner) m_owner->PostMessage(desk::WM_DESK_HISTORY);
}

void CAppCProjGridCtrl::OnRButtonDown(unsigned keys, Point point)
{
    GridCtrl::OnRButtonDown(keys, point);
    if (!GetCurSel() || !m_functions) return;
    Menu menu;
    for (const StDeskFunction& f : *m_functions)
        if (desk::DeskOffers(f, m_cost)) menu.AppendMenu(0, static_cast<int>(f.Id), f.Name);
    if (menu.GetMenuItemCount() == 0) return;
    const Rect at = GetWindowRect();
    const int chosen = menu.Track(Point{at.left + point.x, at.top + point.y});
    // Goes to the handler set in the constructor, which passes the id to the owner; without an
    // owner the choice has no effect.
    if (chosen != 0) OnCommand(chosen);
}
