// Projects on their whole road: the scheduler in this process with real Crunch workers and the
// stand-in modules from an installation tree, against PlatformServer on loopback (demo seed).
// KvxTestStandIn's preprocessing writes no blocks: while it runs (a scripted sleep), the test
// writes the block folder a preprocessing module would leave. KvxTestPrep reads a real package.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <thread>
#include <tuple>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>

#include "Archiver/FaceZip.h"
#include "ClusterPeer.h"
#include "CommonKit/Digest.h"
#include "CrunchHarness.h"
#include "ModelDbTestKit/ModelBuilder.h"
#include "ModelDbTestKit/Samples.h"
#include "ProcessRecorder.h"
#include "SchedulerFixture.h"
#include "ServerTestKit/ServerProcess.h"
#include "ServerTestKit/StoreQuery.h"
#include "SocketTable.h"
#include "SvcExtract/ExtractServices.h"
#include "TestKit/FileBytes.h"
#include "TestKit/LoopbackHttp.h"
#include "TestKit/ProgramRun.h"
#include "Utilities/Tools.h"
#include "WorkerTree.h"
#include "manager/SchedulerMng.h"
#include "os/Files.h"
#include "os/Process.h"
#include "os/Profile.h"

using namespace conductor;
using CrunchTest::CfgEntry;

namespace {

class Road : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_server = std::make_unique<ServerTestKit::ServerProcess>(); }
    static void TearDownTestSuite() { s_server.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(s_server && s_server->Ok()) << (s_server ? s_server->Error() : "");
        ASSERT_TRUE(tree_.Tree().Ok());
        WorkerTree::Use(tree_);
        // A project package: the stand-ins do not read it.
        const CString source = tree_.Root(L"package");
        os::CreateDirectory(source);
        os::WriteFile(source + L"/Project.qvim", "model");
        ASSERT_NE(PACKER_NS::CFaceZip::Zip(source, Package()), 0);
    }
    void TearDown() override { WorkerTree::Leave(); }

    CString Package() const { return tree_.Root(L"package.zip"); }
    static std::string Query(const std::string& sql) { return ServerTestKit::QueryStore(s_server->DbPath(), sql); }
    static std::string Newest(int series)
    {
        return "(SELECT MAX(id) FROM project WHERE serial_id = " + std::to_string(series) + " AND removed = 0)";
    }
    // The newest version of a demo series of enterprise 1001, with the project file on the server
    // or not.
    static StOpenProject Project(int series, bool fileUploaded = true)
    {
        ServerTestKit::ExecStore(
            s_server->DbPath(),
            "UPDATE project SET status = " + std::string(fileUploaded ? "1" : "0") + " WHERE id = " + Newest(series));
        StOpenProject p;
        p.nAgentId = series;
        p.strProjKey = os::text::FromUtf8(Query("SELECT md5 FROM project WHERE id = " + Newest(series)).substr(0, 32));
        p.nDiscipline = 1;
        p.strServer1 = os::text::FromUtf8(s_server->BaseUrl());
        p.strServer2 = L"admin";
        TKVX_TOOLBOX::Md5EnCode(L"admin123", p.strServer3);
        p.strServer4 = L"1001";
        return p;
    }
    StOpenProject Opened(int series, bool fileUploaded = true)
    {
        StOpenProject p = Project(series, fileUploaded);
        p.strPackPath = Package();
        return p;
    }
    static void WriteBlocks(const StOpenProject& p, int blocks, int named = 0)
    {
        WorkerTree::WriteBlocks(p.nAgentId, p.strProjKey, blocks, named);
    }
    // The preprocessing of the project sleeps, so the test can write its blocks; with `untilWritten`, it
    // ends as soon as they are (BlocksWritten), `ms` then its bound.
    void SlowPreprocessing(const StOpenProject& p, const wchar_t* ms = L"2500", bool untilWritten = false)
    {
        os::DeleteFile(WrittenMark());
        tree_.Script({{p.strProjKey, L"Action", L"sleep"}, {p.strProjKey, L"SleepMs", ms}});
        if (untilWritten) tree_.Script({{p.strProjKey, L"UntilFile", WrittenMark().GetString()}});
    }
    void BlocksWritten() { ASSERT_TRUE(os::WriteFile(WrittenMark(), "")); }
    CString WrittenMark() const { return tree_.Root(L"blocks-written"); }
    static std::string State(int series)
    {
        return Query("SELECT process_status FROM project WHERE id = " + Newest(series));
    }
    // The observer hears of a failure before the server's state is set: waits (bounded) for it.
    static std::string StateAfter(int series, const std::string& expected)
    {
        for (int i = 0; i < 200 && State(series) != expected; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return State(series);
    }
    std::string Srv() const { return tree_.Tree().ExeDir() + "log/SchedulerSrv.log"; }
    std::string Trace() const { return tree_.Tree().ExeDir() + "log/SchedulerTest.log"; }

    static std::unique_ptr<ServerTestKit::ServerProcess> s_server;
    CrunchTest::WorkerHarness tree_{WorkerTree::kStandInCfg};
    ProcessRecorder ob_;
};

std::unique_ptr<ServerTestKit::ServerProcess> Road::s_server;

// The lines of `events` that are in `wanted`, in their order.
std::vector<std::string> Only(const std::vector<std::string>& events, const std::vector<std::string>& wanted)
{
    std::vector<std::string> out;
    for (const std::string& e : events)
        if (std::find(wanted.begin(), wanted.end(), e) != wanted.end()) out.push_back(e);
    return out;
}

