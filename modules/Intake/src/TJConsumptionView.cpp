#include "TJConsumptionView.h"

#include <cmath>
#include <cwchar>

#include "Intake/ImportTables.h"
#include "uikit/Prompter.h"

namespace intake {

namespace {

bool SameKey(const StTJSwlRow& a, const StTJSwlRow& b)
{
    return a.name == b.name && a.unit == b.unit && a.spec == b.spec;
}

}  // namespace

CTJConsumptionView::CTJConsumptionView()
    : CQuantityView({{kName, &Item::name, &Item::storedName},
                     {kUnit, &Item::unit, &Item::storedUnit},
                     {kSpec, &Item::spec, &Item::storedSpec}},
                    kQuantity)
{}

CTJConsumptionView::~CTJConsumptionView() { CTJSerialFiles::Release(); }

void CTJConsumptionView::InitColumns()
{
    ResetColumns({{L"序号", 60, uikit::HDF_CENTER},
                  {L"项目名称", 150, uikit::HDF_LEFT},
                  {L"计量单位", 60, uikit::HDF_LEFT},
                  {L"规格", 80, uikit::HDF_LEFT},
                  {L"数量", 150, uikit::HDF_CENTER}});
    GetColumnsInfo().AddHeaderItem(0, kQuantity, kQuantity, m_header.caption);
    SetFrozenColumns(4);
}

void CTJConsumptionView::LoadData() { LoadList(m_header, m_items, m_kind, &CImportDataMng::GetCivilItems); }

void CTJConsumptionView::FillRows(int)
{
    RemoveAll();
    for (Item& item : m_items) {
        uikit::GridRow* row = AddRow(false);
        row->SetData(reinterpret_cast<uintptr_t>(&item));
        row->GetItem(kNumber)->SetValue(uikit::GridValue(CString(std::to_wstring(item.number))), false);
        ShowItem(row, item);
    }
    AdjustLayout();
}

bool CTJConsumptionView::IsCellEditable(uikit::GridItem* item, uikit::GridRow* row)
{
    const Item* data = RowItem<Item>(item, row);
    if (!data) return false;
    const int column = item->GetColumnId();
    return (data->isUser && column != kNumber) || column == kQuantity;
}

int CTJConsumptionView::CountedEntries() const
{
    int count = 0;
    for (auto it = m_items.rbegin(); it != m_items.rend() && it->isUser; ++it)
        if (it->isNew || it->name != it->storedName || it->unit != it->storedUnit || it->spec != it->storedSpec)
            ++count;
    return count;
}

void CTJConsumptionView::AddEntry()
{
    if (CountedEntries() >= kMaxUserEntries) {
        Say(kTooManyEntries);
        return;
    }
    AppendUserRow(m_items, GetRowCount() + 1);
    for (int c = kName; c <= kQuantity; ++c)
        GetRow(GetRowCount() - 1)->GetItem(c)->SetValue(uikit::GridValue(CString()), false);
}

void CTJConsumptionView::DeleteEntry()
{
    DeleteUserRow(m_items, m_deleted, [](const Item&) { return false; });
}

bool CTJConsumptionView::CheckData()
{
    if (CountedEntries() > kMaxUserEntries) {
        Say(kTooManyEntries);
        return false;
    }
    std::set<int> duplicates;
    for (auto it = m_items.rbegin(); it != m_items.rend() && it->isNew; ++it)
        for (const Item& other : m_items)
            if (other.number != it->number && other.name == it->name && other.spec == it->spec &&
                other.unit == it->unit) {
                duplicates.insert(it->number);
                duplicates.insert(other.number);
                break;
            }
    return duplicates.empty() || RefuseDuplicates(duplicates);
}

bool CTJConsumptionView::Changed(const Item& e, double stored) const
{
    const bool none = IsNoValue(stored);
    if (e.quantityText.IsEmpty()) return !none;
    if (none) return true;
    return std::fabs(std::wcstod(e.quantityText.c_str(), nullptr) - stored) > 0.00001;
}

StTJSwlRow CTJConsumptionView::RowOf(const Item& e) const
{
    return {m_header.projectId, L"", e.name, e.unit, e.spec, e.quantityText};
}

StTJSwlRow CTJConsumptionView::KeyOf(const Item& x) { return {0, L"", x.storedName, x.storedUnit, x.storedSpec, L""}; }

void CTJConsumptionView::Reconcile(const Item& e, const Item& m)
{
    if (Changed(e, m.storedQuantity)) {
        m_deletions.push_back(KeyOf(m));
        m_user.push_back(RowOf(e));
    } else {
        m_kept.push_back(KeyOf(m));
    }
    const bool sameStored =
        e.storedName == m.storedName && e.storedUnit == m.storedUnit && e.storedSpec == m.storedSpec;
    if (!sameStored && !e.storedName.IsEmpty()) m_deletions.push_back(KeyOf(e));
}

CImportFileBase* CTJConsumptionView::WriteImport()
{
    // Every attempt starts from empty lists, so a retry after a failure sends each change once.
    m_user.clear();
    m_model.clear();
    m_deletions.clear();
    m_kept.clear();
    for (int r = 0; r < GetRowCount(); ++r) {
        Item* e = ItemOf(r);
        if (!e || CellText(r, kName).IsEmpty()) continue;
        if (!e->isUser) {
            if (Changed(*e, e->storedQuantity)) m_model.push_back(RowOf(*e));
            continue;
        }
        auto matches = [e](const Item& x) {
            return x.storedName == e->name && x.storedUnit == e->unit && x.storedSpec == e->spec;
        };
        const Item* match = nullptr;
        for (const Item& d : m_deleted)
            if (matches(d)) {
                match = &d;
                break;
            }
        if (!match)
            for (const Item& x : m_items)
                if (matches(x)) {
                    match = &x;
                    break;
                }
        if (match) {
            Reconcile(*e, *match);
            continue;
        }
        m_user.push_back(RowOf(*e));
        if (!e->isNew) m_deletions.push_back(KeyOf(*e));
    }
    std::vector<StTJSwlRow> deletions;
    for (const StTJSwlRow& d : m_deletions) {
        bool kept = false;
        for (const StTJSwlRow& k : m_kept) kept = kept || SameKey(d, k);
        if (!kept) deletions.push_back(d);
    }
    for (const Item& d : m_deleted) {
        bool kept = false;
        for (const StTJSwlRow& k : m_kept) kept = kept || SameKey(KeyOf(d), k);
        if (!kept) deletions.push_back(KeyOf(d));
    }
    m_deletions = deletions;

    CTJSerialFiles& writer = CTJSerialFiles::Get();
    writer.PrepareImport();
    writer.WriteModelTable(table::kTjModel, m_model);
    writer.WriteDeletionTable(table::kTjDel, m_deletions);
    writer.WriteUserTable(table::kTjUser, m_user);
    return &writer;
}

}  // namespace intake
