/*
 * Feeds hand-made blocks through the steps of CTJAppDataOper, serializes the output, decodes it
 * again and compares table rows, log lines and serial files with expected values. Small builders
 * supply records with fixed defaults, which a test changes through a callback, and a TableRun
 * holds the fake service, the logged lines and the decoded output of a run. Header and context are
 * set before RunSteps, and the output is serialized afterwards even if the steps failed. Expected
 * keys are recomputed with BlockText::MakeFieldsKey, so the tests pin down which texts enter a key
 * and in which order.
 */
#include <gtest/gtest.h>

#include <functional>

#include "BlockOutputTestKit/OutputDecoder.h"
#include "FakePublicFile.h"
#include "TJAppDataOper.h"
#include "os/TextCodec.h"

using namespace SplitTJ;
using BlockOutputTestKit::Row;

namespace {

// The same id is written as the text 7 in the context and in the expected keys; a change here has
// to be made there too.
constexpr int kProject = 7;
// Handed in, not computed from the block: it comes back as the block's check code and as a column
// of many rows.
constexpr const wchar_t* kCode = L"0123456789abcdef0123456789abcdef";

// A calculation result of component "C1" (attribute record "C1"), item 1, bill, floor "1", region R.
TJ_V7_1::CalResultRec Result(const std::function<void(TJ_V7_1::CalResultRec&)>& change = {})
{
    TJ_V7_1::CalResultRec r;
    r.strQuantity = L"1.5";
    r.strFormula = L"L*H";
    r.strText5 = L"C1";
    r.nCalcItemId = 1;
    r.nItemKind = 1;
    r.strText6 = L"e1";
    r.strText8 = L"A";
    r.strQD2 = L"010501001";
    r.strQD3 = L"墙";
    r.strQD4 = L"m3";
    r.strQD5 = L"";
    r.strDE1 = L"5-1";
    r.strDE2 = L"墙";
    r.strDE3 = L"10m3";
    r.strRegion = L"R";
    r.strCategory = L"S";
    r.strText2 = L"1";
    // Runs last, so it can override any default. An empty function tests false, and Result() then
    // gives the plain record.
    if (change) change(r);
    return r;
}

// strQD3 and strDE2 are not set, so keys built from them contain an empty text. The floor of such
// a record's rows comes from the block's floor key, and strEmpty12 is the last text in the key of
// its nograph_tj row.
TJ_V7_1::QTXMRec Other(const std::function<void(TJ_V7_1::QTXMRec&)>& change = {})
{
    TJ_V7_1::QTXMRec q;
    q.strText3 = L"2";
    q.strText4 = L"其他";
    q.strText5 = L"C1";
    q.nItemKind = 1;
    q.strQD2 = L"011701001";
    q.strQD4 = L"m2";
    q.strDE1 = L"17-1";
    q.strDE3 = L"100m2";
    q.strEmpty12 = L"g1";
    q.strRegion = L"R";
    q.strCategory = L"S";
    if (change) change(q);
    return q;
}

// The floor key given here is separate from the floor list of a result, strText2: a block on floor
// 1 can hold a result for 1/2, which then gives rows on both floors.
TJ_V7_1::blockdata Block(const wchar_t* kind, const wchar_t* floors = L"1")
{
    TJ_V7_1::blockdata b;
    b.stBlockInfo.strFloorKey = floors;
    b.stBlockInfo.strKindKey = kind;
    // The two library ids are the first text in the keys of bill and norm items.
    b.stBlockInfo.strQDLibGuid = L"qdlib";
    b.stBlockInfo.strDELibGuid = L"delib";
    return b;
}

// A result finds its grades through this record, so component has to equal the result's strText5.
TJ_V7_1::AttrRec Attr(const wchar_t* component, std::vector<TJ_V7_1::AttrParm> parms)
{
    return {0, component, std::move(parms)};
}

// One block through the steps, the tables and the archive, decoded back.
struct TableRun {
    FakePublicFile service;
    std::vector<CString> lines;
    bool ok = false;
    BlockOutputTestKit::DecodedOutput out;
    std::string text;

