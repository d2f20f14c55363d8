/*
 * Fills two cost reports, both with a total row before and after the others. The first sorts its
 * records by level code and files them in a tree, under a building or an installation group and
 * then along the pieces of their level path, merging values into the nodes on the way; the total
 * comes from the two groups. The second is a flat list of unit projects whose total is summed
 * while writing. Both write what was fetched earlier, the first from the tree BuildRows has made.
 */
#include "Scrutiny/CostReportEvents.h"

#include <algorithm>

#include "ReportRows.h"
#include "Scrutiny/Overview.h"

namespace Scrutiny {

namespace {

const ReportColumns kDivisionCostColumns = {
    {L"RowColor", L"Index", L"Name"},
    {{kKindTotal, L"总价(元)", L"%.2f"}, {kKindM2Price, L"平方米造价(元/m2)", L"%.2f", kPerSquareMetre}}};

const ReportColumns kUnitProjCostColumns = {
    {L"RowColor", L"Index", L"Name2", L"Profession"},
    {{kKindTotal, L"总价(元)", L"%.3f"}, {kKindM2Price, L"平方米造价(元/m2)", L"%.2f", kPerSquareMetre}}};

// A sum row: a copy of the first values, then merged.
void MergeRow(KVX_SCRUTINY::LevelTargetRow& target, const KVX_SCRUTINY::LevelTargetRow& source)
{
    if (target.values.empty()) {
        target.values = source.values;
        target.m2Values = source.m2Values;
    } else {
        // The m2Values stay those of the first source; the merge covers the values alone.
        MergeAttrValues(target.values, source.values);
    }
}

}  // namespace

const ReportColumns& CFBFXReportEvent::Columns() const { return kDivisionCostColumns; }

void CFBFXReportEvent::FetchData()
{
    const std::vector<DimFilter> filters = RequestFilters();
    const CString key = TabReportKey();
    TakeRecords(Data(), m_records,
                [&](auto& data, auto& records) { data.GetLevelTargetReportData(filters, key, records); });
}

// Walks the record's path from the top and merges its values into the node of each step, so a node
// covers the records at and below it. Nodes are found by their whole path, so equal names under
// different parents stay apart. m_pathNodes holds plain pointers; the nodes belong to their
// parents' children lists.
void CFBFXReportEvent::AddPath(Node& group, const KVX_SCRUTINY::LevelTargetRow& record)
{
    const std::vector<CString> pieces = SplitPath(record.level);
    Node* parent = &group;
    CString path;
    for (size_t i = 0; i < pieces.size(); ++i) {
        path = i == 0 ? pieces[i] : path + kPathSeparator + pieces[i];
        Node*& node = m_pathNodes[path];
        if (!node) {
            auto made = std::make_unique<Node>();
            made->row.level = path;
            made->row.name = pieces[i];
            made->row.values = record.values;
            made->row.m2Values = record.m2Values;
            made->row.rowColor = i == 0 ? kGroupRowColor : KVX_SCRUTINY::kNoRowColor;
            node = made.get();
            parent->children.push_back(std::move(made));
        } else {
            MergeRow(node->row, record);
        }
        parent = node;
    }
}

void CFBFXReportEvent::BuildRows()
{
    // The path nodes are made in this order, so it sets the order of the rows written; records
    // with equal codes stay as fetched.
    std::stable_sort(m_records.begin(), m_records.end(),
                     [](const auto& a, const auto& b) { return a->levelCode.Compare(b->levelCode) < 0; });
    Node* building = nullptr;
    Node* installation = nullptr;
    auto makeGroup = [this](const KVX_SCRUTINY::LevelTargetRow& r, const wchar_t* name) {
        auto made = std::make_unique<Node>();
        made->row.rowColor = kGroupRowColor;
        made->row.values = r.values;
        made->row.m2Values = r.m2Values;
        made->row.name = name;
        // The node lives on the heap, so this pointer stays good when its owner is moved into the
        // list and when the list grows.
        Node* raw = made.get();
        m_root.children.push_back(std::move(made));
        return raw;
    };
    for (const auto& r : m_records) {
        const bool install = r->projType == L"安装预算";
        if (install) {
            if (!installation) installation = makeGroup(*r, L"安装工程");
            else MergeRow(installation->row, *r);
            AddPath(*installation, *r);
        } else {
            // Any other budget type joins the building group, which it makes when it comes first.
            if (!building) building = makeGroup(*r, L"建筑装饰工程");
            else MergeRow(building->row, *r);
            AddPath(*building, *r);
        }
    }
    // The total is put together from the groups, which already cover the records; merging the
    // records as well would count them twice. Without records there is no total row.
    if (!m_records.empty()) {
        m_root.row = KVX_SCRUTINY::LevelTargetRow();
        m_root.row.rowColor = kGroupRowColor;
        if (building) MergeRow(m_root.row, building->row);
        if (installation) MergeRow(m_root.row, installation->row);
        m_hasRoot = true;
    }
    m_loaded = true;
}

void CFBFXReportEvent::WriteTotal()
{
    OpenRecord(kTotalRecord, m_root.row.rowColor);
    CloseRecord(m_root.row.values);
}

void CFBFXReportEvent::WriteNode(const Node& node)
{
    OpenRecord(kNumberedRecord, node.row.rowColor);
    SetText(L"Name", node.row.name);
    CloseRecord(node.row.values);
    for (const auto& child : node.children) WriteNode(*child);
}

void CFBFXReportEvent::OnFetchRecord()
{
    if (m_hasRoot) WriteTotal();
    m_recordIndex = 0;
    for (const auto& child : m_root.children) WriteNode(*child);
    if (m_hasRoot) WriteTotal();
}

const ReportColumns& CGJUnitProjZJReportEvent::Columns() const { return kUnitProjCostColumns; }

void CGJUnitProjZJReportEvent::FetchData()
{
    // Unless the rebar tab is the active one, nothing is requested and m_loaded is not set.
    if (!m_mediator || m_mediator->GetActiveTab() != kRebarTab) return;
    const std::vector<DimFilter> filters = RequestFilters();
    TakeRecords(Data(), m_rows, [&](auto& data, auto& records) {
        data.GetUnitProjTargetReportData(filters, TabKeyOf(kRebarTab), records);
    });
    m_loaded = true;
}

void CGJUnitProjZJReportEvent::WriteRecord(const KVX_SCRUTINY::UnitProjTarget& row, bool total)
{
    OpenRecord(total ? kTotalRecord : kNumberedRecord, total ? kGroupRowColor : KVX_SCRUTINY::kNoRowColor);
    if (!total) {
        SetText(L"Name", row.projName);
        SetText(L"Profession", row.projType);
    }
    CloseRecord(row.values);
}

void CGJUnitProjZJReportEvent::OnFetchRecord()
{
    m_recordIndex = 0;
    if (m_rows.empty()) return;
    // A copy, so that summing does not change the first row, which is written below as well. It
    // already holds that row's values, hence the loop starts at the second.
    KVX_SCRUTINY::UnitProjTarget total = *m_rows.front();
    for (size_t i = 1; i < m_rows.size(); ++i) SumValuesInto(total.values, m_rows[i]->values, L"%.3f");
    WriteRecord(total, true);
    for (const auto& row : m_rows) WriteRecord(*row, false);
    WriteRecord(total, true);
}

}  // namespace Scrutiny
