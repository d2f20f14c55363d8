// The module as the worker drives it (ModuleTestKit, and a real Crunch worker), against
// PlatformServer on loopback with the demo accounts of enterprise 1001, on the rebar fixture package.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "BlockOutputTestKit/OutputDecoder.h"
#include "CrunchHarness.h"
#include "GJItemSums.h"
#include "GJPackage.h"
#include "ModuleTestKit/ModuleTestKit.h"
#include "ModuleTestKit/PackageFrameTest.h"
#include "TestKit/FileBytes.h"
#include "Utilities/Tools.h"
#include "os/Files.h"

namespace fs = std::filesystem;
using namespace SvcExtract_Serv;

namespace {

constexpr int kSeries = 5;

class PrepGJFrameTest : public ModuleTestKit::PackageFrameTest<GJPackage, kSeries> {
protected:
    PrepGJFrameTest() : PackageFrameTest(L"gjkey") {}
    static void SetUpTestSuite()
    {
        Start("prepgj",
              "DELETE FROM block_check_code WHERE serial_id = 5; DELETE FROM dim_check_code WHERE serial_id = 5;"
              "INSERT INTO block_check_code (serial_id, floor, com_index, check_sum) VALUES "
              "(5, '1', '$$axispos', 'SRV-AXIS-1');"
              "INSERT INTO dim_check_code (serial_id, dim_type, check_sum) VALUES (5, 'QDDEDim', 'SRV-QDDE');");
    }
    static void TearDownTestSuite() { Stop(); }
};

}  // namespace

TEST_F(PrepGJFrameTest, RunReportsSuccessWithTheServersCodes)
{
    ModuleTestKit::ModuleRun run(L"PrepGJ.dll");
    IKVXBaseModule* module = nullptr;
    tagProcessRet ret;
    ASSERT_NO_FATAL_FAILURE(RunRegistered(run, 3, module, ret));
    EXPECT_EQ(ret.strExtValue1, L"GJXM");
    EXPECT_TRUE(run.recorder.Logged(L"[开始]钢筋预处理线程"));
    // The Start refused while the run went on wrote no line.
    const std::vector<CString> lines = run.recorder.Lines();
    const CString start =
        L"钢筋预处理线程：线程开始处理--对象地址:" + CString::Formatted(L"%p", dynamic_cast<void*>(module));
    EXPECT_EQ(std::count(lines.begin(), lines.end(), start), 1);
    EXPECT_TRUE(run.recorder.Logged(L"[结束]钢筋预处理线程完成"));
    EXPECT_TRUE(run.recorder.Logged(L"钢筋预处理线程--处理成功通知完成"));

    // The server's block code reaches its block, its dimension code (its type in capitals) the
    // public data.
    const fs::path blocks = package_.BlockFolder("gjkey", kSeries);
    ASSERT_FALSE(blocks.empty());
    CString axisCode = L"(no block)";
    for (const GJ_V8::BlockData& b : GJPackage::Blocks(blocks))
        if (b.info.blockName == L"1" && b.info.comIndex == L"$$axispos") axisCode = b.info.checkCode;
    EXPECT_EQ(axisCode, L"SRV-AXIS-1");
    GJ_V8::PublicData pub;
    ASSERT_TRUE(TextArchive::LoadFromText(TestKit::FileBytes(blocks / "input.pubdata"), pub));
    EXPECT_EQ(pub.qddeDimInfo.checkCode, L"SRV-QDDE");
    EXPECT_EQ(pub.regionDimInfo.checkCode, L"");
    EXPECT_TRUE(fs::exists(blocks.parent_path() / "uploadfile"));

    // A second object of the library stops the first (idle here) and runs alike.
    ASSERT_NO_FATAL_FAILURE(ModuleTestKit::RunASecondObject(run, dispatch_, ret));
}

