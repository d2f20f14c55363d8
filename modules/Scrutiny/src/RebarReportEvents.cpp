/*
 * Turns rebar records into the rows of the quantity, lap, grade-diameter and component reports.
 * The records are fetched for the current unit project and keys, summed into groups, and written
 * as a total, the groups with their details, and the total again. The quantity and component
 * reports group in BuildRows and keep the result; the lap and grade-diameter reports share a base
 * that groups anew in OnFetchRecord. Fetching and building have to come before OnFetchRecord, and
 * m_loaded marks that they are done.
 */
#include "Scrutiny/RebarReportEvents.h"

#include <algorithm>
#include <iterator>
#include <map>

#include "ReportRows.h"
#include "Scrutiny/Overview.h"

namespace Scrutiny {

namespace {

constexpr double kKilogramsPerTonne = 1000.0;
// The mark of the component method's floors and components.
const wchar_t* const kComponentMethodMark = L"∮";
// Between a component and its type in the key of the type's row.
const wchar_t* const kComponentTypeJoint = L"{DAA79038-1F81-4583-91C5-300B5FDE6A8D}";
// The position of a component type outside the list: after every listed one.
constexpr int kUnlistedComponentType = 10000;

// "Name2" picks a column whose field is called "Name", which is why the rows are written with
// SetText(L"Name"). RowColor and Index are listed because OpenRecord writes to those fields.
const ReportColumns kRebarQtyColumns = {{L"RowColor", L"Index", L"Name2"}, {{kKindQty, L"数量(t)", L"%.3f"}}};

// The weights in tonnes and kilograms per square metre (the grade-diameter and the component report).
const ReportColumns kRebarWeightColumns = {
    {L"RowColor", L"Index", L"Name2"},
    {{kKindQty, L"工程量(t)", L"%.3f"}, {kKindM2Qty, L"平方米工程量(kg/m2)", L"%.2f", kPerSquareMetre}}};

// Laps are counted pieces, so both formats print no decimals: 2.6 per square metre shows as 3.
const ReportColumns kLapColumns = {
    {L"RowColor", L"Index", L"Name2"},
    {{kKindQty, L"数量(个)", L"%.f"}, {kKindM2Qty, L"平方米数量(个/m2)", L"%.f", kPerSquareMetre}}};

// Asks for the grouped reports' records (`call(data, records)`) and takes them as rows (colour,
// diameter, values, and what `set` adds); the records are deleted. False without the data object or
// when the call fails.
template <class Record, class Call, class Set>
bool FetchRows(KVX_SCRUTINY::IScrutinyData* data, std::vector<CGroupedRebarEvent::Row>& rows, Call call, Set set)
{
    std::vector<Record*> records;
    // The test of `data` guards the dereference; without a data object the rows stay as they were
    // and the result is false.
    const bool ok = data && call(*data, records);
    // Runs after a failed call too, so that records it left behind are still deleted.
    for (Record* r : records) {
        CGroupedRebarEvent::Row row;
        row.rowColor = r->rowColor;
        row.diameter = r->diameter;
        row.values = r->values;
        set(row, *r);
        rows.push_back(row);
        delete r;
    }
    return ok;
}

// The merge of the component report: an empty target takes the whole list.
void MergeEmptyFirst(KVX_SCRUTINY::AttrValues& target, const KVX_SCRUTINY::AttrValues& source)
{
    // Merging into an empty list would drop the entries that are empty or "-". The copy keeps
    // them, so their fields are still written, as blanks.
    if (target.empty()) target = source;
    else MergeAttrValues(target, source);
}

// Orders by component and then by type. Names outside the list compare equal, and the stable sorts
// that use this leave them in their order of arrival.
bool ComponentNodeLess(const KVX_SCRUTINY::GjComponentRow& a, const KVX_SCRUTINY::GjComponentRow& b)
{
    const int ca = ComponentTypeOrder(a.component), cb = ComponentTypeOrder(b.component);
    if (ca != cb) return ca < cb;
    return ComponentTypeOrder(a.subComponent) < ComponentTypeOrder(b.subComponent);
}

}  // namespace

CString RebarGradeName(int grade)
{
    static const std::map<int, const wchar_t*> names = {
        {1, L"一级钢"},        {2, L"二级钢"},        {3, L"三级钢"},        {4, L"四级钢"},
        {5, L"五级钢"},        {6, L"冷轧带肋"},      {7, L"冷轧扭"},        {11, L"冷拔一级钢"},
        {12, L"冷拔二级钢"},   {13, L"冷拔三级钢"},   {14, L"冷拔四级钢"},   {15, L"冷拔五级钢"},
        {21, L"冷拉一级钢"},   {22, L"冷拉二级钢"},   {23, L"冷拉三级钢"},   {24, L"冷拉四级钢"},
        {25, L"冷拉五级钢"},   {31, L"预应力一级钢"}, {32, L"预应力二级钢"}, {33, L"预应力三级钢"},
        {34, L"预应力四级钢"}, {35, L"预应力五级钢"}};
    // A grade outside the table gives an empty name.
    const auto it = names.find(grade);
    return it == names.end() ? CString() : CString(it->second);
}

// Writes weights in tonnes: a stored 2500 with "%.3f" shows as 2.500. FillPerAreaValues does not
// divide by 1000, so the column per square metre stays in kilograms. An empty or "-" value blanks
// its field.
void CRebarWeightsBase::FillAttrValues(int kind, const KVX_SCRUTINY::AttrValues& values, const wchar_t* format)
{
    const CString prefix = KeyName(kind);
    if (prefix.IsEmpty()) return;
    for (const KVX_SCRUTINY::AttrValue& v : values) {
        CString text;
        if (v.strVal != L"-" && !v.strVal.IsEmpty()) text = NumberText(format, NumberOf(v.strVal) / kKilogramsPerTonne);
        m_report.FieldByName(prefix + L"-" + v.strProjAttr).SetAsString(text);
    }
}

// "3" lies above ground, "0" and "-1" below. A floor text with the component method's mark counts
// as above, whatever its number.
bool CGjQtyReportEvent::AboveGround(const CString& floor)
{
    return NumberOf(floor) > 0 || floor.Find(kComponentMethodMark) >= 0;
}

const ReportColumns& CGjQtyReportEvent::Columns() const { return kRebarQtyColumns; }

void CGjQtyReportEvent::FetchData()
{
    const std::vector<DimFilter> filters = RequestFilters();
    TakeRecords(Data(), m_records, [&](auto& data, auto& records) { data.GetGjQtyReportData(filters, records); });
    // Keeps OnInitialize from loading again. BuildRows adds to the rows and subtotals already
    // there, so a second run would count the values twice.
    m_loaded = true;
}

void CGjQtyReportEvent::BuildRows()
{
    // A grade's row is appended when the grade first turns up, so sorting the records first puts
    // the rows in grade order. Grades 3, 1 and 3 above ground give a row for 1 and a row for 3
    // that sums two records.
    std::stable_sort(m_records.begin(), m_records.end(),
                     [](const auto& a, const auto& b) { return a->grade < b->grade; });
    // Finds the row of a grade on either side. The rows are held by unique_ptr, so these pointers
    // stay valid while the vectors grow.
    std::map<int, KVX_SCRUTINY::GjQtyRow*> above, below;
    for (const auto& r : m_records) {
        // Set before the record is copied below, so that the row made from it carries the name.
        r->name = RebarGradeName(r->grade);
        const bool up = AboveGround(r->floor);
        auto& rows = up ? m_aboveRows : m_belowRows;
        // A grade new to its side gets a null entry here, which tells its first record from the
        // later ones.
        KVX_SCRUTINY::GjQtyRow*& row = (up ? above : below)[r->grade];
        if (!row) {
            rows.push_back(std::make_unique<KVX_SCRUTINY::GjQtyRow>(*r));
            row = rows.back().get();
        } else {
            MergeAttrValues(row->values, r->values);
        }
        // A subtotal is made by the first record on its side, so a side without records has none
        // and is left out of the report.
        std::unique_ptr<KVX_SCRUTINY::GjQtyRow>& subtotal = up ? m_aboveTotal : m_belowTotal;
        if (subtotal) {
            MergeAttrValues(subtotal->values, r->values);
        } else {
            subtotal = std::make_unique<KVX_SCRUTINY::GjQtyRow>();
            subtotal->rowColor = kGroupRowColor;
            subtotal->values = r->values;
            subtotal->name = up ? L"地上" : L"地下";
        }
    }
}

void CGjQtyReportEvent::WriteRow(const KVX_SCRUTINY::GjQtyRow& row, bool total)
{
    OpenRecord(total ? kTotalRecord : kNumberedRecord, row.rowColor);
    // A total shows its caption in the Index field and gets no name.
    if (!total) SetText(L"Name", row.name);
    CloseRecord(row.values);
}

void CGjQtyReportEvent::OnFetchRecord()
{
    m_recordIndex = 0;
    if (m_records.empty()) return;
    // With at least one record BuildRows has made one of the two subtotals, so when the lower one
    // is null the upper one exists.
    KVX_SCRUTINY::GjQtyRow total = m_belowTotal ? *m_belowTotal : *m_aboveTotal;
    total.rowColor = kGroupRowColor;
    // The total already starts as a copy of one subtotal; the upper one is added only when that
    // copy was the lower one.
    if (m_belowTotal && m_aboveTotal) MergeAttrValues(total.values, m_aboveTotal->values);
    WriteRow(total, true);
    if (m_aboveTotal) WriteRow(*m_aboveTotal, false);
    for (const auto& row : m_aboveRows) WriteRow(*row, false);
    if (m_belowTotal) WriteRow(*m_belowTotal, false);
    for (const auto& row : m_belowRows) WriteRow(*row, false);
    WriteRow(total, true);
}

// Cuts the zeros first and the point second, so zeros before the point survive: 100.00 becomes
// "100." and then "100", and 6.50 becomes "6.5". The format has to print decimals, as without them
// 10 would become "1".
CString CGroupedRebarEvent::DiameterName(double diameter, const wchar_t* format)
{
    CString name = CString::Formatted(format, diameter);
    while (name.Right(1) == L"0") name = name.Left(name.GetLength() - 1);
    while (name.Right(1) == L".") name = name.Left(name.GetLength() - 1);
    return name;
}

void CGroupedRebarEvent::FetchData()
{
    const std::vector<DimFilter> filters = RequestFilters();
    Fetch(filters, m_records);
    m_loaded = true;
}

void CGroupedRebarEvent::WriteRow(const Row& row, bool total)
{
    OpenRecord(total ? kTotalRecord : kNumberedRecord, row.rowColor);
    if (!total) SetText(L"Name", row.name);
    CloseRecord(row.values);
}

// Less has to bring the records of a group together, because a record is compared only with the
// latest group. A group that was split by the sort order would get two rows.
void CGroupedRebarEvent::OnFetchRecord()
{
    m_recordIndex = 0;
    std::stable_sort(m_records.begin(), m_records.end(), [this](const Row& a, const Row& b) { return Less(a, b); });
    // Without records this stays empty, and two total rows without values are still written.
    Row total;
    // Groups and records in printing order. Grade 1 with diameters 6 and 8 and grade 3 with 12
    // give grade 1, 6, 8, grade 3, 12, numbered 1 to 5 between the totals.
    std::vector<Row> list;
    // An index and not a pointer, because push_back may move the rows.
    size_t group = 0;  // the current group's place in the list, once there is one
    bool grouped = false;
    for (size_t i = 0; i < m_records.size(); ++i) {
        Row& r = m_records[i];
        if (i == 0) {
            total = r;
            total.rowColor = kGroupRowColor;
        } else {
            MergeAttrValues(total.values, r.values);
        }
        // The first record makes its group whatever its key, so every record has a group above it.
        if (!grouped || !SameGroup(r, list[group])) {
            Row g;
            g.values = r.values;
            g.rowColor = kGroupRowColor;
            g.name = GroupName(r);
            // The lap type and the grade go into the group row because later records are compared
            // with that row.
            g.lapType = r.lapType;
            g.grade = r.grade;
            list.push_back(g);
            group = list.size() - 1;
            grouped = true;
        } else {
            MergeAttrValues(list[group].values, r.values);
        }
        r.name = DiameterName(r.diameter, NameFormat());
        list.push_back(r);
    }
    WriteRow(total, true);
    for (const Row& row : list) WriteRow(row, false);
    WriteRow(total, true);
}

const ReportColumns& CGJLapReportEvent::Columns() const { return kLapColumns; }

bool CGJLapReportEvent::Fetch(const std::vector<DimFilter>& filters, std::vector<Row>& rows)
{
    return FetchRows<KVX_SCRUTINY::GjLapRow>(
        Data(), rows, [&](auto& data, auto& records) { return data.GetLapTargetReportData(filters, records); },
        [](Row& row, const KVX_SCRUTINY::GjLapRow& r) { row.lapType = r.lapType; });
}

// Lap types by UTF-16 code units, the greater first: a character above U+FFFF counts as its
// surrogate pair, so it sorts below the full-width forms ("（" U+FF08) here as well.
bool CGJLapReportEvent::Less(const Row& a, const Row& b) const
{
    if (const int c = os::text::CompareUtf16(a.lapType, b.lapType)) return c > 0;
    // Within a lap type the thinner bars come first.
    return a.diameter < b.diameter;
}

const ReportColumns& CGJDiameterReportEvent::Columns() const { return kRebarWeightColumns; }

// FetchRows copies the fields that the grouped records have in common; the last lambda adds the
// grade, by which Less sorts first.
bool CGJDiameterReportEvent::Fetch(const std::vector<DimFilter>& filters, std::vector<Row>& rows)
{
    return FetchRows<KVX_SCRUTINY::GjDiameterRow>(
        Data(), rows, [&](auto& data, auto& records) { return data.GetGjGradeAndDiameterReportData(filters, records); },
        [](Row& row, const KVX_SCRUTINY::GjDiameterRow& r) { row.grade = r.grade; });
}

bool CGJDiameterReportEvent::Less(const Row& a, const Row& b) const
{
    if (a.grade != b.grade) return a.grade < b.grade;
    return a.diameter < b.diameter;
}

// Gives the place in the list, counted from 1: 墙 is 1 and 剪力墙 is 2. Names that are not listed
// share one position behind the list. Inserting a name moves those after it and so changes the
// order of the report.
int ComponentTypeOrder(const CString& name)
{
    static const std::map<CString, int> order = [] {
        const wchar_t* names[] = {
            L"墙",           L"剪力墙",   L"砖墙",       L"洞",         L"连梁",     L"暗梁",         L"过梁",
            L"柱",           L"框架柱",   L"暗柱",       L"自适应暗柱", L"构造柱",   L"梁",           L"框架梁",
            L"次梁",         L"圈梁",     L"吊筋",       L"板",         L"现浇板",   L"板洞",         L"屋面轮廓线",
            L"筏板变截面",   L"板筋",     L"跨板负筋",   L"撑脚",       L"温度筋",   L"底筋",         L"负筋",
            L"双层双向钢筋", L"支座钢筋", L"柱上板带",   L"跨中板带",   L"基础",     L"筏板基础",     L"条形基础",
            L"基础连梁",     L"基础主梁", L"基础次梁",   L"集水井",     L"筏板洞",   L"独立基础",     L"排水沟",
            L"筏板筋",       L"筏板面筋", L"筏板中层筋", L"筏板撑脚",   L"筏板底筋", L"筏板支座钢筋", L"柱下板带",
            L"基础跨中板带"};
        std::map<CString, int> m;
        // If a name were listed twice, emplace would keep its first position.
        for (int i = 0; i < static_cast<int>(std::size(names)); ++i) m.emplace(names[i], i + 1);
        return m;
    }();
    const auto it = order.find(name);
    return it == order.end() ? kUnlistedComponentType : it->second;
}

const ReportColumns& CGJComponentReportEvent::Columns() const { return kRebarWeightColumns; }

void CGJComponentReportEvent::FetchData()
{
    const std::vector<DimFilter> filters = RequestFilters();
    TakeRecords(Data(), m_records, [&](auto& data, auto& records) { data.GetGjComponentReportData(filters, records); });
}

// Builds a tree whose root is the total. Below it stand the components with their types, and one
// node for the component method with its floors. A record's values are added on each level it
// belongs to, so a parent is summed from the records and not from its children.
void CGJComponentReportEvent::BuildRows()
{
    // Set outside the loop so that the total has its colour even without records.
    m_root.row.rowColor = kGroupRowColor;
    // One map serves two levels: a component under its name, a type under component, joint and
    // type. The joint keeps "AB" with "C" apart from "A" with "BC". The nodes themselves belong to
    // the children lists.
    std::map<CString, Node*> components, floors;
    std::unique_ptr<Node> method;
    auto make = [](const CString& component, const CString& sub, const KVX_SCRUTINY::AttrValues& values, int colour) {
        auto node = std::make_unique<Node>();
        node->row.component = component;
        node->row.subComponent = sub;
        node->row.values = values;
        node->row.rowColor = colour;
        return node;
    };
    for (const auto& r : m_records) {
        MergeEmptyFirst(m_root.row.values, r->values);
        if (r->floor.Find(kComponentMethodMark) < 0) {
            // This reference is used again after the second lookup below; that is sound because
            // inserting into a std::map does not move its other entries.
            Node*& component = components[r->component];
            if (!component) {
                m_root.children.push_back(make(r->component, CString(), r->values, kGroupRowColor));
                component = m_root.children.back().get();
            } else {
                MergeEmptyFirst(component->row.values, r->values);
            }
            // A component that carries the mark gets no type rows; its values are already in its
            // own row and in the total.
            if (r->component.Find(kComponentMethodMark) >= 0) continue;
            Node*& type = components[r->component + kComponentTypeJoint + r->subComponent];
            if (!type) {
                component->children.push_back(
                    make(r->component, r->subComponent, r->values, KVX_SCRUTINY::kNoRowColor));
                type = component->children.back().get();
            } else {
                MergeEmptyFirst(type->row.values, r->values);
            }
        } else {
            if (!method) method = make(L"构件法", CString(), r->values, kGroupRowColor);
            else MergeEmptyFirst(method->row.values, r->values);
            // A floor's text is stored as the node's component, which is where WriteNode finds the
            // label.
            Node*& floor = floors[r->floor];
            if (!floor) {
                method->children.push_back(make(r->floor, CString(), r->values, KVX_SCRUTINY::kNoRowColor));
                floor = method->children.back().get();
            } else {
                MergeEmptyFirst(floor->row.values, r->values);
            }
        }
    }
    // Appended last on purpose: the method's name is not in the type list, so the stable sort
    // leaves it behind the unlisted components as well.
    if (method) m_root.children.push_back(std::move(method));
    m_loaded = true;
}

void CGJComponentReportEvent::WriteTotal()
{
    OpenRecord(kTotalRecord, m_root.row.rowColor);
    CloseRecord(m_root.row.values);
}

// Writes the node and then its children, depth first, so that types follow directly under their
// component.
void CGJComponentReportEvent::WriteNode(Node& node)
{
    const KVX_SCRUTINY::GjComponentRow& row = node.row;
    // A type's node has both names and shows the type; component and floor nodes have only the
    // first.
    CString label = !row.component.IsEmpty() && !row.subComponent.IsEmpty() ? row.subComponent : row.component;
    // The component method's mark leads the text; it is one character here (two bytes in the narrow texts
    // of the design).
    if (label.Left(1) == kComponentMethodMark) label = label.Mid(1);
    // Trimmed after the mark is cut, as a blank may follow it: "∮ 3" becomes "3".
    label.TrimLeft();
    OpenRecord(kNumberedRecord, row.rowColor);
    SetText(L"Name", label);
    CloseRecord(row.values);
    std::stable_sort(node.children.begin(), node.children.end(),
                     [](const auto& a, const auto& b) { return ComponentNodeLess(a->row, b->row); });
    for (const auto& child : node.children) WriteNode(*child);
}

void CGJComponentReportEvent::OnFetchRecord()
{
    m_recordIndex = 0;
    WriteTotal();
    // The sort works on borrowed pointers, so m_root.children keeps the order in which it was
    // built.
    std::vector<Node*> top;
    for (const auto& child : m_root.children) top.push_back(child.get());
    std::stable_sort(top.begin(), top.end(),
                     [](const Node* a, const Node* b) { return ComponentNodeLess(a->row, b->row); });
    for (Node* node : top) WriteNode(*node);
    WriteTotal();
}

}  // namespace Scrutiny
