#pragma once

#include <cmath>
#include <cwchar>
#include <list>
#include <vector>

#include "BaseView.h"
#include "Intake/ImportData.h"

namespace intake {

// A text column of a quantity view: the item's text and the text the model had for it.
template <class Item>
struct QuantityTextColumn {
    int column;
    CString Item::*text;
    CString Item::*stored;
};

// The quantity views of the installation and civil imports: a row per item, its text columns and
// its quantity shown beside what the model had (changed cells in red), the model's own rows on a
// fixed background. The discipline gives its text columns, in grid order between the number and
// the quantity, and the quantity's column.
template <class Item>
class CQuantityView : public CBaseView {
public:
    bool IsUserRow(uintptr_t data) override { return UserFlagOf<Item>(data); }

    void OnCellChanged(int row, int column, uikit::GridItem* item) override
    {
        Item* e = ItemOf(row);
        if (!e || !item) return;
        if (column == m_quantityColumn) CheckQuantity(*e, item);
        const CString text = item->GetValue().GetText();
        const QuantityTextColumn<Item>* textColumn = TextColumn(column);
        if (!e->isNew) {
            if (textColumn) {
                item->SetTextColour(text != (*e).*(textColumn->stored) ? kChangedText : uikit::Rgb(0, 0, 0));
            } else if (column == m_quantityColumn && !text.IsEmpty()) {
                const bool changed = IsNoValue(e->storedQuantity) ||
                                     std::fabs(std::wcstod(text.c_str(), nullptr) - e->storedQuantity) > 0.005;
                item->SetTextColour(changed ? kChangedText : uikit::Rgb(0, 0, 0));
            }
        }
        if (textColumn) (*e).*(textColumn->text) = text;
        else if (column == m_quantityColumn) e->quantityText = text;
    }

protected:
    CQuantityView(std::vector<QuantityTextColumn<Item>> textColumns, int quantityColumn)
        : m_textColumns(std::move(textColumns)), m_quantityColumn(quantityColumn)
    {}

    Item* ItemOf(int row) const { return ItemAt<Item>(row); }

    // The item's texts and quantity in its row; the model's own rows get the fixed background up to
    // the quantity.
    void ShowItem(uikit::GridRow* row, const Item& item)
    {
        const bool compared = item.isUser && !item.isNew;
        for (const QuantityTextColumn<Item>& c : m_textColumns) {
            if (compared) ShowTextCell(row->GetItem(c.column), item.*(c.text), item.*(c.stored));
            else row->GetItem(c.column)->SetValue(uikit::GridValue(item.*(c.text)), false);
        }
        if (compared) ShowNumberCell(row->GetItem(m_quantityColumn), item.quantityText, item.storedQuantity);
        else row->GetItem(m_quantityColumn)->SetValue(uikit::GridValue(item.quantityText), false);
        if (!item.isUser && !item.isNew)
            for (int c = 0; c < m_quantityColumn; ++c) row->GetItem(c)->SetBackgroundColour(kFixedBack, false);
    }

    // A typed quantity is kept as a number, or the cell goes back to the item's quantity.
    virtual void CheckQuantity(Item& e, uikit::GridItem* item)
    {
        NormaliseNumberEdit(e.quantityText, item->GetValue().GetText(), item);
    }

    StImportHeader m_header;
    int m_kind = 0;
    std::list<Item> m_items;  // rows point at their elements
    std::vector<Item> m_deleted;

private:
    const QuantityTextColumn<Item>* TextColumn(int column) const
    {
        for (const QuantityTextColumn<Item>& c : m_textColumns)
            if (c.column == column) return &c;
        return nullptr;
    }

    std::vector<QuantityTextColumn<Item>> m_textColumns;
    int m_quantityColumn;
};

}  // namespace intake
