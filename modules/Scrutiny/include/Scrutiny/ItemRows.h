#pragma once

#include <map>
#include <memory>
#include <vector>

#include "Reservoir/IScrutinyData.h"
#include "os/CString.h"
#include "os/Export.h"

namespace Scrutiny {

constexpr int kGroupRowColor = 15461355;

// One bill or norm item of the detail reports; numbers travel as "%.3f" texts per report key.
struct ItemRow {
    int rowColor = KVX_SCRUTINY::kNoRowColor;
    int spareFlag = 0;
    int itemKind = -1;  // isQD: 1 bill item, 0 norm item
    CString code;
    CString name;
    CString characteristic;
    CString unit;
    CString budgetKind;
    CString groupPath;  // outermost first, joined by "φ"
    CString sortCode;
    CString spareText;
    KVX_SCRUTINY::AttrValues qtyValues;
    KVX_SCRUTINY::AttrValues priceValues;
};

struct ItemRowEx : ItemRow {
    KVX_SCRUTINY::AttrValues totalValues;
    std::map<CString, CString> qtyDiffs;
    std::map<CString, CString> totalDiffs;
};

using ItemRows = std::vector<std::unique_ptr<ItemRow>>;
using ItemRowExs = std::vector<std::unique_ptr<ItemRowEx>>;

// One row per item key and repeated attribute: quantities and prices side by side (report 13).
KVX_API ItemRowExs PivotItemsByAttr(const std::vector<KVX_SCRUTINY::QtyPriceRecord*>& records);
// One row per item, the quantity ("gjProj") or the amount (other keys) summed per attribute (report 14).
KVX_API ItemRows SumItemValues(const std::vector<KVX_SCRUTINY::QtyPriceRecord*>& records, const CString& reportKey);
// The quantities earned up to the date, per item and price (report 15).
KVX_API ItemRowExs BuildTimeItemRows(const COleDateTime& date,
                                     const std::vector<KVX_SCRUTINY::QtyPriceTimeRecord*>& records);

}  // namespace Scrutiny
