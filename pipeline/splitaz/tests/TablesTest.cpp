// The eighteen tables of a changed block: their rows, columns, keys and the links between them.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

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

std::string Utf8(const CString& text) { return os::text::ToUtf8(text); }

// The rows of `table` after a run of `block`.
std::vector<Row> RowsOf(const AZ_V8::BlockData& block, const wchar_t* table)
{
    BlockRun run;
    EXPECT_EQ(run.Run(block), RunResult::Done);
    return run.Rows(table);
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

// The tables that split the floor text write each entry once per floor, in the list's order, with a
// key of its own per floor; an empty floor text is one empty floor. The unit tables write the floor
// text as it is, once per unit, and the attribute names once per key.
TEST(AZTables, TheFloorTextGivesOneRowPerFloorWhereTablesSplitIt)
{
    const struct {
        const wchar_t* text;
        std::vector<CString> floors;
    } floorTexts[] = {{L"3,5", {L"3", L"4", L"5"}}, {L"", {L""}}};
    const struct {
        const wchar_t* table;
        size_t floor, key;  // the floor's column and a column that differs per floor
    } splitting[] = {{L"bimtimedim_az", 3, 0},       {L"azqd_model", 5, 0},        {L"azde_model", 5, 0},
                     {L"azswl_summary_model", 4, 0}, {L"azswl_shigh_model", 4, 0}, {L"azswl_attachment_model", 4, 0},
                     {L"vedivov_3d_time_fact", 1, 4}};
    for (const auto& ft : floorTexts) {
        SCOPED_TRACE(Utf8(ft.text));
        AZ_V8::BlockData block = SampleBlock();
        block.SHighs.push_back({});
        block.SHighs[0].QuantityName = L"超高长度";
        const AZ_V8::BlockData oneFloor = block;
        block.Info.FloorText = ft.text;
        BlockRun run;
        ASSERT_EQ(run.Run(block), RunResult::Done);
        for (const auto& t : splitting) {
            SCOPED_TRACE(Utf8(t.table));
            const std::vector<Row> rows = run.Rows(t.table);
            ASSERT_FALSE(rows.empty());
            ASSERT_EQ(rows.size() % ft.floors.size(), 0u);
            std::set<CString> keys;
            for (size_t i = 0; i < rows.size(); ++i) {
                EXPECT_EQ(rows[i][t.floor], ft.floors[i % ft.floors.size()]) << i;
                keys.insert(rows[i][t.key]);
            }
            EXPECT_EQ(keys.size(), rows.size());
        }
        // The summary's group key holds the floor too.
        const std::vector<Row> summary = run.Rows(L"azswl_summary_model");
        std::set<CString> groups;
        for (const Row& r : summary) groups.insert(r[7]);
        EXPECT_EQ(groups.size(), summary.size());
        for (const auto& [table, column] :
             {std::pair<const wchar_t*, size_t>{L"tuyuan_az", 2}, {L"tuyuaninfo_az", 4}}) {
            const std::vector<Row> rows = run.Rows(table);
            EXPECT_EQ(rows.size(), RowsOf(oneFloor, table).size()) << Utf8(table);  // as for one floor
            for (const Row& r : rows) EXPECT_EQ(r[column], ft.text) << Utf8(table);
        }
        EXPECT_EQ(run.Rows(L"attrname_az").size(), 1u);
    }
}

// The time dimension holds one row per region, item and floor; the facts one per handle besides; the
// block key enters the time id.
TEST(AZTables, TimeRowsPerRegionAndItemFactsPerHandle)
{
    AZ_V8::BlockData block = SampleBlock();
    block.Results.resize(1);
    block.SResults[0].QuantityName = L"长度";  // the results' item name "长度" (id 7)
    AZ_V8::Result_Rec other = block.Results[0];
    other.Handle = L"H5";
    block.Results.push_back(other);
    BlockRun run;
    ASSERT_EQ(run.Run(block), RunResult::Done);
    const std::vector<Row> time = run.Rows(L"bimtimedim_az");
    ASSERT_EQ(time.size(), 1u);
    EXPECT_EQ(Column(run.Rows(L"vedivov_3d_time_fact"), 2), (std::vector<CString>{L"H1", L"H5"}));
    block.Info.BlockKey = L"2\\1\\2";
    EXPECT_NE(RowsOf(block, L"bimtimedim_az").at(0)[0], time[0][0]);
}

// The bill and norm models: which level goes where, what folds into one row, the item key of a record
// without bill texts, the quantity texts, an unknown calculation item and the order of the rows.
TEST(AZTables, BillAndNormModelsFoldByTheirKeyAndSumTheLeadingNumbers)
{
    for (const auto& [flag, bill] : std::vector<std::pair<const wchar_t*, bool>>{
             {L"1", true}, {L"", false}, {L"0", false}, {L"2", false}, {L"1 ", false}}) {
        AZ_V8::BlockData block = SampleBlock();
        block.Results.resize(1);
        block.Results[0].BillFlag = flag;
        BlockRun run;
        ASSERT_EQ(run.Run(block), RunResult::Done);
        EXPECT_EQ(run.Rows(L"azqd_model").size(), bill ? 1u : 0u) << "[" << Utf8(flag) << "]";
        EXPECT_EQ(run.Rows(L"azde_model").size(), bill ? 0u : 1u) << "[" << Utf8(flag) << "]";
    }

    const struct {
        const char* what;
        std::function<void(AZ_V8::Result_Rec&)> change;
        size_t rows;
    } seconds[] = {
        {"another handle", [](AZ_V8::Result_Rec& r) { r.Handle = L"H9"; }, 1},
        {"another quantity", [](AZ_V8::Result_Rec& r) { r.Quantity = L"4"; }, 1},
        {"another attribute", [](AZ_V8::Result_Rec& r) { r.AttrName = L"材质"; }, 1},
        {"another system", [](AZ_V8::Result_Rec& r) { r.SystemKey = L"消防"; }, 2},
        {"another region", [](AZ_V8::Result_Rec& r) { r.Region = L"A区"; }, 2},
        {"another calculation item", [](AZ_V8::Result_Rec& r) { r.CalItem = L"8"; }, 2},
    };
    for (const auto& c : seconds) {
        SCOPED_TRACE(c.what);
        AZ_V8::BlockData block = SampleBlock();
        block.Results.resize(1);
        AZ_V8::Result_Rec second = block.Results[0];
        c.change(second);
        block.Results.push_back(second);
        const std::vector<Row> rows = RowsOf(block, L"azqd_model");
        ASSERT_EQ(rows.size(), c.rows);
        if (c.rows == 1) {
            EXPECT_EQ(rows[0][9], c.what == std::string("another quantity") ? L"6.500000" : L"5.000000");
        }
    }

    // Quantity texts add their leading number; the four bill texts empty still give an item key.
    AZ_V8::BlockData block = SampleBlock();
    block.Results.resize(1);
    AZ_V8::Result_Rec r = block.Results[0];
    r.QDCode = r.QDName = r.QDUnit = r.QDFeatures = L"";
    block.Results.clear();
    for (const wchar_t* quantity : {L"2.5", L"1.5e2", L" 3kg", L"abc", L""}) {
        r.Quantity = quantity;
        block.Results.push_back(r);
    }
    std::vector<Row> rows = RowsOf(block, L"azqd_model");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][9], L"155.500000");
    EXPECT_EQ(rows[0][2], BlockText::MakeBytesDigest("QD-AZ$$$$"));
    block.Results.clear();
    for (const wchar_t* quantity : {L"0.1", L"0.2"}) {
        r.Quantity = quantity;
        block.Results.push_back(r);
    }
    EXPECT_EQ(RowsOf(block, L"azqd_model").at(0)[9], L"0.300000");

    // A calculation item the item list does not hold: an empty item, a time key with an empty third
    // member, and the bill row still written and pointing at that time row.
    block = SampleBlock();
    block.Results.resize(1);
    block.Results[0].CalItem = L"99";
    block.SResults.clear();
    BlockRun run;
    ASSERT_EQ(run.Run(block), RunResult::Done);
    rows = run.Rows(L"azqd_model");
    const std::vector<Row> time = run.Rows(L"bimtimedim_az");
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_EQ(time.size(), 1u);
    EXPECT_EQ(time[0][6], L"");
    EXPECT_EQ(rows[0][8], time[0][0]);
    EXPECT_EQ(run.Rows(L"quantity_azqdde").at(0)[7], L"");

    // Rows in the order of the item keys, the floors in the list's order within an entry.
    block = SampleBlock();
    block.Info.FloorText = L"3,4";
    block.Results.resize(1);
    for (const wchar_t* code : {L"030801001003", L"030801001002"}) {
        AZ_V8::Result_Rec other = block.Results[0];
        other.QDCode = code;
        block.Results.push_back(other);
    }
    rows = RowsOf(block, L"azqd_model");
    ASSERT_EQ(rows.size(), 6u);
    for (size_t i = 0; i + 1 < rows.size(); ++i) {
        EXPECT_LE(rows[i][2], rows[i + 1][2]) << i;
        if (rows[i][2] == rows[i + 1][2]) {
            EXPECT_EQ(rows[i][5] + rows[i + 1][5], L"34") << i;
        }
    }
}

