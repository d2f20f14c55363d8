/*
 * Builds the rows of a comparison report and writes them with the differences between the compared
 * keys. Item rows are copied into a tree of groups, their amounts computed and the totals summed
 * up to the root, whose row is written first and last. One class takes differences from the first
 * key; the class derived from it pairs planned with actual times. The tree is built at the first
 * fetch and kept, so a sort reorders its nodes in place and shows at the next fetch.
 */
#include "Scrutiny/ComparisonReportEvents.h"

#include <algorithm>
#include <cmath>

#include "ReportRows.h"
#include "Scrutiny/AttrKeys.h"
#include "Scrutiny/Overview.h"

namespace Scrutiny {

namespace {

// The per-key columns follow the item columns (AddOwnColumns).
const ReportColumns kComparisonColumns = {{L"RowColor", L"Index", L"Label", L"Name", L"Characterist", L"Unit"}, {}};

// A time key's flag: its values are of the planned times (otherwise of the actual ones).
constexpr int kPlannedTimes = 1;

const wchar_t* const kDiffCaption = L"差值";
// Quantities are compared to three decimals, amounts to cents.
constexpr int kQtyDecimals = 3;
constexpr int kAmountDecimals = 2;

// The name of the difference column of a key from its reference key: "Qty-B-A".
CString DiffColumnName(int kind, const CString& key, const CString& reference)
{
    // The same text is the key in qtyDiffs and totalDiffs and the name a sort looks up, so
    // columns, differences and sorting must all get it from here.
    return CReportEventBase::KeyName(kind) + L"-" + key + L"-" + reference;
}

// A time key without its time basis: before its first "_".
CString WithoutTimeBasis(const CString& key)
{
    const int underscore = key.Find(L'_');
    return underscore < 0 ? key : key.Left(underscore);
}

// The values a difference is taken of, where it goes and how it is written.
struct DiffSide {
    const KVX_SCRUTINY::AttrValues& values;
    std::map<CString, CString>& diffs;
    int decimals;
    const wchar_t* format;
};

DiffSide SideOf(ItemRowEx& row, int kind)
{
    if (kind == kKindQty) return {row.qtyValues, row.qtyDiffs, kQtyDecimals, L"%.3f"};
    return {row.totalValues, row.totalDiffs, kAmountDecimals, L"%.2f"};
}

}  // namespace

double RoundTo(double x, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return std::floor(x * scale + 0.5) / scale;
}

SortSpec& CurrentSortSpec()
{
    static SortSpec spec;
    return spec;
}

// Rebuilds the totals from the pairs of quantity and price with the same key, in the order of the
// quantities. A key without a price entry gets no total; one whose quantity or price is empty or
// "-" gets an empty text. Quantity "2.5" at price "3.10" gives "7.75".
void ComputeAmounts(ItemRowEx& row)
{
    row.totalValues.clear();
    for (const KVX_SCRUTINY::AttrValue& q : row.qtyValues)
        for (const KVX_SCRUTINY::AttrValue& p : row.priceValues) {
            if (p.strProjAttr != q.strProjAttr) continue;
            CString value;
            if (!q.strVal.IsEmpty() && q.strVal != L"-" && !p.strVal.IsEmpty() && p.strVal != L"-")
                value = NumberText(L"%.2f", RoundTo(NumberOf(q.strVal) * NumberOf(p.strVal), kAmountDecimals));
            row.totalValues.push_back({q.strProjAttr, value});
        }
}

// Keeps plain pointers to the caller's rows, which must live until Build has copied them; a null
// list counts as no rows. The root gets an ItemRowEx because node rows are cast to that type
// without a check.
CQDQtyAndPriceEvent::CQDQtyAndPriceEvent(const ItemRowExs* rows, const std::vector<CString>& keys) : m_keys(keys)
{
    if (rows)
        for (const auto& r : *rows) m_rows.push_back(r.get());
    auto root = std::make_unique<ItemRowEx>();
    root->rowColor = kGroupRowColor;
    m_root.row = std::move(root);
}

const ReportColumns& CQDQtyAndPriceEvent::Columns() const { return kComparisonColumns; }

// Every key but the first is followed by its difference: A, B and C give the columns A, B, B-A, C,
// C-A.
std::vector<ReportColumnDesc> CQDQtyAndPriceEvent::KeyColumns(int kind) const
{
    std::vector<ReportColumnDesc> columns;
    for (size_t i = 0; i < m_keys.size(); ++i) {
        columns.push_back(
            ValueColumn(AttrKeyStore::Instance().GetCaption(m_keys[i]), KeyName(kind) + L"-" + m_keys[i]));
        if (i > 0) columns.push_back(ValueColumn(kDiffCaption, DiffColumnName(kind, m_keys[i], m_keys[0])));
    }
    return columns;
}

void CQDQtyAndPriceEvent::AddAttrColumns(int kind)
{
    for (const ReportColumnDesc& column : KeyColumns(kind)) AddColumn(column);
}

void CQDQtyAndPriceEvent::AddOwnColumns()
{
    if (m_keys.size() == 1) {
        const CString& k = m_keys[0];
        AddQtyPriceTotalColumns(k);
        AddCaptionGroup(AttrKeyStore::Instance().GetCaption(k),
                        {KeyName(kKindQty) + L"-" + k, KeyName(kKindPrice) + L"-" + k, KeyName(kKindTotal) + L"-" + k});
        return;
    }
    AddComparedGroup(kKindQty, L"工程量");
    AddCaptionGroup(L"综合单价(元)", AddPriceColumns());
    AddComparedGroup(kKindTotal, L"合价(元)");
}

void CQDQtyAndPriceEvent::AddComparedGroup(int kind, const CString& caption)
{
    AddAttrColumns(kind);
    std::vector<CString> names;
    for (const ReportColumnDesc& column : KeyColumns(kind)) names.push_back(column.name);
    AddCaptionGroup(caption, names);
}

// The base class is named in the call to get past this class's own AddAttrColumns, which would add
// difference columns.
std::vector<CString> CQDQtyAndPriceEvent::AddPriceColumns()
{
    // The prices of the selected keys, no differences.
    CReportEventBase::AddAttrColumns(kKindPrice);
    std::vector<CString> prices;
    for (const CString& k : m_keys) prices.push_back(KeyName(kKindPrice) + L"-" + k);
    return prices;
}

// The sort by AttrKeyOrder decides the order of the columns; being stable, it leaves keys of equal
// rank in the map's order.
CQdQtyAndPriceEvent_EvChart::CQdQtyAndPriceEvent_EvChart(const ItemRowExs* rows, const std::vector<CString>& keys,
                                                         const std::map<CString, int>& timeKeys)
    : CQDQtyAndPriceEvent(rows, keys), m_timeKeys(timeKeys.begin(), timeKeys.end())
{
    std::stable_sort(m_timeKeys.begin(), m_timeKeys.end(),
                     [](const auto& a, const auto& b) { return AttrKeyOrder()(a.first, b.first); });
}

// Finds the key a difference is taken from, or an empty text for none. "A-SLMD_Fact" refers to
// "A-SLMD_Plan"; "A-X" refers to "A-SLMD_Plan" when its flag says planned times and to
// "A-SLMD_Fact" otherwise. Keys containing "Plan" have no reference, nor has a candidate that is
// not itself a time key.
CString CQdQtyAndPriceEvent_EvChart::ReferenceKey(const CString& key) const
{
    const auto flag = std::find_if(m_timeKeys.begin(), m_timeKeys.end(), [&](const auto& t) { return t.first == key; });
    CString candidate;
    if (key.Find(L"Plan") >= 0) return CString();
    if (key.Find(L"SLMD_Fact") >= 0) {
        candidate = key;
        candidate.Replace(L"_Fact", L"_Plan");
    } else {
        const int dash = key.Find(L'-');
        if (dash < 0) return CString();
        const bool planned = flag != m_timeKeys.end() && flag->second == kPlannedTimes;
        candidate = key.Left(dash) + (planned ? L"-SLMD_Plan" : L"-SLMD_Fact");
    }
    const bool held =
        std::any_of(m_timeKeys.begin(), m_timeKeys.end(), [&](const auto& t) { return t.first == candidate; });
    return held ? candidate : CString();
}

// The caption drops the key's suffix and shows the time basis on a second line, while the column
// name keeps the full key so that the two bases stay apart.
std::vector<ReportColumnDesc> CQdQtyAndPriceEvent_EvChart::KeyColumns(int kind) const
{
    std::vector<ReportColumnDesc> columns;
    for (const auto& [key, flag] : m_timeKeys) {
        columns.push_back(ValueColumn(AttrKeyStore::Instance().GetCaption(WithoutTimeBasis(key)) +
                                          (flag == kPlannedTimes ? L"\n(计划时间)" : L"\n(实际时间)"),
                                      KeyName(kind) + L"-" + key));
        const CString reference = ReferenceKey(key);
        if (!reference.IsEmpty()) columns.push_back(ValueColumn(kDiffCaption, DiffColumnName(kind, key, reference)));
    }
    return columns;
}

// One price column serves both time bases of a key: "A_Fact" is passed over and "A_Plan" adds the
// column under the name without its suffix.
std::vector<CString> CQdQtyAndPriceEvent_EvChart::AddPriceColumns()
{
    std::vector<CString> prices;
    for (const auto& t : m_timeKeys) {
        if (t.first.Find(L"_Fact") >= 0) continue;
        const CString base = WithoutTimeBasis(t.first);
        AddColumn(ValueColumn(AttrKeyStore::Instance().GetCaption(base), KeyName(kKindPrice) + L"-" + base));
        prices.push_back(KeyName(kKindPrice) + L"-" + base);
    }
    return prices;
}

// Takes a key's value less that of its ReferenceKey, for instance actual 12.5 less planned 10,
// giving "2.500" for a quantity. Nothing is stored when the value is empty, the key is not a time
// key or the row has no entry for the reference.
void CQdQtyAndPriceEvent_EvChart::ComputeDiffs(ItemRowEx& row, int kind) const
{
    const DiffSide side = SideOf(row, kind);
    for (const KVX_SCRUTINY::AttrValue& v : side.values) {
        if (v.strProjAttr.Find(L"SLMD_Plan") >= 0 || v.strVal.IsEmpty()) continue;
        if (std::none_of(m_timeKeys.begin(), m_timeKeys.end(), [&](const auto& t) { return t.first == v.strProjAttr; }))
            continue;
        const CString reference = ReferenceKey(v.strProjAttr);
        if (reference.IsEmpty()) continue;
        const auto r = std::find_if(side.values.begin(), side.values.end(),
                                    [&](const KVX_SCRUTINY::AttrValue& x) { return x.strProjAttr == reference; });
        if (r == side.values.end()) continue;
        side.diffs[DiffColumnName(kind, v.strProjAttr, reference)] =
            NumberText(side.format, RoundTo(NumberOf(v.strVal) - NumberOf(r->strVal), side.decimals));
    }
}

// Carries amounts upwards and nothing else, so groups and the root hold no quantities or prices.
void CQDQtyAndPriceEvent::Group(const ItemRowEx& row, ItemRowEx& group) const
{
    if (group.totalValues.empty()) group.totalValues = row.totalValues;
    else SumValuesInto(group.totalValues, row.totalValues, L"%f");
}

// Compares with the first key. An empty or absent first value counts as 0, so a current "5" gives
// "5.000" for a quantity; an empty current value gives no difference at all, not a negative one.
void CQDQtyAndPriceEvent::ComputeDiffs(ItemRowEx& row, int kind) const
{
    if (m_keys.empty()) return;
    const DiffSide side = SideOf(row, kind);
    auto valueOf = [&](const CString& key) {
        for (const KVX_SCRUTINY::AttrValue& v : side.values)
            if (v.strProjAttr == key) return v.strVal;
        return CString();
    };
    const CString first = valueOf(m_keys[0]);
    for (size_t i = 1; i < m_keys.size(); ++i) {
        const CString current = valueOf(m_keys[i]);
        const CString name = DiffColumnName(kind, m_keys[i], m_keys[0]);
        if (first.IsEmpty() && !current.IsEmpty())
            side.diffs[name] = NumberText(side.format, RoundTo(NumberOf(current), side.decimals));
        else if (!first.IsEmpty() && !current.IsEmpty())
            side.diffs[name] = NumberText(side.format, RoundTo(NumberOf(current) - NumberOf(first), side.decimals));
    }
}

// Sorts first, since the order of the rows decides the order in which groups and leaves are made.
// Items are copied, so the caller's rows stay as they were, and their amounts are computed before
// Group adds them up.
void CQDQtyAndPriceEvent::Build()
{
    const bool plain = !m_rows.empty() && m_rows.front()->itemKind != 0;
    std::vector<const ItemRowEx*> sorted = m_rows;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [plain](const ItemRowEx* a, const ItemRowEx* b) { return ItemRowLess(*a, *b, plain); });
    auto& rootRow = static_cast<ItemRowEx&>(*m_root.row);
    for (const ItemRowEx* source : sorted) {
        auto item = std::make_unique<ItemRowEx>(*source);
        ComputeAmounts(*item);
        Group(*item, rootRow);
        // A new group starts with the item's own totals. Both callbacks read item, so it may be
        // moved into the tree only after they have run.
        RowNode* node = FindOrAddGroups(
            m_root, m_groups, GroupPathParts(*item),
            [&](RowNode& group) { Group(*item, static_cast<ItemRowEx&>(*group.row)); },
            [&](const CString&) {
                auto row = std::make_unique<ItemRowEx>();
                row->totalValues = item->totalValues;
                return std::unique_ptr<ItemRow>(std::move(row));
            });
        AddLeaf(*node, std::move(item));
    }
    // Needs the finished sums, hence after the loop. The root has no quantities, so its amounts
    // alone are compared.
    ComputeDiffs(rootRow, kKindTotal);
    m_loaded = true;
}

