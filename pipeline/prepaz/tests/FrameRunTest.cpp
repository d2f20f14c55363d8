// The module as the worker drives it (ModuleTestKit), against PlatformServer on loopback with the demo
// accounts of enterprise 1001, on the installation fixture package.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include <unistd.h>

#include "AZPackage.h"
#include "AzResults.h"
#include "BlockOutputTestKit/OutputDecoder.h"
#include "CommonKit/Digest.h"
#include "CrunchHarness.h"
#include "DrawingExport/BatchAhead.h"
#include "EtlKit/HoopsQvg.h"
#include "ItemVaultGen/InstalledTree.h"
#include "ModelStory/InstallLibraries.h"
#include "ModuleTestKit/DemoServer.h"
#include "ModuleTestKit/ModuleTestKit.h"
#include "ModuleTestKit/PreprocessRun.h"
#include "ModuleTestKit/ServerConfig.h"
#include "ModuleTestKit/SnapshotAhead.h"
#include "ServerPaths/ServerPaths.h"
#include "ServerTestKit/ServerProcess.h"
#include "ServerTestKit/StoreQuery.h"
#include "TestKit/LoopbackHttp.h"
#include "TestKit/OwnProgramFolder.h"
#include "TestKit/ProgramRun.h"
#include "Utilities/Tools.h"
#include "Waypoints/Waypoints.h"
#include "os/Files.h"
#include "os/Process.h"
#include "os/Registry.h"

namespace fs = std::filesystem;
using namespace SvcExtract_Serv;

// The download engine keeps its "Shared" folder beside the program: the downloads of these tests go into
// a program folder of their own.
[[maybe_unused]] const bool g_ownProgramFolder = TestKit::RunFromOwnProgramFolder();