    TableRun()
    {
        // An item id leads to a name and a type id, and the type id to a code. Item 1 goes over 11
        // to code 1, a concrete row; item 3 goes over 13 to code 2, a formwork row; item 4 goes
        // over 14 to code 4, a row without material. Ids missing here, such as 5 and 7, have no
        // name.
        service.items = {{1, {L"墙体积", 11}}, {2, {L"垫层", 12}}, {3, {L"模板面积", 13}}, {4, {L"其他", 14}}};
        service.types = {{11, 1}, {12, 1}, {13, 2}, {14, 4}};
    }
    // Project, keys and code repeat what the header gets in operator() and have to agree with it.
    // The server name and the axis map appear in the axis rows.
    StTJBlockContext Context(const TJ_V7_1::blockdata& b) const
    {
        return {kProject,
                L"7",
                L"PK",
                b.stBlockInfo.strKindKey,
                b.stBlockInfo.strFloorKey,
                kCode,
                L"srv",
                b.stBlockInfo.mapAxis};
    }
    // Returns void, as ASSERT_TRUE requires. The verdict of the steps is kept in ok instead of
    // being asserted, because one test expects it to be false.
    void operator()(const TJ_V7_1::blockdata& b)
    {
        // The callback writes into this object; oper is local and ends before it does.
        CTJAppDataOper oper(&service, [this](const CString& line) { lines.push_back(line); });
        oper.SetOutputHeader(L"PK", b.stBlockInfo.strFloorKey, b.stBlockInfo.strKindKey, kProject, kCode);
        oper.SetContext(Context(b));
        ok = oper.RunSteps(b);
        text = oper.SerializeOutput();
        ASSERT_TRUE(BlockOutputTestKit::DecodeOutput(text, out));
    }
    std::vector<Row> Rows(const wchar_t* table) const { return out.Rows(table); }
    // A table's text as the output holds it, escapes and all.
    CString Raw(const wchar_t* table) const
    {
        // Loads the archive directly, because the decoder's rows have their escapes already
        // resolved.
        BlockOutput back;
        EXPECT_TRUE(TextArchive::LoadFromText(text, back));
        for (const ImportTableData* t : back.tables) {
            if (t->name == table) return t->rows;
        }
        // A table that is not in the output gives an empty text.
        return CString();
    }
    // Compares whole lines, not parts of them.
    bool Logged(const CString& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
};

// Takes the texts unescaped and in the order of the key's fields; a value that is not there goes
// in as an empty text instead of being left out.
CString Key(const std::vector<CString>& texts) { return BlockText::MakeFieldsKey(texts); }

struct Case {
    const char* name;
    std::function<TJ_V7_1::blockdata()> block;
    std::function<void(const TableRun&)> check;
};

// Each case gets a new TableRun, so sums, log lines and service settings do not carry over. A
// fatal assertion in a check leaves that check alone, and the remaining cases still run.
void RunCases(const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TableRun run;
        run(c.block());
        EXPECT_TRUE(run.ok);
        c.check(run);
    }
}

// Keeps the order of the output, so comparing the list checks the order along with the set of
// tables.
std::vector<CString> TableNames(const TableRun& run)
{
    std::vector<CString> names;
    for (const auto& t : run.out.tables) names.push_back(t.name);
    return names;
}

}  // namespace

