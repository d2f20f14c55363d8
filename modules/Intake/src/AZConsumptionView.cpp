#include "AZConsumptionView.h"

#include <cmath>
#include <cwchar>
#include <regex>

#include "Intake/ImportTables.h"
#include "uikit/Prompter.h"

namespace intake {

bool IsWholeCount(const CString& text)
{
    if (text.IsEmpty() || text == L"0") return true;
    const int point = text.Find(L'.');
    if ((point >= 0 && point > 10) || (point < 0 && text.GetLength() > 10)) return false;
    static const std::wregex whole(LR"(^[-+]?[1-9]\d*[.]?\d{0,0}$|^[-+]?0[.]\d{0,0}$)");
    return std::regex_match(text.c_str(), whole);
}

CAZConsumptionView::~CAZConsumptionView()
{
    CAZSerialFiles::Release();
}

CAZConsumptionView::Item* CAZConsumptionView::ItemOf(int row) const
{
    return ItemAt<Item>(row);
}

bool CAZConsumptionView::IsUserRow(uintptr_t data)
{
    return UserFlagOf<Item>(data);
}

void CAZConsumptionView::InitColumns()
{
    ResetColumns({{L"序号", 60, uikit::HDF_CENTER},  {L"项目名称", 120, uikit::HDF_LEFT}, {L"计算项目", 120, uikit::HDF_LEFT},
                   {L"项目特征", 180, uikit::HDF_LEFT}, {L"单位", 60, uikit::HDF_CENTER},   {L"数量", 150, uikit::HDF_RIGHT}});
    GetColumnsInfo().AddHeaderItem(0, kQuantity, kQuantity, m_header.caption);
    SetFrozenColumns(5);
    if (m_kind == 15) SetColumnVisible(kCalcItem, false);
}

void CAZConsumptionView::LoadData()
{
    LoadList(m_header, m_items, m_kind, &CImportDataMng::GetInstallItems);
}

void CAZConsumptionView::FillRows(int)
{
    RemoveAll();
    for (Item& item : m_items) {
        uikit::GridRow* row = AddRow(false);
        row->SetData(reinterpret_cast<uintptr_t>(&item));
        if (item.number != 0)
            row->GetItem(kNumber)->SetValue(uikit::GridValue(CString(std::to_wstring(item.number))), false);
        if (item.isUser && !item.isNew) {
            ShowTextCell(row->GetItem(kName), item.name, item.storedName);
            ShowTextCell(row->GetItem(kCalcItem), item.calcItem, item.storedCalcItem);
            ShowTextCell(row->GetItem(kFeature), item.feature, item.storedFeature);
            ShowTextCell(row->GetItem(kUnit), item.unit, item.storedUnit);
            ShowNumberCell(row->GetItem(kQuantity), item.quantityText, item.storedQuantity);
        } else {
            const CString texts[] = {item.name, item.calcItem, item.feature, item.unit, item.quantityText};
            for (int c = kName; c <= kQuantity; ++c) row->GetItem(c)->SetValue(uikit::GridValue(texts[c - 1]), false);
        }
        if (!item.isUser && !item.isNew)
            for (int c = kNumber; c < kQuantity; ++c) row->GetItem(c)->SetBackgroundColour(kFixedBack, false);
    }
    AdjustLayout();
}

bool CAZConsumptionView::IsCellEditable(uikit::GridItem* item, uikit::GridRow* row)
{
    const Item* data = RowItem<Item>(item, row);
    if (!data) return false;
    const int column = item->GetColumnId();
    return (data->isUser && column != kNumber) || (column == kQuantity && data->number != 0);
}

void CAZConsumptionView::OnCellChanged(int row, int column, uikit::GridItem* item)
{
    Item* e = ItemOf(row);
    if (!e || !item) return;
    if (column == kQuantity) {
        if (m_kind == 15) {
            if (!IsWholeCount(item->GetValue().GetText())) item->SetValue(uikit::GridValue(e->quantityText));
        } else {
            NormaliseNumberEdit(e->quantityText, item->GetValue().GetText(), item);
        }
    }
    const CString text = item->GetValue().GetText();
    if (!e->isNew) {
        const CString* stored = column == kName ? &e->storedName : column == kCalcItem ? &e->storedCalcItem
                              : column == kFeature ? &e->storedFeature : column == kUnit ? &e->storedUnit : nullptr;
        if (stored) {
            item->SetTextColour(text != *stored ? kChangedText : uikit::Rgb(0, 0, 0));
        } else if (column == kQuantity && !text.IsEmpty()) {
            const bool changed = IsNoValue(e->storedQuantity) ||
                                 std::fabs(std::wcstod(text.c_str(), nullptr) - e->storedQuantity) > 0.005;
            item->SetTextColour(changed ? kChangedText : uikit::Rgb(0, 0, 0));
        }
    }
    switch (column) {
    case kName: e->name = text; break;
    case kCalcItem: e->calcItem = text; break;
    case kFeature: e->feature = text; break;
    case kUnit: e->unit = text; break;
    case kQuantity: e->quantityText = text; break;
    default: break;
    }
}

void CAZConsumptionView::AddEntry()
{
    if (m_items.empty()) return;
    AppendUserRow(m_items, m_items.back().number + 1);
}

void CAZConsumptionView::DeleteEntry()
{
    DeleteUserRow(m_items, m_deleted, [](const Item&) { return false; });
}

bool CAZConsumptionView::CheckData()
{
    std::set<int> positions;
    int position = static_cast<int>(m_items.size());
    for (auto it = m_items.rbegin(); it != m_items.rend() && it->isNew; ++it, --position) {
        int other = 1;
        for (const Item& x : m_items) {
            if (x.number != it->number && x.name == it->name && x.feature == it->feature && x.unit == it->unit &&
                x.calcItem == it->calcItem) {
                positions.insert(other);
                positions.insert(position);
                break;
            }
            ++other;
        }
    }
    return positions.empty() || RefuseDuplicates(positions);
}

bool CAZConsumptionView::SaveData()
{
    // Every attempt starts from an empty list, so a retry after a failure sends each change once.
    m_model.clear();
    for (int r = 0; r < GetRowCount(); ++r) {
        Item* e = ItemOf(r);
        if (!e || CellText(r, kNumber).IsEmpty()) continue;
        if (IsSameNumber(e->quantityText, e->storedQuantity)) continue;
        m_model.push_back({m_header.projectId, L"", e->name, e->unit, e->feature, e->calcItem, e->extra3, e->extra2,
                           e->extra1, e->quantityText});
    }
    CAZSerialFiles& writer = CAZSerialFiles::Get();
    writer.PrepareImport();
    writer.WriteModelTable(m_kind == 15 ? table::kAzAModel : table::kAzSsModel, m_model);
    return writer.CommitImport();
}

}  // namespace intake