namespace {

constexpr int kSeries = 5;

class PrepAZFrameTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The common module's norm library downloads through the peer exchange.
        ServerTestKit::ServerProcessOptions options;
        options.peerExchange = true;
        s_demo = std::make_unique<ModuleTestKit::DemoServer>(
            "prepaz-paths",
            std::string("DELETE FROM block_check_code WHERE serial_id = 5;"
                        "INSERT INTO block_check_code (serial_id, floor, com_index, check_sum) VALUES (5, '1', "
                        "'$$axispos', 'SRV-AXIS-1');") +
                kDimCodes,
            options);
    }
    // The dimension codes the server holds at the start, which a test that books others puts back.
    static constexpr const char* kDimCodes =
        "DELETE FROM dim_check_code WHERE serial_id = 5;"
        "INSERT INTO dim_check_code (serial_id, dim_type, check_sum) VALUES (5, 'SysDim', 'SRV-SYS');";
    static void TearDownTestSuite() { s_demo.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(s_demo && s_demo->Ok()) << (s_demo ? s_demo->Error() : "");
        ASSERT_TRUE(package_.ok);
        dispatch_.projectPath = package_.Tree();
        dispatch_.workPath = package_.WorkPath();
        dispatch_.projId = kSeries;
        dispatch_.projKey = L"azkey";
    }

    static void Register(const CString& key) { ASSERT_TRUE(s_demo->Register(kSeries, key)); }
    // Waits (up to 10 s) until the relay has seen a call of `operation`.
    static bool WaitAsked(TestKit::LoopbackHttpServer& relay, const char* operation)
    {
        for (int i = 0; i < 1000; ++i) {
            for (const std::string& r : relay.Requests())
                if (r.find(operation) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    // The package preprocessed in a worker with the demo estimator's server texts: the dispatch and
    // the run's block folder.
    void WorkerPreprocess(CrunchTest::WorkerHarness& h, const std::string& workspace, PROC_COMM::Disp_PreProc& rec,
                          fs::path& blocks)
    {
        rec = h.ServerPreProc(kSeries, dispatch_.projKey, DISCIPLINE_AZ, dispatch_.projectPath, s_demo->BaseUrl());
        ASSERT_TRUE(h.SendRecord(PROC_COMM::CT_Disp_PreProc, rec));
        const tagProcessRet ret = h.Expect<tagProcessRet>(PROC_COMM::CT_Ret_Result);
        ASSERT_EQ(ret.nRet, PROCESS_R_SUCCESS) << os::text::ToUtf8(ret.strErrorText);
        EXPECT_EQ(ret.strExtValue1, L"AZQDDE");
        EXPECT_EQ(ret.strExtValue2, L"QDMODE");
        blocks = CrunchTest::WorkerHarness::BlockFolderIn(workspace + "azkey-5");
        ASSERT_FALSE(blocks.empty());
    }

    // The package through the module as the worker runs it; the run's block folder.
    void Preprocess(fs::path& blocks)
    {
        Register(dispatch_.projKey);
        ModuleTestKit::ModuleRun prep(L"PrepAZ.dll");
        ASSERT_TRUE(prep.Ok()) << prep.Error();
        tagProcessRet ret;
        ASSERT_TRUE(prep.Run(dispatch_, ret));
        ASSERT_EQ(ret.nRet, PROCESS_R_SUCCESS) << os::text::ToUtf8(ret.strErrorText);
        blocks = package_.BlockFolder("azkey", kSeries);
        ASSERT_FALSE(blocks.empty());
    }

    static std::unique_ptr<ModuleTestKit::DemoServer> s_demo;
    AZPackage package_;
    ModuleTestKit::Dispatch dispatch_;
};

std::unique_ptr<ModuleTestKit::DemoServer> PrepAZFrameTest::s_demo;

}  // namespace

TEST_F(PrepAZFrameTest, RunReportsSuccessWithTheServersCodes)
{
    Register(dispatch_.projKey);
    int version = -1;
    ASSERT_TRUE(GetExtractWebInterface()->getExtractDataVersion(kSeries, dispatch_.projKey, version));
    ModuleTestKit::ModuleRun run(L"PrepAZ.dll");
    IKVXBaseModule* module = nullptr;
    tagProcessRet ret;
    ASSERT_NO_FATAL_FAILURE(ModuleTestKit::RunPreprocessing(run, dispatch_, 2, version, module, ret));
    EXPECT_EQ(ret.strExtValue1, L"AZQDDE");
    EXPECT_EQ(ret.strExtValue2, L"QDMODE");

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

    // The axis blocks hold the crossings and the floor elevations the attribute and axis dump prints
    // for the same model, floor by floor.
    const TestKit::ProgramRun dump =
        TestKit::RunProgram(os::text::ToUtf8(os::GetProgramFolder()) + "AttrAxisDump",
                            {"--discipline", "az", package_.TreePath() + "/Project.qvim"}, {});
    ASSERT_TRUE(dump.Succeeded()) << dump.output;
    std::map<std::string, std::vector<std::string>> printed, held;  // floor -> crossing lines, then its elevation
    std::istringstream lines(dump.output);
    std::string floor;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("floor ", 0) == 0 && line.rfind("floor elevations", 0) != 0) floor = line.substr(6);
        else if (line.rfind("    ", 0) == 0 && line.find(" | ") != std::string::npos)
            printed[floor].push_back(line.substr(4));
        else if (line.rfind("  ", 0) == 0 && line.find(" = ") != std::string::npos) {
            const size_t eq = line.find(" = ");
            printed[line.substr(2, eq - 2)].push_back("elevation " + line.substr(eq + 3));
        }
    }
    for (const AZ_V8::BlockData& b : AZPackage::Blocks(blocks)) {
        if (b.Info.BlockKey != L"$$axispos") continue;
        auto& lines = held[os::text::ToUtf8(b.Info.FloorText)];
        for (const AZ_V8::AxisJDPoint& p : b.AxisPoints)
            lines.push_back(os::text::ToUtf8(p.Text3 + L" | " + p.Text1 + L" | " + p.Text2 + L" | " + p.Text4 + L" | " +
                                             p.Text5 + L" | " + p.Text6));
        const auto elevation = b.Info.FloorMap.find(b.Info.FloorText);
        if (elevation != b.Info.FloorMap.end()) lines.push_back("elevation " + os::text::ToUtf8(elevation->second));
    }
    EXPECT_EQ(held, printed);
    EXPECT_EQ(held.size(), 3u);
    EXPECT_EQ(pub.QDDEDim.CheckCode, L"");

    // A second object of the library stops the first (idle here) and runs alike.
    ASSERT_NO_FATAL_FAILURE(ModuleTestKit::RunASecondObject(run, dispatch_, ret));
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
        tagProcessRet ret;
        ASSERT_NO_FATAL_FAILURE(
            ModuleTestKit::RunPreprocessingCase(run, d, c.pauseAtOnce, {c.nRet, c.code, c.kind, c.message}, ret));
        if (c.pauseAtOnce) {
            EXPECT_TRUE(run.recorder.Logged(L"预处理完成暂停!"));
        }
        if (c.removeMarker) {
            EXPECT_TRUE(run.recorder.Logged(L"获取QVIM接口失败！"));
            // The data version goes with a failed run too.
            int version = -1;
            ASSERT_TRUE(GetExtractWebInterface()->getExtractDataVersion(kSeries, c.key, version));
            EXPECT_EQ(ret.nExtValue, version);
        }
        EXPECT_FALSE(fs::exists(package.Work() + "x-5"));
        EXPECT_FALSE(fs::exists(package.Work() + "../x-5"));
    }

    // The project's server stopped after the dispatch named it: the check codes cannot be fetched,
    // the run fails with the module's code before it opens the model.
    {
        auto gone = std::make_unique<ServerTestKit::ServerProcess>();
        ASSERT_TRUE(gone->Ok()) << gone->Error();
        ASSERT_TRUE(ModuleTestKit::RegisterDemoProject(kSeries, L"stopped", gone->BaseUrl()));
        gone.reset();
        ModuleTestKit::Dispatch d = dispatch_;
        d.projKey = L"stopped";
        ModuleTestKit::ModuleRun run(L"PrepAZ.dll");
        ASSERT_TRUE(run.Ok()) << run.Error();
        tagProcessRet ret;
        ASSERT_TRUE(run.Run(d, ret));
        EXPECT_EQ(ret.nRet, PROCESS_R_FAILED);
        EXPECT_EQ(ret.strErrorCode, L"03050004");
        EXPECT_EQ(ret.strErrorTitle, L"");
        EXPECT_FALSE(fs::exists(package_.Work() + "stopped-5"));
    }

    // The project's server takes the data version's call and never answers (a relay in front of it
    // holds that call; the check codes' call beside it is answered): a pause ends the call under way
    // (its receive time-out is 60 s) and the run reports paused, with no call after it.
    {
        const auto relay = s_demo->RelayedProject(kSeries, L"silent", "getExtractDataVersion");
        ASSERT_TRUE(relay);
        ModuleTestKit::Dispatch d = dispatch_;
        d.projKey = L"silent";
        ModuleTestKit::ModuleRun run(L"PrepAZ.dll");
        ASSERT_TRUE(run.Ok()) << run.Error();
        IKVXBaseModule* module = run.NewModule();
        ASSERT_TRUE(run.Start(module, d));
        ASSERT_TRUE(relay->WaitHeld()) << "the fetch reached the server";
        ASSERT_TRUE(WaitAsked(*relay, "getCheckCodeInfo")) << "the check codes' call went out beside it";
        tagProcessRet ret;
        ASSERT_NO_FATAL_FAILURE(ModuleTestKit::PauseEndsTheHeldCall(run, module, *relay, ret));
        EXPECT_EQ(ret.strErrorText, L"");
        EXPECT_FALSE(fs::exists(package_.Work() + "silent-5"));
        relay->Release();
    }
}