// Quantity tables and the table set.
TEST(TJTables, QuantityTables)
{
    RunCases({
        {"merged quantities at the first row's place",
         [] {
             auto b = Block(L"C1");
             // The third result adds its 2.5 to the 1.5 of the first, past the R2 result in
             // between. Row 0 becomes 4.000000 and R2 stays in row 1.
             b.vecCalResult = {Result(), Result([](auto& r) { r.strRegion = L"R2"; }),
                               Result([](auto& r) { r.strQuantity = L"2.5"; })};
             return b;
         },
         [](const TableRun& run) {
             const auto rows = run.Rows(L"tjqd_model");
             ASSERT_EQ(rows.size(), 2u);
             EXPECT_EQ(rows[0][5], L"R");
             EXPECT_EQ(rows[0][7], L"4.000000");
             EXPECT_EQ(rows[1][5], L"R2");
             EXPECT_EQ(rows[1][7], L"1.500000");
             // Kind 1 feeds the bill table; a norm row needs a result of kind 2.
             EXPECT_TRUE(run.Rows(L"tjde_model").empty());
             ASSERT_EQ(run.Rows(L"quantity_tjqdde").size(), 2u);
             EXPECT_EQ(run.Rows(L"quantity_tjqdde")[0][9], L"4.000000");
         }},
        {"a quantity is the decimal number its text begins with: no hexadecimal, infinity or NaN",
         [] {
             auto b = Block(L"C1");
             // 0x10 begins with the decimal number 0 and adds nothing; inf and nan begin with no
             // number and count as 0. The sum stays 1.5, where strtod would read 16, infinity and
             // NaN.
             b.vecCalResult = {Result(), Result([](auto& r) { r.strQuantity = L"0x10"; }),
                               Result([](auto& r) { r.strQuantity = L"inf"; }),
                               Result([](auto& r) { r.strQuantity = L"nan"; })};
             return b;
         },
         [](const TableRun& run) {
             const auto rows = run.Rows(L"tjqd_model");
             ASSERT_EQ(rows.size(), 1u);
             EXPECT_EQ(rows[0][7], L"1.500000");
         }},
        {"a range of floors: one record per floor, one quantity_tjqdde",
         [] {
             auto b = Block(L"C1");
             b.vecCalResult = {Result([](auto& r) { r.strText2 = L"1,2"; })};
             // Needed for tjswl_qd_model: a component without an attribute record gets no row
             // there, and the check below expects two.
             b.vecAttr = {Attr(L"C1", {{L"ConcreteGrade", L"C30"}})};
             return b;
         },
         [](const TableRun& run) {
             for (const wchar_t* table :
                  {L"tjqd_model", L"vedivov_3d_time_fact", L"bimtimedim_tj", L"tjswl_qd_model"}) {
                 EXPECT_EQ(run.Rows(table).size(), 2u) << os::text::ToUtf8(table);
             }
             ASSERT_EQ(run.Rows(L"quantity_tjqdde").size(), 1u);
             EXPECT_EQ(run.Rows(L"tjqd_model")[1][4], L"2");
             // The region key takes the floor list whole, as 1,2, which is why one row is enough
             // here while the other tables have a row for floor 1 and one for floor 2.
             EXPECT_EQ(run.Rows(L"quantity_tjqdde")[0][1], Key({L"1,2", L"7", L"R", L"S"}));
         }},
        {"floors 1/2: two result keys",
         [] {
             auto b = Block(L"C1");
             b.vecCalResult = {Result([](auto& r) { r.strText2 = L"1/2"; })};
             return b;
         },
         [](const TableRun& run) {
             const auto rows = run.Rows(L"tjqd_model");
             ASSERT_EQ(rows.size(), 2u);
             // The floor is part of the result key, so one result over 1/2 gets two keys that
             // differ in that text alone.
             EXPECT_EQ(rows[0][9], Key({L"C1", L"7", L"1", L"R", L"S", L"墙体积"}));
             EXPECT_EQ(rows[1][9], Key({L"C1", L"7", L"2", L"R", L"S", L"墙体积"}));
             EXPECT_EQ(rows[0][2], Key({L"qdlib", L"010501001", L"墙", L"m3", L""}));
             // The row key is built on two other keys, the item key in column 2 and the result key
             // in column 9; a change in either changes this one as well.
             EXPECT_EQ(rows[0][0], Key({L"7", rows[0][2], L"C1", L"1", L"R", L"S", rows[0][9]}));
         }},
        {"an other item: no region, origin 0",
         [] {
             auto b = Block(L"Other", L"3");
             b.vecQTXM = {Other(), Other([](auto& q) { q.nItemKind = 2; })};
             return b;
         },
         [](const TableRun& run) {
             const auto qd = run.Rows(L"tjqd_model");
             ASSERT_EQ(qd.size(), 1u);
             EXPECT_EQ(qd[0][4], L"3");
             // The record has region R, but the model tables show it as not assigned to a region.
             // The result key below and the time row still use R.
             EXPECT_EQ(qd[0][5], L"未分区");
             EXPECT_EQ(qd[0][6], L"");
             // The last text is empty where the key of a calculation result has the item name.
             EXPECT_EQ(qd[0][9], Key({L"Other", L"7", L"3", L"R", L"S", L""}));
             ASSERT_EQ(run.Rows(L"tjde_model").size(), 1u);
             EXPECT_EQ(run.Rows(L"tjde_model")[0][2], Key({L"delib", L"17-1", L"", L"100m2"}));
             EXPECT_EQ(run.Rows(L"tjde_model")[0][5], L"未分区");
             EXPECT_EQ(run.Rows(L"tjde_model")[0][6], L"");
             const auto qdde = run.Rows(L"quantity_tjqdde");
             ASSERT_EQ(qdde.size(), 2u);
             EXPECT_EQ(qdde[0][12], L"0");
             // One table holds both kinds: column 8 is the bill unit for the first record and the
             // norm unit for the second.
             EXPECT_EQ(qdde[0][8], L"m2");
             EXPECT_EQ(qdde[1][8], L"100m2");
             EXPECT_EQ(qdde[1][10], L"2");
             EXPECT_EQ(qdde[0][1], Key({L"3", L"7", L"R", L"S"}));
             EXPECT_EQ(run.Rows(L"bimtimedim_tj")[0][4], L"R");
         }},
        {"letters as quantity",
         [] {
             auto b = Block(L"C1");
             b.vecCalResult = {Result([](auto& r) { r.strQuantity = L"abc"; })};
             // Text with no leading number still gives a row, with quantity 0.
             return b;
         },
         [](const TableRun& run) { EXPECT_EQ(run.Rows(L"tjqd_model")[0][7], L"0.000000"); }},
        {"escaped columns, digests over the texts",
         [] {
             auto b = Block(L"C1");
             // Puts a TAB in three columns, and a backslash, CR and LF in the region as well.
             auto odd = [](auto& r) {
                 r.strRegion = L"a\tb\\c\r\n";
                 r.strText6 = L"e\t1";
                 r.strFormula = L"L\t*H";
             };
             // Kinds 1 and 2 are both present so that the bill table and the norm table each have
             // a row to check.
             b.vecCalResult = {Result(odd), Result([&](auto& r) {
                                   odd(r);
                                   r.nItemKind = 2;
                               })};
             return b;
         },
         [](const TableRun& run) {
             const auto rows = run.Rows(L"tjqd_model");
             ASSERT_EQ(rows.size(), 1u);
             EXPECT_EQ(rows[0][5], L"a\tb\\c\r\n");
             // The key is made from the original text; escaping happens when the row is written,
             // so it does not affect digests.
             EXPECT_EQ(rows[0][9], Key({L"C1", L"7", L"1", L"a\tb\\c\r\n", L"S", L"墙体积"}));
             EXPECT_NE(run.Raw(L"tjqd_model").Find(L"\ta\\tb\\\\c\\r\\n\t"), -1);
             // Every column of the five tables: no raw TAB, CR or LF of a text, each text back whole.
             for (const wchar_t* table :
                  {L"tjqd_model", L"tjde_model", L"quantity_tjqdde", L"vedivov_3d_time_fact", L"bimtimedim_tj"}) {
                 SCOPED_TRACE(os::text::ToUtf8(table));
                 const CString raw = run.Raw(table);
                 // Becomes true once a decoded column equals one of the three texts; a table does
                 // not have to hold all three.
                 bool whole = false;
                 for (const CString& odd : {CString(L"a\tb\\c\r\n"), CString(L"e\t1"), CString(L"L\t*H")}) {
                     // The first three characters of each text include its TAB, so finding them
                     // would mean a TAB was written unescaped.
                     EXPECT_EQ(raw.Find(odd.Left(3)), -1) << os::text::ToUtf8(odd);
                     for (const Row& row : run.Rows(table))
                         for (const CString& column : row) whole = whole || column == odd;
                 }
                 EXPECT_TRUE(whole);
             }
         }},
        {"a result twice: two fact rows, one time row",
         [] {
             auto b = Block(L"C1");
             b.vecCalResult = {Result(), Result()};
             return b;
         },
         [](const TableRun& run) {
             const auto facts = run.Rows(L"vedivov_3d_time_fact");
             ASSERT_EQ(facts.size(), 2u);
             // Fact rows are not merged: equal results give equal rows. The time table has one row
             // for the shared result key, which is the last column of a fact and the first column
             // of the time row.
             EXPECT_EQ(facts[0], facts[1]);
             EXPECT_EQ(facts[0], (Row{L"7", L"1", L"e1", kCode, Key({L"C1", L"7", L"1", L"R", L"S", L"墙体积"})}));
             const auto times = run.Rows(L"bimtimedim_tj");
             ASSERT_EQ(times.size(), 1u);
             EXPECT_EQ(times[0], (Row{facts[0][4], L"C1", L"7", L"1", L"R", L"S", L"墙体积", L"2200-1-1", L"2200-1-1",
                                      L"1", L"2200-1-1", L"2200-1-1", L"1", kCode}));
         }},
        {"every table in order",
         [] {
             auto b = Block(L"C1");
             // Kinds 1 and 2 fill the bill and the norm tables; the attribute record below adds
             // the physical quantities for both.
             b.vecCalResult = {Result(), Result([](auto& r) { r.nItemKind = 2; })};
             b.vecAttr = {Attr(L"C1", {{L"ConcreteGrade", L"C30"}})};
             // The public attribute gives attrname_tj and the private one privattrcode; without
             // them those tables would have no rows.
             b.setPubAttr = {{L"C1", L"墙"}};
             b.setPriAttr = {{L"e1", L"p"}};
             b.stBlockFloor = {L"F1", L"F2", L"F3", {L"1"}};  // only an "Other" block gives "floordim"
             b.vecSysVar = {{L"a", 1, L"", L""}};
             return b;
         },
         [](const TableRun& run) {
             EXPECT_EQ(TableNames(run),
                       (std::vector<CString>{L"tjqd_model", L"tjde_model", L"tjswl_qd_model", L"tjswl_de_model",
                                             L"vedivov_3d_time_fact", L"bimtimedim_tj", L"quantity_tjqdde",
                                             L"attrname_tj", L"privattrcode", L"tuyuaninfo_tj", L"tuyuan_tj"}));
             // The region data is a serial file, not a table, so the name list above does not
             // cover it.
             EXPECT_EQ(run.out.serialFiles.count(L"rhdata"), 1u);
         }},
    });
}

