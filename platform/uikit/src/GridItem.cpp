#include "uikit/GridItem.h"

#include <algorithm>
#include <charconv>
#include <cwchar>

#include "GridLook.h"
#include "GridPainter.h"
#include "uikit/Grid.h"

namespace uikit {

// ---- GridValue ----

bool GridValue::operator==(const GridValue& o) const
{
    if (m_type != o.m_type) return false;
    switch (m_type) {
    case Empty: return true;
    case Text: return m_text == o.m_text;
    case Double: return m_double == o.m_double;
    default: return m_int == o.m_int;
    }
}

// ---- GridItem ----

bool GridItem::OnCreate(int row, int column)
{
    (void)row;
    m_column = column;
    return true;
}

GridCtrl* GridItem::GetOwnerList() const { return m_row ? m_row->GetOwnerList() : nullptr; }

void GridItem::Redraw(bool redraw) const
{
    if (GridCtrl* grid = redraw ? GetOwnerList() : nullptr) grid->Invalidate();
}

void GridItem::SetValue(GridValue value, bool redraw)
{
    m_value = std::move(value);
    Redraw(redraw);
}

CString GridItem::GetLabel() const
{
    switch (m_value.GetType()) {
    case GridValue::Empty: return CString();
    case GridValue::Text: return m_value.GetText();
    case GridValue::Int: return CString::Formatted(L"%d", m_value.GetInt());
    case GridValue::Bool: return m_value.GetBool() ? L"1" : L"0";
    case GridValue::Double: {
        double d = m_value.GetDouble();
        if (!m_format.empty()) return CString::Formatted(m_format.c_str(), d);
        char buf[64];
        auto res = std::to_chars(buf, buf + sizeof buf, d);
        return CString(std::wstring(buf, res.ptr));
    }
    }
    return CString();
}

void GridItem::SetBackgroundColour(Colour colour, bool redraw)
{
    m_back = colour;
    Redraw(redraw);
}

void GridItem::SetTextColour(Colour colour, bool redraw)
{
    m_textColour = colour;
    Redraw(redraw);
}

void GridItem::SetBold(bool bold, bool redraw)
{
    m_bold = bold;
    Redraw(redraw);
}

bool GridItem::IsEditable() const
{
    if (m_readOnly || !m_enabled || !m_allowEdit) return false;
    if (m_row && (!m_row->IsEnabled() || m_row->IsGroup())) return false;
    GridCtrl* grid = GetOwnerList();
    return !(grid && grid->IsReadOnly());
}

Rect GridItem::GetRect() const
{
    GridCtrl* grid = GetOwnerList();
    if (!grid || !m_row) return Rect{};
    return grid->GetItemRect(m_row->GetRowId(), m_column);
}

void GridItem::DrawLabel(ItemPainter& painter, Rect rect, const CString& text, Colour colour) const
{
    GridPainter::DrawLabel(painter, *this, rect, text, colour);
}

void GridItem::OnDrawValue(ItemPainter& painter, Rect rect)
{
    CString text = GetLabel();
    if (text.empty()) return;
    const bool enabled = m_enabled && (!m_row || m_row->IsEnabled());
    Colour colour = !enabled ? kGridDisabledText : m_textColour != CLR_DEFAULT ? m_textColour : painter.GetTextColour();
    DrawLabel(painter, rect, text, colour);
}

void GridItem::OnGetBorders(GridBorders& borders) const
{
    GridCtrl* grid = GetOwnerList();
    borders = GridBorders{};
    if (!grid) return;
    borders.bottom = grid->HasHorizontalLines() ? 1 : 0;
    borders.right = grid->HasVerticalLines() ? 1 : 0;
}

void GridItem::OnDrawBorders(ItemPainter& painter, Rect rect)
{
    GridBorders b;
    OnGetBorders(b);
    const GridCtrl* grid = GetOwnerList();
    const Colour line = grid ? grid->GetLineColour() : GridCtrl::kDefaultLineColour;
    if (b.bottom) painter.FillRect(Rect{rect.left, rect.bottom, rect.right + 1, rect.bottom + 1}, line);
    if (b.right) painter.FillRect(Rect{rect.right, rect.top, rect.right + 1, rect.bottom}, line);
}

bool GridItem::OnClickValue(unsigned message, Point point)
{
    (void)message;
    (void)point;
    return false;
}

void GridItem::AddOption(const CString& option)
{
    if (!m_options) m_options = std::make_unique<std::vector<CString>>();
    m_options->push_back(option);
}

const std::vector<CString>& GridItem::GetOptions() const
{
    static const std::vector<CString> none;
    return m_options ? *m_options : none;
}

InPlaceEdit GridItem::OnCreateInPlaceEdit()
{
    InPlaceEdit edit;
    if (m_value.GetType() == GridValue::Bool) return edit;
    edit.kind = m_options && !m_options->empty() ? InPlaceEdit::DropDown : InPlaceEdit::Text;
    edit.text = GetLabel();
    if (m_options) edit.items = *m_options;
    return edit;
}

bool GridItem::OnUpdateValue(const CString& text)
{
    switch (m_value.GetType()) {
    case GridValue::Int: {
        wchar_t* end = nullptr;
        long v = std::wcstol(text.c_str(), &end, 10);
        if (text.empty() || *end) return false;
        SetValue(GridValue(static_cast<int>(v)));
        return true;
    }
    case GridValue::Double: {
        wchar_t* end = nullptr;
        double v = std::wcstod(text.c_str(), &end);
        if (text.empty() || *end) return false;
        SetValue(GridValue(v));
        return true;
    }
    case GridValue::Bool: return false;
    default: SetValue(GridValue(text)); return true;
    }
}

void GridItem::SendCommandToOwner(int id) const
{
    GridCtrl* grid = GetOwnerList();
    if (grid && grid->GetParent()) grid->GetParent()->OnCommand(id);
}

// ---- GridCheckItem ----

void GridCheckItem::OnDrawValue(ItemPainter& painter, Rect rect)
{
    if (GetValue().GetType() != GridValue::Bool && GetValue().GetType() != GridValue::Int) return;
    constexpr int box = 13;
    int left = rect.left + (rect.Width() - box) / 2;
    int top = rect.top + (rect.Height() - box) / 2;
    Rect r{left, top, left + box, top + box};
    Colour edge = IsEnabled() ? Rgb(51, 51, 51) : kGridDisabledText;
    painter.FillRect(r, kGridWhite);
    FrameCell(painter, r, edge);
    if (GetValue().GetBool()) painter.FillRect(Rect{left + 3, top + 3, left + box - 3, top + box - 3}, edge);
}

bool GridCheckItem::OnClickValue(unsigned message, Point point)
{
    (void)point;
    if (message != WM_LBUTTONDOWN) return false;
    if (!IsEditable()) return true;
    if (GetValue().IsEmpty() || GetValue().GetType() == GridValue::Text) return true;
    SetValue(GridValue(!GetValue().GetBool()));
    return true;
}

// ---- GridDropDownItem ----

InPlaceEdit GridDropDownItem::OnCreateInPlaceEdit()
{
    InPlaceEdit edit;
    edit.kind = InPlaceEdit::DropDown;
    edit.text = GetLabel();
    edit.items = GetOptions();
    edit.listOnly = m_listOnly;
    return edit;
}

bool GridDropDownItem::OnUpdateValue(const CString& text)
{
    const std::vector<CString>& options = GetOptions();
    if (m_listOnly && std::find(options.begin(), options.end(), text) == options.end()) return false;
    SetValue(GridValue(text));
    return true;
}

}  // namespace uikit
