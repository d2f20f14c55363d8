/*
 * Converts the replies of the service calls into the records handed to the caller. A GetResult
 * reads the response members its output object inherits, walks return_ and copies each entry into
 * a new record through the small readers Text, Date and Number. The records are appended as raw
 * pointers released from a unique_ptr, so whoever holds the vector has to free them. Existing
 * content of the vector is kept, and a second call on the same vector appends the records again.
 * The department area reply differs: it is one object, copied into a struct the caller owns.
 */
#include "AuditServs.h"

#include <algorithm>
#include <memory>

#include "AddinKit/ReplyLists.h"
#include "os/TextCodec.h"

namespace svcaudit {

namespace {

// Optional reply elements are pointers, null when absent, so the fills below pass the members
// straight in without a check of their own.
CString Text(const std::string* text) { return TKVX_TOOLBOX::FromReplyUtf8(text); }

// A reply's moment as local time; the zero date when the element was absent.
COleDateTime Date(const time_t* when) { return when ? COleDateTime(*when) : COleDateTime(); }

// Numbers of the reply's texts as the toolbox reads every reply number (0 when absent or no number).
double Number(const std::string* text) { return TKVX_TOOLBOX::ReplyDouble(text); }

// One record per entry of the reply's list; `fill` may refuse an entry (false: no record).
template <class Rec, class Item, class Fill>
bool AppendRecords(const std::vector<Item*>& items, std::vector<Rec*>& records, Fill fill)
{
    AddinKit::ForEachEntry(items, [&](const Item& item) {
        // The unique_ptr frees a record that fill refuses; an accepted one is released to the
        // vector.
        auto record = std::make_unique<Rec>();
        if (fill(item, *record)) records.push_back(record.release());
    });
    // True even when no record was added: an empty list counts as success, so callers look at the
    // vector and not at the result.
    return true;
}

// The bill texts both item kinds carry.
template <class Item>
void FillItemTexts(const Item& item, AuditQDRecord& r)
{
    // Attribute, price, quantity and dates are left to the callers, because one item type keeps
    // its values in a list of beans and the other on the item itself.
    r.isQD = item.isQD;
    r.strCode = Text(item.strCode);
    r.strProjName = Text(item.strProjName);
    r.strCharacterist = Text(item.strCharacterist);
    r.strUnit = Text(item.strUnit);
    r.strProjType = Text(item.strProjType);
    r.strLevel = Text(item.strLevel);
    r.strLevelCode = Text(item.strLevelCode);
}

void SetPriceAndQty(AuditQDRecord& r, const std::string* price, const std::string* qty)
{
    r.price = Number(price);
    r.qty = Number(qty);
    // Worked out here and not read from the reply. A price of "12.5" and a quantity of "4" give
    // 50; if either text is absent or no number, the amount is 0.
    r.amount = r.price * r.qty;
}

}  // namespace

bool CWSOutGetEVChartData::GetResult(std::vector<AuditLineChartPoint*>& records)
{
    return AppendRecords(return_, records, [](const ns::ns1__lineChartResult& item, AuditLineChartPoint& r) {
        r.strSeriesName = Text(item.strSeriesName);
        // The key is a copy of the name, so points with equal series names also have equal keys.
        r.strSeriesKey = r.strSeriesName;
        r.beginDate = Date(item.beginDate);
        r.endDate = Date(item.endDate);
        // An absent value becomes 0 and can't be told from a real 0 afterwards.
        r.FVal = item.FVal ? *item.FVal : 0.0;
        // An absent time kind reads 0 here, while the by-time price report further down reads it
        // as 1.
        r.timeType = item.timeType ? *item.timeType : 0;
        return true;
    });
}

namespace {

// Used by two reports whose responses list the same item type, so a change here reaches both.
bool FillUnitProjTarget(const ns::ns1__unitProjTargetReportItem& item, AuditUnitProjTarget& r)
{
    r.unitProjId = item.unitProjId;
    r.strProjName = Text(item.strProjName);
    r.strProjType = Text(item.strProjType);
    // The two lists are read independently and entries without an attribute are skipped, so match
    // their pairs by attribute and not by position.
    AppendAttrPairs(item.qtyVct, r.qtyVct);
    AppendAttrPairs(item.m2QtyVct, r.m2QtyVct);
    return true;
}

}  // namespace

bool CWSOutGetGJMasterReportData::GetResult(std::vector<AuditUnitProjTarget*>& records)
{
    return AppendRecords(return_, records, FillUnitProjTarget);
}

bool CWSOutGetUnitProjTargetReportData::GetResult(std::vector<AuditUnitProjTarget*>& records)
{
    return AppendRecords(return_, records, FillUnitProjTarget);
}

bool CWSOutGetTJSWLReportData::GetResult(std::vector<AuditTJSWLItem*>& records)
{
    return AppendRecords(return_, records, [](const ns::ns1__tjSwlReportItem& item, AuditTJSWLItem& r) {
        r.strName = Text(item.strName);
        r.strUnit = Text(item.strUnit);
        r.strSpec = Text(item.strSpec);
        AppendAttrPairs(item.qtyVct, r.qtyVct);
        AppendAttrPairs(item.m2QtyVct, r.m2QtyVct);
        return true;
    });
}

bool CWSOutGetAzMaterialTargetReportData::GetResult(std::vector<AuditAzMaterialTarget*>& records)
{
    return AppendRecords(return_, records,
                         [](const ns::ns1__azMaterialTargetReportItem& item, AuditAzMaterialTarget& r) {
                             r.strProfession = Text(item.strProfession);
                             r.strComponent = Text(item.strComponent);
                             r.strMetaComponent = Text(item.strMetaComponent);
                             r.strComName = Text(item.strComName);
                             r.strCalName = Text(item.strCalName);
                             r.strCharacterist = Text(item.strCharacterist);
                             r.strUnit = Text(item.strUnit);
                             r.strComIndex = Text(item.strComIndex);
                             AppendAttrPairs(item.qtyVct, r.qtyVct);
                             return true;
                         });
}

bool CWSOutGetAzAnnexReportData::GetResult(std::vector<AuditAzAnnexItem*>& records)
{
    // An item without quantities still gives a record, with an empty qtyVct, unlike in the lap
    // report.
    return AppendRecords(return_, records, [](const ns::ns1__azAnnexReportItem& item, AuditAzAnnexItem& r) {
        r.strProfession = Text(item.strProfession);
        r.strComponent = Text(item.strComponent);
        r.strComName = Text(item.strComName);
        r.strCharacterist = Text(item.strCharacterist);
        r.strUnit = Text(item.strUnit);
        AppendAttrPairs(item.qtyVct, r.qtyVct);
        return true;
    });
}

bool CWSOutGetGjComponentReportData::GetResult(std::vector<AuditGjComponentItem*>& records)
{
    return AppendRecords(return_, records, [](const ns::ns1__gjComponentReportItem& item, AuditGjComponentItem& r) {
        r.strFloor = Text(item.strFloor);
        r.strComponent = Text(item.strComponent);
        r.strMetaComponent = Text(item.strMetaComponent);
        AppendAttrPairs(item.qtyVct, r.qtyVct);
        return true;
    });
}

bool CWSOutGetGjGradeAndDiameterReportData::GetResult(std::vector<AuditGjGradeDiameterItem*>& records)
{
    return AppendRecords(return_, records,
                         [](const ns::ns1__gjGradeAndDiameterReportItem& item, AuditGjGradeDiameterItem& r) {
                             r.IGrade = item.IGrade;
                             r.FDiameter = item.FDiameter;
                             AppendAttrPairs(item.qtyVct, r.qtyVct);
                             return true;
                         });
}

// Lap counts below 1 (and texts that are no number) are no laps: they are dropped, and an item
// left without any gives no record.
bool CWSOutGetLapTargetReportData::GetResult(std::vector<AuditLapTarget*>& records)
{
    return AppendRecords(return_, records, [](const ns::ns1__lapTargetReportItem& item, AuditLapTarget& r) {
        r.strLapType = Text(item.strLapType);
        r.FDiameter = item.FDiameter;
        AppendAttrPairs(item.qtyVct, r.qtyVct);
        // Runs after the pairs are appended and keeps their order. Values "1", "0", "abc", "2.5"
        // read as 1, 0, 0 and 2.5, so "1" and "2.5" remain.
        r.qtyVct.erase(std::remove_if(r.qtyVct.begin(), r.qtyVct.end(),
                                      [](const AuditAttrValue& v) {
                                          // The pair already holds wide text, while Number takes
                                          // UTF-8, so the value is converted back for the test.
                                          const std::string text = os::text::ToUtf8(v.strVal);
                                          return Number(&text) < 1.0;
                                      }),
                       r.qtyVct.end());
        // False makes AppendRecords free this record instead of adding it.
        return !r.qtyVct.empty();
    });
}

bool CWSGetGjQtyReportData::GetResult(std::vector<AuditGjQtyItem*>& records)
{
    return AppendRecords(return_, records, [](const ns::ns1__gjQtyReportItem& item, AuditGjQtyItem& r) {
        r.IGrade = item.IGrade;
        r.strFloor = Text(item.strFloor);
        AppendAttrPairs(item.qtyVct, r.qtyVct);
        return true;
    });
}

bool CWSOutGetLevelTargetReportData::GetResult(std::vector<AuditLevelTarget*>& records)
{
    return AppendRecords(return_, records, [](const ns::ns1__levelTargetReportItem& item, AuditLevelTarget& r) {
        r.strLevel = Text(item.strLevel);
        r.strLevelCode = Text(item.strLevelCode);
        r.strProjType = Text(item.strProjType);
        AppendAttrPairs(item.qtyVct, r.qtyVct);
        AppendAttrPairs(item.m2QtyVct, r.m2QtyVct);
        return true;
    });
}

// One record per attribute bean of an item; an item without beans gives none.
bool CWSOutGetDeptQDDEQtyAndPrice::GetResult(std::vector<AuditQDRecord*>& records)
{
    // AppendRecords doesn't fit here, since it gives at most one record per item and an item may
    // need several.
    AddinKit::ForEachEntry(return_, [&](const ns::ns1__qdAuditReportItem& item) {
        // The item's texts are converted once into this model and copied for each bean. An item
        // with three beans gives three records with the same code and name, each with its own
        // attribute, price, quantity and amount.
        AuditQDRecord model;
        FillItemTexts(item, model);
        AddinKit::ForEachEntry(item.itemValList, [&](const ns::ns1__itemAttrBean& bean) {
            auto record = std::make_unique<AuditQDRecord>(model);
            record->strProjAttr = Text(bean.projAttr);
            SetPriceAndQty(*record, bean.price, bean.qty);
            records.push_back(record.release());
        });
    });
    return true;
}

// A reply without a time kind means the plan.
bool CWSOutGetDeptQDDEQtyAndPriceByTime::GetResult(std::vector<AuditQDRecord*>& records)
{
    return AppendRecords(return_, records, [](const ns::ns1__qdAuditTimeReportItem& item, AuditQDRecord& r) {
        FillItemTexts(item, r);
        r.strProjAttr = Text(item.strProjAttr);
        r.beginDate = Date(item.beginDate);
        r.endDate = Date(item.endDate);
        SetPriceAndQty(r, item.strPrice, item.strQty);
        // Only an absent kind becomes 1; a kind that was sent is kept, 0 included.
        r.timeType = item.timeType ? *item.timeType : 1;
        return true;
    });
}

bool CWSOutGetDepartAreaByProjType::GetResult(AuditDepartArea& area)
{
    // Cleared first, so a struct used for an earlier call doesn't keep its old areas when this
    // reply has no return_.
    area = AuditDepartArea{};
    if (return_) {
        area.totalArea = Text(return_->totalArea);
        area.tjProjArea = Text(return_->tjProjArea);
        area.gjProjArea = Text(return_->gjProjArea);
        area.azProjArea = Text(return_->azProjArea);
    }
    return true;
}

}  // namespace svcaudit