TEST(TJTables, BlocksWithoutRecordsGiveTheHeaderOnly)
{
    for (const wchar_t* kind : {L"C1", L"Other", L"axispos", L"doorwin"}) {
        TableRun run;
        run(Block(kind));
        EXPECT_TRUE(run.ok);
        EXPECT_TRUE(run.out.tables.empty()) << os::text::ToUtf8(kind);
        EXPECT_TRUE(run.out.serialFiles.empty());
        // Nothing is logged either, not even the start line of a step.
        EXPECT_TRUE(run.lines.empty());
        EXPECT_EQ(run.out.checkCodes, (std::map<CString, CString>{{L"block", kCode}}));
        EXPECT_EQ(run.out.blockKey2, kind);
    }
}

TEST(TJTables, ItemNames)
{
    auto b = Block(L"C1");
    // Item 5 is not in the service's list: the look-up works but finds no name. The run goes on,
    // logs the id and leaves the name column empty.
    b.vecCalResult = {Result([](auto& r) { r.nCalcItemId = 5; })};
    TableRun unnamed;
    unnamed(b);
    EXPECT_TRUE(unnamed.ok);
    EXPECT_TRUE(unnamed.Logged(L"计算项目ID5没有对应名称"));
    EXPECT_EQ(unnamed.Rows(L"quantity_tjqdde")[0][6], L"");
    EXPECT_EQ(unnamed.lines.front(), L"获取计算结果数据开始");

    TableRun failing;
    // Here the look-up itself fails. The steps end with an error, the end line is not logged, and
    // the output has no tables.
    failing.service.failingItems = {5};
    failing(b);
    EXPECT_FALSE(failing.ok);
    EXPECT_TRUE(failing.Logged(L"获取计算项目名称失败"));
    EXPECT_FALSE(failing.Logged(L"获取计算结果数据结束"));
    EXPECT_TRUE(failing.out.tables.empty());
}

