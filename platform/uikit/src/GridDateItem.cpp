#include "uikit/GridDateItem.h"

namespace uikit {

void ConnectDatePicker(GridItem& cell, DateTimeCtrl& picker)
{
    picker.SetChangeHandler([&cell, &picker] {
        GridCtrl* grid = cell.GetOwnerList();
        if (!grid || !grid->IsEditingItem(&cell) || !picker.IsDroppedDown()) return;
        grid->TypeInPlace(picker.GetDisplayText());
    });
    picker.SetCloseUpHandler([&cell] {
        GridCtrl* grid = cell.GetOwnerList();
        if (grid && grid->IsEditingItem(&cell)) grid->EndEditItem(true);
    });
}

namespace {

COleDateTime NoDate()
{
    COleDateTime none;
    none.m_status = COleDateTime::null;
    return none;
}

}  // namespace

GridDateItem::GridDateItem() : GridDateItem(NoDate(), std::make_unique<DateTimeCtrl>()) {}

GridDateItem::GridDateItem(const COleDateTime& date) : GridDateItem(date, std::make_unique<DateTimeCtrl>()) {}

GridDateItem::GridDateItem(const COleDateTime& date, std::unique_ptr<DateTimeCtrl> picker) : m_picker(std::move(picker))
{
    m_picker->SetFormat(L"yyyy-MM-dd");
    ConnectDatePicker(*this, *m_picker);
    SetDate(date);
}

void GridDateItem::SetDate(const COleDateTime& date)
{
    if (date.GetStatus() == COleDateTime::valid) SetValue(GridValue(date.m_dt));
    else SetValue(GridValue());
}

COleDateTime GridDateItem::GetDate() const
{
    if (GetValue().IsEmpty()) return NoDate();
    return COleDateTime(GetValue().GetDouble());
}

CString GridDateItem::GetLabel() const { return HasDate() ? m_picker->GetShownText(GetDate()) : CString(); }

InPlaceEdit GridDateItem::OnCreateInPlaceEdit()
{
    if (HasDate()) m_picker->SetTime(GetDate());
    InPlaceEdit edit;
    edit.kind = InPlaceEdit::Date;
    edit.text = GetLabel();
    edit.picker = m_picker.get();
    return edit;
}

bool GridDateItem::OnUpdateValue(const CString& text)
{
    if (text.IsEmpty()) {
        SetValue(GridValue());
        return true;
    }
    // The shown text of the value as it stands reads as no change (a draw hook may show another text).
    if (HasDate() && text == GetLabel()) return true;
    if (!m_picker->Type(text)) return false;
    SetDate(m_picker->GetTime());
    return true;
}

void GridDateItem::OnClickButton()
{
    if (HasDate()) m_picker->SetTime(GetDate());
    m_picker->DropDown();
}

}  // namespace uikit
