#include "Scrutiny/InstallReportEvents.h"

#include <algorithm>
#include <tuple>

#include "ReportRows.h"
#include "Scrutiny/AttrKeys.h"

namespace Scrutiny {

namespace {

const ReportColumns kMaterialColumns = {
    {L"RowColor", L"Index", L"Name", L"CalItem", L"Characterist", L"Unit2"},
    {{kKindQty, L"数量", L"%.2f"}, {kKindM2Qty, L"百平米数量", L"%.2f", kPerHundredSquareMetres}}};

// Fittings have no calculation item, and are counted.
const ReportColumns kFittingColumns = {
    {L"RowColor", L"Index", L"Name", L"Characterist", L"Unit2"},
    {{kKindQty, L"数量", L"%.f"}, {kKindM2Qty, L"百平米数量", L"%.2f", kPerHundredSquareMetres}}};

// The report key each materials report asks for.
const wchar_t* MaterialsReportKey(int type)
{
    return type == kReportAllMaterials ? L"xhlReport" : type == kReportOverHeight ? L"superHighReport" : L"";
}

}  // namespace

std::map<CString, int>& SpecialtyOrder()
{
    static std::map<CString, int> order;
    return order;
}

CAzMaterialsEvent::CAzMaterialsEvent(int type) : m_type(type)
{
    if (!Fittings()) return;
    SpecialtyOrder() = {{L"建筑", 0}, {L"给排水", 1}, {L"电气", 2}, {L"暖通", 3}, {L"弱电", 4}, {L"消防", 5}};
}

const ReportColumns& CAzMaterialsEvent::Columns() const { return Fittings() ? kFittingColumns : kMaterialColumns; }

void CAzMaterialsEvent::FetchData()
{
    const std::vector<DimFilter> filters = RequestFilters();
    KVX_SCRUTINY::IScrutinyData* data = Data();
    if (!data) return;
    if (Fittings()) {
        std::vector<KVX_SCRUTINY::AzAnnexRow*> records;
        data->GetAzAnnexReportData(filters, records);
        for (KVX_SCRUTINY::AzAnnexRow* r : records) {
            m_records.push_back(Row{r->rowColor, r->profession, r->component, CString(), r->comName, CString(),
                                    r->characterist, r->unit, r->values});
            delete r;
        }
        return;
    }
    std::vector<KVX_SCRUTINY::AzMaterialRow*> records;
    data->GetAzMaterialTargetReportData(filters, MaterialsReportKey(m_type), records);
    for (KVX_SCRUTINY::AzMaterialRow* r : records) {
        m_records.push_back(Row{r->rowColor, r->profession, r->component, r->subComponent, r->comName, r->calName,
                                r->characterist, r->unit, r->values});
        delete r;
    }
}

void CAzMaterialsEvent::BuildRows()
{
    if (Fittings()) {
        std::stable_sort(m_records.begin(), m_records.end(), [](const Row& a, const Row& b) {
            return std::tie(a.profession, a.component, a.comName, a.characterist, a.unit) <
                   std::tie(b.profession, b.component, b.comName, b.characterist, b.unit);
        });
    } else {
        auto key = [](const Row& r) {
            return CString::Formatted(L"%s@%s@%s", r.subComponent, r.component, r.profession);
        };
        std::stable_sort(m_records.begin(), m_records.end(),
                         [&](const Row& a, const Row& b) { return AzComponentOrder::Instance().Less(key(a), key(b)); });
    }
    std::map<CString, Node*> local;
    std::map<CString, Node*>& nodes = Fittings() ? local : m_nodes;
    auto group = [&](Node& parent, const CString& key, const CString& text) {
        Node*& node = nodes[key];
        if (!node) {
            auto made = std::make_unique<Node>();
            made->label = key;
            made->row.comName = text;
            made->row.rowColor = kGroupRowColor;
            node = made.get();
            parent.children.push_back(std::move(made));
        }
        return node;
    };
    for (const Row& r : m_records) {
        Node* first = group(m_root, r.profession, r.profession);
        Node* second = Fittings() ? group(*first, r.profession + L"$" + r.component, r.component)
                                  : group(*first, r.profession + L"$" + r.component + L"$" + r.subComponent,
                                          r.component + L"\\" + r.subComponent);
        auto item = std::make_unique<Node>();
        item->row = r;
        second->children.push_back(std::move(item));
    }
    m_loaded = true;
}

void CAzMaterialsEvent::WriteNode(Node& node)
{
    const Row& row = node.row;
    OpenRecord(kNumberedRecord, row.rowColor);
    SetText(L"Name", row.comName);
    if (!Fittings()) SetText(L"CalItem", row.calName);
    CString characterist = row.characterist;
    characterist.Replace(L"$", L"\n");
    SetText(L"Characterist", characterist);
    SetText(L"Unit", row.unit);
    CloseRecord(row.values);
    if (!node.children.empty() && node.children.front()->label.IsEmpty()) {
        const bool fittings = Fittings();
        std::stable_sort(node.children.begin(), node.children.end(), [fittings](const auto& a, const auto& b) {
            const CString ka = CSortAssist::KeyOf(a->row.comName), kb = CSortAssist::KeyOf(b->row.comName);
            if (const int c = ka.Compare(kb)) return c < 0;
            if (!fittings)
                if (const int c = a->row.calName.Compare(b->row.calName)) return c < 0;
            if (const int c = a->row.characterist.Compare(b->row.characterist)) return c < 0;
            return a->row.unit.Compare(b->row.unit) < 0;
        });
    }
    for (const auto& child : node.children) WriteNode(*child);
}

void CAzMaterialsEvent::OnFetchRecord()
{
    m_recordIndex = 0;
    if (Fittings()) {
        std::stable_sort(m_root.children.begin(), m_root.children.end(), [](const auto& a, const auto& b) {
            const int oa = SpecialtyOrder()[a->row.comName], ob = SpecialtyOrder()[b->row.comName];
            if (oa != ob) return oa < ob;
            return a->row.component.Compare(b->row.component) < 0;
        });
    }
    for (const auto& child : m_root.children) WriteNode(*child);
}

}  // namespace Scrutiny
