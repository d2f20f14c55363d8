/*
 * Builds two item reports as trees of group and item rows and writes them depth first.
 * CQtyTargetReportEvent fetches its own records and sums them per item, and its groups carry no
 * values; CM2PriceReportEvent is handed finished rows and adds each item into its groups and into
 * the root, which serves as the grand total. In both, BuildRows must have filled m_root before
 * OnFetchRecord walks it.
 */
#include "Scrutiny/ItemReportEvents.h"

#include <algorithm>

#include "ReportRows.h"
#include "Scrutiny/AttrKeys.h"

namespace Scrutiny {

namespace {

const ReportColumns kQtyTargetColumns = {
    {L"RowColor", L"Index", L"Label", L"Name", L"Characterist", L"Unit"},
    {{kKindQty, L"工程量", L"%.2f"}, {kKindM2Qty, L"百平米工程量", L"%.2f", kPerHundredSquareMetres}}};

// The value and per-area columns are the first key's alone (AddOwnColumns).
const ReportColumns kSharesColumns = {{L"RowColor", L"Index", L"Label", L"Name", L"Characterist", L"Unit2"}, {}};

}  // namespace

const ReportColumns& CQtyTargetReportEvent::Columns() const { return kQtyTargetColumns; }

void CQtyTargetReportEvent::ShowColumns()
{
    // The first row decides for the whole report, by the low 16 bits of its itemKind: 0 hides the
    // column, 1 shows it. Without rows the column stays as it was.
    if (!m_rows.empty()) m_report.ColumnByName(L"Characterist").SetVisible(m_rows.front()->itemKind & 0xFFFF);
}

void CQtyTargetReportEvent::FetchData()
{
    const std::vector<DimFilter> filters = RequestFilters();
    const CString key = TabReportKey();
    std::vector<KVX_SCRUTINY::QtyPriceRecord*> records;
    // Without a data source the list stays empty, and so does m_rows.
    if (KVX_SCRUTINY::IScrutinyData* data = Data()) data->GetDeptQDDEQtyAndPrice(filters, key, records);
    // The quantities summed per item: the grid's sums on a rebar key.
    m_rows = SumItemValues(records, TabKeyOf(kRebarTab));
    // The records can go now, because SumItemValues has built rows of its own from them.
    for (KVX_SCRUTINY::QtyPriceRecord* r : records) delete r;
}

void CQtyTargetReportEvent::BuildRows()
{
    // Read once, before the sort moves the rows: the comparator must apply the same mode to every
    // pair, or the order would be inconsistent.
    const bool plain = !m_rows.empty() && m_rows.front()->itemKind != 0;
    std::stable_sort(m_rows.begin(), m_rows.end(),
                     [plain](const std::unique_ptr<ItemRow>& a, const std::unique_ptr<ItemRow>& b) {
                         return ItemRowLess(*a, *b, plain);
                     });
    for (const auto& r : m_rows) {
        RowNode* node = FindOrAddGroups(
            m_root, m_groups, GroupPathParts(*r), [](RowNode&) {},
            [](const CString&) { return std::make_unique<ItemRow>(); });
        // The tree gets a copy of the row, so m_rows stays intact beside it.
        AddLeaf(*node, std::make_unique<ItemRow>(*r));
    }
    m_loaded = true;
}

void CQtyTargetReportEvent::WriteNode(const RowNode& node)
{
    const ItemRow& row = *node.row;
    OpenRecord(kNumberedRecord, row.rowColor);
    WriteItemFields(row);
    CloseRecord(row.qtyValues);
    for (const auto& child : node.children) WriteNode(*child);
}

void CQtyTargetReportEvent::OnFetchRecord()
{
    m_recordIndex = 0;
    for (const auto& child : m_root.children) WriteNode(*child);
}

void AddValuesInto(const ItemRow& item, ItemRow& group)
{
    // No quantities yet means that this is the first item, whose values are copied whole. Later
    // items add to the quantities alone.
    if (group.qtyValues.empty()) {
        group.qtyValues = item.qtyValues;
        group.priceValues = item.priceValues;
        return;
    }
    SumValuesInto(group.qtyValues, item.qtyValues, L"%.3f");
}

CM2PriceReportEvent::CM2PriceReportEvent(const ItemRows* rows, const std::vector<CString>& keys, bool rebar)
    : m_keys(keys), m_isRebar(rebar)
{
    // The rows are borrowed, not copied: the caller's list must live until BuildRows has made its
    // copies. A null list gives a report without items.
    if (rows)
        for (const auto& r : *rows) m_rows.push_back(r.get());
    // The root needs a row from the start, since BuildRows adds into it and WriteTotal reads it
    // even when there are no items.
    m_root.row = std::make_unique<ItemRow>();
    m_root.row->rowColor = kGroupRowColor;
}

const ReportColumns& CM2PriceReportEvent::Columns() const { return kSharesColumns; }

void CM2PriceReportEvent::AddQtyPriceTotalColumns(const CString& name)
{
    // The column name is the kind's name, a dash and the key. AddOwnColumns composes the same
    // names for its caption group, so both places must change together.
    AddColumn(ValueColumn(m_isRebar ? L"工程量" : L"造价(元)", KeyName(kKindTotal) + L"-" + name));
    AddColumn(ValueColumn(m_isRebar ? L"平方米工程量" : L"平方米造价(元/m2)", KeyName(kKindM2Price) + L"-" + name));
}

void CM2PriceReportEvent::FillPerAreaPlain(int kind, const KVX_SCRUTINY::AttrValues& values, const wchar_t* format)
{
    FillPerAreaValues(kind, values, format, kPerSquareMetre);
}

void CM2PriceReportEvent::AddOwnColumns()
{
    const CString key = m_keys.empty() ? CString() : m_keys.front();
    // The columns come first, as the caption group refers to them by name.
    AddQtyPriceTotalColumns(key);
    AddCaptionGroup(AttrKeyStore::Instance().GetCaption(key),
                    {KeyName(kKindTotal) + L"-" + key, KeyName(kKindM2Price) + L"-" + key});
    m_report.ColumnByName(L"Unit").SetVisible(m_isRebar ? 1 : 0);
}

void CM2PriceReportEvent::BuildRows()
{
    const bool plain = !m_rows.empty() && m_rows.front()->itemKind != 0;
    // Sorting a list of pointers leaves the caller's rows and the order of m_rows untouched.
    std::vector<const ItemRow*> sorted = m_rows;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [plain](const ItemRow* a, const ItemRow* b) { return ItemRowLess(*a, *b, plain); });
    for (const ItemRow* item : sorted) {
        // Each item goes into the root once, outside the group path, so the depth of its groups
        // does not affect the grand total.
        AddValuesInto(*item, *m_root.row);
        RowNode* node = FindOrAddGroups(
            m_root, m_groups, GroupPathParts(*item), [&](RowNode& group) { AddValuesInto(*item, *group.row); },
            [&](const CString&) {
                // A new group's row starts out with this item's values, so they must not be added
                // to it a second time.
                auto row = std::make_unique<ItemRow>();
                row->qtyValues = item->qtyValues;
                row->priceValues = item->priceValues;
                return row;
            });
        AddLeaf(*node, std::make_unique<ItemRow>(*item));
    }
    m_loaded = true;
}

