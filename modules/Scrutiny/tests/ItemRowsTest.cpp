/*
 * Checks how flat quantity and price records turn into item rows that carry a list of key and text
 * pairs. The functions take pointers into vectors owned by the test, so those vectors must not
 * grow once the pointers are taken. Values are compared as formatted text and in list order, which
 * makes decimals and key order part of what is fixed here.
 */
#include <gtest/gtest.h>

#include "Scrutiny/ItemRows.h"

using namespace Scrutiny;
using KVX_SCRUTINY::QtyPriceRecord;
using KVX_SCRUTINY::QtyPriceTimeRecord;

namespace {

QtyPriceRecord Item(const CString& code, const CString& attr, double qty, double price)
{
    QtyPriceRecord r;
    r.isQD = 1;
    r.strCode = code;
    r.strProjName = L"名" + code;
    r.strUnit = L"m3";
    r.strProjType = L"土建预算";
    r.strLevel = L"土建φ基础";
    r.projAttr = attr;
    r.qty = qty;
    r.price = price;
    // Derived from the two arguments, so the amounts expected further down can be worked out from
    // them.
    r.total = qty * price;
    return r;
}

std::vector<std::pair<CString, CString>> Pairs(const KVX_SCRUTINY::AttrValues& values)
{
    std::vector<std::pair<CString, CString>> out;
    for (const auto& v : values) out.push_back({v.strProjAttr, v.strVal});
    return out;
}

}  // namespace

TEST(PivotItemsByAttr, RepeatedAttributesMakeFurtherRowsOthersSitSideBySide)
{
    std::vector<QtyPriceRecord> records = {Item(L"B", L"SLYS-ZB", 2, 10), Item(L"A", L"SLYS-ZB", 1, 5),
                                           Item(L"A", L"SLSG-ZB", 3, 6), Item(L"A", L"SLYS-ZB", 4, 7)};
    std::vector<QtyPriceRecord*> in;
    for (auto& r : records) in.push_back(&r);
    const ItemRowExs rows = PivotItemsByAttr(in);
    // A has two SLYS-ZB records, and the second one, with quantity 4, opens a row of its own.
    // SLSG-ZB still fits beside the first, which gives two rows for A and one for B. B is passed
    // first but comes out last, as the rows are ordered by code.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]->code, L"A");
    EXPECT_EQ(Pairs(rows[0]->qtyValues),
              (std::vector<std::pair<CString, CString>>{{L"SLYS-ZB", L"1.000"}, {L"SLSG-ZB", L"3.000"}}));
    EXPECT_EQ(Pairs(rows[0]->priceValues),
              (std::vector<std::pair<CString, CString>>{{L"SLYS-ZB", L"5.000"}, {L"SLSG-ZB", L"6.000"}}));
    EXPECT_EQ(Pairs(rows[1]->qtyValues), (std::vector<std::pair<CString, CString>>{{L"SLYS-ZB", L"4.000"}}));
    EXPECT_EQ(rows[2]->code, L"B");
    EXPECT_EQ(rows[0]->groupPath, L"土建φ基础");
    EXPECT_EQ(rows[0]->itemKind, 1);
    EXPECT_TRUE(PivotItemsByAttr({}).empty());
}

TEST(SumItemValues, QuantitiesOnTheRebarTabAmountsElsewhere)
{
    std::vector<QtyPriceRecord> records = {Item(L"A", L"SLYS-ZB", 2, 10), Item(L"A", L"SLYS-ZB", 3, 10),
                                           Item(L"A", L"SLSG-ZB", 1, 4)};
    std::vector<QtyPriceRecord*> in;
    for (auto& r : records) in.push_back(&r);
    const ItemRows rebar = SumItemValues(in, L"gjProj");
    ASSERT_EQ(rebar.size(), 1u);
    // On gjProj the quantities add up: 2 + 3 = 5 for SLYS-ZB.
    EXPECT_EQ(Pairs(rebar[0]->qtyValues),
              (std::vector<std::pair<CString, CString>>{{L"SLYS-ZB", L"5.000"}, {L"SLSG-ZB", L"1.000"}}));
    const ItemRows civil = SumItemValues(in, L"tjProj");
    // On tjProj the same list carries the amounts instead: 2 * 10 + 3 * 10 = 50 and 1 * 4 = 4.
    EXPECT_EQ(Pairs(civil[0]->qtyValues),
              (std::vector<std::pair<CString, CString>>{{L"SLYS-ZB", L"50.000"}, {L"SLSG-ZB", L"4.000"}}));
    EXPECT_TRUE(civil[0]->priceValues.empty());
}

TEST(BuildTimeItemRows, TheShareEarnedUpToTheDate)
{
    QtyPriceTimeRecord r;
    // Assigns the base part alone; the two dates belong to the derived record and are set after
    // it.
    static_cast<QtyPriceRecord&>(r) = Item(L"A", L"SLYS-ZB", 10, 2.5);
    r.beginDate = COleDateTime(2024, 3, 1, 0, 0, 0);
    r.endDate = COleDateTime(2024, 3, 10, 0, 0, 0);
    // The span has ten days with both ends counted. On 5 March five of them have passed, so 10 * 5
    // / 10 = 5. After the end the share stays at the whole, and before the start the row remains
    // with a zero.
    const struct {
        COleDateTime date;
        const wchar_t* earned;
    } cases[] = {{COleDateTime(2024, 3, 5, 0, 0, 0), L"5.000"},
                 {COleDateTime(2024, 3, 10, 0, 0, 0), L"10.000"},
                 {COleDateTime(2024, 4, 1, 0, 0, 0), L"10.000"},
                 {COleDateTime(2024, 2, 28, 0, 0, 0), L"0.000"}};
    for (const auto& c : cases) {
        const ItemRowExs rows = BuildTimeItemRows(c.date, {&r});
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0]->qtyValues[0].strVal, c.earned) << c.date.Format().c_str();
        // The share applies to the quantity alone; the price stays 2.50 on every date.
        EXPECT_EQ(rows[0]->priceValues[0].strVal, L"2.50");
    }
    // The same item and price again adds up; another price is another row.
    QtyPriceTimeRecord again = r;
    QtyPriceTimeRecord dearer = r;
    dearer.price = 3;
    const ItemRowExs rows = BuildTimeItemRows(COleDateTime(2024, 4, 1, 0, 0, 0), {&r, &again, &dearer});
    ASSERT_EQ(rows.size(), 2u);
    // All three records have ended by 1 April, so the first row holds 10 + 10 = 20, and the one
    // priced 3 makes the second row.
    EXPECT_EQ(rows[0]->qtyValues[0].strVal, L"20.000");
}