// The quantity tables: which records each takes, what folds into one row, the quantities, the bill and
// norm columns and the order of the rows.
TEST(AZTables, QuantityTablesFoldTheirKeysInKeyOrder)
{
    AZ_V8::BlockData none = SampleBlock();
    none.Results.clear();
    none.SResults.clear();
    none.Annexes.clear();
    BlockRun empty;
    ASSERT_EQ(empty.Run(none), RunResult::Done);
    for (const wchar_t* table : {L"quantity_azqdde", L"quantity_azxhl", L"quantity_azpj", L"quantity_azcg",
                                 L"azswl_shigh_model", L"bimtimedim_az", L"vedivov_3d_time_fact"}) {
        ASSERT_NE(empty.decoded.Find(table), nullptr) << Utf8(table);
        EXPECT_TRUE(empty.Rows(table).empty()) << Utf8(table);
    }

    // Results: one key, summed; another Text8 is another row.
    AZ_V8::BlockData block = SampleBlock();
    block.Results.resize(1);
    AZ_V8::Result_Rec r = block.Results[0];
    block.Results.clear();
    for (const wchar_t* quantity : {L"2kg", L"abc", L"-0.5"}) {
        r.Quantity = quantity;
        block.Results.push_back(r);
    }
    std::vector<Row> rows = RowsOf(block, L"quantity_azqdde");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][10], L"1.500000");
    r.Text8 = L"other";
    block.Results.push_back(r);
    EXPECT_EQ(RowsOf(block, L"quantity_azqdde").size(), 2u);

    // The level: a bill row has no norm digest and the bill unit; any other flag is a norm row.
    for (const auto& [flag, bill] :
         std::vector<std::pair<const wchar_t*, bool>>{{L"1", true}, {L"0", false}, {L"", false}, {L" 1", false}}) {
        SCOPED_TRACE("[" + Utf8(flag) + "]");
        AZ_V8::BlockData one = SampleBlock();
        one.Results.resize(1);
        one.Results[0].BillFlag = flag;
        one.Results[0].QDUnit = L"m";
        one.Results[0].DEUnit = L"10m";
        rows = RowsOf(one, L"quantity_azqdde");
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0][11], bill ? L"1" : L"2");
        EXPECT_EQ(rows[0][5].IsEmpty(), bill);
        EXPECT_EQ(rows[0][9], bill ? L"m" : L"10m");
    }

    // Physical quantities differing only in Text6: two rows of one row key.
    block = SampleBlock();
    block.SResults.push_back(block.SResults[0]);
    block.SResults[1].Text6 = L"x";
    rows = RowsOf(block, L"quantity_azxhl");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0], rows[1][0]);
    EXPECT_NE(rows[0][6], rows[1][6]);

    // Three fittings of one key: one row, counted 3.
    block = SampleBlock();
    block.Annexes.resize(3, block.Annexes[0]);
    rows = RowsOf(block, L"quantity_azpj");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][9], L"3");

    // Ordered by the key texts (the attribute name first, UTF-16 order: "A", "B", then "a"), whatever
    // the records' order; the quantities tell the rows apart.
    block = SampleBlock();
    block.Results.resize(1);
    r = block.Results[0];
    block.Results.clear();
    for (const auto& [name, quantity] :
         std::vector<std::pair<const wchar_t*, const wchar_t*>>{{L"a", L"3"}, {L"B", L"2"}, {L"A", L"1"}}) {
        r.AttrName = name;
        r.Quantity = quantity;
        block.Results.push_back(r);
    }
    EXPECT_EQ(Column(RowsOf(block, L"quantity_azqdde"), 10),
              (std::vector<CString>{L"1.000000", L"2.000000", L"3.000000"}));
}