// The run's data version and check codes are asked together (both only read): a relay in front of the
// server holds the data version's call until the check codes' call has come, and the run ends with
// the codes that call answered and the version the held call answered.
TEST_F(PrepAZFrameTest, TheCheckCodesAreAskedBesideTheDataVersion)
{
    dispatch_.projKey = L"beside";
    int version = -1;
    {
        Register(dispatch_.projKey);
        ASSERT_TRUE(GetExtractWebInterface()->getExtractDataVersion(kSeries, dispatch_.projKey, version));
    }
    const auto relay = s_demo->RelayedProject(kSeries, dispatch_.projKey, "getExtractDataVersion");
    ASSERT_TRUE(relay);
    ModuleTestKit::ModuleRun run(L"PrepAZ.dll");
    ASSERT_TRUE(run.Ok()) << run.Error();
    IKVXBaseModule* module = run.NewModule();
    ASSERT_TRUE(run.Start(module, dispatch_));
    const bool held = relay->WaitHeld();
    const bool codesAsked = held && WaitAsked(*relay, "getCheckCodeInfo");
    relay->Release();
    ASSERT_TRUE(held) << "the data version's call reached the server";
    EXPECT_TRUE(codesAsked) << "the check codes' call came while the data version's was held";
    tagProcessRet ret;
    ASSERT_TRUE(run.recorder.WaitResult(std::chrono::seconds(60), ret));
    EXPECT_EQ(ret.nRet, PROCESS_R_SUCCESS) << os::text::ToUtf8(ret.strErrorText);
    EXPECT_EQ(ret.nExtValue, version);
    const fs::path blocks = package_.BlockFolder("beside", kSeries);
    ASSERT_FALSE(blocks.empty());
}

