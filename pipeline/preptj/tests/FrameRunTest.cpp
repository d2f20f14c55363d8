// The module as the worker drives it (ModuleTestKit), and inside a real worker process (the worker
// tests' harness), against PlatformServer on loopback: the demo accounts of enterprise 1001 and the
// civil-works fixture package.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "CommonKit/Digest.h"
#include "CrunchHarness.h"
#include "DrawingExport/BatchAhead.h"
#include "ModuleTestKit/DemoServer.h"
#include "ModuleTestKit/ModuleTestKit.h"
#include "ModuleTestKit/PreprocessRun.h"
#include "ModuleTestKit/ServerConfig.h"
#include "ModuleTestKit/SnapshotAhead.h"
#include "PrepTJ/TJ_V7_1.h"
#include "ServerPaths/ServerPaths.h"
#include "ServerTestKit/ServerProcess.h"
#include "ServerTestKit/StoreQuery.h"
#include "TJPackage.h"
#include "TestKit/FileBytes.h"
#include "TestKit/LoopbackHttp.h"
#include "TestKit/ProgramRun.h"
#include "TestKit/TempFolder.h"
#include "os/Files.h"
#include "os/LogFolder.h"
#include "os/Module.h"
#include "os/TextCodec.h"

namespace fs = std::filesystem;
using namespace SvcExtract_Serv;

namespace {

constexpr int kSeries = 4;

class PrepTJFrameTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_demo = std::make_unique<ModuleTestKit::DemoServer>(
            "preptj-paths",
            "DELETE FROM block_check_code WHERE serial_id = 4; DELETE FROM dim_check_code WHERE serial_id = 4;"
            "INSERT INTO block_check_code (serial_id, floor, com_index, check_sum) VALUES (4, '1', 'axispos', "
            "'SRV-AXIS-1');"
            "INSERT INTO dim_check_code (serial_id, dim_type, check_sum) VALUES (4, 'QDDEDim', 'SRV-QD');");
    }
    static void TearDownTestSuite() { s_demo.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(s_demo && s_demo->Ok()) << (s_demo ? s_demo->Error() : "");
        ASSERT_TRUE(TestKit::RunProgram(os::text::ToUtf8(os::GetProgramFolder()) + "ModelFixtureGen",
                                        {"--kind", "tj", "--out", temp_.Path()}, {})
                        .Succeeded());
        fs::create_directories(temp_.Path() + "work");
        dispatch_.projectPath = os::text::FromUtf8(temp_.Path() + "tj/tree");
        dispatch_.workPath = os::text::FromUtf8(temp_.Path() + "work/");
        dispatch_.projId = kSeries;
        dispatch_.projKey = L"tjkey";
    }

    static void Register(const CString& key) { ASSERT_TRUE(s_demo->Register(kSeries, key)); }
    // A recording relay in front of the demo server that holds the first call holding `held`, and the
    // dispatch's project `key` registered with the relay as its server.
    std::unique_ptr<TestKit::LoopbackHttpServer> RelayedProject(const CString& key, const char* held)
    {
        dispatch_.projKey = key;
        auto relay = s_demo->RelayedProject(kSeries, key, held);
        EXPECT_TRUE(relay);
        return relay;
    }

    std::string WorkFolder() const { return temp_.Path() + "work/" + os::text::ToUtf8(dispatch_.projKey) + "-4/"; }
    // The run's "blocksfile-N", or empty.
    fs::path BlockFolder() const
    {
        fs::path blocks;
        for (const auto& e : fs::directory_iterator(WorkFolder()))
            if (e.path().filename().string().rfind("blocksfile-", 0) == 0) blocks = e.path();
        return blocks;
    }
    // The check code of floor 1's "axispos" block, "(no block)" without one.
    std::string AxisCheckCode() const
    {
        const fs::path blocks = BlockFolder();
        if (blocks.empty()) return "(no block)";
        for (const auto& e : fs::directory_iterator(blocks)) {
            if (e.path().extension() != ".block") continue;
            TJ_V7_1::blockdata block;
            if (!TextArchive::LoadFromText(TestKit::FileBytes(e.path()), block)) continue;
            if (block.stBlockInfo.strFloorKey == L"1" && block.stBlockInfo.strKindKey == L"axispos")
                return os::text::ToUtf8(block.stBlockInfo.strCheckCode);
        }
        return "(no block)";
    }

    // A Crunch worker from an installation tree with PrepTJ, the result feeds (the older one when
    // `olderFeed`) and the configuration (the model database's files and the import maps in
    // server/config, the attribute definitions in config); its workspace, empty on failure.
    static std::string StartWorker(CrunchTest::WorkerHarness& h, bool olderFeed = true)
    {
        std::vector<std::string> files = {"PrepTJ.so", "libResultFeedTJ.so"};
        if (olderFeed) files.push_back("libResultFeedTJ1.so");
        return h.StartWithModules(files);
    }
    // The preprocessing of `projectPath` for the demo administrator, through the relay.
    PROC_COMM::Disp_PreProc Dispatch(CrunchTest::WorkerHarness& h, const CString& projectPath) const
    {
        PROC_COMM::Disp_PreProc rec = h.PreProc(kSeries, dispatch_.projKey, DISCIPLINE_TJ);
        rec.strProjPath = projectPath;
        rec.strServer1 = os::text::FromUtf8(s_demo->BaseUrl());
        rec.strServer2 = L"admin";
        TKVX_TOOLBOX::Md5EnCode(L"admin123", rec.strServer3);
        rec.strServer4 = L"1001";
        return rec;
    }

    static std::unique_ptr<ModuleTestKit::DemoServer> s_demo;
    TestKit::TempFolder temp_{"preptj-frame"};
    ModuleTestKit::Dispatch dispatch_;
};