TEST_F(PrepGJFrameTest, FailuresAndPauses)
{
    struct Case {
        const wchar_t* key;
        std::vector<std::string> variants;
        bool pauseAtOnce;
        KVX_PROCESS_RESULT nRet;
        const wchar_t* code;
        const wchar_t* kind;
        const wchar_t* message;
    } cases[] = {
        // A key that is no plain folder name fails before any folder is made or the server is asked.
        {L"../x", {}, false, PROCESS_R_FAILED, L"03050004", L"", L""},
        {L"gjkey", {"fault=check_model"}, false, PROCESS_R_FAILED, L"", L"数据错误", L"获取QVIM接口失败！"},
        {L"gjkey", {"decoy"}, false, PROCESS_R_SUCCESS, L"", L"", L""},
        // A pause right after Start is not lost.
        {L"gjkey", {}, true, PROCESS_R_PAUSED, L"", L"", L""},
    };
    for (const Case& c : cases) {
        GJPackage package(c.variants);
        ASSERT_TRUE(package.ok);
        ModuleTestKit::Dispatch d = dispatch_;
        d.projectPath = package.Tree() + L"/";
        d.workPath = package.WorkPath();
        d.projKey = c.key;
        Register(c.key);
        ModuleTestKit::ModuleRun run(L"PrepGJ.dll");
        tagProcessRet ret;
        ASSERT_NO_FATAL_FAILURE(
            ModuleTestKit::RunPreprocessingCase(run, d, c.pauseAtOnce, {c.nRet, c.code, c.kind, c.message}, ret));
        if (c.nRet == PROCESS_R_FAILED) {
            EXPECT_TRUE(run.recorder.Logged(L"钢筋预处理线程--处理失败通知完成"));
        }
        EXPECT_FALSE(fs::exists(package.Work() + "../x-5"));
    }
}

// The chain: the package's blocks through SplitGJ as the worker hands them on (the block file's
// bytes, the public-files folder of the run, the dispatch's server texts).
TEST_F(PrepGJFrameTest, EveryBlockThroughTheBlockingModule)
{
    fs::path blocks;
    ASSERT_NO_FATAL_FAILURE(Preprocessed(L"PrepGJ.dll", blocks));

    ModuleTestKit::ModuleRun split(L"SplitGJ.dll");
    ASSERT_TRUE(split.Ok()) << split.Error();
    int number = 0, ordinary = 0, withBills = 0;
    double billSum = 0, normSum = 0;
    GJItemSums items;
    for (int i = 1; fs::exists(blocks / (std::to_string(i) + ".block")); ++i) {
        const std::string name = std::to_string(i) + ".block";
        const ModuleTestKit::BlockDispatch d =
            ModuleTestKit::BlockFileDispatch(blocks, name, kSeries, dispatch_.projKey);
        tagProcessRet block;
        ASSERT_TRUE(split.Run(d, block)) << name;
        ASSERT_EQ(block.nRet, PROCESS_R_SUCCESS) << name << " " << os::text::ToUtf8(block.strErrorText);
        EXPECT_EQ(block.eStage, STAGE_BLOCK);
        BlockOutputTestKit::DecodedOutput out;
        ASSERT_TRUE(BlockOutputTestKit::DecodeOutput(block.strResult, out)) << name;
        EXPECT_EQ(out.tables.size(), 15u);
        GJ_V8::BlockData data;
        ASSERT_TRUE(TextArchive::LoadFromText(d.blockData, data));
        ASSERT_NO_FATAL_FAILURE(items.Add(out)) << name;
        if (GJ_V8::IsOrdinaryBlock(data.info)) {
            ++ordinary;
            EXPECT_EQ(out.serialFiles.size(), 2u) << name;
            withBills += !out.Rows(L"gjqd_model").empty();
            for (const auto& row : out.Rows(L"gjqd_model")) billSum += std::wcstod(row[6].c_str(), nullptr);
            for (const auto& row : out.Rows(L"gjde_model")) normSum += std::wcstod(row[6].c_str(), nullptr);
            EXPECT_FALSE(out.Rows(L"quantity_gjxhl").empty()) << name;
        } else {
            EXPECT_TRUE(out.serialFiles.empty()) << name;
        }
        ++number;
    }
    EXPECT_GT(number, 8);
    EXPECT_GT(ordinary, 0);
    EXPECT_GT(withBills, 0);  // the template's items match bars of the story
    EXPECT_GT(billSum, 0);    // by units the tables weigh and count
    EXPECT_GT(normSum, 0);
    // Per floor code and item the quantities the generator worked out from the story's bars.
    items.ExpectManifest(package_.Manifest()["results"]["items"]);
}