// A pause while the check codes' call goes on (a relay holds it) gives the call up: the run reports
// paused, with no call after it.
TEST_F(PrepAZFrameTest, APauseGivesUpTheCheckCodesCall)
{
    const auto relay = s_demo->RelayedProject(kSeries, L"silentcodes", "getCheckCodeInfo");
    ASSERT_TRUE(relay);
    dispatch_.projKey = L"silentcodes";
    ModuleTestKit::ModuleRun run(L"PrepAZ.dll");
    ASSERT_TRUE(run.Ok()) << run.Error();
    IKVXBaseModule* module = run.NewModule();
    ASSERT_TRUE(run.Start(module, dispatch_));
    ASSERT_TRUE(relay->WaitHeld()) << "the check codes' call reached the server";
    ASSERT_TRUE(WaitAsked(*relay, "getExtractDataVersion"));
    // The run waits for the codes (after the data version's answer, or with it given up): the pause must
    // end the held call, not only the run's own.
    tagProcessRet ret;
    ASSERT_NO_FATAL_FAILURE(ModuleTestKit::PauseEndsTheHeldCall(run, module, *relay, ret));
    relay->Release();
    EXPECT_FALSE(fs::exists(package_.Work() + "silentcodes-5"));
}

// The installation's common stage follows its preprocessing on the same worker: the run parks SnapshotTool
// before its result, and the common stage's own start ahead keeps that process (loaded, its pictures made
// ready meanwhile) instead of starting another; the stage's end without a snapshot ends it.
TEST_F(PrepAZFrameTest, TheRunParksTheSnapshotTheCommonStageKeeps)
{
    ModuleTestKit::ExpectTheRunParksTheSnapshot([this] {
        fs::path blocks;
        Preprocess(blocks);
    });
}

// ... and keeps PdfBatch parked for the common stage's drawing export, whose start ahead takes it (DrawingExport's
// tests); a worker without that export ends it unseen.
TEST_F(PrepAZFrameTest, TheRunKeepsPdfBatchForTheDrawingExport)
{
    const std::wstring batch = PDF_EXT::BatchProgramPath().GetString();
    ASSERT_TRUE(os::PathExists(batch.c_str()));
    os::process::TakeAhead(batch);  // one an earlier test left is ended
    ASSERT_FALSE(os::process::IsKeptAhead(batch));
    fs::path blocks;
    ASSERT_NO_FATAL_FAILURE(Preprocess(blocks));
    EXPECT_TRUE(os::process::IsKeptAhead(batch));
    os::process::TakeAhead(batch);
    EXPECT_FALSE(os::process::IsKeptAhead(batch));
}

// The chain: the package's blocks through SplitAZ as the worker hands them on (the block file's
// bytes, the public-files folder of the run, the dispatch's server texts).
// The shared frame closes the run's model (its bound copy in the server's work folder) after the result,
// while the scheduler takes it: still bound when the result comes, gone once the module has ended.
TEST_F(PrepAZFrameTest, TheModelIsClosedAfterTheResultAndBeforeTheModuleEnds)
{
    Register(dispatch_.projKey);
    ModuleTestKit::ExpectTheModelClosedAfterTheResult(L"PrepAZ.dll", dispatch_);
}