// The physical-quantity models: what folds, the sums, the group key they share with the super-high
// table, keys in letter case, the QTXM block and the order by the system key.
TEST(AZTables, PhysicalQuantityModelsFoldTheirKeysAndShareTheGroup)
{
    AZ_V8::BlockData block = SampleBlock();
    AZ_V8::S_Result_Rec s = block.SResults[0];
    block.SResults.clear();
    for (const wchar_t* quantity : {L"1.25", L"2", L"", L"m", L"1.5m"}) {
        s.Quantity = quantity;
        s.Handle = CString(L"H") + quantity;  // outside the key
        block.SResults.push_back(s);
    }
    std::vector<Row> rows = RowsOf(block, L"azswl_summary_model");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][12], L"4.750000");

    // A key in another letter case is another key.
    block = SampleBlock();
    block.SResults.push_back(block.SResults[0]);
    block.SResults[1].QuantityName = L"管道长度(M)";
    EXPECT_EQ(RowsOf(block, L"azswl_summary_model").size(), 2u);

    // A super-high row and a summary row of one floor, region and quantity name share the group key,
    // whatever their other fields.
    block = SampleBlock();
    AZ_V8::S_High_Rec high;
    static_cast<AZ_V8::S_Result_Rec&>(high) = block.SResults[0];
    high.AttrName = L"other";
    high.SystemKey = L"消防";
    high.Text3 = L"x";
    block.SHighs.push_back(high);
    BlockRun run;
    ASSERT_EQ(run.Run(block), RunResult::Done);
    ASSERT_EQ(run.Rows(L"azswl_shigh_model").size(), 1u);
    EXPECT_EQ(run.Rows(L"azswl_shigh_model")[0][7], run.Rows(L"azswl_summary_model").at(0)[7]);

    // The QTXM block writes its rows like any other; rows follow the system key's digest first (that of
    // "c" sorts before that of "b").
    block = SampleBlock(L"给排水\\QTXM");
    block.SResults.push_back(block.SResults[0]);
    block.SResults[0].SystemKey = L"b";
    block.SResults[1].SystemKey = L"c";
    block.SResults[1].Quantity = L"7";
    rows = RowsOf(block, L"azswl_summary_model");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(Column(rows, 3),
              (std::vector<CString>{BlockText::MakeTextDigest(L"c"), BlockText::MakeTextDigest(L"b")}));
    EXPECT_EQ(Column(rows, 12), (std::vector<CString>{L"7.000000", L"3.000000"}));
}

