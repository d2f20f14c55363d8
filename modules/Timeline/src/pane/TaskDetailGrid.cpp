/*
 * Lists time-dimension records as rows with a check box and passes changes of the boxes to the
 * owner dialog as task links. A toggled box first refreshes the header's image and then reports
 * its row; a click on the header sets the enabled rows together and reports those that changed.
 * Rows keep only a pointer to their record, so the records must outlive them.
 */
#include "pane/TaskDetailGrid.h"

#include "pane/PaneParts.h"
#include "pane/TaskInfoEditDlg.h"
#include "uikit/Bitmaps.h"
#include "uikit/GridItems.h"

namespace Timeline {

using uikit::GridValue;
using uikit::Size;

bool CTaskDetailCheckItem::OnClickValue(unsigned message, uikit::Point point)
{
    // When the base class does not take the click, neither the header nor the owner hears of it.
    if (!uikit::GridCheckItem::OnClickValue(message, point)) return false;
    if (m_grid) {
        m_grid->UpdateHeaderCheck();
        m_grid->OnRowCheckChanged(GetParentRow());
    }
    return true;
}

CTaskDetailGridCtrl::CTaskDetailGridCtrl(int id) : uikit::GridCtrl(id), m_header(Size{14, 14}) {}

void CTaskDetailGridCtrl::SetupColumns(bool editable)
{
    m_editable = editable;
    EnableHeader(true, 0);
    SetWholeRowSel(true);
    SetEditFirstClick(false);
    DeleteAllColumns();
    const wchar_t* captions[] = {L"", L"工程模型", L"楼层", L"施工段", L"模型任务", L"关联计划"};
    for (int c = 0; c < kColumns; ++c) {
        InsertColumn(c, captions[c], 0);
        SetHeaderAlign(c, uikit::HDF_CENTER);
    }
    ResizeColumns();
    m_header.Clear();
    uikit::LoadBitmap(m_header, 19009, uikit::Rgb(255, 0, 255));
    SetHeaderImageList(&m_header);
    SetHeaderImage(kCheck, 0);
}

void CTaskDetailGridCtrl::SetRowHeight()
{
    uikit::GridCtrl::SetRowHeight();
    SetRowMetrics(GetRowHeight(), GetRowHeight() + 10);
}

void CTaskDetailGridCtrl::AppendRow(const StTPLTimeDim* dim, const CString& unitName,
                                    std::unique_ptr<uikit::GridItem> check, bool enabled, const CString& otherTask)
{
    auto row = MakeRow(kColumns);
    row->SetData(reinterpret_cast<uintptr_t>(dim));
    row->ReplaceItem(kCheck, std::move(check));
    // The texts follow the column order from kUnit on, so column c takes texts[c - kUnit]; kFloor,
    // which is 2, takes texts[1].
    const CString texts[] = {unitName, dim->floor, dim->segment, dim->calcPath, otherTask};
    for (int c = kUnit; c < kColumns; ++c) {
        auto item = std::make_unique<uikit::CBorderGridItem>(GridValue(texts[c - kUnit]));
        item->SetReadOnly(true);
        item->AllowEdit(false);
        row->ReplaceItem(c, std::move(item));
    }
    if (!enabled) row->Enable(false);
    AddRow(std::move(row), false);
}

void CTaskDetailGridCtrl::AddViewRow(const StTPLTimeDim* dim, const CString& unitName)
{
    if (!dim) return;
    auto check = std::make_unique<CTaskDetailCheckItem>(this, true);
    // Only the check box is disabled here. The row stays enabled, so UpdateHeaderCheck still
    // counts it.
    check->Enable(false);
    AppendRow(dim, unitName, std::move(check), true, CString());
}

void CTaskDetailGridCtrl::AddEditRow(const StTPLTimeDim* dim, const std::set<CString>& linked,
                                     const std::map<CString, CString>& others, bool hideLinked, const CString& unitName)
{
    if (!dim) return;
    // The map goes from a record's key to the text of the other task that links it. No entry means
    // the row is enabled and its last column empty.
    auto other = others.find(dim->timeDimKey);
    if (hideLinked && other != others.end()) return;
    auto check = std::make_unique<CTaskDetailCheckItem>(this, linked.count(dim->timeDimKey) > 0);
    AppendRow(dim, unitName, std::move(check), other == others.end(),
              other == others.end() ? CString() : other->second);
}

// Header image 0 stands for no checked row, 1 for a mixture and 2 for all checked. Disabled rows
// are left out, so a row linked by another task does not turn a full check into a mixture. A grid
// without rows gets 0. The loop ends early once both states have been seen.
void CTaskDetailGridCtrl::UpdateHeaderCheck()
{
    bool checked = false, unchecked = false;
    for (int r = 0; r < GetRowCount() && !(checked && unchecked); ++r) {
        uikit::GridRow* row = GetRow(r);
        if (!row || !row->IsEnabled() || !row->GetItem(kCheck)) continue;
        const GridValue& value = row->GetItem(kCheck)->GetValue();
        if (value.GetType() != GridValue::Bool) continue;
        (value.GetBool() ? checked : unchecked) = true;
    }
    SetHeaderImage(kCheck, checked && unchecked ? 1 : checked ? 2 : 0);
    AdjustLayout();
}

void CTaskDetailGridCtrl::CheckAllRows(bool check)
{
    for (int r = 0; r < GetRowCount(); ++r) {
        uikit::GridRow* row = GetRow(r);
        if (!row || !row->IsEnabled() || !row->GetItem(kCheck)) continue;
        uikit::GridItem* item = row->GetItem(kCheck);
        // Rows already in the wanted state are passed over, so the owner is told only of real
        // changes.
        if (item->GetValue().GetType() != GridValue::Bool || item->GetValue().GetBool() == check) continue;
        item->SetValue(GridValue(check), false);
        OnRowCheckChanged(row);
    }
    AdjustLayout();
    UpdateHeaderCheck();
}

void CTaskDetailGridCtrl::OnRowCheckChanged(uikit::GridRow* row)
{
    // A grid without an owner reports nothing, though its boxes and header image still change.
    if (!m_owner || !row || !row->GetItem(kCheck)) return;
    const GridValue& value = row->GetItem(kCheck)->GetValue();
    const StTPLTimeDim* dim = DimOfRow(row);
    if (value.GetType() != GridValue::Bool || !dim) return;
    m_owner->SetModelTaskLink(dim, value.GetBool());
}

void CTaskDetailGridCtrl::OnLButtonDown(unsigned keys, uikit::Point point)
{
    const Hit hit = HitTest(point);
    uikit::GridRow* row = hit.header || hit.column != kCheck ? nullptr : GetRow(hit.row);
    uikit::GridItem* check = row ? row->GetItem(kCheck) : nullptr;
    // Has to be read before the base class handles the press, which can make this item the current
    // one. A box that was already current is left to the base class; clicking it again below would
    // toggle it twice.
    const bool wasCurrent = check && check == GetCurSelItem();
    uikit::GridCtrl::OnLButtonDown(keys, point);
    if (check && !wasCurrent && !IsEditFirstClick()) check->OnClickValue(uikit::WM_LBUTTONDOWN, point);
}

void CTaskDetailGridCtrl::OnLButtonUp(unsigned keys, uikit::Point point)
{
    if (m_editable) {
        const Hit hit = HitTest(point);
        // No check or a mixture checks all enabled rows; only a full check, image 2, clears them.
        if (hit.header && hit.column == kCheck) CheckAllRows(GetHeaderImage(kCheck) != 2);
    }
    uikit::GridCtrl::OnLButtonUp(keys, point);
}

void CTaskDetailGridCtrl::Place(int x, int y, int cx, int cy)
{
    PlaceAt(*this, x, y, cx, cy);
    // The client size must be set before ResizeColumns, which shares out that width.
    SetClientSize(uikit::Size{cx, cy});
    ResizeColumns();
}

void CTaskDetailGridCtrl::ResizeColumns()
{
    const int w = GetClientSize().cx;
    // Narrower than 100 pixels, or before the columns exist, the widths stay as they are.
    if (w < 100 || GetColumnCount() == 0) return;
    const double shares[] = {0.08, 0.18, 0.12, 0.18, 0.2};
    int used = 0;
    for (int c = 0; c < kLinkedPlan; ++c) {
        const int width = static_cast<int>(w * shares[c]);
        SetColumnWidth(c, width);
        used += width;
    }
    // The last column takes what is left, including the pixels lost by rounding down, less 20. At
    // a width of 500 the others get 40, 90, 60, 90 and 100, together 380, and this one 500 - 380 -
    // 20 = 100.
    SetColumnWidth(kLinkedPlan, w - used - 20);
    AdjustLayout();
}

}  // namespace Timeline