TEST_F(PrepAZFrameTest, EveryBlockThroughTheBlockingModule)
{
    fs::path blocks;
    ASSERT_NO_FATAL_FAILURE(Preprocess(blocks));

    // The blocks and the public data are the manifest's.
    const Json::Value results = AzResults::Load(package_.ManifestPath());
    ASSERT_FALSE(results.isNull());
    AzResults::ExpectBlocks(AZPackage::Blocks(blocks), results);
    AZ_V8::PublicData pub;
    ASSERT_TRUE(TextArchive::LoadFromText(TestKit::FileBytes(blocks / "input.pubdata"), pub));
    AzResults::ExpectPublicData(pub, results);

    ModuleTestKit::ModuleRun split(L"SplitAZ.dll");
    ASSERT_TRUE(split.Ok()) << split.Error();
    std::vector<BlockOutputTestKit::DecodedOutput> outputs;
    int number = 0, withRows = 0;
    std::map<std::string, CString> codes;  // block file -> the code it was given
    for (int i = 1; fs::exists(blocks / (std::to_string(i) + ".block")); ++i) {
        const std::string name = std::to_string(i) + ".block";
        ModuleTestKit::BlockDispatch d;
        d.blockData = TestKit::FileBytes(blocks / name);
        d.blockKey = os::text::FromUtf8(name);
        d.pubFilesDir = os::text::FromUtf8((blocks.parent_path() / "pubfiles").string());
        d.serverInfo[0] = L"1001";
        d.projId = kSeries;
        d.projKey = dispatch_.projKey;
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
        outputs.push_back(std::move(out));
        ++number;
    }
    EXPECT_GT(number, 3);
    EXPECT_EQ(withRows, number);  // every block is new to the server
    // Summed over every block, the tables carry the manifest's quantities, fittings, areas and names.
    AzResults::ExpectBlockTables(outputs, results);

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
    CrunchTest::WorkerHarness h(
        {{L"AZMODULE", L"PRE_PROCESS", L"PrepAZ.dll"}, {L"AZMODULE", L"BLOCK_PROCESS", L"SplitAZ.dll"}});
    const std::string workspace = h.StartWithModules({"PrepAZ.so", "SplitAZ.so"});
    ASSERT_FALSE(workspace.empty());
    PROC_COMM::Disp_PreProc rec;
    fs::path blocks;
    ASSERT_NO_FATAL_FAILURE(WorkerPreprocess(h, workspace, rec, blocks));
    ASSERT_TRUE(fs::exists(blocks / "1.block"));

    ASSERT_TRUE(h.SendRecord(PROC_COMM::CT_Disp_Block, h.BlockFile(rec, blocks, "1.block")));
    const tagProcessRet blockRet = h.Expect<tagProcessRet>(PROC_COMM::CT_Ret_Result);
    ASSERT_EQ(blockRet.nRet, PROCESS_R_SUCCESS) << os::text::ToUtf8(blockRet.strErrorText);
    EXPECT_EQ(blockRet.eStage, STAGE_BLOCK);
    BlockOutputTestKit::DecodedOutput out;
    ASSERT_TRUE(BlockOutputTestKit::DecodeOutput(blockRet.strResult, out));
    EXPECT_EQ(out.tables.size(), 18u);
    EXPECT_EQ(h.End(), 0);
    // The worker's end has written both modules' logs beside its program: each frame's lines, from
    // its thread's start to its notice. The blocking frame's "started" line and its thread's lines
    // come from two threads, so each follows the start line in an order of its own.
    const struct {
        const wchar_t* log;
        std::vector<std::wstring> lines;  // each in the log, in this order
    } kLogs[] = {
        {L"log/AZPreProcess.log",
         {L"安装预处理线程：线程开始处理--对象地址:", L"安装预处理线程开始! ppid:5, md5:azkey", L"开始查找工程文件夹!",
          L"开始处理Result!", L"开始处理S_Result!", L"开始处理S_High!", L"开始处理Annex!", L"开始处理PipeLink!",
          L"开始数据序列化!", L"安装预处理线程完成!", L"--处理成功通知开始", L"安装预处理线程--处理成功通知完成"}},
        {L"log/SplitAZ.log", {L"开始开启安装分块线程:1.block--对象地址:", L"开启安装分块线程成功!:1.block"}},
        {L"log/SplitAZ.log",
         {L"开始开启安装分块线程:1.block--对象地址:", L"开始处理安装分块:1.block", L"安装分块:1.block--对象地址:",
          L"--处理成功通知开始", L"--处理成功通知完成"}},
    };
    for (const auto& l : kLogs) {
        SCOPED_TRACE(os::text::ToUtf8(CString(l.log)));
        std::string bytes;
        ASSERT_TRUE(os::ReadFile(h.Exe(l.log), bytes));
        const std::wstring text = os::text::FromGbk(bytes);
        size_t at = 0;
        for (const std::wstring& line : l.lines) {
            const size_t found = text.find(line, at);
            EXPECT_NE(found, std::wstring::npos) << os::text::ToUtf8(line);
            if (found != std::wstring::npos) at = found + line.size();
        }
    }
}

namespace {

// The installed library tree (the bill library, not the norm library) in a registry of the test's own.
class InstalledLibraries {
public:
    InstalledLibraries()
    {
        std::string error;
        ok = ItemVaultGen::WriteInstalledTree(folder_.Path() + "lib/", error);
        os::registry::SetRegistryFolder(os::text::FromUtf8(folder_.Path() + "registry"));
        const os::registry::Key key{os::registry::Root::LocalMachine, L"SOFTWARE\\Tavrelsoft"};
        ok = ok && os::registry::CreateKey(key) &&
             os::registry::SetString(key, L"LibraryPath", os::text::FromUtf8(folder_.Path() + "lib/"));
    }
    ~InstalledLibraries() { os::registry::SetRegistryFolder(L""); }
    bool ok = false;

private:
    TestKit::TempFolder folder_{"prepaz-libs"};
};

tagProcessRet RunCommon(ModuleTestKit::ModuleRun& common, const std::string& input, const CString& key)
{
    return ModuleTestKit::RunCommonStage(common, input, kSeries, key);
}

}  // namespace