// The drawing units and their systems: the QTXM block in any letter case has none and collects its
// results under "nograph_az" instead; what a unit is, its third texts, its systems and its private
// attribute.
TEST(AZTables, UnitsAndTheirSystemsOrTheNoGraphRowsOfTheQtxmBlock)
{
    for (const wchar_t* key : {L"给排水\\qtxm", L"给排水\\Qtxm"}) {
        SCOPED_TRACE(Utf8(key));
        BlockRun run;
        ASSERT_EQ(run.Run(SampleBlock(key)), RunResult::Done);
        EXPECT_TRUE(run.Rows(L"tuyuan_az").empty());
        EXPECT_TRUE(run.Rows(L"tuyuaninfo_az").empty());
        EXPECT_FALSE(run.Rows(L"nograph_az").empty());
    }

    // The QTXM block: one row per system, attribute and handle, whatever else differs and whichever
    // record kind brings it; rows in the order of those three.
    AZ_V8::BlockData block = SampleBlock(L"给排水\\QTXM");
    block.Results.resize(1);
    block.Results.push_back(block.Results[0]);
    block.Results[1].Quantity = L"9";
    block.SResults[0].AttrName = block.Results[0].AttrName;
    block.Annexes[0].Handle = block.Results[0].Handle;
    block.Annexes[0].AttrName = block.Results[0].AttrName;
    std::vector<Row> rows = RowsOf(block, L"nograph_az");
    ASSERT_EQ(rows.size(), 1u);
    AZ_V8::Result_Rec other = block.Results[0];
    other.SystemKey = L"c";
    block.Results.push_back(other);
    other.SystemKey = L"b";
    block.Results.push_back(other);
    rows = RowsOf(block, L"nograph_az");
    ASSERT_EQ(rows.size(), 3u);
    // In the order of the system keys' digests.
    std::vector<CString> systems = {BlockText::MakeTextDigest(L"b"), BlockText::MakeTextDigest(L"c"),
                                    BlockText::MakeTextDigest(block.Results[0].SystemKey)};
    std::sort(systems.begin(), systems.end());
    EXPECT_EQ(Column(rows, 2), systems);

    // Outside it: a result and a physical quantity of one unit with one third text are one unit row;
    // another third text (also a fitting's empty one) is another row of the same unit and row key.
    const struct {
        const char* what;
        std::function<void(AZ_V8::BlockData&)> change;
        size_t rows;
    } units[] = {
        {"one third text", [](AZ_V8::BlockData&) {}, 1},
        {"another third text", [](AZ_V8::BlockData& b) { b.SResults[0].Text8 = L"GX"; }, 2},
        {"a fitting beside",
         [](AZ_V8::BlockData& b) {
             AZ_V8::Annex_Rec annex;
             annex.Handle = L"H1";
             annex.Region = L"未分区";
             annex.AttrName = L"管径";
             b.Annexes.push_back(annex);
         },
         2},
    };
    for (const auto& c : units) {
        SCOPED_TRACE(c.what);
        block = SampleBlock();
        block.Annexes.clear();
        c.change(block);
        rows = RowsOf(block, L"tuyuan_az");
        ASSERT_EQ(rows.size(), c.rows);
        for (const Row& u : rows) {
            EXPECT_EQ(u[0], rows[0][0]);
            EXPECT_EQ(u[1], rows[0][1]);
        }
        if (c.rows == 2) {
            EXPECT_NE(rows[0][5], rows[1][5]);
        }
    }

    // Three systems of one unit: one unit row, three system rows of that unit, in system key order.
    block = SampleBlock();
    block.Annexes.clear();
    block.SResults.clear();
    block.Results.resize(1);
    for (const wchar_t* system : {L"b", L"c"}) {
        AZ_V8::Result_Rec more = block.Results[0];
        more.SystemKey = system;
        block.Results.push_back(more);
    }
    BlockRun run;
    ASSERT_EQ(run.Run(block), RunResult::Done);
    EXPECT_EQ(run.Rows(L"tuyuan_az").size(), 1u);
    rows = run.Rows(L"tuyuaninfo_az");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(Column(rows, 2), systems);
    for (const Row& i : rows) EXPECT_EQ(i[0], run.Rows(L"tuyuan_az")[0][1]);

    // Handles in two letter cases are two units, both written in lower case.
    block = SampleBlock();
    block.Annexes.clear();
    block.SResults.clear();
    block.Results.resize(2);
    block.Results[0].Handle = L"AB12";
    block.Results[1].Handle = L"ab12";
    rows = RowsOf(block, L"tuyuan_az");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_NE(rows[0][1], rows[1][1]);
    EXPECT_EQ(Column(rows, 4), (std::vector<CString>{L"ab12", L"ab12"}));
}

