#pragma once

#include <map>
#include <utility>
#include <vector>

#include "Scrutiny/ReportEvents.h"

// The comparison reports: the items' quantities, prices and amounts per key side by side with their
// differences, under summed discipline and level groups, "合计" above and below; sortable by a
// difference column.
namespace Scrutiny {

// The amounts of an item: per key with a quantity and a price, their product rounded to cents.
KVX_API void ComputeAmounts(ItemRowEx& row);
// Rounded half up to the decimals.
KVX_API double RoundTo(double x, int decimals);
// The module's current sort request.
KVX_API SortSpec& CurrentSortSpec();

// Report type 13: each key's values beside the differences from the first key.
class KVX_API CQDQtyAndPriceEvent : public CReportEventMember {
public:
    // The rows stay the caller's.
    CQDQtyAndPriceEvent(const ItemRowExs* rows, const std::vector<CString>& keys);
    void OnFetchRecord() override;
    void SortByColumn(const SortSpec& sort) override;
    void FetchData() override {}
    void AddAttrColumns(int kind) override;
    // Differences from the first key (kind 0 quantities, kind 2 amounts) into the row's maps.
    virtual void ComputeDiffs(ItemRowEx& row, int kind) const;

protected:
    const ReportColumns& Columns() const override;
    // One key: its quantity, price and amount under its caption; otherwise the per-key columns of the
    // quantities, the prices and the amounts, each under its caption.
    void AddOwnColumns() override;
    // The per-key columns of a kind, each key's difference column after its own.
    virtual std::vector<ReportColumnDesc> KeyColumns(int kind) const;
    // Adds the price columns; the names the caption encloses.
    virtual std::vector<CString> AddPriceColumns();
    std::vector<CString> m_keys;

private:
    void AddComparedGroup(int kind, const CString& caption);
    void Build();
    void Group(const ItemRowEx& row, ItemRowEx& group) const;
    void WriteRow(const RowNode& node);
    void WriteTotal();
    void WriteDiffs(const ItemRowEx& row);
    void SortNode(RowNode& node);
    std::vector<const ItemRowEx*> m_rows;
    RowNode m_root;
    std::map<CString, RowNode*> m_groups;
};

// Report type 15, report 13 over the curves' time keys: each key's values beside the model's at the
// same time basis (its reference key), the difference between them.
class KVX_API CQdQtyAndPriceEvent_EvChart : public CQDQtyAndPriceEvent {
public:
    CQdQtyAndPriceEvent_EvChart(const ItemRowExs* rows, const std::vector<CString>& keys,
                                const std::map<CString, int>& timeKeys);
    void ComputeDiffs(ItemRowEx& row, int kind) const override;
    // The key a time key is compared with; empty for none.
    CString ReferenceKey(const CString& key) const;

protected:
    // Per time key: its caption with its time basis, then its difference from its reference key.
    std::vector<ReportColumnDesc> KeyColumns(int kind) const override;
    // The planned prices, one per key without its time basis.
    std::vector<CString> AddPriceColumns() override;

private:
    std::vector<std::pair<CString, int>> m_timeKeys;  // in AttrKeyOrder
};

}  // namespace Scrutiny