// The public data through the common-processing module with the pipeline's own pieces: the 3D files
// reach the server through EtlKit and ModelUpload, the bill library comes from the installed tree and
// the norm library from the server. A second run with the codes the server then holds writes no
// dimension table.
TEST_F(PrepAZFrameTest, PublicDataThroughTheCommonModule)
{
    InstalledLibraries libraries;
    ASSERT_TRUE(libraries.ok);
    fs::path blocks;
    ASSERT_NO_FATAL_FAILURE(Preprocess(blocks));
    ASSERT_TRUE(fs::exists(blocks / "input.pubdata"));
    AZ_V8::PublicData pub;
    ASSERT_TRUE(TextArchive::LoadFromText(TestKit::FileBytes(blocks / "input.pubdata"), pub));

    // The norm library is downloaded afresh: a copy an earlier run left in the data folder goes.
    const fs::path downloads = os::text::ToUtf8(CString(GetWaypoints()->GetDataDir())) + "/Lib";
    const std::string quotaGuid = os::text::ToUtf8(ModelFixtureGen::kInstallLibraries.quotaGuid);
    std::error_code ignored;
    if (fs::is_directory(downloads))
        for (const auto& e : fs::directory_iterator(downloads))
            if (e.path().filename().string().rfind(quotaGuid, 0) == 0) fs::remove(e.path(), ignored);

    ModuleTestKit::ModuleRun common(L"CommonAZ.dll");
    ASSERT_TRUE(common.Ok()) << common.Error();
    const tagProcessRet out = RunCommon(common, TestKit::FileBytes(blocks / "input.pubdata"), dispatch_.projKey);
    ASSERT_EQ(out.nRet, PROCESS_R_SUCCESS) << os::text::ToUtf8(out.strErrorText);
    EXPECT_EQ(out.eStage, STAGE_COMMON);
    // The norm library, not in the installed tree, was downloaded into the data folder's "Lib".
    bool downloaded = false;
    if (fs::is_directory(downloads))
        for (const auto& e : fs::directory_iterator(downloads))
            downloaded = downloaded || e.path().filename().string().rfind(quotaGuid, 0) == 0;
    EXPECT_TRUE(downloaded) << downloads;
    for (const wchar_t* line : {L"[结束]上传工程三维文件", L"[结束]升级新格式三维文件", L"[结束]生成Hoops三维应用信息",
                                L"[结束]处理系统数据", L"[结束]处理清单定额数据", L"[结束]处理分区数据"})
        EXPECT_TRUE(common.recorder.Logged(line)) << os::text::ToUtf8(CString(line));
    BlockOutputTestKit::DecodedOutput output;
    ASSERT_TRUE(BlockOutputTestKit::DecodeOutput(out.strResult, output));
    EXPECT_EQ(output.projectId, kSeries);
    std::vector<CString> names;
    for (const auto& t : output.tables) names.push_back(t.name);
    EXPECT_EQ(names, (std::vector<CString>{L"sysdim_az", L"projqddim", L"projdedim", L"regiondim"}));
    AzResults::ExpectCommonTables(output, AzResults::Load(package_.ManifestPath()));
    EXPECT_EQ(output.Rows(L"sysdim_az").size(), pub.SysDim.SystemKeys.size());
    EXPECT_EQ(output.Rows(L"projqddim").size(), pub.QDDEDim.QDs.size());
    EXPECT_EQ(output.Rows(L"projdedim").size(), pub.QDDEDim.DEs.size());
    // Bill rows: the library's chapter path and code for the codes it holds (by the code without its
    // serial), the other chapter for the one it lacks; norm rows alike by the exact code.
    const auto chapterOf = [](bool bill, const CString& code, CString& path, CString& chapter) {
        for (const auto& item : ModelFixtureGen::InstallItems()) {
            if (item.bill != bill || (bill ? code.Left(9) : code) != item.code) continue;
            path = item.inLibrary ? CString(item.path.front().name) + L"φ" + item.path.back().name
                                  : CString(L"其他章φ其他节");
            chapter = item.inLibrary ? CString(item.path.back().code) : CString(L"999999999999");
            return true;
        }
        return false;
    };
    std::set<std::wstring> chapters;
    for (const auto& row : output.Rows(L"projqddim")) {
        EXPECT_EQ(row[2], ModelFixtureGen::kInstallLibraries.billName);
        CString path, chapter;
        if (!chapterOf(true, row[8], path, chapter)) continue;  // the rows of another library's items
        EXPECT_EQ(row[3], path) << os::text::ToUtf8(row[8]);
        EXPECT_EQ(row[4], chapter) << os::text::ToUtf8(row[8]);
        chapters.insert(std::wstring(row[3]));
    }
    for (const auto& row : output.Rows(L"projdedim")) {
        CString path, chapter;
        ASSERT_TRUE(chapterOf(false, row[8], path, chapter)) << os::text::ToUtf8(row[8]);
        EXPECT_EQ(row[3], path) << os::text::ToUtf8(row[8]);
        EXPECT_EQ(row[4], chapter) << os::text::ToUtf8(row[8]);
        chapters.insert(std::wstring(row[3]));
    }
    EXPECT_TRUE(chapters.count(L"其他章φ其他节"));
    EXPECT_TRUE(chapters.count(L"给排水、采暖、燃气工程φ给排水、采暖、燃气管道"));
    for (const CString code : {L"sysdim", L"qddedim", L"regiondim"}) EXPECT_EQ(output.checkCodes[code].GetLength(), 32);
    // The component summary beside the public files (the installation scene has no sections, so no
    // region summary); the model files of the six kinds on the server, by their file types.
    const CString upload = KVX_TOOLS::GetAPathFromRPath(pub.UploadDir);
    EXPECT_TRUE(os::PathExists(upload + L"/comp.componentdetail")) << os::text::ToUtf8(upload);
    const std::string kinds = ServerTestKit::QueryStoreList(
        s_demo->DbPath(), "SELECT file_type FROM sl_model_upload WHERE serial_id = " + std::to_string(kSeries) +
                              " AND md5 = 'azkey' ORDER BY file_type");
    EXPECT_EQ(kinds, "engexp,hsfpic,hsfpic_big,newhsf,newqvg,region;");

    // The codes booked as the import books them: the next preprocessing carries them, and the
    // common stage finds every dimension unchanged.
    std::string insert = "DELETE FROM dim_check_code WHERE serial_id = " + std::to_string(kSeries) + ";";
    for (const auto& [type, code] : output.checkCodes)
        insert += "INSERT INTO dim_check_code (serial_id, dim_type, check_sum) VALUES (" + std::to_string(kSeries) +
                  ", '" + os::text::ToUtf8(type) + "', '" + os::text::ToUtf8(code) + "');";
    ASSERT_TRUE(ServerTestKit::ExecStore(s_demo->DbPath(), insert));
    fs::path again;
    ASSERT_NO_FATAL_FAILURE(Preprocess(again));
    ModuleTestKit::ModuleRun second(L"CommonAZ.dll");
    const tagProcessRet unchanged = RunCommon(second, TestKit::FileBytes(again / "input.pubdata"), dispatch_.projKey);
    ASSERT_EQ(unchanged.nRet, PROCESS_R_SUCCESS) << os::text::ToUtf8(unchanged.strErrorText);
    BlockOutputTestKit::DecodedOutput header;
    ASSERT_TRUE(BlockOutputTestKit::DecodeOutput(unchanged.strResult, header));
    EXPECT_TRUE(header.tables.empty());
    EXPECT_EQ(header.checkCodes, output.checkCodes);
    // The later tests' common stage finds its dimensions changed again.
    EXPECT_TRUE(ServerTestKit::ExecStore(s_demo->DbPath(), kDimCodes));
}