std::unique_ptr<ModuleTestKit::DemoServer> PrepTJFrameTest::s_demo;

}  // namespace

TEST_F(PrepTJFrameTest, RunReportsSuccessWithTheServersCodes)
{
    Register(dispatch_.projKey);
    int version = -1;
    ASSERT_TRUE(GetExtractWebInterface()->getExtractDataVersion(kSeries, dispatch_.projKey, version));
    ModuleTestKit::ModuleRun run(L"PrepTJ.dll");
    IKVXBaseModule* module = nullptr;
    tagProcessRet ret;
    ASSERT_NO_FATAL_FAILURE(ModuleTestKit::RunPreprocessing(run, dispatch_, 1, version, module, ret));
    EXPECT_EQ(ret.strExtValue2, L"QDMODE");
    for (const char* line : {"[开始]土建预处理线程", "[结束]土建预处理线程", "土建预处理线程--处理成功通知完成"})
        EXPECT_TRUE(run.recorder.Logged(os::text::FromUtf8(line))) << line;

    // The server's block code reaches its block, its dimension code the public data.
    const fs::path blocks = BlockFolder();
    ASSERT_FALSE(blocks.empty());
    EXPECT_EQ(AxisCheckCode(), "SRV-AXIS-1");
    TJ_V7_1::TJPublicData pub;
    ASSERT_TRUE(TextArchive::LoadFromText(TestKit::FileBytes(blocks / "input.pubdata"), pub));
    EXPECT_EQ(pub.stQDDEDim.strCheckCode, L"SRV-QD");
    // The module log's folder (Journal writes its lines later, in the background).
    EXPECT_TRUE(fs::is_directory(os::text::ToUtf8(os::GetLogFolder())));
    EXPECT_EQ(run.recorder.Results(), 1);
}

// The civil works' common stage follows its preprocessing on the same worker: the run parks SnapshotTool before
// its result, and the common stage's own start ahead keeps that process (loaded, its pictures made ready
// meanwhile) instead of starting another; the stage's end without a snapshot ends it.
TEST_F(PrepTJFrameTest, TheRunParksTheSnapshotTheCommonStageKeeps)
{
    Register(dispatch_.projKey);
    ModuleTestKit::ExpectTheRunParksTheSnapshot([this] {
        ModuleTestKit::ModuleRun prep(L"PrepTJ.dll");
        ASSERT_TRUE(prep.Ok()) << prep.Error();
        tagProcessRet ret;
        ASSERT_TRUE(prep.Run(dispatch_, ret));
        ASSERT_EQ(ret.nRet, PROCESS_R_SUCCESS) << os::text::ToUtf8(ret.strErrorText);
    });
}

