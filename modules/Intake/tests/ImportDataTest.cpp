#include <gtest/gtest.h>

#include "Intake/ImportData.h"
#include "IntakeStandIns.h"

using namespace intake;
using intake_test::IntakeScene;

namespace {

// A parent number of -1 stands for a top row. Only the texts are filled; the numeric fields are
// left for NormaliseItems.
StQDDEItem Item(int number, int parent, const wchar_t* code, const wchar_t* qty, const wchar_t* price,
                const wchar_t* total)
{
    StQDDEItem item;
    item.number = number;
    item.parentNumber = parent;
    item.code = code;
    item.quantityText = qty;
    item.unitPriceText = price;
    item.totalText = total;
    return item;
}

}  // namespace

TEST(ImportData, HeaderCaptionTakesPeriodAndNickName)
{
    IntakeScene s;
    StImportHeader h;
    CImportDataMng::Get().FillHeader(h);
    // Of the scene's period 2024-06 the caption shows 20, and the attribute CB appears as its
    // nickname 成本. The break is LF before CR.
    EXPECT_EQ(h.caption, CString(L"1号楼\n\r20-成本"));
    EXPECT_EQ(h.projectId, 7);
    EXPECT_FALSE(CImportDataMng::Get().IsSlmdProject());
    s.data.header.projAttr = L"SLMD";
    // The attribute was changed without another Load, so the answer has to come from the current
    // header.
    EXPECT_TRUE(CImportDataMng::Get().IsSlmdProject());
}

TEST(ImportData, LoadTakesTheListsOfTheKindOnlyAndEmptiesThemFirst)
{
    IntakeScene s;
    s.data.kind = 6;
    s.data.civil.resize(2);
    s.data.items.resize(3);
    CImportDataMng& m = CImportDataMng::Get();
    m.Load();
    m.Load();
    std::vector<TavrelKVX_DA::StCivilSwlItem> civil;
    m.GetCivilItems(civil);
    EXPECT_EQ(civil.size(), 2u);
    std::vector<StQDDEItem> items;
    m.GetItems(items);
    EXPECT_TRUE(items.empty());
    // Kind 0 keeps what the lists held.
    s.data.kind = 0;
    m.Load();
    EXPECT_EQ(m.GetDataKind(), 0);
    m.GetCivilItems(civil);
    EXPECT_EQ(civil.size(), 2u);
}

TEST(ImportData, NormaliseReadsNumbersAndTakesUserTextsAsStored)
{
    std::vector<StQDDEItem> items = {Item(1, -1, L"A", L"", L"x", L"12.5")};
    items[0].isUser = true;
    items[0].name = L"新";
    CImportDataMng::NormaliseItems(items);
    // Empty text and unreadable text differ: an empty quantity becomes kNoValue, while the price
    // "x" becomes 0.
    EXPECT_EQ(items[0].quantity, TavrelKVX_DA::kNoValue);
    EXPECT_EQ(items[0].unitPrice, 0.0);
    EXPECT_EQ(items[0].total, 12.5);
    EXPECT_EQ(items[0].storedCode, CString(L"A"));
    EXPECT_EQ(items[0].storedName, CString(L"新"));
}

TEST(ImportData, TotalsRunUpTheParentChainUntilANumberIsMissing)
{
    // Parents are found by number, not by position. Item 3 leads to 2 and then 1; item 4 names a
    // parent 9 that is not in the list, which ends its chain.
    std::vector<StQDDEItem> items = {Item(1, -1, L"", L"", L"", L"100.00"), Item(2, 1, L"", L"", L"", L"60.00"),
                                     Item(3, 2, L"A", L"1", L"10", L"10.00"), Item(4, 9, L"B", L"", L"", L"5.00"),
                                     Item(5, 4, L"C", L"", L"", L"1.00")};
    // The difference travels, not the new total: 25.00 - 10.00 is 15.00, so 60.00 becomes 75.00
    // and 100.00 becomes 115.00.
    CImportDataMng::PropagateItemTotal(items[2], L"25.00", items);
    EXPECT_EQ(items[2].totalText, CString(L"25.00"));
    EXPECT_EQ(items[1].totalText, CString(L"75.00"));
    EXPECT_EQ(items[0].totalText, CString(L"115.00"));
    // 5 -> 4 -> 9 (none): 4 changes, nothing beyond.
    CImportDataMng::PropagateItemTotal(items[4], L"3.00", items);
    EXPECT_EQ(items[3].totalText, CString(L"7.00"));
    EXPECT_EQ(items[0].totalText, CString(L"115.00"));
    // The same text changes nothing.
    CImportDataMng::PropagateItemTotal(items[4], L"3.00", items);
    EXPECT_EQ(items[3].totalText, CString(L"7.00"));
}

// The SLMD case supplies both columns yet keeps quantity 2, so that attribute shuts out quantity
// updates while the price still changes to 20.
TEST(ImportData, MergeTakesTheSuppliedColumnsOnly)
{
    struct Case {
        std::vector<CString> supplied;
        const wchar_t* attr;
        const wchar_t* qty;
        const wchar_t* price;
        const wchar_t* total;
    } cases[] = {
        {{L"工程量", L"综合单价"}, L"CB", L"3", L"20", L"60.00"},
        {{L"综合单价"}, L"CB", L"2", L"20", L"40.00"},
        {{L"工程量"}, L"CB", L"3", L"10", L"30.00"},
        {{}, L"CB", L"2", L"10", L"20.00"},  // still recomputed from the texts
        {{L"工程量", L"综合单价"}, L"SLMD", L"2", L"20", L"40.00"},
    };
    for (const Case& c : cases) {
        IntakeScene s;
        s.data.header.projAttr = c.attr;
        CImportDataMng& m = CImportDataMng::Get();
        // Parent and child both start at 0.00, so the whole recomputed total reaches the parent
        // and both must end equal, even when no column is supplied.
        m.SetItems({Item(1, -1, L"", L"", L"", L"0.00"), Item(2, 1, L"A", L"2", L"10", L"0.00")});
        m.SetSuppliedColumns(c.supplied);
        StQDDEItem added = Item(3, -1, L"N", L"1", L"1", L"1.00");
        // Code Z belongs to no item and its update is dropped; the added item is appended, which
        // makes three.
        m.MergePriceUpdates({{L"A", L"3", L"20", L"", 2}, {L"Z", L"9", L"9", L"", 42}}, {added});
        std::vector<StQDDEItem> items;
        m.GetItems(items);
        ASSERT_EQ(items.size(), 3u);
        EXPECT_EQ(items[1].quantityText, CString(c.qty));
        EXPECT_EQ(items[1].unitPriceText, CString(c.price));
        EXPECT_EQ(items[1].totalText, CString(c.total));
        EXPECT_EQ(items[0].totalText, CString(c.total));
        EXPECT_EQ(items[2].code, CString(L"N"));
        std::vector<CString> codes;
        m.GetItemCodes(codes);
        // The parent row has an empty code and is not listed.
        EXPECT_EQ(codes, (std::vector<CString>{L"A", L"N"}));
    }
}