TEST_F(Road, AProjectIsPreprocessedItsBlocksRunMergedUploadedAndImported)
{
    const StOpenProject p = Opened(1);
    SlowPreprocessing(p, L"2500", true);
    {
        CSchedulerMng mng;
        mng.SetObserver(&ob_);
        int error = 0;
        ASSERT_TRUE(mng.StartSchedulingThread(error));
        ASSERT_TRUE(mng.OpenProject(p));
        WriteBlocks(p, 11);
        BlocksWritten();
        ASSERT_TRUE(ob_.WaitForInfos(1, 90));
        // The merge (the serial-file library) reports to the monitor through the manager.
        const std::vector<std::string> wanted = {"state",
                                                 "log 预处理开始",
                                                 "log 预处理完成",
                                                 "log 已经处理10块/共12个分块",
                                                 "log 已经处理12块/共12个分块",
                                                 "log 合并结果文件开始",
                                                 "log 已合并12块/共12个分块",
                                                 "log 合并结果文件结束",
                                                 "log 上传结果文件成功",
                                                 "info 1 ",
                                                 "log 本地处理完成"};
        ASSERT_TRUE(ob_.WaitFor("log 本地处理完成"));
        EXPECT_EQ(Only(ob_.Events(), wanted), wanted);
        std::vector<std::string> progress;
        for (const std::string& e : ob_.Events())
            if (e.rfind("log 已经处理", 0) == 0) progress.push_back(e);
        EXPECT_EQ(progress, (std::vector<std::string>{"log 已经处理10块/共12个分块", "log 已经处理12块/共12个分块"}));
        EXPECT_EQ(mng.Projects().Find(1, p.strProjKey)->nResults, 12);
        // The exit's trace file was made while the project ran, empty: the exit only appends to it.
        EXPECT_TRUE(std::filesystem::is_regular_file(Trace()));
        EXPECT_EQ(TestKit::FileBytes(Trace()), "");
        mng.Stop();
        EXPECT_TRUE(mng.WaitForThreads(30000));
    }
    EXPECT_EQ(KVX_TOOLS::GetCurProcessCount(kWorkerProgram), 0);
    const std::regex traced(R"(\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\]\[退出流程\]-- 调度进程退出--start\r\n)"
                            R"(\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\]\[退出流程\]-- 调度进程退出--end\r\n)");
    EXPECT_TRUE(std::regex_match(Text(Trace()), traced)) << Text(Trace());

    EXPECT_EQ(State(1), "处理成功;");
    const std::string job =
        Query("SELECT kind || '|' || type_text || '|' || file_uuid FROM extract_feed_job WHERE serial_id = 1");
    ASSERT_GT(job.size(), 40u);
    const std::string uuid = job.substr(job.rfind('|') + 1, job.size() - job.rfind('|') - 2);
    EXPECT_EQ(job, "import|土建预算|" + uuid + ";");
    EXPECT_EQ(Query("SELECT COUNT(*) FROM stored_file WHERE uuid = '" + uuid + "'"), "1;");
    ASSERT_TRUE(WaitForText(Srv(), "[线程退出]--调度线程--正常退出"));
    const std::string srv = Text(Srv());
    for (const char* line : {"[加载分块]--1--", "--分块数12", "[处理结果]--1--", "--工程处理成功", "[导入文件]--1--",
                             "[数据导入]--工程代理:1--"})
        EXPECT_NE(srv.find(line), std::string::npos) << line;
    // Free workers may take blocks still out a second time, never the common item.
    EXPECT_EQ(srv.find("[优化分配]--1--input.pubdata"), std::string::npos);
}

