// The eighteen tables of a changed block: their rows, columns, keys and the links between them.

#include <gtest/gtest.h>

#include "BlockFixture.h"
#include "os/TextCodec.h"

namespace {

using BlockOutputTestKit::Row;
using BlockText::MakeFieldsKey;

std::vector<CString> Column(const std::vector<Row>& rows, size_t column)
{
    std::vector<CString> values;
    for (const Row& r : rows) values.push_back(column < r.size() ? r[column] : CString(L"(none)"));
    return values;
}

TEST(AZTables, ColumnCounts)
{
    AZ_V8::BlockData block = SampleBlock();
    block.SHighs.push_back({});
    block.SHighs[0].QuantityName = L"超高长度";
    BlockRun run;
    ASSERT_EQ(run.Run(block), RunResult::Done);
    const struct {
        const wchar_t* table;
        size_t columns;
    } cases[] = {{L"bimtimedim_az", 14},       {L"azqd_model", 11},        {L"azde_model", 11},
                 {L"azswl_summary_model", 14}, {L"azswl_shigh_model", 14}, {L"azswl_attachment_model", 13},
                 {L"vedivov_3d_time_fact", 5}, {L"attrname_az", 7},        {L"privattrcode", 4},
                 {L"quantity_azcg", 10},       {L"quantity_azpj", 11},     {L"quantity_azqdde", 14},
                 {L"quantity_azxhl", 11},      {L"tuyuan_az", 7},          {L"tuyuaninfo_az", 10}};
    for (const auto& c : cases) {
        const std::vector<Row> rows = run.Rows(c.table);
        ASSERT_FALSE(rows.empty()) << os::text::ToUtf8(c.table);
        for (const Row& r : rows) EXPECT_EQ(r.size(), c.columns) << os::text::ToUtf8(c.table);
    }
    EXPECT_TRUE(run.Rows(L"nograph_az").empty());
    EXPECT_TRUE(run.Rows(L"ikor_axis_intersection_base").empty());
    EXPECT_TRUE(run.Rows(L"floordim").empty());
}

// A quantity is the decimal number its text begins with: hexadecimal, infinity and NaN are none.
TEST(AZTables, QuantitiesAreDecimalNumbers)
{
    BlockRun plain;
    ASSERT_EQ(plain.Run(SampleBlock()), RunResult::Done);
    AZ_V8::BlockData block = SampleBlock();
    AZ_V8::Result_Rec row = block.Results[0];
    for (const wchar_t* text : {L"0x10", L"inf", L"nan"}) {
        row.Quantity = text;
        block.Results.push_back(row);
    }
    BlockRun run;
    ASSERT_EQ(run.Run(block), RunResult::Done);
    // The same rows but for the block check code (the last column), which the added records change.
    auto withoutCode = [](std::vector<Row> rows) {
        for (Row& r : rows) r.pop_back();
        return rows;
    };
    for (const wchar_t* table : {L"azqd_model", L"quantity_azqdde"}) {
        ASSERT_FALSE(run.Rows(table).empty()) << os::text::ToUtf8(table);
        EXPECT_EQ(withoutCode(run.Rows(table)), withoutCode(plain.Rows(table))) << os::text::ToUtf8(table);
    }
}

TEST(AZTables, FloorsSumsAndTheLinksBetweenTables)
{
    AZ_V8::BlockData block = SampleBlock();
    block.Info.FloorText = L"3,5";
    AZ_V8::Result_Rec second = block.Results[0];
    second.Handle = L"H9";  // outside the key: folds into the same bill row
    second.Quantity = L"0.5kg";
    block.Results.push_back(second);
    BlockRun run;
    ASSERT_EQ(run.Run(block), RunResult::Done);
    const std::vector<Row> qd = run.Rows(L"azqd_model");
    ASSERT_EQ(qd.size(), 3u);
    EXPECT_EQ(Column(qd, 5), (std::vector<CString>{L"3", L"4", L"5"}));
    EXPECT_EQ(Column(qd, 9), (std::vector<CString>{L"3.000000", L"3.000000", L"3.000000"}));
    EXPECT_EQ(qd[0][2], MakeFieldsKey({L"QD-AZ", L"030801001001", L"镀锌钢管", L"m", L""}));
    EXPECT_EQ(qd[0][4], BlockText::MakeTextDigest(L"给排水&给水"));
    // Time ids: the bill rows, the fact rows and the dimension rows meet.
    const std::vector<Row> time = run.Rows(L"bimtimedim_az");
    // Two time keys (the results' item "长度", the physical quantity's name) on three floors.
    ASSERT_EQ(time.size(), 6u);
    EXPECT_EQ(Column(time, 7), (std::vector<CString>(6, L"2200-1-1")));
    for (size_t i = 0; i < 3; ++i) {  // "管道长度(m)" sorts before "长度"
        EXPECT_EQ(time[3 + i][6], L"长度");
        EXPECT_EQ(qd[i][8], time[3 + i][0]);
    }
    const std::vector<Row> facts = run.Rows(L"vedivov_3d_time_fact");
    for (const Row& f : facts) {
        bool found = false;
        for (const Row& t : time) found = found || (t[0] == f[4] && t[3] == f[1]);
        EXPECT_TRUE(found) << os::text::ToUtf8(f[2]);
    }
    // Units: the info rows' unit key is the unit rows' second column; a private attribute links.
    const std::vector<Row> units = run.Rows(L"tuyuan_az");
    const std::vector<Row> info = run.Rows(L"tuyuaninfo_az");
    for (const Row& i : info) {
        bool found = false;
        for (const Row& u : units) found = found || u[1] == i[0];
        EXPECT_TRUE(found);
        EXPECT_EQ(i[4], L"3,5");  // not split
    }
    const std::vector<Row> priv = run.Rows(L"privattrcode");
    ASSERT_EQ(priv.size(), 1u);
    EXPECT_EQ(priv[0][2], L"DN150");
    int linked = 0;
    for (const Row& i : info) linked += i[3] == priv[0][0];
    EXPECT_EQ(linked, 1);                                                      // H1's 管径
    EXPECT_EQ(Column(units, 4), (std::vector<CString>{L"h2", L"h1", L"h9"}));  // by attribute name: "弯头" first
}

TEST(AZTables, QuantityTablesAndTheQtxmBlock)
{
    for (const bool qtxm : {false, true}) {
        AZ_V8::BlockData block = SampleBlock(qtxm ? L"给排水\\QTXM" : L"2\\1\\1");
        block.Annexes.push_back(block.Annexes[0]);
        block.Annexes[0].AttrName = L"弯 头";  // "a b" + "c" and "a" + "b c" are one key
        block.Annexes[0].Text4 = L"90°";
        block.Annexes[1].AttrName = L"弯";
        block.Annexes[1].Text4 = L"头 90°";
        BlockRun run;
        ASSERT_EQ(run.Run(block), RunResult::Done);
        const std::vector<Row> qdde = run.Rows(L"quantity_azqdde");
        ASSERT_EQ(qdde.size(), 2u);
        for (const Row& r : qdde) {
            EXPECT_EQ(r[12], qtxm ? L"0" : L"1");
            EXPECT_EQ(r[11] == L"1", r[5].IsEmpty());  // a bill row has no norm digest
        }
        const std::vector<Row> xhl = run.Rows(L"quantity_azxhl");
        ASSERT_EQ(xhl.size(), 1u);
        EXPECT_EQ(xhl[0][4], qtxm ? L"0" : L"1");  // "管道长度(m)" holds 2\1\1's main quantity
        EXPECT_EQ(xhl[0][9], qtxm ? L"0" : L"1");
        EXPECT_EQ(run.Rows(L"azswl_attachment_model").at(0)[11], L"2");
        EXPECT_EQ(run.Rows(L"tuyuan_az").empty(), qtxm);
        EXPECT_EQ(run.Rows(L"tuyuaninfo_az").empty(), qtxm);
        EXPECT_EQ(run.Rows(L"nograph_az").empty(), !qtxm);
        if (qtxm) {
            for (const Row& r : run.Rows(L"nograph_az")) EXPECT_TRUE(r[5].IsEmpty());
        }
    }
}

TEST(AZTables, AxisAndFloorBlocks)
{
    AZ_V8::BlockData axis;
    axis.Info.BlockKey = L"$$axispos";
    axis.Info.FloorText = L"1/3";
    axis.Info.FloorMap[L"1"] = L"0.000";
    axis.AxisPoints = {{L"1", L"A", L"1/A", L"0", L"0", L"x"},
                       {L"1", L"A", L"1/A", L"0", L"0", L"x"},
                       {L"2", L"B", L"2/B", L"1", L"1", L"y"}};
    BlockRun run;
    ASSERT_EQ(run.Run(axis), RunResult::Done);
    const std::vector<Row> rows = run.Rows(L"ikor_axis_intersection_base");
    ASSERT_EQ(rows.size(), 4u);  // two distinct points on floors 1 and 3
    EXPECT_EQ(Column(rows, 3), (std::vector<CString>{L"1", L"3", L"1", L"3"}));
    EXPECT_EQ(Column(rows, 9), (std::vector<CString>{L"0.000", L"", L"0.000", L""}));
    EXPECT_EQ(rows[0][2], L"1001");
    EXPECT_EQ(rows[0][0], MakeFieldsKey({L"12", L"1001", L"1", L"0", L"0", L"0.000"}));

    AZ_V8::BlockData floor;
    floor.Info.BlockKey = L"$$floordim";
    floor.Info.FloorText = L"1";
    floor.Floor = {L"1", L"1", L"首层", L"F1", L"3600.000000.", L"0.000000.", L"820.000000.", 1234.5, 0};
    ASSERT_EQ(run.Run(floor), RunResult::Done);
    const std::vector<Row> floors = run.Rows(L"floordim");
    ASSERT_EQ(floors.size(), 1u);
    EXPECT_EQ(floors[0],
              (Row{MakeFieldsKey({L"12", L"1"}), L"12", L"1", L"1", L"首层", L"F1", L"1", L"820.000000.",
                   run.decoded.checkCodes[L"block"], L"3600.000000.", L"0.000000.", L"1234.500000", L"0.000000"}));
}

TEST(AZTables, FieldsAreEscapedKeysAreNot)
{
    AZ_V8::BlockData block = SampleBlock();
    block.PubAttrs = {{L"A", L"x"}, {L"A", L"y\tz"}, {L"B$", L"\\t"}};
    BlockRun run;
    ASSERT_EQ(run.Run(block), RunResult::Done);
    const std::vector<Row> rows = run.Rows(L"attrname_az");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][5], L"y\tz");  // the greatest text of a key stays
    EXPECT_EQ(rows[1][4], L"B$");
    EXPECT_EQ(rows[1][0], MakeFieldsKey({L"12", L"首层", L"2\\1\\1", L"B$"}));
    // In the output's bytes a TAB inside a field is "\t" and a backslash is doubled.
    EXPECT_NE(run.tool.output.find(os::text::ToUtf16Le(L"y\\tz\t")), std::string::npos);
    EXPECT_NE(run.tool.output.find(os::text::ToUtf16Le(L"\t\\\\t\t")), std::string::npos);
}

}  // namespace