// What the common stage meets going wrong, each a clear failure with its kind.
TEST_F(PrepAZFrameTest, CommonStageFailures)
{
    InstalledLibraries libraries;
    ASSERT_TRUE(libraries.ok);
    fs::path blocks;
    ASSERT_NO_FATAL_FAILURE(Preprocess(blocks));
    const std::string input = TestKit::FileBytes(blocks / "input.pubdata");
    AZ_V8::PublicData pub;
    ASSERT_TRUE(TextArchive::LoadFromText(input, pub));
    const std::string model = os::text::ToUtf8(KVX_TOOLS::GetAPathFromRPath(pub.ModelFilePath));
    const std::string scene = TestKit::FileBytes(model);
    const struct {
        const char* name;
        std::function<std::string()> arrange;  // the input to run
        CString kind, message;
        bool prefix;  // the message is the start of the failure's text
    } kCases[] = {
        {"a block cut in half", [&] { return input.substr(0, input.size() / 2); }, L"数据错误", L"反序列化输入失败！",
         false},
        {"a norm library neither local nor on the server",
         [&] {
             AZ_V8::PublicData changed = pub;
             changed.QDDEDim.Libs.DELibGuid = L"NO-SUCH-LIBRARY";
             return AZ_V8::FileText(changed);
         },
         L"标准库错误",
         CString(L"获取定额库失败, 库Guid:NO-SUCH-LIBRARY, 库名称:") + ModelFixtureGen::kInstallLibraries.quotaName,
         false},
        {"a 3D file that is no scene",
         [&] {
             os::WriteFile(os::text::FromUtf8(model), "not a scene");
             return input;
         },
         L"三维错误", L"升级新格式三维文件失败:", true},
    };
    ModuleTestKit::ModuleRun common(L"CommonAZ.dll");
    ASSERT_TRUE(common.Ok()) << common.Error();
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const tagProcessRet out = RunCommon(common, c.arrange(), dispatch_.projKey);
        EXPECT_EQ(out.nRet, PROCESS_R_FAILED);
        EXPECT_EQ(out.strErrorTitle, c.kind);
        if (c.prefix) {
            EXPECT_EQ(out.strErrorText.Left(CString(c.message).GetLength()), c.message)
                << os::text::ToUtf8(out.strErrorText);
            EXPECT_GT(out.strErrorText.GetLength(), CString(c.message).GetLength()) << "the runner's own text follows";
        } else {
            EXPECT_EQ(out.strErrorText, c.message);
        }
        EXPECT_TRUE(common.recorder.Logged(out.strErrorText));
    }
    os::WriteFile(os::text::FromUtf8(model), scene);
}

