/*
 * Gathers flat database records, one per item and attribute, into rows that list their values by
 * attribute. Each builder groups through an ordered map keyed by the item's joined texts and then
 * moves the rows out in key order. They differ on a repeated attribute: PivotItemsByAttr opens
 * another row, while the other two add to the value present. The records are only read and stay
 * the caller's.
 */
#include "Scrutiny/ItemRows.h"

#include <algorithm>
#include <cmath>

#include "Scrutiny/Overview.h"

namespace Scrutiny {

namespace {

CString ItemKey(const KVX_SCRUTINY::QtyPriceRecord& r)
{
    // The separators keep neighbouring texts apart: "AB","C" and "A","BC" give different keys.
    // strLevelCode is not part of the key, so a row keeps the one of its first record.
    return CString::Formatted(L"%s$%s$%s$%s$%s$%s", r.strCode, r.strProjName, r.strCharacterist, r.strUnit,
                              r.strProjType, r.strLevel);
}

void Describe(ItemRow& row, const KVX_SCRUTINY::QtyPriceRecord& r)
{
    row.itemKind = r.isQD;
    row.code = r.strCode;
    row.name = r.strProjName;
    row.characteristic = r.strCharacterist;
    row.unit = r.strUnit;
    row.budgetKind = r.strProjType;
    row.groupPath = r.strLevel;
    row.sortCode = r.strLevelCode;
}

KVX_SCRUTINY::AttrValue* Find(KVX_SCRUTINY::AttrValues& values, const CString& name)
{
    const auto it = std::find_if(values.begin(), values.end(),
                                 [&](const KVX_SCRUTINY::AttrValue& v) { return v.strProjAttr == name; });
    // The pointer leads into the vector and is good only until the next push_back.
    return it == values.end() ? nullptr : &*it;
}

CString Three(double v) { return CString::Formatted(L"%.3f", v); }

// Whole days from a to b, fractions dropped.
double Days(const COleDateTime& a, const COleDateTime& b) { return std::trunc(b.m_dt - a.m_dt); }

}  // namespace

ItemRowExs PivotItemsByAttr(const std::vector<KVX_SCRUTINY::QtyPriceRecord*>& records)
{
    std::map<CString, std::vector<std::unique_ptr<ItemRowEx>>> byKey;
    for (const KVX_SCRUTINY::QtyPriceRecord* r : records) {
        auto& rows = byKey[ItemKey(*r)];
        ItemRowEx* target = nullptr;
        // Takes the first row still lacking the attribute. For one item with records A, A, B, the
        // second A opens row two and B goes back into row one.
        for (auto& row : rows)
            if (!Find(row->qtyValues, r->projAttr)) {
                target = row.get();
                break;
            }
        if (!target) {
            rows.push_back(std::make_unique<ItemRowEx>());
            target = rows.back().get();
            Describe(*target, *r);
        }
        // Both lists grow together, which is why looking in qtyValues alone is enough above.
        target->qtyValues.push_back({r->projAttr, Three(r->qty)});
        target->priceValues.push_back({r->projAttr, Three(r->price)});
    }
    ItemRowExs out;
    for (auto& entry : byKey)
        for (auto& row : entry.second) out.push_back(std::move(row));
    return out;
}

ItemRows SumItemValues(const std::vector<KVX_SCRUTINY::QtyPriceRecord*>& records, const CString& reportKey)
{
    std::map<CString, std::unique_ptr<ItemRow>> byKey;
    for (const KVX_SCRUTINY::QtyPriceRecord* r : records) {
        const double value = reportKey == L"gjProj" ? r->qty : r->total;
        auto& row = byKey[ItemKey(*r)];
        if (!row) {
            row = std::make_unique<ItemRow>();
            Describe(*row, *r);
            row->qtyValues.push_back({r->projAttr, Three(value)});
            continue;
        }
        // The running sum is kept as text and rounded at each step: 0.0006 added twice gives 0.001
        // and then 0.002. Summing in a double would change the printed figures.
        if (KVX_SCRUTINY::AttrValue* v = Find(row->qtyValues, r->projAttr))
            v->strVal = Three(NumberOf(v->strVal) + value);
        else row->qtyValues.push_back({r->projAttr, Three(value)});
    }
    ItemRows out;
    for (auto& entry : byKey) out.push_back(std::move(entry.second));
    return out;
}

ItemRowExs BuildTimeItemRows(const COleDateTime& date, const std::vector<KVX_SCRUTINY::QtyPriceTimeRecord*>& records)
{
    std::map<CString, std::unique_ptr<ItemRowEx>> byKey;
    for (const KVX_SCRUTINY::QtyPriceTimeRecord* r : records) {
        const double days = Days(r->beginDate, r->endDate);
        double earned = 0;
        // Work finished by the date counts in full, work not yet begun counts nothing, and the
        // rest counts by days, both ends included. With 50 units from day 1 to day 10, day 4 gives
        // (3 + 1) * 50 / (9 + 1) = 20. In that last case the end lies after the begin, so the
        // divisor is at least 1.
        if (!(r->endDate > date)) earned = r->qty;
        else if (r->beginDate > date) earned = 0;
        else earned = (Days(r->beginDate, date) + 1) * r->qty / (days + 1);
        // The price is in the key, so one item at two prices makes two rows.
        const CString key = CString::Formatted(L"%s-%s-%s-%s-%f-%s-%s", r->strCode, r->strProjName, r->strCharacterist,
                                               r->strUnit, r->price, r->strLevel, r->strLevelCode);
        auto& row = byKey[key];
        if (!row) {
            row = std::make_unique<ItemRowEx>();
            Describe(*row, *r);
            row->qtyValues.push_back({r->projAttr, Three(earned)});
            row->priceValues.push_back({r->projAttr, CString::Formatted(L"%.2f", r->price)});
            continue;
        }
        if (KVX_SCRUTINY::AttrValue* v = Find(row->qtyValues, r->projAttr))
            v->strVal = Three(NumberOf(v->strVal) + earned);
        else row->qtyValues.push_back({r->projAttr, Three(earned)});
        // A unit price is not summed: the key already makes it equal, to six decimals, within a
        // row.
        if (!Find(row->priceValues, r->projAttr))
            row->priceValues.push_back({r->projAttr, CString::Formatted(L"%.2f", r->price)});
    }
    ItemRowExs out;
    for (auto& entry : byKey) out.push_back(std::move(entry.second));
    return out;
}

}  // namespace Scrutiny
