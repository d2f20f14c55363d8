// The module as the worker drives it (ModuleTestKit), against PlatformServer on loopback with the demo
// accounts of enterprise 1001, on the installation fixture package.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "AZPackage.h"
#include "BlockOutputTestKit/OutputDecoder.h"
#include "CrunchHarness.h"
#include "ModuleTestKit/ModuleTestKit.h"
#include "ModuleTestKit/ServerSuite.h"
#include "ServerPaths/ServerPaths.h"
#include "os/Files.h"

namespace fs = std::filesystem;
using namespace SvcExtract_Serv;

namespace {

constexpr int kSeries = 5;

class PrepAZFrameTest : public ::testing::Test, protected ModuleTestKit::ServerSuite {
protected:
    static void SetUpTestSuite()
    {
        Start("prepaz",
              "DELETE FROM block_check_code WHERE serial_id = 5; DELETE FROM dim_check_code WHERE serial_id = 5;"
              "INSERT INTO block_check_code (serial_id, floor, com_index, check_sum) VALUES "
              "(5, '1', '$$axispos', 'SRV-AXIS-1');"
              "INSERT INTO dim_check_code (serial_id, dim_type, check_sum) VALUES (5, 'SysDim', 'SRV-SYS');");
    }
    static void TearDownTestSuite() { Stop(); }

    void SetUp() override
    {
        ASSERT_TRUE(Ok()) << Error();
        ASSERT_TRUE(package_.ok);
        dispatch_.projectPath = package_.Tree();
        dispatch_.workPath = package_.WorkPath();
        dispatch_.projId = kSeries;
        dispatch_.projKey = L"azkey";
    }

    static void Register(const CString& key) { ASSERT_TRUE(ServerSuite::Register(kSeries, key)); }

    AZPackage package_;
    ModuleTestKit::Dispatch dispatch_;
};

}  // namespace

TEST_F(PrepAZFrameTest, RunReportsSuccessWithTheServersCodes)
{
    Register(dispatch_.projKey);
    int version = -1;
    ASSERT_TRUE(GetExtractWebInterface()->getExtractDataVersion(kSeries, dispatch_.projKey, version));
    ModuleTestKit::ModuleRun run(L"PrepAZ.dll");
    ASSERT_TRUE(run.Ok()) << run.Error();
    IKVXBaseModule* module = run.NewModule();
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->GetDiscipline(), 2);
    EXPECT_EQ(module->GetModuleKind(), 1);
    EXPECT_EQ(module->GetStatus(), S_IDLE);
    ASSERT_TRUE(run.Start(module, dispatch_));
    EXPECT_FALSE(module->Start());  // refused while running
    tagProcessRet ret;
    ASSERT_TRUE(run.recorder.WaitResult(std::chrono::seconds(50), ret));
    EXPECT_EQ(ret.nRet, PROCESS_R_SUCCESS) << os::text::ToUtf8(ret.strErrorText);
    EXPECT_EQ(ret.eStage, STAGE_PREPROCESS);
    EXPECT_EQ(ret.nProjId, kSeries);
    EXPECT_EQ(ret.strProjKey, dispatch_.projKey);
    EXPECT_EQ(ret.nExtValue, version);
    EXPECT_EQ(ret.strExtValue1, L"AZQDDE");
    EXPECT_EQ(ret.strExtValue2, L"QDMODE");
    EXPECT_TRUE(ret.strErrorCode.IsEmpty());
    EXPECT_EQ(module->GetStatus(), S_IDLE);
    EXPECT_EQ(run.recorder.Results(), 1);

    // The server's block code reaches its block, its dimension code (its type in capitals) the
    // public data.
    const fs::path blocks = package_.BlockFolder("azkey", kSeries);
    ASSERT_FALSE(blocks.empty());
    CString axisCode = L"(no block)";
    for (const AZ_V8::BlockData& b : AZPackage::Blocks(blocks))
        if (b.Info.FloorText == L"1" && b.Info.BlockKey == L"$$axispos") axisCode = b.Info.CheckCode;
    EXPECT_EQ(axisCode, L"SRV-AXIS-1");
    AZ_V8::PublicData pub;
    ASSERT_TRUE(TextArchive::LoadFromText(TestKit::FileBytes(blocks / "input.pubdata"), pub));
    EXPECT_EQ(pub.SysDim.CheckCode, L"SRV-SYS");
    EXPECT_EQ(pub.QDDEDim.CheckCode, L"");

    // A second object of the library stops the first (idle here) and runs alike.
    IKVXBaseModule* second = run.NewModule();
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(run.Start(second, dispatch_));
    ASSERT_TRUE(run.recorder.WaitResult(std::chrono::seconds(50), ret));
    EXPECT_EQ(ret.nRet, PROCESS_R_SUCCESS);
}

