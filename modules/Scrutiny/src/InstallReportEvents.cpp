/*
 * Turns database records of installation materials or fittings into a two-level grouped report.
 * FetchData fills m_records, BuildRows sorts them and hangs them under specialty and component
 * nodes below m_root, and OnFetchRecord then writes that tree depth first, so the three must run
 * in this order. Fittings() picks the columns, the query, the sort and the node keys, so a change
 * to one branch usually needs a look at the other.
 */
#include "Scrutiny/InstallReportEvents.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>
#include <utility>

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

// The first difference of the pairs of texts, by UTF-16 code units: a character above U+FFFF counts
// as its surrogate pair, so it sorts below U+E000..U+FFFF (the full-width forms) as in the design.
int CompareInTurn(std::initializer_list<std::pair<std::wstring_view, std::wstring_view>> texts)
{
    for (const auto& [a, b] : texts)
        if (const int c = os::text::CompareUtf16(a, b)) return c;
    return 0;
}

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
    // Assigning the whole map drops whatever it held before. The map is one static shared by all
    // events, and constructing a materials event leaves it alone.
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
            // Row is filled by position: the two empty texts stand where the materials branch
            // below puts subComponent and calName.
            m_records.push_back(Row{r->rowColor, r->profession, r->component, CString(), r->comName, CString(),
                                    r->characterist, r->unit, r->values});
            // The fetched records are this method's to free, so no pointer to them may be kept
            // past the loop.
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
            return CompareInTurn({{a.profession, b.profession},
                                  {a.component, b.component},
                                  {a.comName, b.comName},
                                  {a.characterist, b.characterist},
                                  {a.unit, b.unit}}) < 0;
        });
    } else {
        // The key runs from the innermost part outwards: sub-component A of component B in
        // specialty C gives "A@B@C", the form handed to AzComponentOrder.
        auto key = [](const Row& r) {
            return CString::Formatted(L"%s@%s@%s", r.subComponent, r.component, r.profession);
        };
        std::stable_sort(m_records.begin(), m_records.end(),
                         [&](const Row& a, const Row& b) { return AzComponentOrder::Instance().Less(key(a), key(b)); });
    }
    std::map<CString, Node*> local;
    // The map only finds nodes again; the parent's children own them. Its raw pointers survive
    // growth of that list because the list moves unique_ptrs, not nodes.
    std::map<CString, Node*>& nodes = Fittings() ? local : m_nodes;
    auto group = [&](Node& parent, const CString& key, const CString& text) {
        Node*& node = nodes[key];
        if (!node) {
            auto made = std::make_unique<Node>();
            // The label marks a node as a group. Leaves keep theirs empty, which is how WriteNode
            // tells the leaf level.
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
        // The key carries the parent's text, so component X under 电气 and under 给排水 becomes two
        // nodes, "电气$X" and "给排水$X". The "$" also keeps a second-level label from ever being
        // empty.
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
    // The replacement works on a copy, as the sort of the leaves compares the stored text.
    characterist.Replace(L"$", L"\n");
    SetText(L"Characterist", characterist);
    SetText(L"Unit", row.unit);
    CloseRecord(row.values);
    // Checking the first child is enough, since groups and leaves are not mixed under one node.
    // The leaves are put in their final order here, by the name's sort key first, replacing the
    // order BuildRows gave them.
    if (!node.children.empty() && node.children.front()->label.IsEmpty()) {
        const bool fittings = Fittings();
        std::stable_sort(node.children.begin(), node.children.end(), [fittings](const auto& a, const auto& b) {
            const Row &ra = a->row, &rb = b->row;
            const CString ka = CSortAssist::KeyOf(ra.comName), kb = CSortAssist::KeyOf(rb.comName);
            // The pairs hold views, some of them onto temporary strings, which live just until
            // this return statement ends.
            return CompareInTurn({{ka, kb},
                                  {fittings ? CString() : ra.calName, fittings ? CString() : rb.calName},
                                  {ra.characterist, rb.characterist},
                                  {ra.unit, rb.unit}}) < 0;
        });
    }
    for (const auto& child : node.children) WriteNode(*child);
}

void CAzMaterialsEvent::OnFetchRecord()
{
    m_recordIndex = 0;
    if (Fittings()) {
        // BuildRows left the specialties in text order; here they take their rank, so 建筑 (0)
        // precedes 给排水 (1). A group keeps its specialty in comName.
        std::stable_sort(m_root.children.begin(), m_root.children.end(), [](const auto& a, const auto& b) {
            const int oa = SpecialtyOrder()[a->row.comName], ob = SpecialtyOrder()[b->row.comName];
            if (oa != ob) return oa < ob;
            return os::text::CompareUtf16(a->row.component, b->row.component) < 0;
        });
    }
    for (const auto& child : m_root.children) WriteNode(*child);
}

}  // namespace Scrutiny