void CM2PriceReportEvent::WriteRow(const RowNode& node)
{
    const ItemRow& row = *node.row;
    OpenRecord(kNumberedRecord, row.rowColor);
    WriteItemFields(row);
    // A rebar report's group rows carry no sums.
    if (!(m_isRebar && row.rowColor == kGroupRowColor)) {
        FillAttrValues(kKindTotal, row.qtyValues, L"%.2f");
        FillPerAreaPlain(kKindM2Price, row.qtyValues, m_isRebar ? L"%.3f" : L"%.2f");
    }
    // The values, where wanted, are already filled in, so none are passed here, unlike in the
    // quantity report.
    CloseRecord();
    for (const auto& child : node.children) WriteRow(*child);
}

void CM2PriceReportEvent::WriteTotal()
{
    OpenRecord(kTotalRecord, m_root.row->rowColor);
    FillAttrValues(kKindTotal, m_root.row->qtyValues, L"%.2f");
    FillPerAreaPlain(kKindM2Price, m_root.row->qtyValues, L"%.2f");
    CloseRecord();
}

void CM2PriceReportEvent::OnFetchRecord()
{
    m_recordIndex = 0;
    // The price report shows its total above and below the rows; a rebar report has none.
    if (!m_isRebar) WriteTotal();
    for (const auto& child : m_root.children) WriteRow(*child);
    if (!m_isRebar) WriteTotal();
}

}  // namespace Scrutiny
