#include "AZConsumptionView.h"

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

CAZConsumptionView::CAZConsumptionView()
    : CQuantityView({{kName, &Item::name, &Item::storedName},
                     {kCalcItem, &Item::calcItem, &Item::storedCalcItem},
                     {kFeature, &Item::feature, &Item::storedFeature},
                     {kUnit, &Item::unit, &Item::storedUnit}},
                    kQuantity)
{}

CAZConsumptionView::~CAZConsumptionView() { CAZSerialFiles::Release(); }

void CAZConsumptionView::InitColumns()
{
    ResetColumns({{L"序号", 60, uikit::HDF_CENTER},
                  {L"项目名称", 120, uikit::HDF_LEFT},
                  {L"计算项目", 120, uikit::HDF_LEFT},
                  {L"项目特征", 180, uikit::HDF_LEFT},
                  {L"单位", 60, uikit::HDF_CENTER},
                  {L"数量", 150, uikit::HDF_RIGHT}});
    GetColumnsInfo().AddHeaderItem(0, kQuantity, kQuantity, m_header.caption);
    SetFrozenColumns(5);
    if (m_kind == 15) SetColumnVisible(kCalcItem, false);
}

void CAZConsumptionView::LoadData() { LoadList(m_header, m_items, m_kind, &CImportDataMng::GetInstallItems); }

void CAZConsumptionView::FillRows(int)
{
    RemoveAll();
    for (Item& item : m_items) {
        uikit::GridRow* row = AddRow(false);
        row->SetData(reinterpret_cast<uintptr_t>(&item));
        if (item.number != 0)
            row->GetItem(kNumber)->SetValue(uikit::GridValue(CString(std::to_wstring(item.number))), false);
        ShowItem(row, item);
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

// Kind 15 counts whole pieces.
void CAZConsumptionView::CheckQuantity(Item& e, uikit::GridItem* item)
{
    if (m_kind != 15) return CQuantityView::CheckQuantity(e, item);
    if (!IsWholeCount(item->GetValue().GetText())) item->SetValue(uikit::GridValue(e.quantityText));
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

CImportFileBase* CAZConsumptionView::WriteImport()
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
    return &writer;
}

}  // namespace intake
