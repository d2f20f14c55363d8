/*
 * Checks the table texts without a run: rows are built by hand, turned into text by the functions
 * of DimsTables.h and split back into columns. The expected keys and check codes come from RowKey,
 * Md5OfText and RegionCheckCode, so the tests fix which texts go into a key and in what order.
 */
#include <gtest/gtest.h>

#include "BlockOutputTestKit/OutputDecoder.h"
#include "DimsTables.h"

using namespace DimsTJ;
using BlockOutputTestKit::Row;
using BlockOutputTestKit::SplitTable;

namespace {

using DimsCommon::RowKey;

// Leaves link empty; a test that looks at the library columns fills it itself.
ProjQdDimRow Bill(const CString& libName, const CString& code)
{
    ProjQdDimRow row;
    row.item.nProjId = 7;
    row.item.strQDLibGuid = L"GQ";
    row.item.strQDLibName = libName;
    row.item.strCode = code;
    row.item.strName = L"平整场地";
    row.item.strText3 = L"土壤类别";
    row.item.strText4 = L"场地找平";
    return row;
}

}  // namespace

TEST(DimsTables, BillRowColumnsAndKey)
{
    ProjQdDimRow row = Bill(L"清单库", L"010101001");
    row.link = {L"010101001", L"平整场地(标准)", L"m2", L"土石方工程φ土方工程", L"010101"};
    const std::vector<Row> rows = SplitTable(QdDimRowText(row));
    ASSERT_EQ(rows.size(), 1u);
    // The key joins library Guid, code, name and the two texts with "$". Columns 3 to 7 hold the
    // link, and the item's own code and texts follow.
    EXPECT_EQ(rows[0], (Row{RowKey(L"GQ$010101001$平整场地$土壤类别$场地找平"), L"7", L"清单库", L"土石方工程φ土方工程",
                            L"010101", L"010101001", L"平整场地(标准)", L"m2", L"010101001", L"平整场地", L"土壤类别",
                            L"场地找平"}));
    // The library name is not part of the key.
    EXPECT_EQ(QdDimRowKey(Bill(L"other", L"010101001")), QdDimRowKey(row));
    EXPECT_NE(QdDimRowKey(Bill(L"清单库", L"010101002")), QdDimRowKey(row));
}

TEST(DimsTables, AnItemTheLibraryLacksTakesTheOtherChapter)
{
    ProjDeDimRow row;
    row.code = L"4-1";
    row.name = L"砖墙";
    row.text3 = L"10m3";
    row.nProjId = 3;
    row.libGuid = L"GD";
    row.libName = L"定额库";
    row.link = OtherLink(row.code, row.name, row.text3);
    ImportTableData table{kQuotaTable, {}};
    // The same row is given twice and stays twice, with equal keys: the table text does not drop
    // duplicates.
    EXPECT_TRUE(DeDimTableText(table, {row, row}));
    const std::vector<Row> rows = SplitTable(table.rows);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (Row{RowKey(L"GD$4-1$砖墙$10m3"), L"3", L"定额库", L"其他章φ其他节", L"999999999999", L"4-1",
                            L"砖墙", L"10m3", L"4-1", L"砖墙", L"10m3"}));
}

TEST(DimsTables, RegionRowsAreEscapedAndKeyedOnTheirPlainTexts)
{
    TJ_V7_1::RegionDimInfo info;
    // The texts contain a tab, a line break and a backslash, the characters that would otherwise
    // break up a row or be confused with an escape.
    info.vecRegion = {{L"首层", L"段\t1\\a", L"类\n别"}};
    BlockOutput out;
    ExtractRegionDims(out, info, L"7");
    ASSERT_EQ(out.tables.size(), 1u);
    // The key is hashed from the texts before escaping, with the project id in second place; the
    // columns carry the escaped forms, so a tab becomes a backslash and a t.
    EXPECT_EQ(out.tables[0]->rows, Md5OfText(L"首层$7$段\t1\\a$类\n别") + L"\t首层\t7\t段\\t1\\\\a\t类\\n别\r\n");
    EXPECT_EQ(out.checkCodes.at(kRegionTable), RegionCheckCode(info));
}

TEST(DimsTables, RegionStepTable)
{
    const std::vector<TJ_V7_1::RegionRec> regions = {{L"首层", L"施工段2", L"c"}, {L"首层", L"施工段1", L"c"}};
    TJ_V7_1::RegionDimInfo probe{L"", regions};
    const CString code = RegionCheckCode(probe);
    TJ_V7_1::RegionDimInfo emptyProbe;
    // An empty region list has a code of its own, different from having no previous code. That is
    // why the first extraction of no regions writes a table with zero rows, and a repeated one
    // writes nothing.
    const CString emptyCode = RegionCheckCode(emptyProbe);
    const struct {
        const char* name;
        CString previous;
        std::vector<TJ_V7_1::RegionRec> regions;
        bool table;
        size_t rows;
    } kCases[] = {
        {"first extraction", L"", regions, true, 2},
        {"unchanged, other order", code, {regions[1], regions[0]}, false, 0},
        {"changed", code, {regions[0]}, true, 1},
        {"first extraction of no regions", L"", {}, true, 0},
        {"no regions, unchanged", emptyCode, {}, false, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        TJ_V7_1::RegionDimInfo info{c.previous, c.regions};
        BlockOutput out;
        ExtractRegionDims(out, info, L"7");
        EXPECT_EQ(out.tables.size(), c.table ? 1u : 0u);
        EXPECT_EQ(out.checkCodes.count(kRegionTable), c.table ? 1u : 0u);
        // Without a table there is neither tables[0] nor a code to look at.
        if (!c.table) continue;
        EXPECT_EQ(out.tables[0]->name, kRegionTable);
        EXPECT_EQ(SplitTable(out.tables[0]->rows).size(), c.rows);
        EXPECT_EQ(out.checkCodes.at(kRegionTable).GetLength(), 32);
    }
    // Sorted by floor, section, category.
    TJ_V7_1::RegionDimInfo info{L"", regions};
    BlockOutput out;
    ExtractRegionDims(out, info, L"7");
    // 施工段1 was given second and comes out first; column 3 is the section.
    EXPECT_EQ(SplitTable(out.tables[0]->rows)[0][3], L"施工段1");
}