void CQDQtyAndPriceEvent::WriteDiffs(const ItemRowEx& row)
{
    // A difference whose column the report lacks is not written.
    for (const auto* diffs : {&row.qtyDiffs, &row.totalDiffs})
        for (const auto& [name, text] : *diffs)
            if (report::Field f = m_report.FieldByName(name)) f.SetAsString(text);
}

void CQDQtyAndPriceEvent::WriteRow(const RowNode& node)
{
    auto& row = static_cast<ItemRowEx&>(*node.row);
    OpenRecord(kNumberedRecord, row.rowColor);
    WriteItemFields(row);
    // The differences stay what they were at the first writing: the values do not change.
    if (row.totalDiffs.empty()) ComputeDiffs(row, kKindTotal);
    // Group rows carry no quantities, so there is nothing to compare in them.
    if (row.rowColor != kGroupRowColor && row.qtyDiffs.empty()) ComputeDiffs(row, kKindQty);
    FillAttrValues(kKindQty, row.qtyValues, L"%.3f");
    FillAttrValues(kKindPrice, row.priceValues, L"%.2f");
    FillAttrValues(kKindTotal, row.totalValues, L"%.2f");
    WriteDiffs(row);
    CloseRecord();
    for (const auto& child : node.children) WriteRow(*child);
}

