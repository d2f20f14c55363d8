#include "MyGridCtrl.h"

#include "TaskGridItems.h"
#include "Waypoints/Waypoints.h"

namespace Ferry {

namespace {

// Columns can be moved and sorted.
constexpr unsigned kHeaderFlags = uikit::GRID_HEADER_MOVE_ITEMS | uikit::GRID_HEADER_SORT;

}  // namespace

CMyGridCtrl::CMyGridCtrl() : uikit::GridCtrl(kTaskGridId), m_columns(L"ProjX")
{
    m_columns.SetFilePath(GetWaypoints()->GetConfigDir() + L"ClientUI.xml");
}

bool CMyGridCtrl::SetupColumns()
{
    if (m_columns.Load() != 1) return false;
    EnableHeader(true, kHeaderFlags);
    GUI::InsertColumns(*this, m_columns);
    // The buttons act on the one selected task: whole rows, one at a time, nothing edited in place.
    SetWholeRowSel(true);
    SetSingleSel(true);
    SetReadOnly(true);
    return true;
}

uikit::GridRow* CMyGridCtrl::FindRow(const BaseProjXUnit* record)
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    if (!record) return nullptr;
    for (int i = 0; i < uikit::GridCtrl::GetRowCount(); ++i)
        if (GetRow(i)->GetData() == reinterpret_cast<uintptr_t>(record)) return GetRow(i);
    return nullptr;
}

uikit::GridItem* CMyGridCtrl::Cell(uikit::GridRow* row, const wchar_t* code)
{
    const int column = m_columns.FindColumn(code);
    return row && column >= 0 ? row->GetItem(column) : nullptr;
}

BaseProjXUnit* CMyGridCtrl::GetRowRecord(int row)
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    uikit::GridRow* r = GetRow(row);
    return r ? reinterpret_cast<BaseProjXUnit*>(r->GetData()) : nullptr;
}

BaseProjXUnit* CMyGridCtrl::GetSelectedRecord()
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    uikit::GridRow* row = GetCurSel();
    return row ? reinterpret_cast<BaseProjXUnit*>(row->GetData()) : nullptr;
}

void CMyGridCtrl::AddTaskRow(BaseProjXUnit* record, int percent)
{
    if (!record) return;
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    const int number = uikit::GridCtrl::GetRowCount() + 1;
    std::unique_ptr<uikit::GridRow> row = MakeRow(GetColumnCount());
    row->SetData(reinterpret_cast<uintptr_t>(record));
    for (int column = 0; column < m_columns.GetVisibleCount() && column < row->GetItemCount(); ++column) {
        const CString code = m_columns.GetVisibleAt(column)->GetCode();
        if (code == L"INDEX") row->GetItem(column)->SetValue(uikit::GridValue(number), false);
        else if (code == L"PROJNAME") row->GetItem(column)->SetValue(uikit::GridValue(record->ProjName), false);
        else if (code == L"PROJTYPE")
            row->GetItem(column)->SetValue(uikit::GridValue(ProjectKindText(record->ProjType)), false);
        else if (code == L"MD5") row->GetItem(column)->SetValue(uikit::GridValue(record->MD5), false);
        else if (code == L"STATUS")
            row->ReplaceItem(column, std::make_unique<CIconGridItem>(CreateStatusImages(), StatusIconIndex(*record)));
        else if (code == L"PROGRESS") row->ReplaceItem(column, std::make_unique<CProgressItem>(percent));
        else if (code == L"SPEED") row->ReplaceItem(column, std::make_unique<CDlSpeedItem>(0));
        else if (code == L"SIZE") row->ReplaceItem(column, std::make_unique<CProjSizeItem>(record->TotalSize));
    }
    AddRow(std::move(row), false);
    AdjustLayout();
}

void CMyGridCtrl::RemoveTaskRow(BaseProjXUnit* record)
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    uikit::GridRow* row = FindRow(record);
    if (!row) return;
    // Detached first, so the caller may free the record whatever the grid does with the row.
    row->SetData(0);
    RemoveRow(row->GetRowId(), true);
    AdjustLayout();
}

void CMyGridCtrl::SetRowSize(BaseProjXUnit* record, int bytes)
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    if (uikit::GridItem* cell = Cell(FindRow(record), L"SIZE")) cell->SetValue(uikit::GridValue(bytes));
}

void CMyGridCtrl::SetRowProgress(BaseProjXUnit* record, int percent, int bytesPerSecond)
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    uikit::GridRow* row = FindRow(record);
    if (uikit::GridItem* cell = Cell(row, L"PROGRESS")) cell->SetValue(uikit::GridValue(percent));
    if (uikit::GridItem* cell = Cell(row, L"SPEED")) cell->SetValue(uikit::GridValue(bytesPerSecond));
}

void CMyGridCtrl::SetRowStatus(BaseProjXUnit* record, int icon)
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    uikit::GridRow* row = FindRow(record);
    if (auto* cell = dynamic_cast<CIconGridItem*>(Cell(row, L"STATUS"))) {
        cell->SetImageIndex(icon);
        cell->SetValue(cell->GetValue());  // redraw
    }
    if (uikit::GridItem* cell = Cell(row, L"SPEED")) cell->SetValue(uikit::GridValue(0), false);
}

void CMyGridCtrl::OnSelChanged(uikit::GridRow* row, uikit::GridRow* old)
{
    uikit::GridCtrl::OnSelChanged(row, old);
    if (row != old && m_owner) m_owner->OnSelectionChanged();
}

}  // namespace Ferry