// Classification and physical quantities.
TEST(TJTables, PhysicalQuantities)
{
    // The cases below capture this by reference, which works because RunCases finishes them before
    // the test returns.
    const std::vector<TJ_V7_1::AttrParm> bothGrades = {{L"ConcreteGrade", L"C30"}, {L"DianCengConcreteGrade", L"C15"}};
    RunCases({
        {"the cushion item takes the cushion grade, others the main grade",
         [&] {
             auto b = Block(L"C1");
             b.vecAttr = {Attr(L"C1", bothGrades)};
             // Item 2 picks C15 and item 1 picks C30 from the same attribute record, and the rows
             // keep the order of the results.
             b.vecCalResult = {Result([](auto& r) { r.nCalcItemId = 2; }), Result()};
             return b;
         },
         [](const TableRun& run) {
             const auto rows = run.Rows(L"tjswl_qd_model");
             ASSERT_EQ(rows.size(), 2u);
             EXPECT_EQ(rows[0][2], L"混凝土");
             EXPECT_EQ(rows[0][3], L"C15");
             EXPECT_EQ(rows[1][3], L"C30");
             EXPECT_EQ(rows[1][4], L"m3");
             EXPECT_EQ(rows[1][8], L"C1");
             EXPECT_EQ(rows[1][0], Key({L"7", L"混凝土", L"C30", L"m3", L"1", L"R", L"S", L"C1", rows[1][11]}));
         }},
        {"a cushion without its grade: no concrete row, a formwork row with no grade",
         [] {
             auto b = Block(L"C1");
             b.vecAttr = {Attr(L"C1", {{L"ConcreteGrade", L"C30"}})};
             // The main grade C30 is there but does not stand in for the missing cushion grade, so
             // item 2 gives nothing. Formwork needs no grade, so item 3 still gives a row.
             b.vecCalResult = {Result([](auto& r) { r.nCalcItemId = 2; }), Result([](auto& r) { r.nCalcItemId = 3; })};
             return b;
         },
         [](const TableRun& run) {
             const auto rows = run.Rows(L"tjswl_qd_model");
             ASSERT_EQ(rows.size(), 1u);
             EXPECT_EQ(rows[0][2], L"模板");
             EXPECT_EQ(rows[0][3], L"");
         }},
        {"codes 0 and 4: rows without material",
         [] {
             auto b = Block(L"C1");
             // An empty record is enough: the component has to be present, even with no
             // parameters.
             b.vecAttr = {Attr(L"C1", {})};
             // Item 7 is not typed (0), item 4 is of type 4.
             b.vecCalResult = {Result([](auto& r) { r.nCalcItemId = 7; }), Result([](auto& r) {
                                   r.nCalcItemId = 4;
                                   r.strRegion = L"R2";
                               })};
             return b;
         },
         [](const TableRun& run) {
             const auto rows = run.Rows(L"tjswl_qd_model");
             ASSERT_EQ(rows.size(), 2u);
             for (const Row& row : rows) {
                 EXPECT_EQ(row[2], L"");
                 EXPECT_EQ(row[3], L"");
             }
         }},
        {"units to their base: 100平方米 1.5 is m2 150",
         [] {
             auto b = Block(L"C1");
             b.vecAttr = {Attr(L"C1", {})};
             b.vecCalResult = {Result([](auto& r) {
                                   r.nCalcItemId = 3;
                                   // The unit splits into the factor 100 and square metres, so 1.5
                                   // becomes 1.5 * 100 = 150 m2.
                                   r.strQD4 = L"100平方米";
                               }),
                               Result([](auto& r) {
                                   r.nCalcItemId = 3;
                                   // A unit that is not converted keeps its text, and the quantity
                                   // stays 1.5.
                                   r.strQD4 = L"块";
                                   r.strRegion = L"R2";
                               })};
             return b;
         },
         [](const TableRun& run) {
             const auto rows = run.Rows(L"tjswl_qd_model");
             ASSERT_EQ(rows.size(), 2u);
             EXPECT_EQ(rows[0][4], L"m2");
             EXPECT_EQ(rows[0][9], L"150.000000");
             EXPECT_EQ(rows[1][4], L"块");
             EXPECT_EQ(rows[1][9], L"1.500000");
         }},
        {"equal floor, material, grade, unit, region and key: one row, summed",
         [&] {
             auto b = Block(L"C1");
             b.vecAttr = {Attr(L"C1", bothGrades)};
             // 1.5 + 2.25 = 3.75 in a single row.
             b.vecCalResult = {Result(), Result([](auto& r) { r.strQuantity = L"2.25"; })};
             return b;
         },
         [](const TableRun& run) {
             const auto rows = run.Rows(L"tjswl_qd_model");
             ASSERT_EQ(rows.size(), 1u);
             EXPECT_EQ(rows[0][9], L"3.750000");
         }},
        {"a norm concrete result goes to tjswl_de_model with the norm unit",
         [&] {
             auto b = Block(L"C1");
             b.vecAttr = {Attr(L"C1", bothGrades)};
             // Kind 2 takes the norm unit 10m3, so 1.5 becomes 1.5 * 10 = 15 m3; the bill unit m3
             // would have left it at 1.5.
             b.vecCalResult = {Result([](auto& r) { r.nItemKind = 2; })};
             return b;
         },
         [](const TableRun& run) {
             EXPECT_TRUE(run.Rows(L"tjswl_qd_model").empty());
             const auto rows = run.Rows(L"tjswl_de_model");
             ASSERT_EQ(rows.size(), 1u);
             EXPECT_EQ(rows[0][2], L"混凝土");
             EXPECT_EQ(rows[0][4], L"m3");
             EXPECT_EQ(rows[0][9], L"15.000000");
         }},
        {"no attribute record of the component: no row",
         [] {
             auto b = Block(L"C1");
             // The record belongs to C2 while the result is for C1. Just the physical quantity
             // drops out; the bill row is still written.
             b.vecAttr = {Attr(L"C2", {{L"ConcreteGrade", L"C30"}})};
             b.vecCalResult = {Result()};
             return b;
         },
         [](const TableRun& run) {
             EXPECT_TRUE(run.Rows(L"tjswl_qd_model").empty());
             EXPECT_EQ(run.Rows(L"tjqd_model").size(), 1u);
         }},
    });
}