void CQDQtyAndPriceEvent::WriteTotal()
{
    const auto& row = static_cast<const ItemRowEx&>(*m_root.row);
    OpenRecord(kTotalRecord, row.rowColor);
    FillAttrValues(kKindTotal, row.totalValues, L"%.2f");
    WriteDiffs(row);
    CloseRecord();
}

void CQDQtyAndPriceEvent::OnFetchRecord()
{
    m_recordIndex = 0;
    if (!m_loaded) Build();
    WriteTotal();
    for (const auto& child : m_root.children) WriteRow(*child);
    WriteTotal();
}

// Goes down through the groups and leaves their own order alone; the first child that is not a
// group causes the whole list of children to be sorted.
void CQDQtyAndPriceEvent::SortNode(RowNode& node)
{
    for (auto& child : node.children) {
        if (child->row->rowColor == kGroupRowColor) {
            SortNode(*child);
            continue;
        }
        const SortSpec sort = CurrentSortSpec();
        auto value = [&sort](RowNode& n) {
            auto& row = static_cast<ItemRowEx&>(*n.row);
            std::map<CString, CString>* diffs = sort.column.Find(L"Qty") >= 0     ? &row.qtyDiffs
                                                : sort.column.Find(L"Total") >= 0 ? &row.totalDiffs
                                                                                  : nullptr;
            // The lookup adds an empty text to a row without that difference. A column with
            // neither "Qty" nor "Total" in its name gives 0.0 for every row, and an ascending or
            // descending sort then keeps their order.
            return diffs ? NumberOf((*diffs)[sort.column]) : 0.0;
        };
        std::stable_sort(node.children.begin(), node.children.end(), [&](const auto& a, const auto& b) {
            if (sort.direction == SortSpec::kAscending) return value(*a) < value(*b);
            if (sort.direction == SortSpec::kDescending) return value(*a) > value(*b);
            return a->row->code.Compare(b->row->code) < 0;
        });
        // The list just sorted is the one being walked, so the walk ends here.
        return;
    }
}

// Before the first fetch has built the tree the request is dropped, not remembered. The order is
// stored before SortNode runs, because SortNode reads it from there.
void CQDQtyAndPriceEvent::SortByColumn(const SortSpec& sort)
{
    if (m_rows.empty() || !m_loaded) return;
    CurrentSortSpec() = sort;
    SortNode(m_root);
}

}  // namespace Scrutiny
