/*
 * Lets the user pair tasks of the file with tasks of the plan across two grids. A link is stored
 * on both sides: each task's matchState holds the row number of its partner in the other grid, or
 * -1 for none. The dialog therefore calls MatchSelected or Unmatch on both grids, each with the
 * other's row. Every change refills the grid from m_vecTasks, whose order stays the same, so row
 * numbers held as links remain valid.
 */
#include "MatchGrids.h"

#include "CommonKit/LogRecord.h"
#include "uikit/Bitmaps.h"

namespace planintake {

namespace {

constexpr int kMatchRowHeight = 20;
constexpr uikit::Colour kSummaryText = uikit::Rgb(150, 150, 150);
constexpr uikit::Colour kLinked = uikit::Rgb(204, 204, 204);
constexpr uikit::Colour kPartner = uikit::Rgb(255, 255, 204);
constexpr uikit::Colour kWhite = uikit::Rgb(255, 255, 255);
constexpr int kStatusBitmap = 17002;
constexpr uikit::Colour kSilver = uikit::Rgb(192, 192, 192);

// A task flagged as having children counts as a summary even when its children list is empty.
bool IsLeaf(const PlanItem& task) { return task.hasChildren == 0 && task.children.empty(); }

}  // namespace

// ---- CBasePlanGrid ----

CBasePlanGrid::CBasePlanGrid(PlanItemList tasks, int id) : GridCtrl(id), m_vecTasks(std::move(tasks))
{
    SetRowHeight();
    SetReadOnly();
    SetWholeRowSel();
}

void CBasePlanGrid::SetRowHeight()
{
    GridCtrl::SetRowHeight();
    SetRowMetrics(kMatchRowHeight, kMatchRowHeight);
}

// The row carries a raw pointer to its task; m_vecTasks holds the shared pointers that keep it
// alive, so the list must outlast the rows.
PlanItem* CBasePlanGrid::TaskOf(int row) const
{
    uikit::GridRow* r = GetRow(row);
    return r ? reinterpret_cast<PlanItem*>(r->GetData()) : nullptr;
}

bool CBasePlanGrid::IsLeafSelected() const
{
    PlanItem* task = GetCurSel() ? TaskOf(GetCurSel()->GetRowId()) : nullptr;
    return task && IsLeaf(*task);
}

int CBasePlanGrid::GetSelectedRow() const { return GetCurSel() ? GetCurSel()->GetRowId() : -1; }

// The result is -1 both for no selection and for an unlinked task.
int CBasePlanGrid::GetSelectedMatch() const
{
    PlanItem* task = GetCurSel() ? TaskOf(GetCurSel()->GetRowId()) : nullptr;
    return task ? task->matchState : -1;
}

// Frees the task linked to that row of the other grid. Stopping at the first hit is enough while
// links are one to one. Passing -1 changes nothing, as the task it finds is already unlinked.
void CBasePlanGrid::ClearMatch(int row)
{
    for (int r = 0; r < GetRowCount(); ++r) {
        PlanItem* task = TaskOf(r);
        if (task && task->matchState == row) {
            task->matchState = -1;
            return;
        }
    }
}

void CBasePlanGrid::MatchSelected(int row)
{
    PlanItem* task = GetCurSel() ? TaskOf(GetCurSel()->GetRowId()) : nullptr;
    if (!task) return;
    // The earlier holder loses its link first, which keeps links one to one: if file row 2 held
    // plan row 5 and row 4 now takes it, row 2 goes back to -1.
    ClearMatch(row);
    task->matchState = row;
    FillRows();
}

void CBasePlanGrid::Unmatch(int row)
{
    ClearMatch(row);
    FillRows();
}

// The list follows the row order, so a matchState taken from one grid's list is a position in the
// other's.
void CBasePlanGrid::CollectTasks(PlanItemList& tasks) const
{
    tasks.clear();
    for (int r = 0; r < GetRowCount(); ++r)
        if (PlanItem* task = TaskOf(r)) tasks.push_back(std::make_shared<PlanItem>(*task));
}

void CBasePlanGrid::FillRows()
{
    // Removing and adding rows can change the current row; the flag keeps those changes from
    // reaching the observer.
    m_bFilling = true;
    RemoveAll();
    AddTaskRows(m_vecTasks, CString(), nullptr);
    AdjustLayout();
    m_bFilling = false;
}

void CBasePlanGrid::AddTaskRows(PlanItemList& tasks, const CString& parentId, uikit::GridRow* parent)
{
    for (const auto& task : tasks) {
        PrepareTask(*task, parentId);
        auto row = MakeRow(GetColumnCount());
        DecorateRow(*row, *task);
        row->GetItem(NameColumn())->SetValue(uikit::GridValue(task->name), false);
        row->SetData(reinterpret_cast<uintptr_t>(task.get()));
        uikit::GridRow* raw = row.get();
        if (!task->children.empty()) raw->AllowSubItems();
        if (parent) AddSubRow(parent, std::move(row), false);
        else AddRow(std::move(row), false);
        if (!task->children.empty()) {
            // This hook must run before the recursion, because the subtasks receive this task's id
            // as their parent id.
            BeforeSubtasks(*task);
            AddTaskRows(task->children, task->id, raw);
            raw->GetItem(NameColumn())->SetTextColour(kSummaryText, false);
        }
        if (IsLeaf(*task) && task->matchState != -1) raw->GetItem(NameColumn())->SetBackgroundColour(kLinked, false);
    }
}

void CBasePlanGrid::OnSelChanged(uikit::GridRow* row, uikit::GridRow* old)
{
    GridCtrl::OnSelChanged(row, old);
    if (!m_bFilling && m_pObserver) m_pObserver->OnGridSelChanged();
}

void CBasePlanGrid::PaintNormal(int row)
{
    PlanItem* task = TaskOf(row);
    uikit::GridItem* cell = GetRow(row) ? GetRow(row)->GetItem(NameColumn()) : nullptr;
    if (task && cell) cell->SetBackgroundColour(task->matchState == -1 ? kWhite : kLinked);
}

// ---- CImportPlanGrid ----

CImportPlanGrid::CImportPlanGrid(PlanIntakeData& data, int id)
    : CBasePlanGrid(data.Imported(), id), m_data(data), m_status(uikit::Size{16, 16})
{
    uikit::LoadBitmap(m_status, kStatusBitmap, kSilver);
}

int CImportPlanGrid::InitColumns()
{
    DeleteAllColumns();
    EnableHeader(true, 0);
    InsertColumn(0, L"状态", 85);
    InsertColumn(1, m_strNameCaption, 215);
    SetHeaderAlign(0, uikit::HDF_CENTER);
    SetHeaderAlign(1, uikit::HDF_CENTER);
    return 0;
}

void CImportPlanGrid::PrepareTask(PlanItem& task, const CString& parentId)
{
    // A parent id the task already has is kept, so a refill does not alter it.
    if (task.parentId.IsEmpty()) task.parentId = parentId;
}

void CImportPlanGrid::DecorateRow(uikit::GridRow& row, const PlanItem& task)
{
    if (IsLeaf(task) && task.matchState != -1) row.ReplaceItem(0, std::make_unique<CIconGridItem>(m_status, 0));
}

void CImportPlanGrid::BeforeSubtasks(PlanItem& task)
{
    // The id is created just once: later refills find it set, and the subtasks' parentId stays
    // correct.
    if (task.id.IsEmpty()) TKVX_TOOLBOX::CreateGUID(task.id);
}

// ---- CSoftPlanGrid ----

CSoftPlanGrid::CSoftPlanGrid(PlanIntakeData& data, int id) : CBasePlanGrid(data.Plan(), id) {}

void CSoftPlanGrid::InitColumns()
{
    DeleteAllColumns();
    EnableHeader(true, 0);
    InsertColumn(0, L"软件中未匹配任务", 300);
    SetHeaderAlign(0, uikit::HDF_CENTER);
}

void CSoftPlanGrid::FillRows()
{
    CBasePlanGrid::FillRows();
    // A rebuild drops the mark with the rows.
    m_nHighlightRow = -1;
}

void CSoftPlanGrid::HighlightRow(int row)
{
    // A row outside the grid, such as the -1 of an unlinked task, just removes the present mark.
    if (row < 0 || row >= GetRowCount()) {
        if (m_nHighlightRow != -1) PaintNormal(m_nHighlightRow);
        m_nHighlightRow = -1;
        return;
    }
    if (row == m_nHighlightRow) return;
    // The old partner gets back its white or grey before the mark moves on, so no more than one
    // row is lit.
    if (m_nHighlightRow != -1) PaintNormal(m_nHighlightRow);
    m_nHighlightRow = row;
    if (uikit::GridItem* cell = GetRow(row)->GetItem(0)) cell->SetBackgroundColour(kPartner);
}

}  // namespace planintake