// What the common stage meets going wrong on the package's public data, each a clear failure with
// its kind and nothing delivered.
TEST_F(PrepGJFrameTest, CommonStageFailures)
{
    fs::path blocks;
    ASSERT_NO_FATAL_FAILURE(Preprocessed(L"PrepGJ.dll", blocks));
    const std::string input = TestKit::FileBytes(blocks / "input.pubdata");
    GJ_V8::PublicData pub;
    ASSERT_TRUE(TextArchive::LoadFromText(input, pub));
    const std::string model = os::text::ToUtf8(KVX_TOOLS::GetAPathFromRPath(pub.projectModelFile));
    const std::string scene = TestKit::FileBytes(model);
    const struct {
        const char* name;
        std::function<std::string()> arrange;  // the input to run
        const wchar_t* key;
        CString kind, message;
        bool prefix;  // the message is the start of the failure's text
        bool notified = true;
    } kCases[] = {
        {"a public data cut in half", [&] { return input.substr(0, input.size() / 2); }, L"gjkey", L"数据错误",
         L"反序列化输入失败！", false, false},  // the log's alone
        {"a 3D file that is no scene",
         [&] {
             os::WriteFile(os::text::FromUtf8(model), "not a scene");
             return input;
         },
         L"gjkey", L"三维错误", L"升级新格式三维文件失败:", true},
        // Without a 3D file, a project the server does not know has no library service address.
        {"no library service address",
         [&] {
             GJ_V8::PublicData changed = pub;
             changed.projectModelFile.Empty();
             return GJ_V8::FileText(changed);
         },
         L"unknownkey", L"标准库错误", L"获取服务路径失败！", false},
    };
    ModuleTestKit::ModuleRun common(L"CommonGJ.dll");
    ASSERT_TRUE(common.Ok()) << common.Error();
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const tagProcessRet out = ModuleTestKit::RunCommonStage(common, c.arrange(), kSeries, c.key);
        os::WriteFile(os::text::FromUtf8(model), scene);
        EXPECT_EQ(out.nRet, PROCESS_R_FAILED);
        EXPECT_EQ(out.strErrorTitle, c.kind);
        EXPECT_EQ(out.strErrorCode, L"");
        EXPECT_TRUE(out.strResult.empty());
        if (c.prefix) {
            EXPECT_EQ(out.strErrorText.Left(c.message.GetLength()), c.message) << os::text::ToUtf8(out.strErrorText);
            EXPECT_GT(out.strErrorText.GetLength(), c.message.GetLength()) << "the runner's own text follows";
        } else {
            EXPECT_EQ(out.strErrorText, c.message);
        }
        EXPECT_EQ(common.recorder.Logged(out.strErrorText), c.notified);
    }
}

// The product reaches the modules: a real Crunch worker loads PrepGJ and SplitGJ by the names its
// settings give for rebar ("GJMODULE"), runs the package and one of its blocks.
TEST_F(PrepGJFrameTest, CrunchWorkerRunsThePackageAndABlock)
{
    Register(dispatch_.projKey);
    CrunchTest::WorkerHarness h(
        {{L"GJMODULE", L"PRE_PROCESS", L"PrepGJ.dll"}, {L"GJMODULE", L"BLOCK_PROCESS", L"SplitGJ.dll"}});
    const std::string workspace = h.StartWithModules({"PrepGJ.so", "SplitGJ.so"});
    ASSERT_FALSE(workspace.empty());
    const PROC_COMM::Disp_PreProc rec =
        h.ServerPreProc(kSeries, dispatch_.projKey, DISCIPLINE_GJ, dispatch_.projectPath, BaseUrl());
    ASSERT_TRUE(h.SendRecord(PROC_COMM::CT_Disp_PreProc, rec));
    const tagProcessRet ret = h.Expect<tagProcessRet>(PROC_COMM::CT_Ret_Result);
    ASSERT_EQ(ret.nRet, PROCESS_R_SUCCESS) << os::text::ToUtf8(ret.strErrorText);
    EXPECT_EQ(ret.strExtValue1, L"GJXM");
    const fs::path blocks = CrunchTest::WorkerHarness::BlockFolderIn(workspace + "gjkey-5");
    ASSERT_FALSE(blocks.empty());
    ASSERT_TRUE(fs::exists(blocks / "1.block"));
    EXPECT_TRUE(fs::exists(blocks / "input.pubdata"));

    ASSERT_TRUE(h.SendRecord(PROC_COMM::CT_Disp_Block, h.BlockFile(rec, blocks, "1.block")));
    const tagProcessRet blockRet = h.Expect<tagProcessRet>(PROC_COMM::CT_Ret_Result);
    ASSERT_EQ(blockRet.nRet, PROCESS_R_SUCCESS) << os::text::ToUtf8(blockRet.strErrorText);
    EXPECT_EQ(blockRet.eStage, STAGE_BLOCK);
    BlockOutputTestKit::DecodedOutput out;
    ASSERT_TRUE(BlockOutputTestKit::DecodeOutput(blockRet.strResult, out));
    EXPECT_EQ(out.tables.size(), 15u);
    EXPECT_EQ(h.End(), 0);
}
