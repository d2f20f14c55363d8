#pragma once

#include <functional>
#include <map>
#include <vector>

#include "Reservoir/IVedivovData.h"
#include "os/Export.h"
#include "uikit/Grid.h"
#include "uikit/Popup.h"

class IPropertyModule;

namespace KVX_VEDIVOV {

// What a chart item of the plan-task Gantt stands for: the task's summary record (none for a group
// row) and the row kind (1 plan, 2 actual).
struct PTItemData {
    const VedivovItemSummary* summary = nullptr;
    int rowKind = 0;
};

// One attribute's figures of an item.
struct PTDetailEntry {
    CString attr;
    double quantity = 0;
    double unitPrice = 0;
    double amount = 0;
};

// One item of a task's detail: its unit and (bill items) project features, an entry per attribute.
struct PTDetailGroup {
    CString unit;
    CString features;
    std::vector<PTDetailEntry> entries;
};

// The filters of a task's detail query: its label, name and floor, the row kind's dates
// ("plan" / "fact", "%Y-%m-%d") and the project type; kind 2 bill items, 3 norm items.
KVX_API std::vector<DimCondition> DetailFilters(int kind, const VedivovItemSummary& task, int rowKind,
                                                const CString& projType);
// The task's detail aggregated: attribute names in order of first appearance, one group per unit (and
// features), quantities and amounts of a repeated attribute added (the first unit price kept). False
// when the query failed; the outputs are then untouched.
KVX_API bool GetTaskDetail(IVedivovData* data, int proxyId, const CString& projType, int kind, const PTItemData& item,
                           std::vector<CString>& labels, std::vector<PTDetailGroup>& groups);

// The pop-up's grid (50005): two header lines, the fixed columns "编号" 80, "名称" 90, "项目特征" 90 (bill
// items) and "单位" 40, then per attribute "工程量" (and with the price right "单价" and "合价"), 70 wide,
// under the attribute's nick name; name rows from the level text's "φ" pieces, then a row per item.
class KVX_API CPTDetailGrid : public uikit::GridCtrl {
public:
    CPTDetailGrid();
    // Columns and rows of the task's detail; a failed query leaves the grid empty.
    void Fill(int proxyId, const CString& projType, int kind, const PTItemData& item, bool prices,
              IPropertyModule* property);
    // The column of a key (the fixed captions, "attr_工程量", ...), -1 for none.
    int ColumnOf(const CString& key) const;
    // The first header line's items, each an attribute's nick name over its columns.
    const std::vector<uikit::GridHeaderItem>& GetHeaderItems() const;
    // The columns' widths, the row header and the borders together.
    int GetFullWidth() const;

private:
    std::map<CString, int> m_columnOf;
};

// The item pop-up (3037) beside a task bar: the grid inset 5 pixels, framed in the pop-up's border,
// dragged by any point, closed when it loses activation; the object goes with its window.
class KVX_API CPTDetailDlg : public uikit::Popup {
public:
    CPTDetailDlg(int proxyId, const CString& projType, int kind, const PTItemData& item);
    ~CPTDetailDlg() override;
    CPTDetailGrid& GetGrid() { return m_grid; }
    int GetKind() const { return m_kind; }
    // Runs once its window is gone, just before the object deletes itself.
    void SetGoneHandler(std::function<void(CPTDetailDlg*)> handler) { m_gone = std::move(handler); }

protected:
    bool OnInitDialog() override;
    void OnCancel() override;
    void PostNcDestroy() override;

private:
    void Layout(uikit::Size client);
    int m_proxyId;
    CString m_projType;
    int m_kind;
    PTItemData m_item;
    CPTDetailGrid m_grid;
    bool m_filled = false;
    std::function<void(CPTDetailDlg*)> m_gone;
};

}  // namespace KVX_VEDIVOV