// ... and keeps PdfBatch parked for the common stage's drawing export, whose start ahead takes it (DrawingExport's
// tests); a worker without that export ends it unseen. The park may end after the result: it is there once the
// module has ended, as the worker ends it before the common stage's item.
TEST_F(PrepTJFrameTest, TheRunKeepsPdfBatchForTheDrawingExport)
{
    Register(dispatch_.projKey);
    const std::wstring batch = PDF_EXT::BatchProgramPath().GetString();
    ASSERT_TRUE(os::PathExists(batch.c_str()));
    os::process::TakeAhead(batch);  // one an earlier test left is ended
    ASSERT_FALSE(os::process::IsKeptAhead(batch));
    {
        ModuleTestKit::ModuleRun prep(L"PrepTJ.dll");
        ASSERT_TRUE(prep.Ok()) << prep.Error();
        tagProcessRet ret;
        ASSERT_TRUE(prep.Run(dispatch_, ret));
        ASSERT_EQ(ret.nRet, PROCESS_R_SUCCESS) << os::text::ToUtf8(ret.strErrorText);
    }
    EXPECT_TRUE(os::process::IsKeptAhead(batch));
    os::process::TakeAhead(batch);
    EXPECT_FALSE(os::process::IsKeptAhead(batch));
}

TEST_F(PrepTJFrameTest, FailuresWithoutKindReportTheDefaultCode)
{
    struct Case {
        const wchar_t* key;
        bool removeProjectFile;
    } cases[] = {{L"../x", false}, {L"", false}, {L"tjkey", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(os::text::ToUtf8(c.key));
        if (c.removeProjectFile) {
            for (const auto& e : fs::recursive_directory_iterator(temp_.Path() + "tj/tree"))
                if (e.path().extension() == ".wkp") fs::remove(e.path());
        }
        dispatch_.projKey = c.key;
        Register(c.key);
        ModuleTestKit::ModuleRun run(L"PrepTJ.dll");
        tagProcessRet ret;
        ASSERT_TRUE(run.Run(dispatch_, ret));
        EXPECT_EQ(ret.nRet, PROCESS_R_FAILED);
        EXPECT_EQ(ret.strErrorCode, L"03050004");
        EXPECT_TRUE(ret.strErrorTitle.IsEmpty());
        if (!c.removeProjectFile) {
            // nothing made outside or inside the work path
            EXPECT_FALSE(fs::exists(temp_.Path() + "x-4"));
            EXPECT_TRUE(fs::is_empty(temp_.Path() + "work"));
        }
    }
}

TEST_F(PrepTJFrameTest, PauseAfterStartIsKeptAndARestartRunsToTheEnd)
{
    Register(dispatch_.projKey);
    ModuleTestKit::ModuleRun run(L"PrepTJ.dll");
    IKVXBaseModule* module = run.NewModule();
    ASSERT_TRUE(run.Start(module, dispatch_));
    EXPECT_TRUE(module->Pause());
    EXPECT_TRUE(module->Pause());
    tagProcessRet ret;
    ASSERT_TRUE(run.recorder.WaitResult(std::chrono::seconds(50), ret));
    EXPECT_EQ(ret.nRet, PROCESS_R_PAUSED);
    const auto lines = run.recorder.Lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), CString(L"预处理开始暂停!")), 1);
    ASSERT_TRUE(module->Start());
    ASSERT_TRUE(run.recorder.WaitResult(std::chrono::seconds(50), ret));
    EXPECT_EQ(ret.nRet, PROCESS_R_SUCCESS) << os::text::ToUtf8(ret.strErrorText);
    EXPECT_EQ(run.recorder.Results(), 2);
}