// The monitor's side that holds the merge at its first report until no worker of this program runs
// (bounded) and keeps how many ran then.
class MergeHeld : public ProcessRecorder {
public:
    void OnProcessLog(int agentId, const CString& key, const CString& text) override
    {
        if (text == L"合并结果文件开始") {
            for (int i = 0; i < 400 && KVX_TOOLS::GetCurProcessCount(kWorkerProgram) > 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            workersAtMerge = KVX_TOOLS::GetCurProcessCount(kWorkerProgram);
        }
        ProcessRecorder::OnProcessLog(agentId, key, text);
    }
    std::atomic<int> workersAtMerge{-1};
};

// The last result of the only project ends the workers: they leave while it is merged, uploaded and
// imported, not after (the merge is held at its start until none runs); the project ends as before.
TEST_F(Road, TheLastResultOfTheLastProjectLetsTheWorkersGoBeforeTheMerge)
{
    const StOpenProject p = Opened(1);
    SlowPreprocessing(p, L"2500", true);
    MergeHeld ob;
    {
        CSchedulerMng mng;
        mng.SetObserver(&ob);
        int error = 0;
        ASSERT_TRUE(mng.StartSchedulingThread(error));
        ASSERT_TRUE(mng.OpenProject(p));
        WriteBlocks(p, 3);
        BlocksWritten();
        ASSERT_TRUE(ob.WaitFor("log 本地处理完成", 90));
        EXPECT_EQ(ob.workersAtMerge, 0);
        EXPECT_EQ(ob.Infos(), std::vector<std::string>{"info 1 "});
        mng.Stop();
        EXPECT_TRUE(mng.WaitForThreads(30000));
    }
    EXPECT_EQ(State(1), "处理成功;");
    ASSERT_TRUE(WaitForText(Srv(), "[线程退出]--调度线程--正常退出"));
    const std::string srv = Text(Srv());
    EXPECT_EQ(srv.find("[处理进程]--等待超时"), std::string::npos);
    // Released once.
    const std::size_t released = srv.find("[处理结束]--释放处理资源");
    ASSERT_NE(released, std::string::npos);
    EXPECT_EQ(srv.find("[处理结束]--释放处理资源", released + 1), std::string::npos);
}

// A failing project: what the stand-ins do, what the test does to it, and the code it ends with.
struct FailureCase {
    const char* name;
    std::vector<CfgEntry> script;
    bool killBusyWorker;
    bool packageMissing;
    bool serverClosed;
    bool fileUploaded;
    std::string code;
    int blocks = 3;      // -1: no block folder
    int folderName = 0;  // the number in the folder's name, 0: blocks + 1
};

class Failures : public Road {
protected:
    CString BusyWorkerFile() const { return tree_.Root(L"busy-worker.pid"); }
    // Each case ends in one final state with its code, and, where the server is there, its state
    // 处理失败.
    void Run(const std::vector<FailureCase>& cases, int series)
    {
        for (const FailureCase& c : cases) {
            SCOPED_TRACE(c.name);
            ProcessRecorder ob;
            StOpenProject p = Opened(series, c.fileUploaded);
            if (c.packageMissing) p.strPackPath = tree_.Root(L"nothing.zip");
            if (c.serverClosed) p.strServer1.Format(L"http://127.0.0.1:%d", TestKit::ClosedLoopbackPort());
            os::DeleteFile(tree_.Root(L"script.ini"));
            SlowPreprocessing(p, L"1500", true);
            tree_.Script(c.script);
            if (c.killBusyWorker) tree_.Script({{L"2.block", L"PidFile", BusyWorkerFile()}});
            // Each manager drops the scheduler's folders at its end: root them in the tree again.
            UseSchedulerFolder(tree_.Exe(L""));
            CSchedulerMng mng;
            mng.SetObserver(&ob);
            int error = 0;
            ASSERT_TRUE(mng.StartSchedulingThread(error));
            EXPECT_EQ(mng.OpenProject(p), !c.packageMissing);
            if (c.blocks >= 0) WriteBlocks(p, c.blocks, c.folderName);
            BlocksWritten();
            if (c.killBusyWorker) {
                // The worker of the block by its id, among the workers this test started.
                ASSERT_TRUE(ob.WaitFor("log 开始:2.block"));
                std::string pid;
                ASSERT_TRUE(os::ReadFile(BusyWorkerFile(), pid));
                const std::vector<os::process::ProcessId> own = os::process::StartedByName(kWorkerProgram);
                ASSERT_NE(std::find(own.begin(), own.end(), std::atoi(pid.c_str())), own.end()) << pid;
                EXPECT_TRUE(os::process::Terminate(std::atoi(pid.c_str())));
            }
            if (!c.fileUploaded) {
                ASSERT_TRUE(ob.WaitFor("log 合并结果文件结束"));
                ASSERT_TRUE(WaitForText(Srv(), "[工程上传]--工程没有上传!"));
                EXPECT_TRUE(ob.Infos().empty());
                EXPECT_TRUE(mng.NotifyProjectUploaded(p.nAgentId, p.strProjKey));
            }
            ASSERT_TRUE(ob.WaitForInfos(1, 50));
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            EXPECT_EQ(ob.Infos(), std::vector<std::string>{"info 2 " + c.code});
            if (!c.serverClosed) {
                EXPECT_EQ(StateAfter(series, "处理失败;"), "处理失败;");
            }
            mng.Stop();
            EXPECT_TRUE(mng.WaitForThreads(30000));
            ++series;
        }
    }
};

TEST_F(Failures, BlocksThatFailOrLoseTheirWorkerFailTheProject)
{
    const std::string derived = os::text::ToUtf8(KVX_TOOLS::GetStrMd5Code(CString(L"分块处理错误$楼层不存在")));
    Run(
        {
            {"a block fails with a code",
             {{L"2.block", L"Action", L"fail"}, {L"2.block", L"Code", L"02050003"}},
             false,
             false,
             false,
             true,
             "02050003"},
            {"a block fails without a code",
             {{L"2.block", L"Action", L"fail"},
              {L"2.block", L"Title", L"分块处理错误"},
              {L"2.block", L"Text", L"楼层不存在"}},
             false,
             false,
             false,
             true,
             derived},
            {"the worker of a block is killed",
             {{L"2.block", L"Action", L"run"}},
             true,
             false,
             false,
             true,
             "00000000"},
        },
        2);
    // The derived code of the failure without one is recorded on the server (once per failing
    // result: a second hand-out of the block may fail as well).
    EXPECT_EQ(Query("SELECT DISTINCT code FROM extract_error"), derived + ";");
}

TEST_F(Failures, AModuleThatCrashesItsWorkerFailsTheProjectAndLeavesAReport)
{
    Run({{"the module of a block crashes its worker",
          {{L"2.block", L"Action", L"crash"}},
          false,
          false,
          false,
          true,
          "00000000"}},
        6);
    // The crashed worker wrote its report (a second hand-out of the block may crash a second one).
    int dumps = 0;
    for (const auto& entry : std::filesystem::directory_iterator(os::NativePath(tree_.Root(L"tmp")))) {
        const std::string name = entry.path().filename().string();
        dumps += name.size() == 25 && name.compare(14, 11, "_Crunch.dmp") == 0;
    }
    EXPECT_GE(dumps, 1);
}

TEST_F(Failures, PackageServerAndBlockFolderFaultsFailTheProject)
{
    Run(
        {
            {"the package is missing", {}, false, true, false, true, "03050001"},
            {"the server is not there", {}, false, false, true, true, "06050002"},
            {"the server says the file is not uploaded", {}, false, false, false, false, "03050004"},
            {"the preprocessing leaves no block folder", {}, false, false, false, true, "03050003", -1},
            {"the block folder holds fewer items than it names", {}, false, false, false, true, "03050003", 3, 6},
        },
        12);
}

TEST_F(Road, PausesQueuedAndPreprocessingProjectsAndResumesOne)
{
    const StOpenProject a = Opened(10), b = Opened(11);
    tree_.Script({{a.strProjKey, L"Action", L"run"}});
    CSchedulerMng mng;
    mng.SetObserver(&ob_);
    // Opened before the service starts: queued, and a pause reports at once.
    ASSERT_TRUE(mng.OpenProject(b));
    EXPECT_TRUE(mng.PauseProject(b.nAgentId, b.strProjKey));
    EXPECT_EQ(ob_.Events(), (std::vector<std::string>{"info 3 ", "log 工程暂停"}));

    ASSERT_TRUE(mng.OpenProject(a));
    int error = 0;
    ASSERT_TRUE(mng.StartSchedulingThread(error));
    ASSERT_TRUE(ob_.WaitFor("log 预处理开始"));
    // Opening it again while it is processed is refused and changes nothing.
    EXPECT_FALSE(mng.OpenProject(a));
    EXPECT_EQ(mng.Projects().Find(a.nAgentId, a.strProjKey)->Stage(), PRE_HANDED_OUT);
    // Two pauses during the preprocessing: one stop, and the pause comes when the worker answers.
    EXPECT_FALSE(mng.PauseProject(a.nAgentId, a.strProjKey));
    EXPECT_FALSE(mng.PauseProject(a.nAgentId, a.strProjKey));
    ASSERT_TRUE(ob_.WaitForInfos(2));
    EXPECT_EQ(ob_.Infos(), (std::vector<std::string>{"info 3 ", "info 3 "}));
    EXPECT_EQ(mng.Projects().Find(a.nAgentId, a.strProjKey)->State(), PROJ_PAUSED);
    EXPECT_EQ(mng.Projects().Find(a.nAgentId, a.strProjKey)->Stage(), PRE_STOPPED);

    // Opened again, the paused project resumes from its package and runs to its end.
    os::DeleteFile(tree_.Root(L"script.ini"));
    SlowPreprocessing(a, L"800");
    ASSERT_TRUE(mng.OpenProject(a));
    WriteBlocks(a, 2);
    ASSERT_TRUE(ob_.WaitForInfos(3, 90));
    EXPECT_EQ(ob_.Infos().back(), "info 1 ");
    mng.Stop();
    EXPECT_TRUE(mng.WaitForThreads(30000));
    // The worker writes its log at its end: the two pauses reached it as one "Stop".
    for (int i = 0; i < 200 && KVX_TOOLS::GetCurProcessCount(kWorkerProgram) > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::size_t stops = 0;
    for (const std::string& line : tree_.LogLines()) stops += line == "Listen Type : Stop";
    EXPECT_EQ(stops, 1u);
}

// One preprocessing at a time, and none while three own projects are in block processing: here
// three wait for the server to hold their project files.
TEST_F(Road, PreprocessingsRunOneAtATimeAndNotBesideThreeBlockProjects)
{
    std::vector<StOpenProject> projects;
    for (int series : {30, 31, 32, 33}) {
        projects.push_back(Opened(series, series == 33));
        SlowPreprocessing(projects.back(), L"800");
    }
    CSchedulerMng mng;
    mng.SetObserver(&ob_);
    for (const StOpenProject& p : projects) {
        ASSERT_TRUE(mng.OpenProject(p));
        WriteBlocks(p, 1);
    }
    int error = 0;
    ASSERT_TRUE(mng.StartSchedulingThread(error));
    for (int round = 0; round < 600; ++round) {
        if (ob_.Count("log 合并结果文件结束") == 3) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_EQ(ob_.Count("log 合并结果文件结束"), 3u);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(ob_.Count("state"), 3u);
    EXPECT_EQ(mng.Projects().Find(33, projects[3].strProjKey)->State(), PROJ_QUEUED);
    EXPECT_TRUE(mng.IsBusy());
    // Passes that find every item out hand nothing out: the interval grows again.
    EXPECT_GT(mng.Interval(), 300);

    // One of the three fails (the server still says no): the fourth starts.
    EXPECT_TRUE(mng.NotifyProjectUploaded(30, projects[0].strProjKey));
    ASSERT_TRUE(ob_.WaitForInfos(1));
    EXPECT_EQ(ob_.Infos(), std::vector<std::string>{"info 2 03050004"});
    ASSERT_TRUE(ob_.WaitFor("log 本地处理完成"));
    // Every preprocessing finished before the next began.
    std::vector<std::string> order;
    for (const std::string& e : ob_.Events())
        if (e == "state" || e == "log 预处理完成") order.push_back(e);
    EXPECT_EQ(order, (std::vector<std::string>{"state", "log 预处理完成", "state", "log 预处理完成", "state",
                                               "log 预处理完成", "state", "log 预处理完成"}));
    mng.Stop();
    EXPECT_TRUE(mng.WaitForThreads(30000));
}

// Exit while a block runs: true, the running project is paused, and the frame's end leaves no
// worker behind.
TEST_F(Road, ExitWhileABlockRunsEndsEveryWorker)
{
    const StOpenProject p = Opened(40);
    SlowPreprocessing(p, L"800");
    tree_.Script({{L"1.block", L"Action", L"run"}});
    {
        CKVXSchedulerFrame frame(MakeSchedulerManager());
        frame.SetObserver(&ob_);
        ASSERT_TRUE(frame.StartService());
        ASSERT_TRUE(frame.OpenProject(p));
        WriteBlocks(p, 2);
        ASSERT_TRUE(ob_.WaitFor("log 开始:1.block"));
        EXPECT_TRUE(frame.Exit());
        EXPECT_EQ(ob_.Infos(), std::vector<std::string>{"info 3 "});
    }
    EXPECT_EQ(KVX_TOOLS::GetCurProcessCount(kWorkerProgram), 0);
    ASSERT_TRUE(WaitForText(Srv(), "[线程退出]--调度线程--正常退出"));
}

// The stand-ins that read the model package and answer block outputs: the civil sample's three
// floors give three blocks and the common item.
class StandInRoad : public Road {
protected:
    void SetUp() override
    {
        Road::SetUp();
        for (const char* module : {"KvxTestPrep.so", "KvxTestSplit.so", "KvxTestCommon.so"})
            ASSERT_TRUE(tree_.Tree().CopyFromBuild(module)) << module;
        const CString cfg = tree_.Exe(L"server/config/SchedulerCfg.ini");
        for (const auto& [key, module] :
             {std::pair{L"PRE_PROCESS", L"KvxTestPrep.dll"}, std::pair{L"BLOCK_PROCESS", L"KvxTestSplit.dll"},
              std::pair{L"COMMON_PROCESS", L"KvxTestCommon.dll"}})
            ASSERT_TRUE(os::WritePrivateProfileString(L"TJMODULE", key, module, cfg));
        ASSERT_TRUE(os::CreateDirectory(tree_.Exe(L"config")) || os::IsDirectory(tree_.Exe(L"config")));
        ASSERT_TRUE(ModelDbTestKit::WriteConfiguration(tree_.Tree().ExeDir() + "config"));
        const CString source = tree_.Root(L"model");
        os::CreateDirectory(source);
        ASSERT_TRUE(ModelDbTestKit::WriteModelPackage(ModelDbTestKit::Samples::Civil(),
                                                      os::NativePath(source) + "/Project.qvim"));
        ASSERT_NE(PACKER_NS::CFaceZip::Zip(source, Package()), 0);
    }
    // The package with its model cut in half.
    CString TruncatedPackage()
    {
        const CString source = tree_.Root(L"truncated");
        os::CreateDirectory(source);
        const std::string model = TestKit::FileBytes(tree_.Tree().Root() + "model/Project.qvim");
        os::WriteFile(source + L"/Project.qvim", model.substr(0, model.size() / 2));
        PACKER_NS::CFaceZip::Zip(source, tree_.Root(L"truncated.zip"));
        return tree_.Root(L"truncated.zip");
    }
};

TEST_F(StandInRoad, TheBlockOutputsCheckCodesReachTheServer)
{
    const StOpenProject p = Opened(20);
    {
        CSchedulerMng mng;
        mng.SetObserver(&ob_);
        int error = 0;
        ASSERT_TRUE(mng.StartSchedulingThread(error));
        ASSERT_TRUE(mng.OpenProject(p));
        ASSERT_TRUE(ob_.WaitForInfos(1, 90));
        EXPECT_EQ(ob_.Infos(), std::vector<std::string>{"info 1 "});
        EXPECT_EQ(ob_.Count("log 已经处理4块/共4个分块"), 1u);
        mng.Stop();
        EXPECT_TRUE(mng.WaitForThreads(30000));
    }
    EXPECT_EQ(KVX_TOOLS::GetCurProcessCount(kWorkerProgram), 0);
    EXPECT_EQ(State(20), "处理成功;");
    // One "block" code per floor, the common run's "sysdim".
    EXPECT_EQ(Query("SELECT COUNT(*) FROM block_check_code WHERE serial_id = 20"), "3;");
    EXPECT_EQ(Query("SELECT dim_type FROM dim_check_code WHERE serial_id = 20"), "sysdim;");
    EXPECT_EQ(Query("SELECT type_text FROM extract_feed_job WHERE serial_id = 20"), "土建预算;");

    // A model that cannot be read fails with the stand-in's code.
    UseSchedulerFolder(tree_.Exe(L""));
    ProcessRecorder ob;
    StOpenProject bad = Opened(21);
    bad.strPackPath = TruncatedPackage();
    CSchedulerMng mng;
    mng.SetObserver(&ob);
    int error = 0;
    ASSERT_TRUE(mng.StartSchedulingThread(error));
    ASSERT_TRUE(mng.OpenProject(bad));
    ASSERT_TRUE(ob.WaitForInfos(1, 90));
    EXPECT_EQ(ob.Infos(), std::vector<std::string>{"info 2 03050002"});
    EXPECT_EQ(StateAfter(21, "处理失败;"), "处理失败;");
}

// The monitor's view through the library as it loads it: ConductorHost from the tree, with the
// workers it starts, on the model-reading stand-ins and the civil-works package of the fixture story
// (`ModelFixtureGen --kind tj`): its demo series as agent id, its MD5 as key.
class HostRoad : public StandInRoad {
protected:
    void SetUp() override
    {
        StandInRoad::SetUp();
        // The result upload joins the store's address and the published path of "WSPubAddin.ini".
        for (const char* file : {"ConductorHost", "libConductor.so", "config/SchedulerCfg.ini", "config/Version.ini",
                                 "config/WSPubAddin.ini"})
            ASSERT_TRUE(tree_.Tree().CopyFromBuild(file)) << file;
        fixtures_ = tree_.Tree().Root() + "fixtures";
        const TestKit::ProgramRun generated = TestKit::RunProgram(std::string(KVX_BIN_DIR) + "/ModelFixtureGen",
                                                                  {"--kind", "tj", "--out", fixtures_}, {});
        ASSERT_EQ(generated.exitCode, 0) << generated.output;
        key_ = os::GetPrivateProfileString(L"Eigenvalue", L"MD5Value", L"",
                                           os::text::FromUtf8(fixtures_ + "/tj/tree/hash.ini"));
        ASSERT_EQ(key_.GetLength(), 32);
        md5_ = os::text::ToUtf8(key_);
        version_ = "(SELECT id FROM project WHERE md5 = '" + md5_ + "' AND removed = 0)";
        series_ = std::atoi(Query("SELECT serial_id FROM project WHERE id = " + version_).c_str());
        ASSERT_GT(series_, 0);
        agent_ = std::to_string(series_);
        // The version is the newest of its series, as one just uploaded, with its file on the server
        // and not processed yet (the demo data has it processed, with newer versions after it).
        std::string error;
        ASSERT_TRUE(ServerTestKit::ExecStore(
            s_server->DbPath(),
            "UPDATE project SET removed = 1 WHERE serial_id = " + agent_ + " AND id > " + version_ +
                "; UPDATE project SET status = 1, process_status = '' WHERE id = " + version_,
            &error))
            << error;
        ASSERT_EQ(Query("SELECT status FROM project WHERE id = " + Newest(series_)), "1;");
        ASSERT_EQ(Query("SELECT md5 FROM project WHERE id = " + Newest(series_)), md5_ + ";");
        input_ = tree_.Tree().Root() + "input";
        ASSERT_EQ(::mkfifo(input_.c_str(), 0600), 0);
    }
    void TearDown() override
    {
        if (fd_ >= 0) ::close(fd_);
        StandInRoad::TearDown();
    }

    // Starts the host on the fixture package (or another), with its input open.
    void StartHost(std::string package = {})
    {
        if (package.empty()) package = fixtures_ + "/tj/tj.kvx";
        const StOpenProject p = Project(series_);
        host_ = tree_.Tree().Start(
            "ConductorHost",
            {"--server1", os::text::ToUtf8(p.strServer1), "--server2", "admin", "--server3",
             os::text::ToUtf8(p.strServer3), "--server4", "1001", "--package", agent_ + "," + md5_ + ",1," + package},
            {"KVX_TEST_WORKER_PAUSE_MS=10", "KVX_TEST_CONDUCTOR_WAIT_MS=20000",
             "KVX_TEST_MODULE_SCRIPT=" + os::NativePath(tree_.Root(L"script.ini")),
             "TMPDIR=" + os::NativePath(tree_.Root(L"tmp"))},
            input_);
        ASSERT_TRUE(host_ && host_->Started());
        fd_ = ::open(input_.c_str(), O_WRONLY);
        ASSERT_GE(fd_, 0);
    }
    // Waits (bounded, 90 s) for the host to print `line`.
    bool WaitForLine(const std::string& line)
    {
        for (int i = 0; i < 1800 && host_->Output().find(line) == std::string::npos; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return host_->Output().find(line) != std::string::npos;
    }
    // "exit" on its input; the host ends with 0.
    void Exit()
    {
        ASSERT_EQ(::write(fd_, "exit\n", 5), 5);
        ASSERT_TRUE(host_->WaitForEnd(60000)) << host_->Output();
        EXPECT_EQ(host_->ExitCode(), 0) << host_->Output();
    }
    // Processes running the tree's worker program.
    int WorkersLeft() const
    {
        int n = 0;
        for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
            std::error_code ec;
            const auto exe = std::filesystem::read_symlink(entry.path() / "exe", ec);
            n += !ec && exe.string() == tree_.Tree().ExeDir() + "Crunch";
        }
        return n;
    }

    std::string fixtures_, md5_, version_, agent_, input_;
    CString key_;
    int series_ = 0;
    int fd_ = -1;
    std::unique_ptr<TestKit::StartedProgram> host_;
};

namespace {

// The inodes of the sockets a process holds, from /proc/<pid>/fd.
// A child's own listening TCP sockets and UDP sockets (client connections, and sockets it inherited
// from this process, are not counted): its socket inodes in the listening rows of /proc/net/tcp or
// in /proc/net/udp.
std::size_t ServingSockets(int pid)
{
    const std::set<std::string> inodes = SocketInodes(std::to_string(pid)), inherited = SocketInodes("self");
    std::size_t n = 0;
    for (const auto& [table, listenOnly] : {std::pair{"/proc/net/tcp", true}, std::pair{"/proc/net/udp", false}})
        for (const SocketRow& row : SocketRows(table))
            n += (!listenOnly || row.state == "0A") && inodes.count(row.inode) && !inherited.count(row.inode);
    return n;
}

}  // namespace

TEST_F(HostRoad, TheHostProgramRunsTheFixturePackageToTheServer)
{
    StartHost();
    // With the shipped settings the cluster is off: the host serves no port.
    ASSERT_TRUE(WaitForLine("StartService 1"));
    EXPECT_EQ(ServingSockets(host_->Pid()), 0u);
    ASSERT_TRUE(WaitForText(tree_.Tree().ExeDir() + "log/SchedulerSrv.log", "[远程调度]--远程调度模式未开启!"));
    const std::string done = "OnProcessInfo " + agent_ + " " + md5_ + " 1";
    EXPECT_TRUE(WaitForLine(done)) << host_->Output() << Text(Srv());
    Exit();
    const StOpenProject p = Project(series_);

    // The monitor's lines in order: the package's five floors give five blocks and the common item.
    const std::string out = host_->Output();
    std::size_t at = 0;
    const std::string log = "OnProcessLog " + agent_ + " " + md5_ + " ";
    for (const std::string& line : std::vector<std::string>{
             "StartService 1", "OpenProject " + agent_ + " " + md5_ + " 1", "OnTaskState " + agent_ + " " + md5_,
             log + "预处理开始", log + "预处理完成", log + "已经处理6块/共6个分块", log + "合并结果文件开始",
             log + "上传结果文件成功", done, log + "本地处理完成", "Exit 1"}) {
        const std::size_t found = out.find(line, at);
        EXPECT_NE(found, std::string::npos) << line << "\n" << out;
        if (found != std::string::npos) at = found;
    }

    // No worker outlives the host.
    EXPECT_EQ(WorkersLeft(), 0);

    // The server holds the version as processed, answers its check codes, and has one import job
    // of the stored result package.
    EXPECT_EQ(Query("SELECT process_status FROM project WHERE id = " + version_), "处理成功;");
    SvcExtract_Serv::IExtractWebServ* web = SvcExtract_Serv::GetExtractWebInterface();
    SvcExtract_Serv::ProjServerInfo server{series_, key_, p.strServer1, p.strServer2, p.strServer3, p.strServer4};
    ASSERT_TRUE(web->SetProjServerInfo(server));
    SvcExtract_Serv::BlockCheckCodes blocks;
    std::vector<SvcExtract_Serv::StDimCheckCode> dims;
    ASSERT_TRUE(web->getCheckCodeInfo(series_, key_, blocks, dims));
    EXPECT_EQ(blocks.size(), 5u) << Query("SELECT * FROM block_check_code WHERE serial_id = " + agent_);
    EXPECT_EQ(dims.size(), 1u) << Query("SELECT * FROM dim_check_code WHERE serial_id = " + agent_);
    const std::string job =
        Query("SELECT id || '|' || type_text || '|' || file_uuid FROM extract_feed_job WHERE serial_id = " + agent_);
    ASSERT_EQ(std::count(job.begin(), job.end(), ';'), 1) << job;
    const std::string jobId = job.substr(0, job.find('|'));
    const std::string uuid = job.substr(job.rfind('|') + 1, job.size() - job.rfind('|') - 2);
    EXPECT_EQ(job, jobId + "|土建预算|" + uuid + ";");
    EXPECT_EQ(Query("SELECT COUNT(*) FROM stored_file WHERE uuid = '" + uuid + "'"), "1;");
    // The import file is the job's stored file: the merged tables of the blocks and of the common run,
    // one "<key>.<table>" file each. The stand-ins write no serial files, so no pack went up and the
    // zip id is empty.
    const std::string stored = Query("SELECT path FROM stored_file WHERE uuid = '" + uuid + "'");
    ASSERT_FALSE(stored.empty());
    const CString unpacked = tree_.Root(L"unpacked");
    ASSERT_GT(PACKER_NS::CFaceZip::UnZip(
                  os::text::FromUtf8(s_server->StorePath() + "/" + stored.substr(0, stored.size() - 1)), unpacked),
              0);
    std::set<std::string> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(os::NativePath(unpacked)))
        if (e.is_regular_file() && e.file_size() > 0) files.insert(e.path().filename().string());
    for (const char* table : {".kvxtest_component", ".kvxtest_floor"}) EXPECT_TRUE(files.count(md5_ + table)) << table;
    EXPECT_EQ(Query("SELECT name || '=' || value FROM extract_feed_param WHERE name = 'zipid' AND job_id = " + jobId),
              "zipid=;");
}

namespace {

// Remote scheduling on, for a host on loopback: the tests' cluster key, its own address, TCP and answer
// ports bound free, the broadcast port shared.
void UseCluster(const CString& cfg, const wchar_t* local, unsigned short broadcastPort)
{
    for (const auto& [section, key, value] : std::vector<std::tuple<const wchar_t*, const wchar_t*, CString>>{
             {L"SCHEDULER", L"ISOPEN", L"是"},
             {L"SOCKET", L"LOCALADDR", local},
             {L"SOCKET", L"BROADCASTADDR", L"127.255.255.255"},
             {L"SOCKET", L"BROADCASTPORT", CString(std::to_wstring(broadcastPort).c_str())},
             {L"SOCKET", L"CLUSTERKEY", ClusterTestKit::kTestClusterKey},
             {L"SOCKET", L"TCPPORT", L"0"},
             {L"SOCKET", L"UDPPORT", L"0"}})
        ASSERT_TRUE(os::WritePrivateProfileString(section, key, value, cfg));
}

// A free UDP port held by a shared bind for the test's length: the hosts bind it beside this socket
// and nobody else can take it.
class BroadcastPort {
public:
    BroadcastPort() : socket_(io_)
    {
        socket_.open(boost::asio::ip::udp::v4());
        socket_.set_option(boost::asio::socket_base::reuse_address(true));
        socket_.bind(boost::asio::ip::udp::endpoint(boost::asio::ip::udp::v4(), 0));
    }
    unsigned short Port() const { return socket_.local_endpoint().port(); }

private:
    boost::asio::io_context io_;
    boost::asio::ip::udp::socket socket_;
};

// A ConductorHost with remote scheduling on, in an installation tree of its own with the all-stage
// stand-in, opening no project; "exit" on its input ends it.
class ClusterHost {
public:
    ClusterHost() : tree_(WorkerTree::kStandInCfg) {}
    void Start(const wchar_t* local, unsigned short broadcastPort)
    {
        ASSERT_TRUE(tree_.Tree().Ok());
        ASSERT_TRUE(os::CreateDirectory(tree_.Exe(L"config")));
        for (const char* file : {"ConductorHost", "libConductor.so", "config/SchedulerCfg.ini", "config/Version.ini"})
            ASSERT_TRUE(tree_.Tree().CopyFromBuild(file)) << file;
        UseCluster(tree_.Exe(L"config/SchedulerCfg.ini"), local, broadcastPort);
        const std::string input = tree_.Tree().Root() + "input";
        ASSERT_EQ(::mkfifo(input.c_str(), 0600), 0);
        host_ = tree_.Tree().Start("ConductorHost", {"--no-package"},
                                   {"KVX_TEST_WORKER_PAUSE_MS=10", "KVX_TEST_CONDUCTOR_WAIT_MS=20000",
                                    "KVX_TEST_MODULE_SCRIPT=" + os::NativePath(tree_.Root(L"script.ini")),
                                    "TMPDIR=" + os::NativePath(tree_.Root(L"tmp"))},
                                   input);
        ASSERT_TRUE(host_ && host_->Started());
        fd_ = ::open(input.c_str(), O_WRONLY);
        ASSERT_GE(fd_, 0);
        ASSERT_TRUE(WaitForText(Srv(), "[线程启动]--监听广播线程--启动成功")) << host_->Output();
    }
    ~ClusterHost()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    void Exit()
    {
        ASSERT_EQ(::write(fd_, "exit\n", 5), 5);
        ASSERT_TRUE(host_->WaitForEnd(60000)) << host_->Output();
        EXPECT_EQ(host_->ExitCode(), 0) << host_->Output();
    }
    std::string Srv() const { return tree_.Tree().ExeDir() + "log/SchedulerSrv.log"; }
    std::string Workspace() const { return tree_.Tree().ExeDir() + "workspace"; }

private:
    CrunchTest::WorkerHarness tree_;
    std::unique_ptr<TestKit::StartedProgram> host_;
    int fd_ = -1;
};

}  // namespace

// Two hosts in two installation trees on loopback (127.0.0.2 and 127.0.0.3): after A assigns its
// project's preprocessing, B answers A's FIND and A lists it; when A's queue is empty A leaves the
// cluster and B gets the node exit.
TEST_F(HostRoad, TwoHostsFindEachOtherAndPartWhenTheQueueEmpties)
{
    BroadcastPort broadcast;
    ClusterHost b;
    b.Start(L"127.0.0.3", broadcast.Port());
    UseCluster(tree_.Exe(L"config/SchedulerCfg.ini"), L"127.0.0.2", broadcast.Port());

    StartHost();
    const std::string aSrv = tree_.Tree().ExeDir() + "log/SchedulerSrv.log";
    EXPECT_TRUE(WaitForLine("OnProcessInfo " + agent_ + " " + md5_ + " 1")) << host_->Output() << Text(aSrv);
    EXPECT_TRUE(WaitForText(aSrv, "[添加资源]--127.0.0.3--成功")) << Text(aSrv);
    EXPECT_TRUE(WaitForText(b.Srv(), "[Info] Send [ACK_FIND] packet success!")) << Text(b.Srv());
    EXPECT_TRUE(WaitForText(b.Srv(), "[节点退出]--127.0.0.2")) << Text(b.Srv());
    Exit();
    b.Exit();
    // B served no block: the blocks ran on A's own workers.
    EXPECT_EQ(Text(b.Srv()).find("接受public数据"), std::string::npos);
}

// A host B serves an owner A (a scheduler's cluster side in this process, 127.0.0.2): A's FIND
// lists B; a block A dispatches goes with its public data (the owner's credentials encrypted under
// the cluster key, its enterprise beside them) and B runs it on its workers, keeps the result as
// "Res-<block>" and sends it back; A's manager sees it with B's address as source, and B's slot is free
// again. A second block goes alone; A's leaving frees B for a new FIND.
TEST_F(HostRoad, AHostRunsAPeersBlocksOnItsWorkersAndSendsTheResultsBack)
{
    BroadcastPort broadcast;
    ClusterHost b;
    b.Start(L"127.0.0.3", broadcast.Port());
    const CString ini = tree_.Root(L"owner.ini");
    UseCluster(ini, L"127.0.0.2", broadcast.Port());
    std::atomic<bool> exitFlag{false};
    ClusterTestKit::Peer a(ini, exitFlag);
    auto eventually = [](auto condition) {
        for (int i = 0; i < 200 && !condition(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return condition();
    };

    ASSERT_TRUE(a.udp.BroadcastFind());
    ASSERT_TRUE(eventually([&] { return a.nodes.HasNode("127.0.0.3"); })) << Text(b.Srv());

    const StOpenProject p = Project(series_);
    ProjectWork project;
    project.agentId = p.nAgentId;
    project.projKey = p.strProjKey;
    project.discipline = p.nDiscipline;
    project.workDir = tree_.Root(L"owner/");
    project.server = {p.strServer1, p.strServer2, p.strServer3, p.strServer4};
    ASSERT_TRUE(os::CreateDirectory(tree_.Root(L"owner")));
    ASSERT_TRUE(os::CreateDirectory(tree_.Root(L"owner/pubfiles")));
    ASSERT_TRUE(os::WriteFile(tree_.Root(L"owner/pubfiles/input.pubdata"), std::string("public data")));
    auto dispatch = [&](const wchar_t* key) {
        ClusterBlock block;
        block.key = key;
        block.file = tree_.Root(L"owner/") + key;
        std::string address;
        return os::WriteFile(block.file, std::string("floor")) && a.tcp.DispatchBlock(project, block, address) &&
               address == "127.0.0.3";
    };
    auto slotsInUse = [&] {
        std::vector<tagResourceNode> nodes;
        a.nodes.CollectNodes(nodes);
        return nodes.empty() ? -1 : nodes[0].inUse;
    };
    auto kept = [&] {
        std::set<std::string> names;
        std::error_code error;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(b.Workspace(), error))
            names.insert(entry.path().filename().string());
        return names;
    };

    ASSERT_TRUE(dispatch(L"1.block"));
    EXPECT_EQ(slotsInUse(), 1);
    ASSERT_TRUE(WaitForText(b.Srv(), "--1.block--本机--分配成功")) << Text(b.Srv());
    EXPECT_TRUE(eventually([&] { return slotsInUse() == 0; })) << Text(b.Srv());
    ASSERT_TRUE(a.scheduler.WaitFor(1)) << Text(b.Srv());
    EXPECT_EQ(a.scheduler.Events()[0].rfind("result 1.block 127.0.0.3 ", 0), 0u) << a.scheduler.Events()[0];
    EXPECT_EQ(a.scheduler.Events()[0].find(" error"), std::string::npos) << a.scheduler.Events()[0];
    EXPECT_TRUE(kept().count("input.pubdata"));
    EXPECT_TRUE(kept().count("Res-1.block"));

    ASSERT_TRUE(dispatch(L"2.block"));
    EXPECT_TRUE(eventually([&] { return kept().count("2.block") == 1; }));
    const std::string srv = Text(b.Srv());
    EXPECT_NE(srv.find("接受public数据成功"), std::string::npos) << srv;
    EXPECT_EQ(srv.find("接受public数据"), srv.rfind("接受public数据")) << srv;
    const std::string sent = "[发送结果]--" + std::to_string(p.nAgentId) + "--1.block--127.0.0.2--发送成功";
    EXPECT_NE(srv.find(sent), std::string::npos) << srv;

    a.tcp.LeaveCluster();
    EXPECT_TRUE(WaitForText(b.Srv(), "[节点退出]--127.0.0.2")) << Text(b.Srv());
    ASSERT_TRUE(a.udp.BroadcastFind());
    EXPECT_TRUE(eventually([&] { return a.nodes.HasNode("127.0.0.3"); })) << Text(b.Srv());
    b.Exit();
}

// Exit while a block runs: "Exit 1", the project paused, the library unloaded and the host ended,
// and no worker left behind; the files of the installation's shell folder whose names begin with
// "null" went with the scheduler.
TEST_F(HostRoad, TheHostExitsWhileABlockRuns)
{
    tree_.Script({{L"block-1.block", L"Action", L"run"}});
    const std::string shell = tree_.Tree().Root() + "shell/";
    const std::map<std::string, bool> kept = {
        {"null", false}, {"null.txt", false}, {"nullity.log", false}, {"Null.txt", true}, {"anull.txt", true}};
    std::filesystem::create_directories(shell);
    for (const auto& [name, stays] : kept) ASSERT_TRUE(os::WriteFile(os::text::FromUtf8(shell + name), "x")) << name;
    StartHost();
    ASSERT_TRUE(WaitForLine("OnProcessLog " + agent_ + " " + md5_ + " 开始:block-1.block")) << host_->Output();
    Exit();
    const std::string out = host_->Output();
    EXPECT_NE(out.find("OnProcessInfo " + agent_ + " " + md5_ + " 3"), std::string::npos) << out;
    EXPECT_EQ(out.find("OnProcessInfo " + agent_ + " " + md5_ + " 1"), std::string::npos) << out;
    EXPECT_NE(out.find("Exit 1"), std::string::npos) << out;
    EXPECT_EQ(WorkersLeft(), 0);
    for (const auto& [name, stays] : kept) EXPECT_EQ(std::filesystem::exists(shell + name), stays) << name;
}

// The fixture's package with its model cut in half (`--variant truncated`): the preprocessing
// stand-in cannot read it, and the project fails with its code.
TEST_F(HostRoad, TheTruncatedFixturePackageFailsWithThePreprocessingsCode)
{
    const std::string truncated = tree_.Tree().Root() + "truncated";
    const TestKit::ProgramRun generated =
        TestKit::RunProgram(std::string(KVX_BIN_DIR) + "/ModelFixtureGen",
                            {"--kind", "tj", "--variant", "truncated", "--out", truncated}, {});
    ASSERT_EQ(generated.exitCode, 0) << generated.output;
    StartHost(truncated + "/tj/tj.kvx");
    const std::string failed = "OnProcessInfo " + agent_ + " " + md5_ + " 2 03050002";
    EXPECT_TRUE(WaitForLine(failed)) << host_->Output();
    Exit();
    EXPECT_EQ(Query("SELECT process_status FROM project WHERE id = " + version_), "处理失败;");
    EXPECT_EQ(WorkersLeft(), 0);
}

}  // namespace