TEST_F(PrepAZFrameTest, FailuresAndPauses)
{
    struct Case {
        const wchar_t* key;
        bool removeMarker;
        bool pauseAtOnce;
        KVX_PROCESS_RESULT nRet;
        const wchar_t* code;
        const wchar_t* kind;
        const wchar_t* message;
    } cases[] = {
        // A key that is no plain folder name fails before any folder is made or the server is asked.
        {L"../x", false, false, PROCESS_R_FAILED, L"03050004", L"", L""},
        {L"azkey", true, false, PROCESS_R_FAILED, L"", L"数据错误", L"获取QVIM接口失败！"},
        // A pause right after Start is not lost.
        {L"azkey", false, true, PROCESS_R_PAUSED, L"", L"", L""},
    };
    for (const Case& c : cases) {
        AZPackage package;
        ASSERT_TRUE(package.ok);
        if (c.removeMarker) {
            for (const auto& e : fs::recursive_directory_iterator(package.TreePath()))
                if (e.path().extension() == ".qva") fs::remove(e.path());
        }
        ModuleTestKit::Dispatch d = dispatch_;
        d.projectPath = package.Tree();
        d.workPath = package.WorkPath();
        d.projKey = c.key;
        Register(c.key);
        ModuleTestKit::ModuleRun run(L"PrepAZ.dll");
        ASSERT_TRUE(run.Ok()) << run.Error();
        IKVXBaseModule* module = run.NewModule();
        ASSERT_TRUE(run.Start(module, d));
        if (c.pauseAtOnce) module->Pause();
        tagProcessRet ret;
        ASSERT_TRUE(run.recorder.WaitResult(std::chrono::seconds(50), ret)) << os::text::ToUtf8(c.key);
        EXPECT_EQ(ret.nRet, c.nRet) << os::text::ToUtf8(c.key);
        EXPECT_EQ(ret.strErrorCode, c.code) << os::text::ToUtf8(c.key);
        EXPECT_EQ(ret.strErrorTitle, c.kind) << os::text::ToUtf8(c.key);
        EXPECT_EQ(ret.strErrorText, c.message) << os::text::ToUtf8(c.key);
        if (c.pauseAtOnce) {
            EXPECT_TRUE(run.recorder.Logged(L"预处理开始暂停!"));
            EXPECT_TRUE(run.recorder.Logged(L"预处理完成暂停!"));
        }
        if (c.removeMarker) {
            EXPECT_TRUE(run.recorder.Logged(L"获取QVIM接口失败！"));
        }
        EXPECT_FALSE(fs::exists(package.Work() + "x-5"));
        EXPECT_FALSE(fs::exists(package.Work() + "../x-5"));
    }
}