// The common stage in a real Crunch worker: the settings' installation common module ("CommonAZ.dll")
// runs the public data the worker's own preprocessing wrote, with the tree's programs and libraries.
TEST_F(PrepAZFrameTest, CrunchWorkerRunsTheCommonStage)
{
    // The worker reads the library root from the registry of its configuration folder.
    TestKit::TempFolder config("prepaz-config");
    const char* previous = std::getenv("KVX_CONFIG_DIR");
    const std::string kept = previous ? previous : "";
    setenv("KVX_CONFIG_DIR", config.Path().c_str(), 1);
    struct Restore {
        std::string value;
        bool had;
        ~Restore() { had ? (void)setenv("KVX_CONFIG_DIR", value.c_str(), 1) : (void)unsetenv("KVX_CONFIG_DIR"); }
    } restore{kept, previous != nullptr};
    std::string error;
    ASSERT_TRUE(ItemVaultGen::WriteInstalledTree(config.Path() + "lib/", error)) << error;
    const os::registry::Key key{os::registry::Root::LocalMachine, L"SOFTWARE\\Tavrelsoft"};
    ASSERT_TRUE(os::registry::CreateKey(key));
    ASSERT_TRUE(os::registry::SetString(key, L"LibraryPath", os::text::FromUtf8(config.Path() + "lib/")));

    Register(dispatch_.projKey);
    CrunchTest::WorkerHarness h(
        {{L"AZMODULE", L"PRE_PROCESS", L"PrepAZ.dll"}, {L"AZMODULE", L"COMMON_PROCESS", L"CommonAZ.dll"}});
    // The uploads join the service paths of "WSPubAddin.ini" to the server's addresses; the standard
    // items read the library layout and load the catalogue and item libraries by name.
    const std::string workspace = h.StartWithModules({"PrepAZ.so", "CommonAZ.so", "SnapshotTool",
                                                      "config/WSPubAddin.ini", "LibraryVisitor.config", "libSwarm.so",
                                                      "libItemVault.so", "libCatalogReader.so", "libLogKeeper.so"});
    ASSERT_FALSE(workspace.empty());
    PROC_COMM::Disp_PreProc rec;
    fs::path blocks;
    ASSERT_NO_FATAL_FAILURE(WorkerPreprocess(h, workspace, rec, blocks));
    ASSERT_TRUE(fs::exists(blocks / "input.pubdata"));

    ASSERT_TRUE(h.SendRecord(PROC_COMM::CT_Disp_Block, h.BlockFile(rec, blocks, "input.pubdata", STAGE_COMMON)));
    const tagProcessRet out = h.Expect<tagProcessRet>(PROC_COMM::CT_Ret_Result);
    ASSERT_EQ(out.nRet, PROCESS_R_SUCCESS) << os::text::ToUtf8(out.strErrorText);
    EXPECT_EQ(out.eStage, STAGE_COMMON);
    BlockOutputTestKit::DecodedOutput output;
    ASSERT_TRUE(BlockOutputTestKit::DecodeOutput(out.strResult, output));
    std::vector<CString> names;
    for (const auto& t : output.tables) names.push_back(t.name);
    EXPECT_EQ(names, (std::vector<CString>{L"sysdim_az", L"projqddim", L"projdedim", L"regiondim"}));
    for (const CString code : {L"sysdim", L"qddedim", L"regiondim"}) EXPECT_EQ(output.checkCodes[code].GetLength(), 32);
    EXPECT_EQ(h.End(), 0);
}