TEST(TJTables, NoPhysicalQuantityWhenTheServiceDoesNotAnswer)
{
    auto b = Block(L"C1");
    b.vecAttr = {Attr(L"C1", {{L"ConcreteGrade", L"C30"}})};
    b.vecCalResult = {Result()};
    TableRun run;
    // No answer differs from an answer with code 0: code 0 gives a row without material, no answer
    // gives no row. In neither case does the run fail.
    run.service.typesAnswer = false;
    run(b);
    EXPECT_TRUE(run.ok);
    EXPECT_TRUE(run.Rows(L"tjswl_qd_model").empty());
    EXPECT_EQ(run.Rows(L"tjqd_model").size(), 1u);
}

// Attribute, element, floor, axis and door tables, and "rhdata".
TEST(TJTables, AttributeElementAndPlaceTables)
{
    RunCases({
        {"other items with and without a public attribute",
         [] {
             auto b = Block(L"Other", L"2");
             b.setPubAttr = {{L"C1", L"墙"}};
             // C9 has no public attribute. Its row has an empty attribute key, and that empty text
             // also enters the row's own key.
             b.vecQTXM = {Other(), Other([](auto& q) {
                              q.strText5 = L"C9";
                              q.strEmpty12 = L"g2";
                          })};
             return b;
         },
         [](const TableRun& run) {
             const auto rows = run.Rows(L"nograph_tj");
             ASSERT_EQ(rows.size(), 2u);
             const CString attrKey = Key({L"Other", L"7", L"2", L"C1"});
             EXPECT_EQ(run.Rows(L"attrname_tj")[0], (Row{attrKey, L"Other", L"7", L"2", L"C1", L"墙", kCode}));
             EXPECT_EQ(rows[0][3], attrKey);
             EXPECT_EQ(rows[1][3], L"");
             EXPECT_EQ(rows[1][0], Key({L"7", L"2", L"", L"g2"}));
             // The quantity row points to its item through the key of the nograph_tj row.
             EXPECT_EQ(run.Rows(L"quantity_tjqdde")[1][2], rows[1][0]);
         }},
        {"counter of text 7: A, B, B gives 3; A, A, A gives 1",
         [] {
             // A, B, B gives 3 although there are two different texts, and A, A, A gives 1
             // although there are three results. The counter is therefore neither the number of
             // distinct texts nor the number of results.
             auto b = Block(L"C1");
             b.setPriAttr = {{L"e1", L"p1"}};
             for (const wchar_t* t : {L"A", L"B", L"B"})
                 b.vecCalResult.push_back(Result([&](auto& r) { r.strText8 = t; }));
             for (int i = 0; i < 3; ++i) b.vecCalResult.push_back(Result([](auto& r) { r.strText6 = L"e2"; }));
             return b;
         },
         [](const TableRun& run) {
             const auto rows = run.Rows(L"tuyuaninfo_tj");
             ASSERT_EQ(rows.size(), 2u);
             EXPECT_EQ(rows[0][7], L"3");
             EXPECT_EQ(rows[1][7], L"1");
             EXPECT_EQ(rows[0][2], Key({L"7", L"C1", L"e1"}));
             // e2 has no private attribute, so its link to privattrcode stays empty.
             EXPECT_EQ(rows[1][2], L"");
             EXPECT_EQ(run.Rows(L"privattrcode")[0], (Row{rows[0][2], L"7", L"p1", kCode}));
             const auto elements = run.Rows(L"tuyuan_tj");
             ASSERT_EQ(elements.size(), 3u);  // e1 with A and B, e2 with A
             // An element row refers to its tuyuaninfo_tj row by that row's key.
             EXPECT_EQ(elements[0][1], rows[0][0]);
             EXPECT_EQ(elements[1][5], L"B");
         }},
        {"floor set {2, 1/3}: the rows of 1/3 first; total of the system variables",
         [] {
             auto b = Block(L"Other", L"全部");
             // The entries come out in text order: 1/3, then 2, then 4,6. A slash lists floors and
             // a comma spans them, so they give 2 + 1 + 3 = 6 rows, the last for floor 6. Column 3
             // agrees with the number of floors in the entry: 2, 1 and 3.
             b.stBlockFloor = {L"F1", L"F2", L"F3", {L"2", L"1/3", L"4,6"}};
             // The values are added up, 1.25 + 2 = 3.25, and the total stands in the floor row.
             b.vecSysVar = {{L"a", 1.25, L"", L""}, {L"b", 2, L"", L""}};
             return b;
         },
         [](const TableRun& run) {
             const auto rows = run.Rows(L"floordim");
             ASSERT_EQ(rows.size(), 6u);
             EXPECT_EQ(rows[0], (Row{Key({L"7", L"F2", L"1/3", L"1"}), L"7", L"1/3", L"2", L"F2", L"F1", L"1",
                                     L"3.250000", kCode, L"F3", L"0", L"0", L"0"}));
             EXPECT_EQ(rows[1][6], L"3");
             EXPECT_EQ(rows[2][2], L"2");
             EXPECT_EQ(rows[2][3], L"1");
             EXPECT_EQ(rows[3][2], L"4,6");
             EXPECT_EQ(rows[3][3], L"3");
             EXPECT_EQ(rows[5][6], L"6");
         }},
        {"a TAB kept in floordim",
         [] {
             auto b = Block(L"Other");
             b.stBlockFloor = {L"a\tb", L"F2", L"F3", {L"1"}};
             return b;
         },
         [](const TableRun& run) {
             // Split without resolving escapes, because this table writes its texts as they are.
             // The TAB in the name therefore turns 13 columns into 14, and a reader sees a and b
             // as separate columns.
             const auto rows = BlockOutputTestKit::SplitTable(run.Raw(L"floordim"), false);
             ASSERT_EQ(rows.size(), 1u);
             EXPECT_EQ(rows[0].size(), 14u);  // the TAB splits column 6
             EXPECT_EQ(rows[0][5], L"a");
         }},
        {"an axis block over 1/2: each intersection per floor with its map value",
         [] {
             auto b = Block(L"axispos", L"1/2");
             // Maps a floor to the value that goes into column 9 and into the row key: 3.000 for
             // floor 1 and 6.000 for floor 2.
             b.stBlockInfo.mapAxis = {{L"1", L"3.000"}, {L"2", L"6.000"}};
             b.vecAxisJDPoint = {{L"A", L"1", L"A-1", L"x", L"y", L"unused"}, {L"B", L"1", L"B-1", L"x2", L"y", L""}};
             return b;
         },
         [](const TableRun& run) {
             const auto rows = run.Rows(L"ikor_axis_intersection_base");
             // Two intersections on two floors. The floors change fastest, so rows 0 and 1 are the
             // same point on floors 1 and 2.
             ASSERT_EQ(rows.size(), 4u);
             EXPECT_EQ(rows[0], (Row{Key({L"7", L"srv", L"1", L"x", L"y", L"3.000"}), L"7", L"srv", L"1", L"A", L"1",
                                     L"A-1", L"x", L"y", L"3.000", kCode}));
             EXPECT_EQ(rows[1][3], L"2");
             EXPECT_EQ(rows[1][9], L"6.000");
             // The complete list: an axis block like this one gives no other table.
             EXPECT_EQ(TableNames(run), std::vector<CString>{L"ikor_axis_intersection_base"});
         }},
        {"equal door rows twice",
         [] {
             auto b = Block(L"doorwin");
             b.vecDoorWin = {{L"门", L"1", L"M1", L"S", 2}, {L"门", L"1", L"M1", L"S", 2}};
             return b;
         },
         [](const TableRun& run) {
             const auto rows = run.Rows(L"doorwindow_tj");
             // Door rows are not merged: both keep the count 2 under the same key, instead of one
             // row with 4.
             ASSERT_EQ(rows.size(), 2u);
             EXPECT_EQ(rows[0], rows[1]);
             EXPECT_EQ(rows[0],
                       (Row{Key({L"7", L"门", L"1", L"M1", L"S"}), L"7", L"门", L"1", L"M1", L"S", L"2", kCode}));
         }},
    });
}

