// The block task over hand-made blocks: the check code's effect, the steps' adjustments and every
// table's sums, the failures, and the frame's notices.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>

#include <unistd.h>

#include "BlockOutputTestKit/OutputDecoder.h"
#include "BlockTools.h"
#include "GJBlockCode.h"
#include "GJBlockFrame.h"
#include "GJBlockTask.h"
#include "ModelExtrasTestKit/FakePublicFile.h"
#include "ModuleTestKit/ModuleTestKit.h"
#include "TestKit/FileBytes.h"
#include "Utilities/Tools.h"
#include "os/LogFolder.h"
#include "os/TextCodec.h"

namespace {

using namespace GJBlock;
using BlockOutputTestKit::DecodedOutput;

// Floor folder 2 (count 5) < type folder 3 (count 3) < sub-type folder 4 (count 2); a drawing column
// with three identical components and a plain beam; bars of 12.5 kg.
GJ_V8::BlockData Block()
{
    GJ_V8::BlockData b;
    const struct {
        int id, parent, count;
        const wchar_t *name, *type;
    } folders[] = {{1, 0, 7, L"建筑", L"buiding"},
                   {2, 1, 5, L"1", L" MyFloor "},
                   {3, 2, 3, L"柱", L"comtypeflod"},
                   {4, 3, 2, L"框架柱", L"ecadype"}};
    for (const auto& f : folders) {
        GJ_V8::Fold_Rec r;
        r.Id = f.id;
        r.ParentId = f.parent;
        r.Count = f.count;
        r.Name = f.name;
        r.Type = f.type;
        b.folders.push_back(r);
    }
    GJ_V8::Component_Rec column;
    column.Int1 = 10;
    column.FolderId = 4;
    column.Count = 1;
    column.Kind = L"piccom";
    column.Text7 = L"kz";
    column.Text12 = L"KZ1";
    GJ_V8::Component_Rec beam = column;
    beam.Int1 = 11;
    beam.Kind = L"comp";
    beam.Text7 = L"kl";
    beam.Text12 = L"KL1";
    b.components = {column, beam};
    b.sameData = {{10, 1, L"KZ1", L"h1"}, {10, 2, L"KZ1", L"h2"}, {10, 3, L"KZ1", L"h3"}};
    GJ_V8::SteelBar_Rec bar;
    bar.Int1 = 10;
    bar.Diameter = 12;
    bar.Count = 2;
    bar.Real10 = 12.5;
    bar.Int6 = 1;
    bar.JointType = L"绑扎";
    bar.Text23 = L"接头个数:3\x0b";
    bar.Region = L"施工段1";
    bar.Category = L"未分类";
    b.bars = {bar};
    bar.Int1 = 11;
    bar.Text23 = L"接头个数:3";
    bar.Real10 = 1.2345;
    b.bars.push_back(bar);
    b.pubAttrs = {{L"A", L"x"}, {L"A", L"y"}, {L"B", L"z"}};
    b.priAttrs = {{L"kz", L"p1"}};
    b.info.blockName = b.info.floorCode = b.info.floorKey = L"1";
    b.info.typeFolder = L"柱";
    b.info.subTypeFolder = L"框架柱";
    b.info.comIndex = L"0123456789abcdef0123456789abcdef";
    b.info.floorCodes = {L"1", L"2"};
    b.info.qddeDir = L"pubfiles/QDDEDir/";
    b.info.projectGuid = L"G";
    return b;
}

class BlockTask : public ::testing::Test {
protected:
    void SetUp() override
    {
        service_.templatesAnswer = true;
        service_.billItems = {
            Item({L"钢筋直径≥10", L"所有构件", L"", L"B1", L"现浇构件钢筋", L"t", L"", L"GB", L"", L""}),
            Item({L"钢筋直径≥10", L"所有构件", L"", L"B2", L"钢筋", L"kg", L"", L"GB", L"", L""})};
        service_.normItems = {
            Item({L"钢筋接头＝绑扎", L"所有构件", L"", L"5-1", L"接头", L"10个", L"", L"", L"", L""})};
    }
    DecodedOutput Run(const GJ_V8::BlockData& block, RunResult expect = RunResult::Done)
    {
        CGJBlockTask task(&tool_, &service_);
        task.SetBlockData(GJ_V8::FileText(block));
        EXPECT_EQ(task.Run(), expect) << os::text::ToUtf8(tool_.message);
        code_ = task.GetCheckCode();
        DecodedOutput out;
        if (expect == RunResult::Done) {
            EXPECT_TRUE(BlockOutputTestKit::DecodeOutput(tool_.result, out));
        }
        return out;
    }
    BlockRecorder tool_;
    ModelExtrasTestKit::FakePublicFile service_;
    CString code_;
};

TEST_F(BlockTask, ChangedOrdinaryBlockFillsEveryTable)
{
    const DecodedOutput out = Run(Block());
    ASSERT_EQ(out.tables.size(), 15u);
    const wchar_t* names[] = {L"floordim",
                              L"comptreedim_gj",
                              L"comptreedim_qxgj",
                              L"bimtimedim_gj",
                              L"vedivov_3d_time_fact",
                              L"gjqd_model",
                              L"gjde_model",
                              L"gjswl_model",
                              L"tuyuan_gj",
                              L"tuyuaninfo_gj",
                              L"attrname_gj",
                              L"privattrcode",
                              L"ikor_axis_intersection_base",
                              L"quantity_gjxhl",
                              L"nograph_gj"};
    for (size_t i = 0; i < 15; ++i) EXPECT_EQ(out.tables[i].name, names[i]);
    EXPECT_EQ(out.checkCodes.at(L"block"), code_);
    EXPECT_TRUE(out.Rows(L"floordim").empty());
    EXPECT_EQ(out.Rows(L"comptreedim_gj").size(), 1u);
    EXPECT_EQ(out.Rows(L"comptreedim_qxgj").size(), 2u);  // two floor codes
    EXPECT_EQ(out.Rows(L"bimtimedim_gj").size(), 2u);
    EXPECT_EQ(out.Rows(L"vedivov_3d_time_fact").size(), 2u * 3u);  // three identical columns, two floors
    // The last column of the cockpit rows is the first of the time rows.
    EXPECT_EQ(out.Rows(L"vedivov_3d_time_fact")[0][4], out.Rows(L"bimtimedim_gj")[0][0]);

    // Counts along the folders: × 2 × 3 (the floor's 5 not). The column is expanded into its three
    // identical components of counts 1, 2, 3, each × 6: 36; with bar count 2, 72. The beam: 6, 12.
    // Column bar 12.5 kg, beam bar 1.2345 rounded to 1.235: "t" 0.9 + 0.01482 per floor code and
    // item; "kg" 914.82.
    const auto qd = out.Rows(L"gjqd_model");
    ASSERT_EQ(qd.size(), 4u);  // two items, two floors
    int tons = 0, kilos = 0;
    for (const auto& r : qd) {
        const double q = std::wcstod(r[6].c_str(), nullptr);
        tons += std::abs(q - 0.91482) < 1e-9;
        kilos += std::abs(q - 914.82) < 1e-9;
    }
    EXPECT_EQ(tons, 2);
    EXPECT_EQ(kilos, 2);
    // The joint count after "接头个数" and one character, up to U+000B: 1 + 3 on the column's bar,
    // nothing added on the beam's ("10个": count / 10): 0.4 × 72 + 0.1 × 12.
    const auto de = out.Rows(L"gjde_model");
    ASSERT_EQ(de.size(), 2u);
    EXPECT_DOUBLE_EQ(std::wcstod(de[0][6].c_str(), nullptr), 30);
    const auto swl = out.Rows(L"gjswl_model");
    ASSERT_EQ(swl.size(), 2u);  // one kind of bar, two floors
    EXPECT_EQ(swl[0][6], L"1.000000");
    EXPECT_EQ(swl[0][9], L"300");  // 4 × 72 + 1 × 12
    EXPECT_EQ(swl[0][10], L"914.820000");
    const auto xhl = out.Rows(L"quantity_gjxhl");
    ASSERT_EQ(xhl.size(), 2u);
    EXPECT_EQ(xhl[0][12], L"4");
    EXPECT_EQ(xhl[1][13], L"1.235000");

    EXPECT_EQ(out.Rows(L"tuyuaninfo_gj").size(), 1u);
    EXPECT_EQ(out.Rows(L"tuyuaninfo_gj")[0][8], L"6");  // the count along the folders
    EXPECT_EQ(out.Rows(L"nograph_gj").size(), 1u);
    EXPECT_EQ(out.Rows(L"tuyuan_gj").size(), 3u);
    // (A, x), (A, y), (B, z): A once, B still written; the components' names KZ1 and KL1 after.
    const auto attrs = out.Rows(L"attrname_gj");
    ASSERT_EQ(attrs.size(), 4u);
    EXPECT_EQ(attrs[0][4], L"A");
    EXPECT_EQ(attrs[0][5], L"x");
    EXPECT_EQ(attrs[1][4], L"B");
    EXPECT_EQ(out.Rows(L"privattrcode").size(), 1u);
    EXPECT_TRUE(out.Rows(L"ikor_axis_intersection_base").empty());

    ASSERT_EQ(out.serialFiles.size(), 2u);
    EXPECT_FALSE(out.serialFiles.at(L"rpdata").empty());
    EXPECT_FALSE(out.serialFiles.at(L"rhdata").empty());
}

// The keys the tables share are made once a run: a task run again on another block (another folder,
// floor codes, region) writes that block's keys, as a task of its own does.
TEST_F(BlockTask, ATaskRunAgainKeysItsRowsByTheNewBlock)
{
    GJ_V8::BlockData other = Block();
    other.info.typeFolder = L"梁";
    other.info.floorCodes = {L"2", L"3"};
    for (GJ_V8::SteelBar_Rec& bar : other.bars) bar.Region = L"施工段2";
    Run(other);
    const std::string alone = tool_.result;

    CGJBlockTask task(&tool_, &service_);
    for (const GJ_V8::BlockData& block : {Block(), other}) {
        task.SetBlockData(GJ_V8::FileText(block));
        ASSERT_EQ(task.Run(), RunResult::Done);
    }
    EXPECT_EQ(tool_.result, alone);
}

TEST_F(BlockTask, AKindWithABlankIsExpandedButNoDrawing)
{
    // " piccom": not a drawing component to the component step (exact test), so it lands in
    // "nograph_gj"; the rebar step (trimmed, lower case) still expands it into its identical ones.
    GJ_V8::BlockData block = Block();
    block.components[0].Kind = L" piccom";
    const DecodedOutput out = Run(block);
    EXPECT_TRUE(out.Rows(L"tuyuaninfo_gj").empty());
    EXPECT_EQ(out.Rows(L"nograph_gj").size(), 2u);
    EXPECT_EQ(out.Rows(L"vedivov_3d_time_fact").size(), 2u * 3u);
}

TEST_F(BlockTask, UnchangedBlockWritesItsTreeRowAndEmptyFiles)
{
    GJ_V8::BlockData block = Block();
    Run(block);
    block.info.checkCode = code_;
    const DecodedOutput out = Run(block);
    EXPECT_EQ(out.checkCodes.at(L"block"), code_);
    EXPECT_EQ(out.tables.size(), 15u);
    for (const auto& t : out.tables)
        EXPECT_EQ(t.rows.size(), t.name == L"comptreedim_gj" ? 1u : 0u) << os::text::ToUtf8(t.name);
    ASSERT_EQ(out.serialFiles.size(), 2u);
    EXPECT_TRUE(out.serialFiles.at(L"rpdata").empty());
    EXPECT_TRUE(out.serialFiles.at(L"rhdata").empty());
}

// One drawing component (id 1, count 3, in no folder) and one bar of 12.5 kg, count 2, 25 joints, kind
// 2, in region r1; two floor codes.
GJ_V8::BlockData Plain()
{
    GJ_V8::BlockData b = Block();
    b.folders.clear();
    b.sameData.clear();
    b.pubAttrs.clear();
    b.priAttrs.clear();
    GJ_V8::Component_Rec c = b.components[0];
    c.Int1 = 1;
    c.FolderId = 0;
    c.Count = 3;
    b.components = {c};
    GJ_V8::SteelBar_Rec bar = b.bars[0];
    bar.Int1 = 1;
    bar.Int6 = 25;
    bar.BarKind = 2;
    bar.Text23 = L"";
    bar.Region = L"r1";
    b.bars = {bar};
    return b;
}

std::vector<double> Quantities(const std::vector<BlockOutputTestKit::Row>& rows, size_t column)
{
    std::vector<double> q;
    for (const auto& r : rows) q.push_back(std::wcstod(r.at(column).c_str(), nullptr));
    return q;
}

// Blocks made for one case each: the rows of the tables that case is about.
TEST_F(BlockTask, EdgeBlocksAndTheirRows)
{
    using Change = std::function<void(GJ_V8::BlockData&)>;
    using Check = std::function<void(const DecodedOutput&)>;
    const auto rows = [](const DecodedOutput& out, const wchar_t* table) { return out.Rows(table); };
    struct Case {
        const char* what;
        GJ_V8::BlockData (*base)();
        Change change;
        Check check;
    } cases[] = {
        {"nothing in the block", Block,
         [](GJ_V8::BlockData& b) {
             b.bars.clear();
             b.components.clear();
             b.sameData.clear();
             b.pubAttrs.clear();
             b.priAttrs.clear();
             b.folders.clear();
         },
         [](const DecodedOutput& out) {
             ASSERT_EQ(out.tables.size(), 15u);
             for (const auto& t : out.tables) {
                 const size_t n = t.name == L"comptreedim_gj" ? 1 : t.name == L"comptreedim_qxgj" ? 2 : 0;
                 EXPECT_EQ(t.rows.size(), n) << os::text::ToUtf8(t.name);
             }
             EXPECT_TRUE(out.serialFiles.at(L"rpdata").empty());
             EXPECT_TRUE(out.serialFiles.at(L"rhdata").empty());
         }},
        {"no floor codes: the floor key alone", Block,
         [](GJ_V8::BlockData& b) {
             b.info.floorCodes.clear();
             b.info.floorKey = L"F9";
         },
         [&](const DecodedOutput& out) {
             const auto qx = rows(out, L"comptreedim_qxgj");
             ASSERT_EQ(qx.size(), 1u);
             EXPECT_EQ(qx[0][2], L"F9");
             const CString node = qx[0][0];
             for (const auto& r : rows(out, L"bimtimedim_gj")) EXPECT_EQ(r[3], L"F9");
             for (const auto& r : rows(out, L"vedivov_3d_time_fact")) EXPECT_EQ(r[1], L"F9");
             EXPECT_EQ(rows(out, L"gjqd_model").size(), 2u);
             for (const auto& r : rows(out, L"gjqd_model")) EXPECT_EQ(r[3], node);
             for (const auto& r : rows(out, L"gjde_model")) EXPECT_EQ(r[3], node);
             ASSERT_EQ(rows(out, L"gjswl_model").size(), 1u);
             EXPECT_EQ(rows(out, L"gjswl_model")[0][2], node);
         }},
        {"two markers before the type folder", Block,
         [](GJ_V8::BlockData& b) {
             b.info.typeFolder = L"∮∮A";
             b.info.subTypeFolder = L"";
         },
         [&](const DecodedOutput& out) { EXPECT_EQ(rows(out, L"comptreedim_gj").at(0)[4], L"∮*A"); }},
        {"a marker inside the type folder", Block,
         [](GJ_V8::BlockData& b) {
             b.info.typeFolder = L"柱∮1";
             b.info.subTypeFolder = L"";
         },
         [&](const DecodedOutput& out) { EXPECT_EQ(rows(out, L"comptreedim_gj").at(0)[4], L"∮*柱∮1"); }},
        {"a marked floor over empty folders", Block,
         [](GJ_V8::BlockData& b) {
             b.info.floorKey = L"∮F";
             b.info.typeFolder = L"";
             b.info.subTypeFolder = L"";
         },
         [&](const DecodedOutput& out) {
             const auto r = rows(out, L"comptreedim_gj").at(0);
             EXPECT_EQ(r[2], L"∮F");
             EXPECT_EQ(r[3], L"∮*F");
             EXPECT_EQ(r[4], L"");
         }},
        {"tabs, line breaks and backslashes", Block,
         [](GJ_V8::BlockData& b) {
             b.components[1].Text4 = L"a\tb\\c\r\nd";
             b.components[1].Text12 = L"K\tL";
         },
         [&](const DecodedOutput& out) {
             const auto attrs = rows(out, L"attrname_gj");
             ASSERT_EQ(attrs.size(), 4u);
             EXPECT_EQ(attrs[3].size(), 7u);
             EXPECT_EQ(attrs[3][4], L"a\tb\\c\r\nd");
             GJ_V8::BlockInfo info = Block().info;
             EXPECT_EQ(attrs[3][0], KVX_TOOLS::GetStrMd5Code(BlockIdKey(L"5", info) + L"$5$1$K\tL"));
         }},
        {"two components of one name", Block, [](GJ_V8::BlockData& b) { b.components[1].Text12 = L"KZ1"; },
         [&](const DecodedOutput& out) {
             const auto attrs = rows(out, L"attrname_gj");
             ASSERT_EQ(attrs.size(), 3u);  // A, B, then KZ1 once, without a value
             EXPECT_EQ(attrs[2][5], L"");
         }},
        {"a component id given twice", Block,
         [](GJ_V8::BlockData& b) {
             GJ_V8::Component_Rec again = b.components[1];
             again.Text7 = L"kl2";
             b.components.push_back(again);
             b.sameData.push_back({11, 1, L"KL1", L"h9"});
         },
         [&](const DecodedOutput& out) {
             const auto plain = rows(out, L"nograph_gj");
             ASSERT_EQ(plain.size(), 2u);
             ASSERT_NE(plain[0][0], plain[1][0]);
             const auto same = rows(out, L"tuyuan_gj");
             ASSERT_EQ(same.size(), 4u);
             EXPECT_EQ(same[3][1], plain[1][0]);  // the later component's key
         }},
        {"a same-component record of no component", Block,
         [](GJ_V8::BlockData& b) {
             b.sameData.push_back({99, 1, L"KZ9", L"h9"});
         },
         [&](const DecodedOutput& out) {
             const auto same = rows(out, L"tuyuan_gj");
             ASSERT_EQ(same.size(), 4u);
             EXPECT_EQ(same[3][1], L"");
             EXPECT_EQ(same[3][0], KVX_TOOLS::GetStrMd5Code(CString(L"$h9$KZ9")));
         }},
        {"two private attributes of one name", Block,
         [](GJ_V8::BlockData& b) {
             b.priAttrs = {{L"kz", L"p1"}, {L"kz", L"p2"}};
         },
         [&](const DecodedOutput& out) {
             const auto pri = rows(out, L"privattrcode");
             ASSERT_EQ(pri.size(), 2u);
             EXPECT_EQ(pri[0][2], L"p1");
             EXPECT_EQ(pri[1][2], L"p2");
         }},
        {"12.5 kg, two bars, three components, in tons", Plain, [](GJ_V8::BlockData&) {},
         [&](const DecodedOutput& out) {
             const auto qd = rows(out, L"gjqd_model");  // B1 in t and B2 in kg, two floor codes each
             ASSERT_EQ(qd.size(), 4u);
             std::vector<double> t, kg;
             for (const auto& r : qd) (r[2] == qd[0][2] ? t : kg).push_back(std::wcstod(r[6].c_str(), nullptr));
             if (t[0] > 1) std::swap(t, kg);
             EXPECT_EQ(t, (std::vector<double>{0.075, 0.075}));
             EXPECT_EQ(kg, (std::vector<double>{75, 75}));
             // Two floor codes: the sums twice, apart in their node and time keys and their row keys.
             EXPECT_NE(qd[0][0], qd[1][0]);
             const auto& other = qd[0][2] == qd[1][2] ? qd[1] : qd[2];
             EXPECT_NE(qd[0][3], other[3]);
             EXPECT_EQ(qd[0][4], other[4]);
             EXPECT_NE(qd[0][5], other[5]);
             const auto swl = rows(out, L"gjswl_model");
             ASSERT_EQ(swl.size(), 2u);
             EXPECT_NE(swl[0][0], swl[1][0]);
             EXPECT_NE(swl[0][2], swl[1][2]);
             EXPECT_NE(swl[0][4], swl[1][4]);
             EXPECT_EQ(swl[0][6], L"2.000000");  // the bar's kind with six decimals
         }},
        {"a count of ten in tens", Plain,
         [](GJ_V8::BlockData& b) {
             b.bars[0].Count = 1;
             b.components[0].Count = 1;
         },
         [&](const DecodedOutput& out) {
             EXPECT_EQ(Quantities(rows(out, L"gjde_model"), 6), (std::vector<double>{2.5, 2.5}));
         }},
        {"diameters 0.000005 apart", Plain,
         [](GJ_V8::BlockData& b) {
             b.bars.push_back(b.bars[0]);
             b.bars[1].Diameter += 0.000005;
         },
         [&](const DecodedOutput& out) { EXPECT_EQ(rows(out, L"gjswl_model").size(), 2u); }},
        {"diameters 0.00002 apart", Plain,
         [](GJ_V8::BlockData& b) {
             b.bars.push_back(b.bars[0]);
             b.bars[1].Diameter += 0.00002;
         },
         [&](const DecodedOutput& out) { EXPECT_EQ(rows(out, L"gjswl_model").size(), 4u); }},
        {"a bar of no component", Plain, [](GJ_V8::BlockData& b) { b.bars[0].Int1 = 99; },
         [&](const DecodedOutput& out) {
             const auto xhl = rows(out, L"quantity_gjxhl");
             ASSERT_EQ(xhl.size(), 1u);
             EXPECT_EQ(xhl[0][2], L"");
         }},
        {"two regions, three floor codes", Plain,
         [](GJ_V8::BlockData& b) {
             b.info.floorCodes = {L"1", L"2", L"3"};
             b.bars.push_back(b.bars[0]);
             b.bars[1].Region = L"r2";
         },
         [&](const DecodedOutput& out) {
             const auto time = rows(out, L"bimtimedim_gj");
             ASSERT_EQ(time.size(), 6u);
             const wchar_t* floors[] = {L"1", L"2", L"3"};
             for (size_t i = 0; i < 6; ++i) {
                 EXPECT_EQ(time[i][4], i < 3 ? L"r1" : L"r2") << i;
                 EXPECT_EQ(time[i][3], floors[i % 3]) << i;
             }
         }},
        {"two bars of one region", Plain, [](GJ_V8::BlockData& b) { b.bars.push_back(b.bars[0]); },
         [&](const DecodedOutput& out) {
             const auto time = rows(out, L"bimtimedim_gj");
             ASSERT_EQ(time.size(), 2u);  // one a floor code
             const auto cockpit = rows(out, L"vedivov_3d_time_fact");
             ASSERT_EQ(cockpit.size(), 2u);  // one quadruple, two floor codes
             for (size_t i = 0; i < 2; ++i) EXPECT_EQ(cockpit[i][4], time[i][0]) << i;
         }},
        {"a drawing kind in mixed case with blanks", Plain,
         [](GJ_V8::BlockData& b) { b.components[0].Kind = L"  PicCom "; },
         [&](const DecodedOutput& out) { EXPECT_EQ(rows(out, L"vedivov_3d_time_fact").size(), 2u); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GJ_V8::BlockData block = c.base();
        c.change(block);
        tool_ = BlockRecorder();
        c.check(Run(block));
    }
}

TEST_F(BlockTask, UnitsOtherThanTheFourGiveNothingButTheirEntry)
{
    service_.normItems[0].strText[5] = L"m";
    const auto de = Run(Plain()).Rows(L"gjde_model");
    EXPECT_EQ(Quantities(de, 6), (std::vector<double>{0, 0}));
}

TEST_F(BlockTask, AreaAndAxisBlocks)
{
    GJ_V8::BlockData area;
    area.info.blockName = area.info.floorCode = L"3,5";
    area.info.comIndex = L"$$area";
    area.info.floorCodes = {L"3", L"4", L"5"};
    area.info.floorArea = 100;
    DecodedOutput out = Run(area);
    ASSERT_EQ(out.Rows(L"floordim").size(), 3u);
    for (const auto& r : out.Rows(L"floordim")) EXPECT_EQ(r[3], L"3");  // the number of floor codes
    EXPECT_EQ(out.Rows(L"floordim")[2][6], L"5");
    EXPECT_TRUE(out.serialFiles.empty());
    EXPECT_TRUE(out.Rows(L"comptreedim_gj").empty());
    // Unchanged, an area block still has no serial files; without floor codes, no rows.
    GJ_V8::BlockData same = area;
    same.info.checkCode = code_;
    EXPECT_TRUE(Run(same).serialFiles.empty());
    GJ_V8::BlockData none = area;
    none.info.floorCodes.clear();
    EXPECT_TRUE(Run(none).Rows(L"floordim").empty());

    GJ_V8::BlockData axis = area;
    axis.info.comIndex = L"$$axispos";
    axis.info.floorCodes = {L"3", L"4"};
    axis.info.floorLevels[L"3"] = L"6600";
    for (int i = 0; i < 5; ++i)
        axis.axisPoints.push_back({L"A", CString::Formatted(L"%d", i), L"A/1", L"0", L"0", L""});
    out = Run(axis);
    const auto rows = out.Rows(L"ikor_axis_intersection_base");
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows[0][3], L"3");
    EXPECT_EQ(rows[0][9], L"6600");
    EXPECT_EQ(rows[9][3], L"4");
    EXPECT_EQ(rows[9][9], L"");  // no level for the code
    EXPECT_EQ(rows[9][0], KVX_TOOLS::GetStrMd5Code(CString(L"5$1001$4$0$0$")));
    EXPECT_EQ(rows[4][3], L"3");
    EXPECT_EQ(rows[5][3], L"4");
    EXPECT_EQ(rows[0][2], L"1001");
    EXPECT_TRUE(out.serialFiles.empty());
    axis.info.checkCode = code_;
    EXPECT_TRUE(Run(axis).serialFiles.empty());
}

TEST_F(BlockTask, Failures)
{
    // An empty block text.
    CGJBlockTask empty(&tool_, &service_);
    EXPECT_EQ(empty.Run(), RunResult::Failed);
    EXPECT_EQ(tool_.message, L"获取分块校验码失败！");
    EXPECT_EQ(tool_.log.front(), L"反序列化失败");
    // A template the service cannot read.
    service_.templatesAnswer = false;
    tool_ = BlockRecorder();
    Run(Block(), RunResult::Failed);
    EXPECT_EQ(tool_.message, L"获取分块校验码失败！");
    ASSERT_GE(tool_.log.size(), 2u);
    EXPECT_EQ(tool_.log[0], L"获取清单定额列表失败");
    EXPECT_EQ(tool_.log[1].Left(40), CString(L"strQDDETemplDir:pubfiles/QDDEDir/--comIndex=0123").Left(40));
    // Two components with equal keys stop the component step.
    service_.templatesAnswer = true;
    tool_ = BlockRecorder();
    GJ_V8::BlockData twice = Block();
    twice.components.push_back(twice.components[0]);
    twice.components.back().Int1 = 12;
    Run(twice, RunResult::Failed);
    EXPECT_EQ(tool_.message, L"处理构件信息失败！");
    // A block cut in half.
    tool_ = BlockRecorder();
    CGJBlockTask cut(&tool_, &service_);
    cut.SetBlockData(GJ_V8::FileText(Block()).substr(0, 300));
    EXPECT_EQ(cut.Run(), RunResult::Failed);
}

TEST_F(BlockTask, StepHelpers)
{
    struct {
        const wchar_t* text;
        int count;
    } joints[] = {{L"接头个数:3\x0b", 3},
                  {L"接头个数:3", 0},
                  {L"x接头个数:12\x0bmore", 12},
                  {L"", 0},
                  {L"接头个数:\x0b", 0},
                  {L"接头个数: -2\x0b", -2},
                  // A count beyond an int is the largest int, as the design's reading has it, never a wrapped one.
                  {L"接头个数:99999999999\x0b", INT_MAX},
                  {L"接头个数:4294967299\x0b", INT_MAX}};
    for (const auto& j : joints) EXPECT_EQ(CGJBlockTask::JointCount(j.text), j.count) << os::text::ToUtf8(j.text);
    EXPECT_DOUBLE_EQ(RoundTo3Decimals(1.2345), 1.235);
    EXPECT_DOUBLE_EQ(RoundTo3Decimals(2.0004999), 2.001);

    // A cycle of folders above a component ends the walk.
    GJ_V8::BlockData block = Block();
    block.folders[0].ParentId = 4;
    block.folders[0].Type = L"userfold";
    block.folders[1].Type = L"userfold";
    CGJBlockTask task(&tool_, &service_);
    task.SetBlockData(GJ_V8::FileText(block));
    ASSERT_EQ(task.Run(), RunResult::Done);
}

// A pause asked in the middle of a step: during the check code (the template load), the run ends
// paused and the result text keeps what it held; during the rebar step, the bars after the one in
// process are left (a bar of no component logs its missing key twice).
TEST_F(BlockTask, APauseInTheCheckCodeOrTheRebarStep)
{
    struct PausingFile : ModelExtrasTestKit::FakePublicFile {
        bool GetTemplateQDList(const CString& a, const CString& b, std::vector<QDDETempItem>& out) override
        {
            if (task) task->SetPaused(true);
            return FakePublicFile::GetTemplateQDList(a, b, out);
        }
        CGJBlockTask* task = nullptr;
    } file;
    file.templatesAnswer = true;
    CGJBlockTask held(&tool_, &file);
    file.task = &held;
    held.SetBlockData(GJ_V8::FileText(Block()));
    tool_.result = "earlier";
    EXPECT_EQ(held.Run(), RunResult::Paused);
    EXPECT_EQ(tool_.result, "earlier");

    struct PausingRecorder : BlockRecorder {
        void WriteLog(const CString& text) override
        {
            BlockRecorder::WriteLog(text);
            if (text.Find(L"非图形图元key为空") >= 0) task->SetPaused(true);
        }
        CGJBlockTask* task = nullptr;
    } tool;
    CGJBlockTask task(&tool, &service_);
    tool.task = &task;
    GJ_V8::BlockData block = Plain();
    block.bars[0].Int1 = 99;
    block.bars = {block.bars[0], block.bars[0], block.bars[0]};
    task.SetBlockData(GJ_V8::FileText(block));
    EXPECT_EQ(task.Run(), RunResult::Paused);
    EXPECT_EQ(std::count(tool.log.begin(), tool.log.end(), CString(L"99非图形图元key为空")), 2);
    EXPECT_TRUE(tool.result.empty());
}

// The frame's notices: success, the default failure code, and a pause.
TEST(GJBlockFrame, NoticesAndStates)
{
    struct Observer : IKVXSchedulerOb {
        void OnProcStatus(int, const CString&, const CString& text) override
        {
            std::lock_guard<std::mutex> lock(m);
            status.push_back(text);
        }
        void SetProcessRet(const tagProcessRet& r) override
        {
            std::lock_guard<std::mutex> lock(m);
            ret = r;
            done = true;
            cv.notify_all();
        }
        void OnReserved3(int) override {}
        void OnReserved4() override {}
        bool Wait()
        {
            std::unique_lock<std::mutex> lock(m);
            const bool ok = cv.wait_for(lock, std::chrono::seconds(30), [&] { return done; });
            done = false;
            return ok;
        }
        std::mutex m;
        std::condition_variable cv;
        bool done = false;
        tagProcessRet ret;
        std::vector<CString> status;
    } ob;
    ModelExtrasTestKit::FakePublicFile service;
    service.templatesAnswer = true;
    CGJBlockFrame frame(&service);
    EXPECT_EQ(frame.GetDiscipline(), 3);
    EXPECT_EQ(frame.GetModuleKind(), 2);
    EXPECT_EQ(frame.GetStatus(), S_IDLE);
    frame.SetSchedulerOb(&ob);
    frame.SetProjectId(5);
    frame.SetProjectMd5(L"gjkey");
    frame.SetBlockKey(L"1.block");
    frame.SetBlockData(GJ_V8::FileText(Block()));
    ASSERT_TRUE(frame.Start());
    ASSERT_TRUE(ob.Wait());
    EXPECT_EQ(ob.ret.nRet, PROCESS_R_SUCCESS);
    EXPECT_EQ(ob.ret.eStage, STAGE_BLOCK);
    EXPECT_EQ(ob.ret.strBlockKey, L"1.block");
    EXPECT_FALSE(ob.ret.strResult.empty());

    frame.SetBlockData("");
    ASSERT_TRUE(frame.Start());
    ASSERT_TRUE(ob.Wait());
    EXPECT_EQ(ob.ret.nRet, PROCESS_R_FAILED);
    EXPECT_EQ(ob.ret.strErrorTitle, L"数据错误");
    EXPECT_EQ(ob.ret.strErrorText, L"获取分块校验码失败！");
    EXPECT_TRUE(ob.ret.strErrorCode.IsEmpty());  // the step set its kind: no default code

    frame.SetBlockData(GJ_V8::FileText(Block()));
    ASSERT_TRUE(frame.Start());
    frame.Pause();
    ASSERT_TRUE(ob.Wait());
    EXPECT_TRUE(ob.ret.nRet == PROCESS_R_PAUSED || ob.ret.nRet == PROCESS_R_SUCCESS);
    EXPECT_EQ(frame.GetStatus(), S_IDLE);
}

// The frame as the worker meets it while a run waits in the template load: a second Start is
// refused without a line, the status query logs its marker only while running, and a pause given
// to the idle frame is reported and does not stop the next run.
TEST(GJBlockFrame, StartWhileRunningQueryAndAPauseBeforeTheRun)
{
    struct HeldFile : ModelExtrasTestKit::FakePublicFile {
        bool GetTemplateQDList(const CString& a, const CString& b, std::vector<QDDETempItem>& out) override
        {
            std::unique_lock<std::mutex> lock(m);
            entered = true;
            cv.notify_all();
            cv.wait_for(lock, std::chrono::seconds(30), [&] { return released; });
            return FakePublicFile::GetTemplateQDList(a, b, out);
        }
        bool WaitEntered()
        {
            std::unique_lock<std::mutex> lock(m);
            return cv.wait_for(lock, std::chrono::seconds(30), [&] { return entered; });
        }
        void Release()
        {
            std::lock_guard<std::mutex> lock(m);
            released = true;
            cv.notify_all();
        }
        std::mutex m;
        std::condition_variable cv;
        bool entered = false, released = false;
    } file;
    file.templatesAnswer = true;
    const auto logText = [] {
        const std::string path = os::text::ToUtf8(os::GetLogFolder()) + "SplitGJ.log";
        return os::text::ToUtf8(os::text::FromGbk(TestKit::FileBytes(path)));
    };
    const std::string key = "edge-frame-" + std::to_string(::getpid()) + ".block";
    const auto lines = [&](const std::string& all, const std::string& text) {
        int n = 0;
        for (size_t at = all.find(key + text); at != std::string::npos; at = all.find(key + text, at + 1)) ++n;
        return n;
    };
    ModuleTestKit::Recorder ob;
    {
        CGJBlockFrame frame(&file);
        frame.SetSchedulerOb(&ob);
        frame.SetBlockKey(CString(os::text::FromUtf8(key)));
        frame.SetBlockData(GJ_V8::FileText(Block()));
        EXPECT_TRUE(frame.Pause());
        EXPECT_TRUE(ob.Logged(L"钢筋分块处理开始暂停!"));
        EXPECT_EQ(frame.GetStatus(), S_IDLE);
        ASSERT_TRUE(frame.Start());
        ASSERT_TRUE(file.WaitEntered());
        EXPECT_EQ(frame.GetStatus(), S_RUN);
        EXPECT_FALSE(frame.Start());
        file.Release();
        tagProcessRet ret;
        ASSERT_TRUE(ob.WaitResult(std::chrono::seconds(30), ret));
        EXPECT_EQ(ret.nRet, PROCESS_R_SUCCESS);  // the earlier pause was cleared by the start
        EXPECT_EQ(frame.GetStatus(), S_IDLE);
        // A pause before a run that fails: the failure is reported, not a pause.
        EXPECT_TRUE(frame.Pause());
        frame.SetBlockData("");
        ASSERT_TRUE(frame.Start());
        ASSERT_TRUE(ob.WaitResult(std::chrono::seconds(30), ret));
        EXPECT_EQ(ret.nRet, PROCESS_R_FAILED);
    }
    for (int i = 0; i < 100 && lines(logText(), "处理成功通知完成") == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));  // the writer's next pass
    const std::string all = logText();
    EXPECT_EQ(lines(all, "处理成功通知完成"), 1);
    EXPECT_EQ(lines(all, "钢筋分块处理：创建线程"), 2);  // two runs; the refused start wrote none
    // The query while running, the success's start and the failure's start.
    EXPECT_EQ(lines(all, "--对象地址"), 3);
}

}  // namespace

