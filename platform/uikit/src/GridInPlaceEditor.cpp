#include "uikit/GridInPlaceEditor.h"

#include "uikit/GridRowStore.h"

namespace uikit {

GridItem* GridInPlaceEditor::Item(const GridRowStore& rows) const
{
    GridRow* row = IsOpen() ? rows.Get(m_row) : nullptr;
    return row ? row->GetItem(m_column) : nullptr;
}

bool GridInPlaceEditor::Open(GridItem& item, int row, int column)
{
    InPlaceEdit edit = item.OnCreateInPlaceEdit();
    if (edit.kind == InPlaceEdit::None) return false;
    m_edit = std::move(edit);
    m_row = row;
    m_column = column;
    return true;
}

void GridInPlaceEditor::SetText(const CString& text)
{
    if (IsOpen()) m_edit.text = text;
}

bool GridInPlaceEditor::TakesTyping() const
{
    const InPlaceEdit::Kind kind = m_edit.kind;
    const bool typed = kind == InPlaceEdit::Text || kind == InPlaceEdit::Password ||
                       (kind == InPlaceEdit::DropDown && !m_edit.listOnly);
    return typed && !m_edit.readOnly && !m_edit.hidden;
}

bool GridInPlaceEditor::Choose(int index, GridItem* item)
{
    if (!IsOpen()) return false;
    if (m_edit.kind == InPlaceEdit::DropDown) {
        if (index < 0 || index >= static_cast<int>(m_edit.items.size())) return false;
        m_edit.text = m_edit.items[static_cast<size_t>(index)];
        return true;
    }
    m_edit.text = CString::Formatted(L"%d", index);
    if (m_edit.kind == InPlaceEdit::IconCombo && item) item->OnUpdateValue(m_edit.text);
    return false;
}

bool GridInPlaceEditor::SetItems(const std::vector<CString>& items)
{
    if (!IsOpen() || m_edit.kind != InPlaceEdit::DropDown || m_edit.items == items) return false;
    m_edit.items = items;
    ++m_itemsVersion;
    return true;
}

GridInPlaceEditor::Ending GridInPlaceEditor::Close(bool accept, const GridRowStore& rows)
{
    Ending end;
    end.item = Item(rows);
    end.row = m_row;
    end.column = m_column;
    // Closed before the cell takes the text: a cell that redraws the grid finds no editor open.
    const InPlaceEdit edit = std::move(m_edit);
    m_edit = InPlaceEdit{};
    m_row = m_column = -1;
    if (!accept || !end.item) return end;
    const GridValue before = end.item->GetValue();
    end.taken = end.item->OnUpdateValue(edit.text);
    end.changed = end.taken && end.item->GetValue() != before;
    return end;
}

void GridInPlaceEditor::RowsInserted(int index, int count)
{
    if (m_row >= index) m_row += count;
}

bool GridInPlaceEditor::RowsRemoved(int index, int count)
{
    if (m_row >= index && m_row < index + count) return true;
    if (m_row >= index + count) m_row -= count;
    return false;
}

}  // namespace uikit
