/*
 * Shows a worksheet or a schedule file's task tree as grid rows under a binding row, and turns the
 * chosen captions back into task fields. Both grids read the binding from m_mapBinding, which
 * leads from caption to column. For a worksheet, SetSheet must come before LoadSheet, which
 * rebuilds the grid and detects the captions; CollectTasks then makes new tasks from the rows
 * still there. For a schedule, InitColumns must come before FillRows, and ApplyBinding later
 * rewrites the dates in the tasks themselves, not in the grid.
 */
#include "BindingGrids.h"

#include <set>

#include "PlanDate.h"

namespace planintake {

namespace {

constexpr int kBindingRowHeight = 25;

// The detection table: the words a caption cell holds and the caption they bind, in order.
const std::vector<spreadsheet::BindingRule> kDetectRules = {
    {{L"任务名称", L"任务", L"名称"}, L"任务名称"},        {{L"计划开始时间"}, L"计划开始时间"},
    {{L"计划结束时间", L"计划完成时间"}, L"计划结束时间"}, {{L"实际开始时间"}, L"实际开始时间"},
    {{L"实际结束时间", L"实际完成时间"}, L"实际结束时间"},
};

}  // namespace

// ---- CExcelGrid ----

CExcelGrid::CExcelGrid()
    : CBindingGrid({L"任务名称", L"计划开始时间", L"计划结束时间", L"实际开始时间", L"实际结束时间"})
{
    // While a base class is being constructed, a virtual call does not reach this override, so the
    // height is set here.
    SetRowHeight();
}

void CExcelGrid::SetRowHeight()
{
    GridCtrl::SetRowHeight();
    SetRowMetrics(kBindingRowHeight, kBindingRowHeight);
}

bool CExcelGrid::PreTranslateKey(unsigned key, unsigned keys)
{
    (void)keys;
    // Backspace is discarded, in the grid and in its editors.
    return key == uikit::VK_BACK;
}

void CExcelGrid::LoadSheet()
{
    // The old binding names columns of the previous sheet, so it goes before the columns are
    // rebuilt. A null sheet leaves just the number column and the binding row.
    m_mapBinding.clear();
    m_nRowCount = m_pSheet ? m_pSheet->rowCount : 0;
    m_nColCount = m_pSheet ? m_pSheet->colCount : 0;
    RemoveAll();
    DeleteAllColumns();
    EnableHeader(true, 0);
    InsertColumn(0, L"", 50);
    for (int c = 1; c <= m_nColCount; ++c) InsertColumn(c, L"", 130);
    // The binding row.
    auto binding = MakeRow(GetColumnCount());
    binding->GetItem(0)->SetValue(uikit::GridValue(L"序号"), false);
    binding->GetItem(0)->SetReadOnly();
    for (int c = 1; c <= m_nColCount; ++c) binding->ReplaceItem(c, MakeCaptionCell());
    AddRow(std::move(binding), false);
    // The data rows: the sheet's rows that hold any text.
    int number = 0;
    if (m_pSheet) {
        for (const auto& row : m_pSheet->rows) {
            bool empty = true;
            for (const auto& cell : row->cells) empty = empty && cell->text.IsEmpty();
            if (empty) continue;
            uikit::GridRow* data = AddRow(false);
            data->GetItem(0)->SetValue(uikit::GridValue(CString::Formatted(L"%d", ++number)), false);
            data->GetItem(0)->SetReadOnly();
            // Grid column 0 holds the row number, so a cell with colIndex 0 lands in column 1. A
            // cell beyond the last column finds no item and is skipped.
            for (const auto& cell : row->cells)
                if (uikit::GridItem* item = data->GetItem(cell->colIndex + 1))
                    item->SetValue(uikit::GridValue(cell->text), false);
            // The sheet's texts are what gets imported: none can be retyped here.
            for (int c = 1; c < GetColumnCount(); ++c) data->GetItem(c)->SetReadOnly();
        }
    }
    // Detection waits until the sheet's texts are in the grid.
    DetectColumns();
    AdjustLayout();
}

void CExcelGrid::DetectColumns() { CBindingGrid::DetectColumns(kDetectRules); }

void CExcelGrid::CollectTasks(PlanItemList& tasks) const
{
    int kept = 0;
    // Row 0 is the binding row and never becomes a task.
    for (int r = 1; r < GetRowCount(); ++r) {
        auto task = std::make_shared<PlanItem>();
        for (const auto& [caption, column] : m_mapBinding) {
            uikit::GridItem* item = GetRow(r)->GetItem(column);
            const CString text = item ? item->GetLabel() : CString();
            if (caption == L"任务名称") task->name = text;
            else if (caption == L"计划开始时间") task->planStart = text;
            else if (caption == L"计划结束时间") task->planEnd = text;
            else if (caption == L"实际开始时间") task->actualStart = text;
            else if (caption == L"实际结束时间") task->actualEnd = text;
        }
        for (CString* date : {&task->planStart, &task->planEnd, &task->actualStart, &task->actualEnd})
            CheckPlanDate(*date);
        // An unnamed row is dropped before it takes a number, so orderNo has no gaps: with names
        // in rows 1 and 3 only, the tasks get 0 and 1.
        if (task->name.IsEmpty()) continue;
        task->orderNo = kept++;
        tasks.push_back(task);
    }
}

void CExcelGrid::DeleteSelectedRows()
{
    std::vector<int> rows;
    // The binding row has id 0 and stays even when it is selected.
    for (uikit::GridRow* row : GetSelectedRows())
        if (row->GetRowId() > 0) rows.push_back(row->GetRowId());
    // Going from the back keeps the remaining ids valid when they ascend: of rows 2 and 5,
    // removing 5 first leaves 2 where it was.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) RemoveRow(*it, false);
    AdjustLayout();
    // The numbers are written afresh so that they run from 1 without gaps after the removal.
    for (int r = 1; r < GetRowCount(); ++r)
        GetRow(r)->GetItem(0)->SetValue(uikit::GridValue(CString::Formatted(L"%d", r)), false);
    AdjustLayout();
}

// ---- CProjectGrid ----

CProjectGrid::CProjectGrid() : CBindingGrid({L"计划开始时间", L"计划结束时间", L"实际开始时间", L"实际结束时间"})
{
    SetRowHeight();
}

void CProjectGrid::SetRowHeight()
{
    GridCtrl::SetRowHeight();
    SetRowMetrics(kBindingRowHeight, kBindingRowHeight);
}

void CProjectGrid::InitColumns()
{
    RemoveAll();
    DeleteAllColumns();
    EnableHeader(true, 0);
    InsertColumn(0, L"", 80);
    InsertColumn(1, L"", 130);
    InsertColumn(2, L"", 130);
    InsertColumn(3, L"", 130);
    auto binding = MakeRow(GetColumnCount());
    binding->GetItem(0)->SetValue(uikit::GridValue(L"序号"), false);
    binding->GetItem(1)->SetValue(uikit::GridValue(L"任务名称1"), false);
    binding->GetItem(0)->SetReadOnly();
    binding->GetItem(1)->SetReadOnly();
    binding->ReplaceItem(2, MakeCaptionCell());
    binding->ReplaceItem(3, MakeCaptionCell());
    AddRow(std::move(binding), false);
    AdjustLayout();
}

// Adds rows depth first. The counter is passed by reference through the recursion, so a first task
// with two subtasks takes 1, 2 and 3 and the next top-level task takes 4.
void CProjectGrid::FillRows(const PlanItemList& tasks, int& counter, uikit::GridRow* parent)
{
    for (const auto& task : tasks) {
        auto row = MakeRow(GetColumnCount());
        row->GetItem(0)->SetValue(uikit::GridValue(counter++), false);
        row->GetItem(1)->SetValue(uikit::GridValue(task->name), false);
        row->GetItem(2)->SetValue(uikit::GridValue(task->planStart), false);
        row->GetItem(3)->SetValue(uikit::GridValue(task->planEnd), false);
        for (int c = 0; c < 4; ++c) row->GetItem(c)->SetReadOnly();
        // The row is moved into the grid below; this pointer still reaches it as the parent of its
        // subtasks.
        uikit::GridRow* raw = row.get();
        if (!task->children.empty()) raw->AllowSubItems();
        if (parent) {
            parent->AllowSubItems();
            AddSubRow(parent, std::move(row), false);
        } else {
            AddRow(std::move(row), false);
        }
        if (!task->children.empty()) FillRows(task->children, counter, raw);
    }
    // Only the outermost call has no parent, so the layout is adjusted once, after the whole tree
    // is in.
    if (!parent) AdjustLayout();
}

void CProjectGrid::ApplyBinding(const PlanItemPtr& task) const
{
    // Both dates are saved before the plan fields are reset, since a bound caption may need them.
    // With only 实际开始时间 bound, a start of 2015-3-5 moves to actualStart and planStart becomes the
    // no-date value. A second pass over the same task would read the reset dates, so this runs
    // once per task.
    const CString start = task->planStart, finish = task->planEnd;
    task->planStart = L"2200-1-1 00:00:00";
    task->planEnd = L"2200-1-1 00:00:00";
    for (const auto& [caption, column] : m_mapBinding) {
        (void)column;
        if (caption == L"计划开始时间") task->planStart = start;
        else if (caption == L"计划结束时间") task->planEnd = finish;
        else if (caption == L"实际开始时间") task->actualStart = start;
        else if (caption == L"实际结束时间") task->actualEnd = finish;
    }
    for (const auto& child : task->children) ApplyBinding(child);
}

}  // namespace planintake
