/*
 * Collects the quantity, element and time rows of a block and writes each table's text.
 * Calculation results and other items arrive by separate calls, but meet in the same row lists. A
 * row's id is built from its descriptive parts; where quantities are kept, rows with an equal id
 * are added up. Ids use the context as it is when a record is added, while the check code is read
 * when the text is taken, so it may be set in between. Most lists are emptied by taking their
 * text; the element list is not.
 */
#include "TJQuantityTables.h"

#include <cstdlib>

#include "CommonKit/StringUtils.h"
#include "TJAppDataOper.h"

namespace SplitTJ {

using BlockText::AppendRow;
using BlockText::IntText;
using BlockText::RealText;

double QuantityOf(const CString& text) { return TKVX_TOOLBOX::LeadingDecimal(text); }

namespace {
// The dates and flags the server expects in every time row.
constexpr const wchar_t* kNoDate = L"2200-1-1";
constexpr const wchar_t* kFlag = L"1";

// "%d" of a kind (1, 2) or an origin (0, 1), without a format per record.
const wchar_t* KindText(int value)
{
    // A value outside 0 to 2 gives an empty text instead of reading past the array.
    static const wchar_t* const texts[] = {L"0", L"1", L"2"};
    return value >= 0 && value <= 2 ? texts[value] : L"";
}
}  // namespace

void CTJItemQuantities::Add(StTJItemRow row)
{
    const StTJBlockContext& c = m_owner->Context();
    // Every part is shared by many results: the key is made once per row.
    row.rowId = m_owner->Keys().Get(
        {c.idText, row.itemKey, c.blockKey2, row.floor, row.region, row.regionText2, row.resultKey});
    // Every text of the row is also in its id, so summing loses none: quantities 1.5 and 2 under
    // equal parts leave one row with 3.5.
    m_rows.AddSummed(std::move(row));
}

void CTJItemQuantities::AddCalcResult(const TJ_V7_1::CalResultRec& r, const CString& floor, const CString& resultKey)
{
    // The record's own kind is not tested here. m_bill alone picks the key, so the caller must
    // send bill results to the bill table and the others to the norm table.
    const CString& itemKey =
        m_bill ? TJKeys::BillKey(m_owner->Keys(), m_library, r) : TJKeys::NormKey(m_owner->Keys(), m_library, r);
    Add({CString(), floor, itemKey, r.strRegion, r.strCategory, resultKey, QuantityOf(r.strQuantity)});
}

void CTJItemQuantities::AddOtherItem(const TJ_V7_1::QTXMRec& q, const CString& floor, const CString& otherItemKey)
{
    // The same choice by table as for results: the caller has already sorted the items by kind.
    const CString& itemKey =
        m_bill ? TJKeys::BillKey(m_owner->Keys(), m_library, q) : TJKeys::NormKey(m_owner->Keys(), m_library, q);
    // Items go under one fixed region text, whatever their strRegion says, and without a category.
    // Only the item key, the floor and otherItemKey separate them within a block.
    Add({CString(), floor, itemKey, L"未分区", CString(), otherItemKey, QuantityOf(q.strText3)});
}

CString CTJItemQuantities::GetTableText()
{
    const StTJBlockContext& c = m_owner->Context();
    CString text;
    for (const StTJItemRow& r : m_rows.Rows()) {
        AppendRow(text,
                  {r.rowId, c.idText, r.itemKey, c.blockKey2, r.floor, r.region, r.regionText2, RealText(r.quantity),
                   c.checkCode, r.resultKey},
                  true);
    }
    m_rows.Clear();
    return text;
}

void CTJBlockQDDE_Base::Add(Row row)
{
    const StTJBlockContext& c = m_owner->Context();
    // text20 to text22 are not in the id: records that differ only in those are summed into one
    // row. Kind and origin are in it, so a result never merges with an other item.
    row.rowId = m_owner->Keys().Digest({row.locationKey, row.elementKey, c.idText, row.billKey, row.normKey,
                                        row.itemName, row.text2, row.unit, KindText(row.kind), KindText(row.origin)});
    m_rows.AddSummed(std::move(row));
}

void CTJBlockQDDE_Base::AddCalcResult(const TJ_V7_1::CalResultRec& r, const CString& itemName, TableView elementKey)
{
    // The record's texts are kept beside the keys (see TableView).
    KeyMemo& k = m_owner->Keys();
    Row row;
    row.locationKey = TJKeys::LocationKey(k, m_owner->Context(), r);
    row.elementKey = elementKey;
    row.billKey = TJKeys::BillKey(k, m_billLibrary, r);
    row.normKey = TJKeys::NormKey(k, m_normLibrary, r);
    row.itemName = k.Keep(itemName);
    row.text2 = k.Keep(r.strFormula);
    row.unit = k.Keep(TJKeys::Unit(r));
    // Kind is 1 for a bill and 2 for anything else; the bill and norm keys are both filled either
    // way.
    row.kind = TJKeys::IsBill(r) ? 1 : 2;
    // Origin 1 marks a calculation result; AddOtherItem uses 0.
    row.origin = 1;
    row.text20 = k.Keep(r.strText19);
    row.text21 = k.Keep(r.strText20);
    row.text22 = k.Keep(r.strText21);
    row.quantity = QuantityOf(r.strQuantity);
    Add(std::move(row));
}

void CTJBlockQDDE_Base::AddOtherItem(const TJ_V7_1::QTXMRec& q, const CString& noGraphicKey)
{
    const StTJBlockContext& c = m_owner->Context();
    Row row;
    row.locationKey = m_owner->Keys().Get({c.blockKey1, c.idText, q.strRegion, q.strCategory});
    row.elementKey = m_owner->Keys().Keep(noGraphicKey);
    row.billKey = TJKeys::BillKey(m_owner->Keys(), m_billLibrary, q);
    row.normKey = TJKeys::NormKey(m_owner->Keys(), m_normLibrary, q);
    // Not passed through Keep, unlike the formula of a result: the view is of the record itself,
    // so q has to stay unchanged until the table's text is taken.
    row.text2 = q.strText4;
    row.unit = TJKeys::Unit(q);
    row.kind = TJKeys::IsBill(q) ? 1 : 2;
    row.origin = 0;
    row.quantity = QuantityOf(q.strText3);
    Add(std::move(row));
}

CString CTJBlockQDDE_Base::GetTableText()
{
    const StTJBlockContext& c = m_owner->Context();
    CString text = TableTextOf(m_rows.Rows(), [&c](CString& t, const Row& r) {
        AppendRow(t,
                  {r.rowId, r.locationKey, r.elementKey, c.idText, r.billKey, r.normKey, r.itemName, r.text2, r.unit,
                   RealText(r.quantity), IntText(r.kind), c.checkCode, IntText(r.origin), r.text20, r.text21, r.text22},
                  true);
    });
    m_rows.Clear();
    return text;
}

void CTJBlockVedivov::AddElement(const CString& floor, const CString& elementId, const CString& resultKey)
{
    // Only the element id is kept here. resultKey is stored as a view, so the caller must pass a
    // key that lives as long as this list, such as one from the memo.
    m_rows.push_back({floor, m_owner->Keys().Keep(elementId), resultKey});
}

CString CTJBlockVedivov::GetTableText()
{
    // As the rows stay, a second call writes them again, with the check code the context has by
    // then.
    const StTJBlockContext& c = m_owner->Context();
    return TableTextOf(m_rows, [&c](CString& t, const Row& r) {
        AppendRow(t, {c.idText, r.floor, r.elementId, c.checkCode, r.resultKey}, true);
    });
}

void CTJBlockTimeDim::AddCalcResult(const TJ_V7_1::CalResultRec& r, const CString& resultKey, const CString& itemName,
                                    const CString& floor)
{
    // Most results share a key: the row is only built for a new one.
    if (!m_rows.Has(resultKey)) m_rows.Add({resultKey, floor, r.strRegion, r.strCategory, itemName});
}

void CTJBlockTimeDim::AddOtherItem(const TJ_V7_1::QTXMRec& q, const CString& otherItemKey, const CString& floor)
{
    // An item has no item name in this table, so that column stays empty.
    m_rows.Add({otherItemKey, floor, q.strRegion, q.strCategory, CString()});
}

CString CTJBlockTimeDim::GetTableText()
{
    const StTJBlockContext& c = m_owner->Context();
    CString text;
    for (const Row& r : m_rows.Rows()) {
        AppendRow(text,
                  {r.key, c.blockKey2, c.idText, r.floor, r.region, r.regionText2, r.itemName, kNoDate, kNoDate, kFlag,
                   kNoDate, kNoDate, kFlag, c.checkCode},
                  true);
    }
    m_rows.Clear();
    return text;
}

}  // namespace SplitTJ
