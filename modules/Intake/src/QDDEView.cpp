/*
 * Shows a project's bill or norm items in a grid, takes edits and user entries, and turns the
 * differences into change tables for the import. LoadData points at the holder's items, FillRows
 * puts an item's address into each row, and the first change makes OwnItems copy the items and
 * point the rows at the copy. Edits update both cell and item, so the item lists stay the source
 * for checking and writing. CheckData has to pass before WriteImport, which compares the items
 * with their computed values and stored keys, fills the writer's tables and leaves the commit to
 * the caller.
 */
#include "QDDEView.h"

#include <cmath>
#include <cwchar>

#include "CommonKit/Digest.h"
#include "Intake/ImportTables.h"
#include "Intake/IntakeEnv.h"
#include "uikit/Prompter.h"

namespace intake {

namespace {

// Returns a reference so that an edit can be written through it. A column without a text field
// gets a shared string, emptied at each such call, so nothing written there is seen by the next
// caller.
CString& TextOf(StQDDEItem& item, int column)
{
    static CString none;
    switch (column) {
    case CImportQDDEView::kCode: return item.code;
    case CImportQDDEView::kName: return item.name;
    case CImportQDDEView::kFeatures: return item.features;
    case CImportQDDEView::kUnit: return item.unit;
    case CImportQDDEView::kQuantity: return item.quantityText;
    case CImportQDDEView::kPrice: return item.unitPriceText;
    case CImportQDDEView::kTotal: return item.totalText;
    default: none.Empty(); return none;
    }
}

// The cast is harmless to the item: the other overload just picks a field, and the result is const
// again.
const CString& TextOf(const StQDDEItem& item, int column) { return TextOf(const_cast<StQDDEItem&>(item), column); }

// Stored texts exist for code to unit; for another column the comparison text is empty.
const CString& StoredOf(const StQDDEItem& item, int column)
{
    static const CString none;
    switch (column) {
    case CImportQDDEView::kCode: return item.storedCode;
    case CImportQDDEView::kName: return item.storedName;
    case CImportQDDEView::kFeatures: return item.storedFeatures;
    case CImportQDDEView::kUnit: return item.storedUnit;
    default: return none;
    }
}

}  // namespace

// A new entry has nothing to be compared with, so its cells are plain text. Other rows show
// quantity and price when their rowKind is 2; for the rest these two cells are left unset.
void ShowBillCells(CBaseView& view, uikit::GridRow* row, const StQDDEItem& item)
{
    using V = CImportQDDEView;
    const bool saved = item.isUser && !item.isNew;
    for (int c = V::kCode; c <= V::kUnit; ++c) {
        if (saved) view.ShowTextCell(row->GetItem(c), TextOf(item, c), StoredOf(item, c));
        else row->GetItem(c)->SetValue(uikit::GridValue(TextOf(item, c)), false);
    }
    if (item.isNew) {
        row->GetItem(V::kQuantity)->SetValue(uikit::GridValue(item.quantityText), false);
        row->GetItem(V::kPrice)->SetValue(uikit::GridValue(item.unitPriceText), false);
    } else if (item.rowKind == 2) {
        view.ShowNumberCell(row->GetItem(V::kQuantity), item.quantityText, item.quantity);
        view.ShowNumberCell(row->GetItem(V::kPrice), item.unitPriceText, item.unitPrice);
    }
    row->GetItem(V::kTotal)->SetValue(uikit::GridValue(item.totalText), false);
}

// A kind outside these six gives an empty table name.
CString UserItemTableOf(int kind)
{
    switch (kind) {
    case 4: return table::kTjQdUser;
    case 5: return table::kTjDeUser;
    case 10: return table::kGjQdUser;
    case 11: return table::kGjDeUser;
    case 12: return table::kAzQdUser;
    case 13: return table::kAzDeUser;
    default: return CString();
    }
}

StQDDEItem* CImportQDDEView::ItemOf(int row) const { return ItemAt<StQDDEItem>(row); }

bool CImportQDDEView::IsUserRow(uintptr_t data) { return UserFlagOf<StQDDEItem>(data); }

// Clearing the list leaves rows that pointed into it with dead addresses, so FillRows has to
// follow before the rows are used. m_deleted is not cleared: entries deleted before a workbook
// import are still reported by WriteImport.
void CImportQDDEView::LoadData()
{
    CImportDataMng& data = CImportDataMng::Get();
    m_items.clear();
    m_header = StImportHeader();
    data.FillHeader(m_header);
    // Shown where they lie; the copy waits for the first change (most loads are read and committed).
    m_shown = &data.Items();
    m_owned = false;
    m_kind = data.GetDataKind();
    m_source = data.GetSourceText();
    m_editable.clear();
    // In an SLMD project the quantities of analysed items stay fixed and just the price can be
    // edited.
    if (!data.IsSlmdProject()) m_editable.insert(kQuantity);
    m_editable.insert(kPrice);
}

void CImportQDDEView::InitColumns()
{
    ResetColumns({{L"序号", 50, uikit::HDF_CENTER},
                  {L"项目编号", 80, uikit::HDF_LEFT},
                  {L"项目名称", 200, uikit::HDF_LEFT},
                  {L"项目特征", 205, uikit::HDF_LEFT},
                  {L"计量单位", 60, uikit::HDF_CENTER},
                  {L"工程量", 100, uikit::HDF_RIGHT},
                  {L"综合单价(元)", 100, uikit::HDF_RIGHT},
                  {L"合价(元)", 100, uikit::HDF_RIGHT}});
    auto& priced = GetIntakeEnv().hasPriceRight;
    const bool price = priced && priced();
    // The group heading spans quantity to total, so it is added only when the price and total
    // columns stay visible.
    if (price) GetColumnsInfo().AddHeaderItem(0, kQuantity, kTotal, m_header.caption);
    SetFrozenColumns(4);
    if (!price) {
        SetColumnVisible(kPrice, false);
        SetColumnVisible(kTotal, false);
    }
    // For a bill the frozen part reaches from the number to the unit, five columns; the other
    // kinds have no use for the features column and hide it.
    if (IsBillKind(m_kind)) SetFrozenColumns(5);
    else SetColumnVisible(kFeatures, false);
}

// Must run before anything changes an item or the number of rows. The copy is a list because rows
// hold item addresses, and adding or erasing a list element leaves the addresses of the others
// valid.
void CImportQDDEView::OwnItems()
{
    if (m_owned) return;
    m_owned = true;
    if (!m_shown) return;
    // One row an item in the holder's order (nothing was added or deleted before the first change).
    m_items.assign(m_shown->begin(), m_shown->end());
    // Rows and items are paired by position alone, which is right only while the grid still has
    // the order FillRows gave it.
    int r = 0;
    for (StQDDEItem& item : m_items)
        if (uikit::GridRow* row = GetRow(r++)) row->SetData(reinterpret_cast<uintptr_t>(&item));
}

void CImportQDDEView::FillRows(int)
{
    RemoveAll();
    // Generic because the holder keeps a vector and the view a list.
    const auto fill = [this](const auto& items) {
        for (const StQDDEItem& item : items) FillRow(item);
    };
    if (m_owned || !m_shown) fill(m_items);
    else fill(*m_shown);
    AdjustLayout();
}

void CImportQDDEView::FillRow(const StQDDEItem& item)
{
    uikit::GridRow* row = AddRow(false);
    // The row keeps the address, not a copy, so the container shown must neither move nor drop the
    // item while the row exists.
    row->SetData(reinterpret_cast<uintptr_t>(&item));
    row->GetItem(kNumber)->SetValue(uikit::GridValue(CString(std::to_wstring(item.number))), false);
    ShowBillCells(*this, row, item);
    // Marks the fixed columns of analysed items; user entries keep the plain background.
    if (!item.isNew && !item.isUser)
        for (int c = 0; c <= kTotal; ++c)
            if (!m_editable.count(c)) row->GetItem(c)->SetBackgroundColour(kFixedBack, false);
}

// A user entry can be edited except for its number and its total, which is computed. An analysed
// item needs rowKind 2 and a column listed in m_editable.
bool CImportQDDEView::IsCellEditable(uikit::GridItem* item, uikit::GridRow* row)
{
    const StQDDEItem* data = RowItem<StQDDEItem>(item, row);
    if (!data) return false;
    const int column = item->GetColumnId();
    if (data->isUser) return column != kNumber && column != kTotal;
    return data->rowKind == 2 && m_editable.count(column) > 0;
}

void CImportQDDEView::ColourEdited(uikit::GridItem* cell, const StQDDEItem& item, int column)
{
    const CString text = cell->GetValue().GetText();
    if (column >= kCode && column <= kUnit) {
        cell->SetTextColour(text != StoredOf(item, column) ? kChangedText : uikit::Rgb(0, 0, 0));
        return;
    }
    if ((column == kQuantity || column == kPrice) && !text.IsEmpty()) {
        const double computed = column == kQuantity ? item.quantity : item.unitPrice;
        // The tolerance is half a hundredth. With 12.34 computed, 12.344 stays black (0.004 off)
        // and 12.35 turns red (0.01 off). Where no value was computed, any number typed counts as
        // changed.
        const bool changed = IsNoValue(computed) || std::fabs(TextValue(text) - computed) > 0.005;
        cell->SetTextColour(changed ? kChangedText : uikit::Rgb(0, 0, 0));
    }
}

void CImportQDDEView::OnCellChanged(int row, int column, uikit::GridItem* item)
{
    if (!ItemOf(row) || !item || ItemOf(row)->rowKind != 2) return;
    OwnItems();
    // Fetched again after OwnItems, since the row may now point at the view's copy; a pointer
    // taken earlier would still lead to the holder's item.
    StQDDEItem* data = ItemOf(row);
    uikit::GridRow* r = GetRow(row);
    const CString oldTotal = CellText(row, kTotal);
    CString newTotal = oldTotal;
    if (m_editable.count(column) && (column == kQuantity || column == kPrice)) {
        // Gets the item's former text beside the typed one, so the item must not be updated before
        // this call. The result is read back from the cell below.
        NormaliseNumberEdit(column == kQuantity ? data->quantityText : data->unitPriceText, item->GetValue().GetText(),
                            item);
        const CString other = CellText(row, column == kQuantity ? kPrice : kQuantity);
        const CString mine = item->GetValue().GetText();
        newTotal.Empty();
        // Quantity 2.5 and price 3.20 give 8.00. If either is empty the total becomes empty, not
        // zero.
        if (!other.IsEmpty() && !mine.IsEmpty()) newTotal.Format(L"%.2f", TextValue(other) * TextValue(mine));
        r->GetItem(kTotal)->SetValue(uikit::GridValue(newTotal), false);
        if (!data->isNew) ColourEdited(item, *data, column);
        TextOf(*data, column) = mine;
        data->totalText = newTotal;
    } else if (data->isNew) {
        TextOf(*data, column) = item->GetValue().GetText();
    } else if (data->isUser) {
        ColourEdited(item, *data, column);
        TextOf(*data, column) = item->GetValue().GetText();
    }
    if (newTotal == oldTotal) return;
    // Ancestors get the difference added instead of being summed again: a total going from 8.00 to
    // 10.00 lifts a parent from 50.00 to 52.00, and that parent's parent by the same 2.00.
    const double delta = TextValue(newTotal) - TextValue(oldTotal);
    int parent = data->parentNumber;
    // One pass upwards finds the whole chain, provided that a parent stands above its children.
    // The search compares the shown number and ends at parent number -1 or at the top row.
    for (int up = row - 1; parent != -1 && up >= 0; --up) {
        if (CellText(up, kNumber) != CString(std::to_wstring(parent))) continue;
        CString sum;
        sum.Format(L"%.2f", TextValue(CellText(up, kTotal)) + delta);
        GetRow(up)->GetItem(kTotal)->SetValue(uikit::GridValue(sum), false);
        if (StQDDEItem* above = ItemOf(up)) {
            // The item is updated along with the cell, so the new sum survives a refill of the
            // rows.
            above->totalText = sum;
            parent = above->parentNumber;
        } else {
            parent = -1;
        }
    }
}

// The key is a digest of the entry's texts, so the same texts give the same key and a change to
// one of them gives another. Features count for bill kinds only; quantity and price never do,
// which is why they are compared separately on import.
CString CImportQDDEView::UserKey(const StQDDEItem& item) const
{
    CString text = L"用户新增库$" + item.code + L"$" + item.name + L"$" + item.unit;
    if (IsBillKind(m_kind)) text += L"$" + item.features;
    CString digest;
    TKVX_TOOLBOX::Md5EnCode(text, digest);
    return digest;
}

// Counts from the end and stops at the first row that is not a user's, so user entries must stay
// together at the bottom. A saved entry counts once its texts no longer give its stored key; a new
// quantity alone does not make it count.
int CImportQDDEView::ChangedUserRows() const
{
    int count = 0;
    for (auto it = m_items.rbegin(); it != m_items.rend() && it->isUser; ++it)
        if (it->isNew || UserKey(*it) != it->userKey) ++count;
    return count;
}

void CImportQDDEView::AddEntry()
{
    OwnItems();  // the entries counted are the view's
    // Refuses at the limit because one more is about to be added; CheckData refuses only above it,
    // as its rows are already there. With a limit of 50, the fiftieth entry is accepted in both
    // places.
    if (ChangedUserRows() >= kMaxUserEntries) {
        Say(kTooManyEntries);
        return;
    }
    AppendUserRow(m_items, GetRowCount() + 1);
}

void CImportQDDEView::DeleteEntry()
{
    OwnItems();
    // Rows from the spreadsheet keep their numbers.
    DeleteUserRow(m_items, m_deleted, [](const StQDDEItem& later) { return later.fromSheet; });
}

// Hands the holder a copy and keeps the view's own list, so the rows stay valid while the holder
// changes. The dialog calls it before binding a workbook, then loads the view again to take over
// the result.
bool CImportQDDEView::CommitData()
{
    // From here the holder's items change (the spreadsheet's matching adds to them): the rows keep
    // the view's own.
    OwnItems();
    CImportDataMng::Get().SetItems(std::vector<StQDDEItem>(m_items.begin(), m_items.end()));
    return true;
}

bool CImportQDDEView::CheckData()
{
    OwnItems();  // the user's entries are trimmed
    if (ChangedUserRows() > kMaxUserEntries) {
        Say(kTooManyEntries);
        return false;
    }
    for (StQDDEItem& item : m_items) {
        if (!item.isUser) continue;
        // Trimmed before the test, so a code or name of blanks alone is refused too. The trimmed
        // texts also go into the key and the comparison below.
        item.code.Trim();
        item.name.Trim();
        if (item.code.IsEmpty() || item.name.IsEmpty()) {
            Say(L"新增条目的名称不能为空！");
            return false;
        }
    }
    // New entries at the end are compared with every other item by code, name, features and unit.
    // One match per entry is enough: if 7, 8 and 9 are alike and 8 and 9 are new, 9 finds 7 and 8
    // finds 7, and the set holds 7, 8 and 9 once each.
    std::set<int> duplicates;
    for (auto it = m_items.rbegin(); it != m_items.rend() && it->isNew; ++it)
        for (const StQDDEItem& other : m_items)
            if (other.number != it->number && other.code == it->code && other.name == it->name &&
                other.features == it->features && other.unit == it->unit) {
                duplicates.insert(it->number);
                duplicates.insert(other.number);
                break;
            }
    return duplicates.empty() || RefuseDuplicates(duplicates);
}

// Lists a value when it was filled in, emptied or moved by more than 0.00001. With 12.5 computed,
// 12.5 is left out, 12.6 is listed, and an empty text is listed as empty. This is finer than the
// colouring: 12.344 against 12.34 stays black but is still sent.
void CImportQDDEView::ChangeCheck(std::vector<StQDDEChangeRow>& list, const CString& key, const CString& text,
                                  double computed)
{
    const bool none = IsNoValue(computed);
    if ((text.IsEmpty() && !none) || (!text.IsEmpty() && none) ||
        (!text.IsEmpty() && !none && std::fabs(TextValue(text) - computed) > 0.00001))
        list.push_back({m_header.projectId, key, text});
}

// The entry's userKey must be up to date by now. The price is not part of this row; it travels in
// m_prices under a key.
void CImportQDDEView::AddUserItem(const StQDDEItem& item)
{
    m_userItems.push_back({item.userKey, item.code, item.name, item.features, item.unit, item.quantityText});
}

// Settles a user entry whose key is already stored. An unchanged quantity keeps the stored record;
// a different one deletes that record and adds the entry again with its new quantity.
void CImportQDDEView::Reconcile(const StQDDEItem& item, const StQDDEItem& match)
{
    const double c = match.quantity;
    const bool keep = item.quantityText.IsEmpty()
                          ? IsNoValue(c)
                          : !IsNoValue(c) && std::fabs(TextValue(item.quantityText) - c) <= 0.00001;
    if (keep) {
        m_kept.push_back({m_header.projectId, match.itemKey, L""});
    } else {
        m_itemDeletions.push_back({m_header.projectId, match.itemKey, L""});
        AddUserItem(item);
    }
    // An entry whose texts were changed into those of another record leaves its own former record
    // behind, which is deleted here.
    if (!item.itemKey.IsEmpty() && item.itemKey != match.itemKey && item.itemKey != item.userKey)
        m_itemDeletions.push_back({m_header.projectId, item.itemKey, L""});
}

// Returns null when the project type has no writer, which the dialog reports as a failed import.
// Nothing is committed here: the caller runs CommitImport on the returned writer.
CImportFileBase* CImportQDDEView::WriteImport()
{
    OwnItems();  // a user entry's key is written into it
    // Every attempt starts from empty lists, so a retry after a failure sends each change once.
    m_userItems.clear();
    m_prices.clear();
    m_quantities.clear();
    m_priceDeletions.clear();
    m_itemDeletions.clear();
    m_kept.clear();
    for (int r = 0; r < GetRowCount(); ++r) {
        StQDDEItem* item = ItemOf(r);
        // Rows without a code are passed over unless they are the user's.
        if (!item || (CellText(r, kCode).IsEmpty() && !item->isUser)) continue;
        if (!item->isUser) {
            ChangeCheck(m_quantities, item->itemKey, item->quantityText, item->quantity);
            ChangeCheck(m_prices, item->itemKey, item->unitPriceText, item->unitPrice);
            continue;
        }
        const CString oldKey = item->itemKey;
        item->userKey = UserKey(*item);
        const StQDDEItem* match = nullptr;
        // Deleted entries are searched first, so deleting an entry and typing it again becomes a
        // kept record or a quantity change.
        for (const StQDDEItem& d : m_deleted)
            if (d.itemKey == item->userKey) match = &d;
        // The entry itself is among the items searched, so a saved one with unchanged texts can
        // match its own record.
        if (!match)
            for (const StQDDEItem& other : m_items)
                if (other.itemKey == item->userKey) {
                    match = &other;
                    break;
                }
        if (match) {
            Reconcile(*item, *match);
            ChangeCheck(m_prices, item->isNew ? match->itemKey : item->itemKey, item->unitPriceText, match->unitPrice);
            continue;
        }
        // No record has this key, so entry and price are sent in full. For a saved entry whose
        // texts changed, the records under the old key are deleted as well.
        AddUserItem(*item);
        m_prices.push_back({m_header.projectId, item->userKey, item->unitPriceText});
        if (!item->isNew) {
            m_itemDeletions.push_back({m_header.projectId, oldKey, L""});
            m_priceDeletions.push_back({m_header.projectId, oldKey, L""});
        }
    }
    std::set<CString> kept;
    for (const StQDDEChangeRow& k : m_kept) kept.insert(k.key);
    for (const StQDDEItem& d : m_deleted) {
        if (kept.count(d.itemKey)) continue;
        m_itemDeletions.push_back({m_header.projectId, d.itemKey, L""});
        m_priceDeletions.push_back({m_header.projectId, d.itemKey, L""});
    }
    // Filtered after all rows are done, as a later row can keep a key an earlier one gave up. If a
    // saved entry K1 is retyped as something else, K1 is queued for deletion; if a new entry then
    // has K1's old texts and quantity, K1 is kept and must leave the deletions.
    std::vector<StQDDEChangeRow> deletions;
    for (const StQDDEChangeRow& d : m_itemDeletions)
        if (!kept.count(d.key)) deletions.push_back(d);
    m_itemDeletions = deletions;

    CImportFileBase* writer = WriterForProjectType(m_header.projType);
    if (!writer) return nullptr;
    writer->PrepareImport();
    writer->WriteItemValues(table::kQddePrice, m_prices);
    writer->WriteItemModel(table::kQddeModel, m_quantities);
    writer->WriteDeletedItems(table::kQddePriceDel, m_priceDeletions);
    writer->WriteDeletedItems(table::kQddeDel, m_itemDeletions);
    writer->WriteUserItemTable(UserItemTableOf(m_kind), m_userItems);
    return writer;
}

}  // namespace intake