// The chain: the package's blocks through SplitAZ as the worker hands them on (the block file's
// bytes, the public-files folder of the run, the dispatch's server texts).
TEST_F(PrepAZFrameTest, EveryBlockThroughTheBlockingModule)
{
    Register(dispatch_.projKey);
    ModuleTestKit::ModuleRun prep(L"PrepAZ.dll");
    ASSERT_TRUE(prep.Ok()) << prep.Error();
    tagProcessRet ret;
    ASSERT_TRUE(prep.Run(dispatch_, ret));
    ASSERT_EQ(ret.nRet, PROCESS_R_SUCCESS) << os::text::ToUtf8(ret.strErrorText);
    const fs::path blocks = package_.BlockFolder("azkey", kSeries);
    ASSERT_FALSE(blocks.empty());

    ModuleTestKit::ModuleRun split(L"SplitAZ.dll");
    ASSERT_TRUE(split.Ok()) << split.Error();
    int number = 0, withRows = 0;
    std::map<std::string, CString> codes;  // block file -> the code it was given
    for (int i = 1; fs::exists(blocks / (std::to_string(i) + ".block")); ++i) {
        const std::string name = std::to_string(i) + ".block";
        const ModuleTestKit::BlockDispatch d = ModuleTestKit::BlockFileDispatch(blocks, name, kSeries, dispatch_.projKey);
        tagProcessRet block;
        ASSERT_TRUE(split.Run(d, block)) << name;
        ASSERT_EQ(block.nRet, PROCESS_R_SUCCESS) << name << " " << os::text::ToUtf8(block.strErrorText);
        EXPECT_EQ(block.eStage, STAGE_BLOCK);
        EXPECT_EQ(block.strBlockKey, d.blockKey);
        BlockOutputTestKit::DecodedOutput out;
        ASSERT_TRUE(BlockOutputTestKit::DecodeOutput(block.strResult, out)) << name;
        EXPECT_EQ(out.tables.size(), 18u);
        bool rows = false;
        for (const auto& t : out.tables) rows = rows || !t.rows.empty();
        withRows += rows;
        codes[name] = out.checkCodes[L"block"];
        ++number;
    }
    EXPECT_GT(number, 3);
    EXPECT_EQ(withRows, number);  // every block is new to the server

    // With its code stored, a block is unchanged: its tables come back without rows.
    AZ_V8::BlockData block;
    ASSERT_TRUE(TextArchive::LoadFromText(TestKit::FileBytes(blocks / "1.block"), block));
    block.Info.CheckCode = codes["1.block"];
    ModuleTestKit::BlockDispatch d;
    d.blockData = AZ_V8::FileText(block);
    d.blockKey = L"1.block";
    d.pubFilesDir = os::text::FromUtf8((blocks.parent_path() / "pubfiles").string());
    d.projId = kSeries;
    d.projKey = dispatch_.projKey;
    tagProcessRet again;
    ASSERT_TRUE(split.Run(d, again));
    ASSERT_EQ(again.nRet, PROCESS_R_SUCCESS);
    BlockOutputTestKit::DecodedOutput out;
    ASSERT_TRUE(BlockOutputTestKit::DecodeOutput(again.strResult, out));
    EXPECT_EQ(out.checkCodes[L"block"], codes["1.block"]);
    for (const auto& t : out.tables) EXPECT_TRUE(t.rows.empty()) << os::text::ToUtf8(t.name);
}

// The product reaches the modules: a real Crunch worker loads PrepAZ and SplitAZ by the names its
// settings give for installation ("AZMODULE"), runs the package and one of its blocks.
TEST_F(PrepAZFrameTest, CrunchWorkerRunsThePackageAndABlock)
{
    Register(dispatch_.projKey);
    CrunchTest::WorkerHarness h({{L"AZMODULE", L"PRE_PROCESS", L"PrepAZ.dll"}, {L"AZMODULE", L"BLOCK_PROCESS", L"SplitAZ.dll"}});
    const std::string workspace = h.StartWithModules({"PrepAZ.so", "SplitAZ.so"});
    ASSERT_FALSE(workspace.empty());
    const PROC_COMM::Disp_PreProc rec = h.ServerPreProc(kSeries, dispatch_.projKey, DISCIPLINE_AZ, dispatch_.projectPath, BaseUrl());
    ASSERT_TRUE(h.SendRecord(PROC_COMM::CT_Disp_PreProc, rec));
    const tagProcessRet ret = h.Expect<tagProcessRet>(PROC_COMM::CT_Ret_Result);
    ASSERT_EQ(ret.nRet, PROCESS_R_SUCCESS) << os::text::ToUtf8(ret.strErrorText);
    EXPECT_EQ(ret.strExtValue1, L"AZQDDE");
    EXPECT_EQ(ret.strExtValue2, L"QDMODE");
    const fs::path blocks = CrunchTest::WorkerHarness::BlockFolderIn(workspace + "azkey-5");
    ASSERT_FALSE(blocks.empty());
    ASSERT_TRUE(fs::exists(blocks / "1.block"));

    ASSERT_TRUE(h.SendRecord(PROC_COMM::CT_Disp_Block, h.BlockFile(rec, blocks, "1.block")));
    const tagProcessRet blockRet = h.Expect<tagProcessRet>(PROC_COMM::CT_Ret_Result);
    ASSERT_EQ(blockRet.nRet, PROCESS_R_SUCCESS) << os::text::ToUtf8(blockRet.strErrorText);
    EXPECT_EQ(blockRet.eStage, STAGE_BLOCK);
    BlockOutputTestKit::DecodedOutput out;
    ASSERT_TRUE(BlockOutputTestKit::DecodeOutput(blockRet.strResult, out));
    EXPECT_EQ(out.tables.size(), 18u);
    EXPECT_EQ(h.End(), 0);
}