// Attribute names: the text does not enter the row key, the block key and the floor name do.
// Private attributes: one row per key in key order, whatever the block key. Axis points: of the
// axis block only, per floor of its floor text, the sixth text not written.
TEST(AZTables, AttributeNamesPrivateAttributesAndAxisPointsByTheirKeys)
{
    const auto nameKey = [](const CString& blockKey, const CString& floorName, const CString& text) {
        AZ_V8::BlockData block = SampleBlock(blockKey);
        block.Info.FloorName = floorName;
        block.PubAttrs = {{L"A", text}};
        return RowsOf(block, L"attrname_az").at(0)[0];
    };
    const CString key = nameKey(L"2\\1\\1", L"首层", L"x");
    EXPECT_EQ(nameKey(L"2\\1\\1", L"首层", L"y\t\r\nz"), key);
    EXPECT_NE(nameKey(L"2\\1\\2", L"首层", L"x"), key);
    EXPECT_NE(nameKey(L"2\\1\\1", L"二层", L"x"), key);

    for (const wchar_t* blockKey : {L"2\\1\\1", L"$$axispos"}) {
        SCOPED_TRACE(Utf8(blockKey));
        AZ_V8::BlockData block = SampleBlock(blockKey);
        block.PriAttrs.clear();
        EXPECT_TRUE(RowsOf(block, L"privattrcode").empty());
        block.PriAttrs[L"H2管径"] = {L"h2", L"DN50"};
        block.PriAttrs[L"H1管径"] = {L"h1", L"DN150"};
        EXPECT_EQ(Column(RowsOf(block, L"privattrcode"), 2), (std::vector<CString>{L"DN150", L"DN50"}));
    }

    const struct {
        const wchar_t* blockKey;
        const wchar_t* floorText;
        std::vector<CString> floors;  // per point
        std::vector<CString> elevations;
    } axes[] = {
        {L"$$axispos", L"1,3", {L"1", L"2", L"3"}, {L"0.000", L"", L""}},
        {L"$$axispos", L"", {L""}, {L""}},
        {L"2\\1\\1", L"1/3", {}, {}},
    };
    for (const auto& a : axes) {
        SCOPED_TRACE(Utf8(a.blockKey) + " " + Utf8(a.floorText));
        AZ_V8::BlockData block;
        block.Info.BlockKey = a.blockKey;
        block.Info.FloorText = a.floorText;
        block.Info.FloorMap[L"1"] = L"0.000";
        block.AxisPoints = {{L"1", L"A", L"1/A", L"0", L"0", L"x"}, {L"1", L"A", L"1/A", L"0", L"0", L"y"}};
        const std::vector<Row> rows = RowsOf(block, L"ikor_axis_intersection_base");
        ASSERT_EQ(rows.size(), 2 * a.floors.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i][3], a.floors[i % a.floors.size()]) << i;
            EXPECT_EQ(rows[i][9], a.elevations[i % a.floors.size()]) << i;
        }
        // The two points differ in their sixth text only, which no column holds.
        for (size_t i = 0; i < a.floors.size(); ++i) EXPECT_EQ(rows[i], rows[i + a.floors.size()]);
    }
    // An entry of the axis map under the empty floor fills the empty floor's elevation.
    AZ_V8::BlockData block;
    block.Info.BlockKey = L"$$axispos";
    block.Info.FloorMap[L""] = L"9.900";
    block.AxisPoints = {{L"1", L"A", L"1/A", L"0", L"0", L"x"}};
    EXPECT_EQ(RowsOf(block, L"ikor_axis_intersection_base").at(0)[9], L"9.900");
}

}  // namespace