// Start waits for the data version's call; the check codes' call goes out beside it (both only read),
// and the run takes the codes it answered. A relay in front of the server holds the data version's call
// until the check codes' call has come.
TEST_F(PrepTJFrameTest, TheCheckCodesAreAskedBesideTheDataVersion)
{
    const auto relay = RelayedProject(L"beside", "getExtractDataVersion");
    ASSERT_TRUE(relay);
    ModuleTestKit::ModuleRun run(L"PrepTJ.dll");
    ASSERT_TRUE(run.Ok()) << run.Error();
    IKVXBaseModule* module = run.NewModule();
    std::atomic<bool> started{false};
    std::thread start([&] { started = run.Start(module, dispatch_); });
    const bool held = relay->WaitHeld();
    auto asked = [&] {
        for (const std::string& r : relay->Requests())
            if (r.find("getCheckCodeInfo") != std::string::npos) return true;
        return false;
    };
    bool codesAsked = false;
    for (int i = 0; held && i < 1000 && !(codesAsked = asked()); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    relay->Release();
    start.join();
    ASSERT_TRUE(held) << "the data version's call reached the server";
    EXPECT_TRUE(codesAsked) << "the check codes' call came while the data version's was held";
    ASSERT_TRUE(started);
    tagProcessRet ret;
    ASSERT_TRUE(run.recorder.WaitResult(std::chrono::seconds(30), ret));
    EXPECT_EQ(ret.nRet, PROCESS_R_SUCCESS);
    EXPECT_EQ(AxisCheckCode(), "SRV-AXIS-1");
}

// A pause while the check codes' call asked from Start goes on gives the call up: the run reports
// paused, with no call after it.
TEST_F(PrepTJFrameTest, APauseGivesUpTheCheckCodesCallAskedFromStart)
{
    ModuleTestKit::ModuleRun run(L"PrepTJ.dll");
    const auto relay = RelayedProject(L"silentcodes", "getCheckCodeInfo");
    ASSERT_TRUE(relay);
    ASSERT_TRUE(run.Ok()) << run.Error();
    IKVXBaseModule* module = run.NewModule();
    ASSERT_TRUE(run.Start(module, dispatch_));
    ASSERT_TRUE(relay->WaitHeld()) << "the check codes' call reached the server";
    // The run's thread has begun (its first line comes just before it waits for the answer): the pause
    // must end the call, not only the thread's check before it.
    for (int i = 0; i < 10000 && !run.recorder.Logged(L"[开始]土建预处理线程"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    tagProcessRet ret;
    ASSERT_NO_FATAL_FAILURE(ModuleTestKit::PauseEndsTheHeldCall(run, module, *relay, ret));
    relay->Release();
    EXPECT_FALSE(fs::exists(WorkFolder()));
}

TEST_F(PrepTJFrameTest, SecondModuleWaitsForTheRunningOne)
{
    Register(dispatch_.projKey);
    ModuleTestKit::ModuleRun run(L"PrepTJ.dll");
    IKVXBaseModule* first = run.NewModule();
    ASSERT_TRUE(run.Start(first, dispatch_));
    IKVXBaseModule* second = run.NewModule();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetStatus(), S_IDLE);
    EXPECT_EQ(first->GetStatus(), S_IDLE);  // its run has ended: paused or done
    tagProcessRet ret;
    ASSERT_TRUE(run.recorder.WaitResult(std::chrono::seconds(1), ret));
    EXPECT_NE(ret.nRet, PROCESS_R_FAILED);
    EXPECT_EQ(run.recorder.Results(), 1);
}

// The worker may end a stopped frame while the one made after it runs: the server's check codes, held
// for the process, stay with the running frame.
TEST_F(PrepTJFrameTest, EndingAStoppedFrameLeavesTheRunningOneItsCheckCodes)
{
    Register(dispatch_.projKey);
    ModuleTestKit::ModuleRun second(L"PrepTJ.dll");
    {
        ModuleTestKit::ModuleRun first(L"PrepTJ.dll");
        ASSERT_TRUE(first.Start(first.NewModule(), dispatch_));
        ASSERT_TRUE(second.Start(second.NewModule(), dispatch_));
        // past the codes' fetch, before the first block
        const CString fetched = L"开始查找工程文件夹!";
        for (int i = 0; i < 30000 && !second.recorder.Logged(fetched) && second.recorder.Results() == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(second.recorder.Logged(fetched));
    }
    tagProcessRet ret;
    ASSERT_TRUE(second.recorder.WaitResult(std::chrono::seconds(50), ret));
    EXPECT_EQ(ret.nRet, PROCESS_R_SUCCESS) << os::text::ToUtf8(ret.strErrorText);
    EXPECT_EQ(AxisCheckCode(), "SRV-AXIS-1");
}

// A pause while the floors are transferred ends the run paused; a new Start runs it to the end.
TEST_F(PrepTJFrameTest, PauseDuringTheFloorTransferThenRestart)
{
    TJPackage package({}, 50);
    ASSERT_TRUE(package.ok);
    dispatch_.projectPath = package.Tree();
    dispatch_.workPath = os::text::FromUtf8(package.Work());
    Register(dispatch_.projKey);
    ModuleTestKit::ModuleRun run(L"PrepTJ.dll");
    IKVXBaseModule* module = run.NewModule();
    ASSERT_TRUE(run.Start(module, dispatch_));
    const CString floorStart = L"获取楼层属性信息开始，楼层:1";
    for (int i = 0; i < 30000 && !run.recorder.Logged(floorStart) && run.recorder.Results() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(run.recorder.Logged(floorStart));
    // Asked while it runs, the frame says so in a line of its own.
    const auto running = [&] {
        const auto lines = run.recorder.Lines();
        return std::count_if(lines.begin(), lines.end(),
                             [](const CString& l) { return l.Find(L"查询状态为运行中") >= 0; });
    };
    EXPECT_EQ(module->GetStatus(), S_RUN);
    EXPECT_EQ(running(), 1);
    module->Pause();
    tagProcessRet ret;
    ASSERT_TRUE(run.recorder.WaitResult(std::chrono::seconds(50), ret));
    EXPECT_EQ(ret.nRet, PROCESS_R_PAUSED);
    EXPECT_TRUE(ret.strErrorCode.IsEmpty() && ret.strErrorTitle.IsEmpty() && ret.strErrorText.IsEmpty());
    EXPECT_FALSE(run.recorder.Logged(L"开始序列化输出"));
    // Idle, it answers without a line.
    const size_t lines = run.recorder.Lines().size();
    EXPECT_EQ(module->GetStatus(), S_IDLE);
    EXPECT_EQ(run.recorder.Lines().size(), lines);
    ASSERT_TRUE(module->Start());
    ASSERT_TRUE(run.recorder.WaitResult(std::chrono::seconds(50), ret));
    EXPECT_EQ(ret.nRet, PROCESS_R_SUCCESS) << os::text::ToUtf8(ret.strErrorText);
    EXPECT_EQ(ret.strExtValue1, L"TJQDDE");
    EXPECT_EQ(run.recorder.Results(), 2);
}

// The scheduler may start the next run from inside the result call: the ended run touches nothing after it.
TEST_F(PrepTJFrameTest, StartFromTheResultCallbackRunsAgain)
{
    Register(dispatch_.projKey);
    ModuleTestKit::ModuleRun run(L"PrepTJ.dll");
    IKVXBaseModule* module = run.NewModule();
    std::atomic<int> restarts{0};
    run.recorder.onResult = [&](const tagProcessRet&) {
        if (restarts++ == 0) {
            EXPECT_TRUE(module->Start());
        }
    };
    ASSERT_TRUE(run.Start(module, dispatch_));
    tagProcessRet first, second;
    ASSERT_TRUE(run.recorder.WaitResult(std::chrono::seconds(50), first));
    ASSERT_TRUE(run.recorder.WaitResult(std::chrono::seconds(50), second));
    EXPECT_EQ(first.nRet, PROCESS_R_SUCCESS);
    EXPECT_EQ(second.nRet, PROCESS_R_SUCCESS) << os::text::ToUtf8(second.strErrorText);
    EXPECT_EQ(second.strExtValue2, L"QDMODE");
    run.recorder.onResult = nullptr;
}

// The run's model (its bound copy in the server's work folder) is closed after the result, while the
// scheduler takes it: still bound when the result comes, gone once the module has ended.
TEST_F(PrepTJFrameTest, TheModelIsClosedAfterTheResultAndBeforeTheModuleEnds)
{
    Register(dispatch_.projKey);
    ModuleTestKit::ExpectTheModelClosedAfterTheResult(L"PrepTJ.dll", dispatch_);
}

namespace {

// Every file of the block folder under `work` (its one "blocksfile-N"), by name.
std::map<std::string, std::string> BlockFolderFiles(const std::string& work, std::string& folderName)
{
    std::map<std::string, std::string> files;
    if (!fs::is_directory(work)) return files;
    for (const auto& e : fs::directory_iterator(work)) {
        if (e.path().filename().string().rfind("blocksfile-", 0) != 0) continue;
        folderName = e.path().filename().string();
        for (const auto& f : fs::directory_iterator(e.path()))
            files[f.path().filename().string()] = TestKit::FileBytes(f.path());
    }
    return files;
}

// The public data without its paths, which are relative to each program's folder.
TJ_V7_1::TJPublicData WithoutPaths(const std::string& bytes)
{
    TJ_V7_1::TJPublicData pub;
    EXPECT_TRUE(TextArchive::LoadFromText(bytes, pub));
    pub.strEngExpFile.Empty();
    pub.strRegionFile.Empty();
    pub.strUploadPath.Empty();
    return pub;
}

}  // namespace

// The worker as the scheduler runs it: a Crunch process from an installation tree whose
// "SchedulerCfg.ini" names PrepTJ for civil works, given the package by "Disp_PreProc". PrepTJ
// loads AttrCatalog and AxisLocator there, reading the tree's configuration; its blocks are the
// ones the module writes in this process.
TEST_F(PrepTJFrameTest, CrunchWorkerWritesTheSameBlocksAsTheModuleInProcess)
{
    Register(dispatch_.projKey);
    ModuleTestKit::ModuleRun run(L"PrepTJ.dll");
    tagProcessRet local;
    ASSERT_TRUE(run.Run(dispatch_, local));
    ASSERT_EQ(local.nRet, PROCESS_R_SUCCESS) << os::text::ToUtf8(local.strErrorText);
    std::string localFolder;
    const auto localFiles = BlockFolderFiles(WorkFolder(), localFolder);

    CrunchTest::WorkerHarness h({{L"TJMODULE", L"PRE_PROCESS", L"PrepTJ.dll"}});
    const std::string workspace = StartWorker(h);
    ASSERT_FALSE(workspace.empty());
    ASSERT_TRUE(h.SendRecord(PROC_COMM::CT_Disp_PreProc, Dispatch(h, dispatch_.projectPath)));
    const tagProcessRet ret = h.Expect<tagProcessRet>(PROC_COMM::CT_Ret_Result);
    ASSERT_EQ(ret.nRet, PROCESS_R_SUCCESS) << os::text::ToUtf8(ret.strErrorText);
    EXPECT_EQ(ret.eStage, STAGE_PREPROCESS);
    EXPECT_EQ(ret.nProjId, kSeries);
    EXPECT_EQ(ret.nExtValue, local.nExtValue);
    EXPECT_EQ(ret.strExtValue1, local.strExtValue1);
    EXPECT_EQ(ret.strExtValue2, L"QDMODE");
    for (const char* lib : {"libAttrCatalog.so", "libAxisLocator.so", "PrepTJ.so"})
        EXPECT_TRUE(h.WorkerMaps(lib)) << lib;
    // The results databases are SQLite files: the ODBC driver manager, which loads at the first ODBC
    // connection, stays out of the worker.
    EXPECT_TRUE(h.WorkerMaps("libDbLink.so"));
    for (const char* lib : {"libodbc.so", "libltdl.so"}) EXPECT_FALSE(h.WorkerMaps(lib)) << lib;
    const auto& progress = h.Progress();
    for (const char* line : {"[开始]读取轴网信息", "[结束]读取轴网信息", "开始序列化输出"})
        EXPECT_NE(std::find(progress.begin(), progress.end(), os::text::FromUtf8(line)), progress.end()) << line;

    std::string folder;
    const auto files = BlockFolderFiles(workspace + os::text::ToUtf8(dispatch_.projKey) + "-4/", folder);
    EXPECT_EQ(folder, localFolder);
    ASSERT_EQ(files.size(), localFiles.size());
    bool attributeTexts = false, axisPoints = false;
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        ASSERT_EQ(localFiles.count(name), 1u);
        if (name == "input.pubdata") {
            EXPECT_EQ(TJ_V7_1::FileText(WithoutPaths(bytes)), TJ_V7_1::FileText(WithoutPaths(localFiles.at(name))));
            continue;
        }
        EXPECT_EQ(bytes, localFiles.at(name));
        TJ_V7_1::blockdata block;
        ASSERT_TRUE(TextArchive::LoadFromText(bytes, block));
        for (const auto& a : block.setPriAttr) attributeTexts = attributeTexts || a.strAttr.Find(L"砂浆标号") >= 0;
        axisPoints = axisPoints || (!block.vecAxisJDPoint.empty() && !block.stBlockInfo.mapAxis.empty());
    }
    // What the catalogue and the axis service gave the worker's run.
    EXPECT_TRUE(attributeTexts);
    EXPECT_TRUE(axisPoints);
    // The 3D files' paths lead from the worker's program folder to its copies.
    TJ_V7_1::TJPublicData pub;
    ASSERT_TRUE(TextArchive::LoadFromText(files.at("input.pubdata"), pub));
    EXPECT_TRUE(fs::exists(h.Tree().ExeDir() + os::text::ToUtf8(pub.strEngExpFile)))
        << os::text::ToUtf8(pub.strEngExpFile);
    EXPECT_EQ(h.End(), 0);
    // The worker's end has written the module's log beside its program: every line the scheduler
    // heard of, and the notice.
    std::string log;
    ASSERT_TRUE(os::ReadFile(h.Exe(L"log/TJPreProcess.log"), log));
    const std::wstring text = os::text::FromGbk(log);
    ASSERT_FALSE(progress.empty());
    for (const CString& line : progress)
        EXPECT_NE(text.find(L" " + std::wstring(line) + L"\r\n"), std::wstring::npos) << os::text::ToUtf8(line);
    EXPECT_NE(text.find(L"土建预处理线程--处理成功通知完成"), std::wstring::npos);
}

// An installation without the older result feed refuses a 22.1.0 project as a version error with an
// empty message, in the worker as in process.
TEST_F(PrepTJFrameTest, CrunchWorkerWithoutTheOlderFeedRefusesOlderProjects)
{
    TJPackage package({"version=22.1.0"});
    ASSERT_TRUE(package.ok);
    CrunchTest::WorkerHarness h({{L"TJMODULE", L"PRE_PROCESS", L"PrepTJ.dll"}});
    ASSERT_FALSE(StartWorker(h, false).empty());
    ASSERT_TRUE(h.SendRecord(PROC_COMM::CT_Disp_PreProc, Dispatch(h, package.Tree())));
    const tagProcessRet ret = h.Expect<tagProcessRet>(PROC_COMM::CT_Ret_Result);
    EXPECT_EQ(ret.nRet, PROCESS_R_FAILED);
    EXPECT_EQ(ret.strErrorTitle, L"版本错误");
    EXPECT_TRUE(ret.strErrorText.IsEmpty()) << os::text::ToUtf8(ret.strErrorText);
    EXPECT_EQ(h.End(), 0);
}

// A failure the run recorded reaches the report with its kind and text and no code.
TEST_F(PrepTJFrameTest, ARecordedFailureIsReportedWithItsKind)
{
    TJPackage package({"decoy"});
    ASSERT_TRUE(package.ok);
    dispatch_.projectPath = package.Tree();
    dispatch_.workPath = os::text::FromUtf8(package.Work());
    Register(dispatch_.projKey);
    ModuleTestKit::ModuleRun run(L"PrepTJ.dll");
    tagProcessRet ret;
    ModuleTestKit::RunPreprocessingCase(run, dispatch_, false,
                                        {PROCESS_R_FAILED, L"", L"数据错误", L"没有找到QVIM数据库！"}, ret);
}
