#pragma once

#include <map>
#include <vector>

#include "Scrutiny/ReportEvents.h"

// The item reports: bill and norm items under their discipline and level groups.
namespace Scrutiny {

// Report type 1, "工程量指标表": the items' quantities per key and per 100 m².
class KVX_API CQtyTargetReportEvent : public CReportEventMember {
public:
    void OnFetchRecord() override;
    void FetchData() override;

protected:
    const ReportColumns& Columns() const override;
    void BuildRows() override;
    // The characteristic shows for bill items.
    void ShowColumns() override;

private:
    void WriteNode(const RowNode& node);
    ItemRows m_rows;
    RowNode m_root;
    std::map<CString, RowNode*> m_groups;
};

// Adds an item's values into a group row: a copy when the group has none, else sums per key.
KVX_API void AddValuesInto(const ItemRow& item, ItemRow& group);

// Report type 14, the items' value per key (quantity on the rebar tab, amount elsewhere) and per square
// metre of the area, under summed groups; "合计" above and below except in a rebar report.
class KVX_API CM2PriceReportEvent : public CReportEventMember {
public:
    // The rows stay the caller's.
    CM2PriceReportEvent(const ItemRows* rows, const std::vector<CString>& keys, bool rebar);
    void OnFetchRecord() override;
    void FetchData() override {}
    virtual void FillPerAreaPlain(int kind, const KVX_SCRUTINY::AttrValues& values, const wchar_t* format);
    void AddQtyPriceTotalColumns(const CString& name) override;

protected:
    const ReportColumns& Columns() const override;
    // The first key's two columns under its caption; the unit shows in a rebar report.
    void AddOwnColumns() override;
    void BuildRows() override;

private:
    void WriteRow(const RowNode& node);
    void WriteTotal();
    std::vector<const ItemRow*> m_rows;
    RowNode m_root;
    std::vector<CString> m_keys;
    bool m_isRebar;
    std::map<CString, RowNode*> m_groups;
};

}  // namespace Scrutiny