TEST(TJTables, RegionHandles)
{
    // Hides the file's Case inside this test, because these cases compare the regions in a serial
    // file, not table rows.
    struct Case {
        const char* name;
        std::vector<TJ_V7_1::CalResultRec> results;
        std::vector<std::pair<CString, std::vector<CString>>> regions;  // floor list, element ids
    } cases[] = {
        {"no element ids", {Result([](auto& r) { r.strText6 = L""; })}, {}},
        {"an id twice is listed twice",
         {Result(), Result(), Result([](auto& r) { r.strText6 = L"e2"; })},
         {{L"1", {L"e1", L"e1", L"e2"}}}},
        {"floor lists compared whole",
         {Result(), Result([](auto& r) { r.strText2 = L"1,2"; })},
         {{L"1", {L"e1"}}, {L"1,2", {L"e1"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto b = Block(L"C1");
        b.vecCalResult = c.results;
        TableRun run;
        run(b);
        // Without element ids there is no file, not an empty one, so the case ends here; at()
        // below would throw.
        if (c.regions.empty()) {
            EXPECT_TRUE(run.out.serialFiles.empty());
            continue;
        }
        const std::string& file = run.out.serialFiles.at(L"rhdata");
        std::vector<GJFILESERIAL::RegionCompInfo> regions;
        ASSERT_TRUE(TextArchive::LoadFromText(file, regions));
        // Lists 1 and 1,2 both cover floor 1 and still make two regions, because the list is
        // compared as a text.
        ASSERT_EQ(regions.size(), c.regions.size());
        for (size_t i = 0; i < regions.size(); ++i) {
            EXPECT_EQ(regions[i].floors, c.regions[i].first);
            // Built from the same four texts as the region key in quantity_tjqdde: floor list,
            // project, region and category.
            EXPECT_EQ(regions[i].regionKey, Key({c.regions[i].first, L"7", L"R", L"S"}));
            // Repeated ids are kept: e1 from two results stands there twice.
            EXPECT_EQ(regions[i].elementIds, c.regions[i].second);
        }
        // With start position 0, rfind matches at the very beginning or not at all, so this checks
        // that the file opens with the archive signature.
        EXPECT_EQ(file.rfind("22 serialization::archive", 0), 0u);
        // The file holds a region's key before its floor list.
        const std::string key = os::text::ToUtf16Le(regions[0].regionKey);
        // Both texts are searched for as UTF-16LE bytes, the form in which the file holds them.
        const std::string floors = os::text::ToUtf16Le(regions[0].floors);
        const size_t at = file.find(key);
        ASSERT_NE(at, std::string::npos);
        EXPECT_EQ(file.substr(0, at).find(floors), std::string::npos);
        // The search starts behind the key, whose own characters could include the digits of the
        // floor list.
        EXPECT_NE(file.find(floors, at + key.size()), std::string::npos);
    }
}