namespace {

// The fuzzer's seeds are blocks the task reads and processes: an empty one, an area block, and an
// ordinary block after two template items (KVX_UPDATE_SEEDS=1 writes them anew).
TEST(RebarBlockFuzzerSeeds, EverySeedRuns)
{
    const std::filesystem::path corpus =
        std::filesystem::path(__FILE__).parent_path().parent_path() / "fuzz" / "corpus-RebarBlockFuzzer";
    GJ_V8::BlockData empty;
    empty.info.comIndex = L"x";
    GJ_V8::BlockData area = empty;
    area.info.comIndex = L"$$area";
    area.info.floorCodes = {L"1", L"2"};
    const std::string templates = os::text::ToUtf8(
        L"钢筋直径≥10\t所有构件\t\tB1\t钢筋\tt\t\tGB\t\t\n\t钢筋▲柱\t0■建筑▲1■1$0\t5-1\t接头\t10个\t\t\t\t\n");
    const std::pair<const char*, std::string> seeds[] = {
        {"seed-empty", std::string(1, '\0') + GJ_V8::FileText(empty)},
        {"seed-area", std::string(1, '\0') + GJ_V8::FileText(area)},
        {"seed-ordinary", templates + std::string(1, '\0') + GJ_V8::FileText(Block())},
    };
    for (const auto& [seed, content] : seeds) {
        if (std::getenv("KVX_UPDATE_SEEDS")) std::ofstream(corpus / seed, std::ios::binary) << content;
        const std::string bytes = TestKit::FileBytes(corpus / seed);
        EXPECT_EQ(bytes, content) << seed;
        const std::size_t nul = bytes.find('\0');
        BlockRecorder tool;
        ModelExtrasTestKit::FakePublicFile service;
        service.templatesAnswer = true;
        GJBlock::CGJBlockTask task(&tool, &service);
        ASSERT_NE(nul, std::string::npos) << seed;  // the template part ends at the first NUL
        task.SetBlockData(bytes.substr(nul + 1));
        EXPECT_EQ(task.Run(), RunResult::Done) << seed;
    }
}

}  // namespace
