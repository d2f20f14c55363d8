// The block task over hand-made blocks: the check code's effect, the steps' adjustments and every
// table's sums, the failures, and the frame's notices.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "BlockOutputTestKit/OutputDecoder.h"
#include "BlockTools.h"
#include "GJBlockFrame.h"
#include "GJBlockTask.h"
#include "ModelExtrasTestKit/FakePublicFile.h"
#include "TestKit/FileBytes.h"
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
    for (const auto& t : out.tables)
        EXPECT_EQ(t.rows.size(), t.name == L"comptreedim_gj" ? 1u : 0u) << os::text::ToUtf8(t.name);
    ASSERT_EQ(out.serialFiles.size(), 2u);
    EXPECT_TRUE(out.serialFiles.at(L"rpdata").empty());
    EXPECT_TRUE(out.serialFiles.at(L"rhdata").empty());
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
    EXPECT_EQ(out.Rows(L"floordim")[0][3], L"3");
    EXPECT_TRUE(out.serialFiles.empty());
    EXPECT_TRUE(out.Rows(L"comptreedim_gj").empty());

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
    EXPECT_EQ(rows[0][2], L"1001");
    EXPECT_TRUE(out.serialFiles.empty());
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
    } joints[] = {
        {L"接头个数:3\x0b", 3}, {L"接头个数:3", 0}, {L"x接头个数:12\x0bmore", 12}, {L"", 0}, {L"接头个数:\x0b", 0}};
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

    frame.SetBlockData(GJ_V8::FileText(Block()));
    ASSERT_TRUE(frame.Start());
    frame.Pause();
    ASSERT_TRUE(ob.Wait());
    EXPECT_TRUE(ob.ret.nRet == PROCESS_R_PAUSED || ob.ret.nRet == PROCESS_R_SUCCESS);
    EXPECT_EQ(frame.GetStatus(), S_IDLE);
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
