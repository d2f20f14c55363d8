// The worker records and the pool: real Crunch processes with the stand-in modules in a throw-away
// installation tree, and the pool's rules on records that play a state.
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>

#include "CrunchHarness.h"
#include "SchedulerFixture.h"
#include "ScriptedWorker.h"
#include "StandInRecords.h"
#include "Utilities/Tools.h"
#include "WorkerTree.h"
#include "os/Profile.h"
#include "worker/CrunchMng.h"
#include "worker/ProcessResMng.h"

using namespace conductor;

namespace {

// The descriptors this process holds of pipes, sockets and processes (not of files: the log writer
// opens and closes its files on its own thread).
std::size_t OpenHandles()
{
    std::size_t n = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
        n += !error && !target.empty() && target[0] != '/';
    }
    return n;
}

// This process's children running `program` (its started and its parked ones alike).
std::vector<pid_t> OwnChildren(const std::string& program)
{
    std::vector<pid_t> children;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        const std::size_t open = line.find('('), close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        char state = 0;
        long parent = 0;
        if (std::sscanf(line.c_str() + close + 1, " %c %ld", &state, &parent) != 2) continue;
        if (parent == getpid() && line.substr(open + 1, close - open - 1) == program)
            children.push_back(static_cast<pid_t>(std::stol(name)));
    }
    return children;
}

// The CPU time a process has taken (ms; -1 when it cannot be read).
long long CpuMs(pid_t pid)
{
    clockid_t clock{};
    timespec used{};
    if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &used) != 0) return -1;
    return static_cast<long long>(used.tv_sec) * 1000 + used.tv_nsec / 1000000;
}

// What the workers report.
class Observer : public IKVXSchedulerOb {
public:
    void OnProcStatus(int, const CString&, const CString& info) override
    {
        std::lock_guard<std::mutex> hold(lock_);
        progress_.push_back(info);
        changed_.notify_all();
    }
    void SetProcessRet(const tagProcessRet& ret) override
    {
        if (onResult) onResult(ret);
        std::lock_guard<std::mutex> hold(lock_);
        results_.push_back(ret);
        changed_.notify_all();
    }
    void OnReserved3(int stage) override
    {
        std::lock_guard<std::mutex> hold(lock_);
        idle_.push_back(stage);
        changed_.notify_all();
    }
    void OnReserved4() override {}

    // Waits (30 s at most) until `n` results have come.
    std::vector<tagProcessRet> Results(std::size_t n)
    {
        std::unique_lock<std::mutex> hold(lock_);
        changed_.wait_for(hold, std::chrono::seconds(30), [&] { return results_.size() >= n; });
        return results_;
    }
    std::vector<int> Idle(std::size_t n)
    {
        std::unique_lock<std::mutex> hold(lock_);
        changed_.wait_for(hold, std::chrono::seconds(30), [&] { return idle_.size() >= n; });
        return idle_;
    }
    std::vector<CString> Progress(std::size_t n)
    {
        std::unique_lock<std::mutex> hold(lock_);
        changed_.wait_for(hold, std::chrono::seconds(30), [&] { return progress_.size() >= n; });
        return progress_;
    }

    // Called on the listener's thread with each result before it is kept.
    std::function<void(const tagProcessRet&)> onResult;

private:
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<tagProcessRet> results_;
    std::vector<int> idle_;
    std::vector<CString> progress_;
};

// An installation tree with Crunch and the stand-ins; the scheduler's folders are its program
// folder's, as they are beside a real host.
class Workers : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tree_.Tree().Ok());
        WorkerTree::Use(tree_);
    }
    void TearDown() override { WorkerTree::Leave(); }
    std::string Log(const char* name) const { return tree_.Tree().ExeDir() + "log/" + name; }
    // A project whose extraction service is the tree's stub, which answers the worker's next start.
    ProjectWork Project(int id)
    {
        tree_.ServiceAnswers();
        ProjectWork p;
        p.agentId = id;
        p.projKey = L"0cc175b9c0f1b6a831c399e269772661";
        p.discipline = DISCIPLINE_TJ;
        p.workDir = L"/nowhere/";
        p.server = {os::text::FromUtf8(tree_.Stub().BaseUrl()), L"admin", L"0192023a7bbd73250516f069df18b500", L"1001"};
        return p;
    }
    static BlockWork Block(const wchar_t* name) { return BlockWork{name, STAGE_BLOCK, "block data"}; }

    CrunchTest::WorkerHarness tree_{WorkerTree::kStandInCfg};
    Observer ob_;
};

// Start, the workspace, a block answered with its result, the status queries until idle, and the
// end of the connection, after which the worker leaves.
TEST_F(Workers, ARecordStartsItsWorkerDispatchesABlockAndEndsTheConnection)
{
    os::process::ProcessId pid = 0;
    {
        CCrunchMng worker(&ob_, GetSchedulerPath().GetWorkspaceDir());
        ASSERT_TRUE(worker.Start());
        pid = worker.ProcessId();
        ASSERT_GT(pid, 0);
        ASSERT_TRUE(worker.DispatchBlock(Project(5), Block(L"1.block")));
        EXPECT_EQ(worker.State(), S_RUN);
        EXPECT_TRUE(worker.StopProject(L"another", 5));  // nothing to stop there
        const std::vector<tagProcessRet> results = ob_.Results(1);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].nRet, PROCESS_R_SUCCESS) << os::text::ToUtf8(results[0].strErrorCode);
        EXPECT_EQ(results[0].nProjId, 5);
        EXPECT_EQ(results[0].strBlockKey, L"1.block");
        EXPECT_EQ(StandIn::MadeCount(results[0].strResult), 1);
        EXPECT_EQ(results[0].strExtValue1, L"/nowhere/pubfiles");
        // The queries after the result go on until the worker says idle.
        EXPECT_EQ(ob_.Idle(1), (std::vector<int>{STAGE_BLOCK}));
        EXPECT_EQ(worker.State(), S_IDLE);

        // "Stop" reaches the worker only for the project it is busy with.
        tree_.Script({{L"run.block", L"Action", L"run"}});
        ASSERT_TRUE(worker.DispatchBlock(Project(5), Block(L"run.block")));
        EXPECT_TRUE(worker.StopProject(L"0cc175b9c0f1b6a831c399e269772661", 4));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(ob_.Results(1).size(), 1u);
        EXPECT_TRUE(worker.StopProject(L"0cc175b9c0f1b6a831c399e269772661", 5));
        const std::vector<tagProcessRet> paused = ob_.Results(2);
        ASSERT_EQ(paused.size(), 2u);
        EXPECT_EQ(paused[1].nRet, PROCESS_R_PAUSED);
        EXPECT_EQ(paused[1].strBlockKey, L"run.block");
        EXPECT_EQ(ob_.Idle(2).size(), 2u);
        worker.CloseComm();
        int code = -1;
        EXPECT_EQ(os::process::Wait(pid, 30000, &code), os::process::WaitResult::Exited);
        EXPECT_EQ(code, 0);
    }
    EXPECT_EQ(KVX_TOOLS::GetCurProcessCount(kWorkerProgram), 0);
    ASSERT_TRUE(WaitForText(Log("SchedulerComm.log"), "~CCrunchMng(void)"));
    const std::string comm = Text(Log("SchedulerComm.log"));
    std::size_t at = 0;
    for (const char* line :
         {"[处理进程]--创建处理进程成功!", "[通信管道]--建立管道WaitComm--等待返回结果", "监听线程创建成功",
          "[处理进程]--SendWorkspace--开始", "[处理进程]--调度进程和处理进程建立起完成",
          "[通信日志]--Ret_Result--工程代理ID:5--0cc175b9c0f1b6a831c399e269772661--1.block",
          "[发送消息]--1.block--发送查询状态消息成功!", "[处理资源]--1.block--处理资源空闲!", "~CCrunchMng(void)"}) {
        at = comm.find(line, at);
        ASSERT_NE(at, std::string::npos) << line << "\n" << comm;
    }
    EXPECT_EQ(comm.find("00000000"), std::string::npos);
}

// A worker killed during a block fails that block once with "00000000"; one killed while idle
// fails nothing. The pool removes both and the release leaves no worker.
TEST_F(Workers, KilledWorkersAreSeenAsDeadAndRemovedByThePool)
{
    tree_.Script({{L"run.block", L"Action", L"run"}});
    CProcessResMng pool(&ob_, GetSchedulerPath().GetWorkspaceDir());
    CCrunchMng* busy = pool.GetIdleOrNewWorker();
    ASSERT_NE(busy, nullptr);
    ASSERT_TRUE(busy->DispatchBlock(Project(6), Block(L"run.block")));
    CCrunchMng* idle = pool.GetIdleOrNewWorker();
    ASSERT_NE(idle, nullptr);
    ASSERT_NE(idle, busy);
    EXPECT_EQ(pool.Count(), 2u);

    ASSERT_EQ(kill(busy->ProcessId(), SIGKILL), 0);
    ASSERT_EQ(kill(idle->ProcessId(), SIGKILL), 0);
    for (int i = 0; i < 300 && (busy->IsRunning() || idle->IsRunning()); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(busy->IsRunning());
    EXPECT_FALSE(idle->IsRunning());
    std::vector<tagProcessRet> results = ob_.Results(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    results = ob_.Results(1);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].nRet, PROCESS_R_FAILED);
    EXPECT_EQ(results[0].eStage, STAGE_BLOCK);
    EXPECT_EQ(results[0].nProjId, 6);
    EXPECT_EQ(results[0].strBlockKey, L"run.block");
    EXPECT_EQ(results[0].strErrorCode, L"00000000");

    EXPECT_FALSE(pool.NoFreeWorker());
    EXPECT_EQ(pool.Count(), 0u);
    EXPECT_TRUE(WaitForTexts(Log("SchedulerSrv.log"), {"有处理进程出现问题", "有处理进程出现问题"}))
        << Text(Log("SchedulerSrv.log"));

    ASSERT_NE(pool.GetIdleOrNewWorker(), nullptr);
    pool.ReleaseAll();
    EXPECT_EQ(pool.Count(), 0u);
    EXPECT_EQ(KVX_TOOLS::GetCurProcessCount(kWorkerProgram), 0);
}

// A worker started ahead runs before any hand-out asks for one, counts as free while it starts, and
// is the worker the preprocessing's hand-out takes: no second process starts, and none starts ahead
// while the pool keeps a worker.
TEST_F(Workers, AWorkerStartedAheadIsTheOneTheHandOutTakes)
{
    CProcessResMng pool(&ob_, GetSchedulerPath().GetWorkspaceDir());
    pool.StartWorkerAhead();
    EXPECT_FALSE(pool.NoFreeWorker());
    for (int i = 0; i < 300 && KVX_TOOLS::GetCurProcessCount(kWorkerProgram) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(KVX_TOOLS::GetCurProcessCount(kWorkerProgram), 1);
    CCrunchMng* worker = pool.GetPreprocessWorker();
    ASSERT_NE(worker, nullptr);
    EXPECT_GT(worker->ProcessId(), 0);
    EXPECT_EQ(worker->State(), S_IDLE);
    EXPECT_EQ(pool.Count(), 1u);
    pool.StartWorkerAhead();
    EXPECT_EQ(pool.GetIdleWorker(), worker);
    EXPECT_EQ(pool.Count(), 1u);
    EXPECT_EQ(KVX_TOOLS::GetCurProcessCount(kWorkerProgram), 1);
    pool.ReleaseAll();
    EXPECT_EQ(pool.Count(), 0u);
    EXPECT_EQ(KVX_TOOLS::GetCurProcessCount(kWorkerProgram), 0);
}

namespace {

// Parks a worker of the scheduler's program as ConductorHost does at its start, for the first start to take.
void ParkAsTheHostDoes()
{
    ASSERT_TRUE(os::process::KeepAhead((GetSchedulerPath().GetExeDir() + kWorkerProgram).GetString()));
}

}  // namespace

// The worker started ahead for a package's preprocessing is told the discipline in its line and loads
// that preprocessing library before its hand-out; a worker started ahead with none named, or by a
// hand-out, loads nothing before its item. With the host's parked worker or a fresh start alike.
TEST_F(Workers, AWorkerStartedAheadForAPreprocessingLoadsItsLibraryBeforeTheHandOut)
{
    struct Case {
        const char* name;
        bool hostParks;
        int discipline;  // given to the start ahead; -1: the hand-out starts the worker
        bool mapsBefore;
    };
    const Case cases[] = {
        {"started ahead for civil works", false, DISCIPLINE_TJ, true},
        {"the host's parked worker, for civil works", true, DISCIPLINE_TJ, true},
        {"started ahead, no discipline named", false, 0, false},
        {"started by the hand-out", false, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.hostParks) ParkAsTheHostDoes();
        CProcessResMng pool(&ob_, GetSchedulerPath().GetWorkspaceDir());
        if (c.discipline >= 0) pool.StartWorkerAhead(c.discipline);
        CCrunchMng* worker = pool.GetPreprocessWorker();
        ASSERT_NE(worker, nullptr);
        EXPECT_EQ(worker->TookParked(), c.hostParks);
        if (c.mapsBefore) {
            EXPECT_TRUE(CrunchTest::WorkerHarness::ProcessComesToMap(worker->ProcessId(), "KvxTestStandIn.so"));
        } else {
            EXPECT_FALSE(CrunchTest::WorkerHarness::ProcessMaps(worker->ProcessId(), "KvxTestStandIn.so"));
        }
        pool.ReleaseAll();
        os::process::CancelKeptAhead();
    }
}

// A start that handed its line to a parked worker (the one the host parked) parks the next worker for
// the next start, where an opened project's discipline has a block stage; where the first was started
// afresh, or the projects have none, the next starts afresh. The release ends what is parked.
TEST_F(Workers, AStartThatTookAParkedWorkerParksTheNextForTheNextStart)
{
    struct Case {
        const char* name;
        bool hostParks;
        int discipline;
        bool nextParked;
    };
    const Case cases[] = {
        {"the host parked the first, civil works", true, DISCIPLINE_TJ, true},
        {"the host parked the first, an exported model", true, DISCIPLINE_REVIT, false},
        {"nothing parked by the host", false, DISCIPLINE_TJ, false},
    };
    // The host's settings name the civil works' block module, as the shipped ones do; the exported
    // model's name none.
    ASSERT_TRUE(
        os::WritePrivateProfileString(L"TJMODULE", L"BLOCK_PROCESS", L"KvxTestStandIn.dll", GetSchedulerCfgPath()));
    ASSERT_TRUE(
        os::WritePrivateProfileString(L"REVITMODULE", L"COMMON_PROCESS", L"KvxTestStandIn.dll", GetSchedulerCfgPath()));
    tree_.Script({{L"run.block", L"Action", L"run"}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.hostParks) ParkAsTheHostDoes();
        {
            CProcessResMng pool(&ob_, GetSchedulerPath().GetWorkspaceDir());
            pool.ExpectProject(c.discipline);
            CCrunchMng* first = pool.GetIdleOrNewWorker();
            ASSERT_NE(first, nullptr);
            EXPECT_EQ(first->TookParked(), c.hostParks);
            ASSERT_TRUE(first->DispatchBlock(Project(7), Block(L"run.block")));
            CCrunchMng* second = pool.GetIdleOrNewWorker();
            ASSERT_NE(second, nullptr);
            ASSERT_NE(second, first);
            EXPECT_EQ(second->TookParked(), c.nextParked);
            pool.ReleaseAll();
            EXPECT_EQ(pool.Count(), 0u);
            // The worker parked for a third start went with the release.
            EXPECT_TRUE(OwnChildren("Crunch").empty());
        }
        os::process::CancelKeptAhead();
    }
}

// A parked worker's start counts the CPU time its loading took before its line: the pool weighs a new
// worker against what a start costs (README), and a parked one has paid its loading all the same.
TEST_F(Workers, AParkedWorkersStartCountsItsLoading)
{
    ASSERT_TRUE(os::process::KeepAhead((GetSchedulerPath().GetExeDir() + kWorkerProgram).GetString()));
    const std::vector<pid_t> parked = OwnChildren("Crunch");
    ASSERT_EQ(parked.size(), 1u);
    // Loaded: it waits for its line and takes no more CPU time.
    long long loadedMs = CpuMs(parked[0]);
    for (int i = 0; i < 100; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const long long now = CpuMs(parked[0]);
        if (now == loadedMs) break;
        loadedMs = now;
    }
    ASSERT_GT(loadedMs, 0);
    CProcessResMng pool(&ob_, GetSchedulerPath().GetWorkspaceDir());
    CCrunchMng* worker = pool.GetIdleOrNewWorker();
    ASSERT_NE(worker, nullptr);
    EXPECT_EQ(worker->ProcessId(), parked[0]);
    EXPECT_GE(worker->StartMs(), loadedMs);
    pool.ReleaseAll();
}

// Without the worker program in the host's folder, the bare name is started along the search path.
TEST_F(Workers, AWorkerOnlyOnTheSearchPathStartsByItsName)
{
    std::filesystem::remove(tree_.Tree().ExeDir() + "Crunch");
    const std::string onPath = tree_.Tree().Root() + "path/";
    std::filesystem::create_directories(onPath);
    std::filesystem::copy_file(TestKit::InstallTree::BuildDir() + "Crunch", onPath + "Crunch");
    const std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", onPath.c_str(), 1);
    {
        CCrunchMng worker(&ob_, GetSchedulerPath().GetWorkspaceDir());
        EXPECT_TRUE(worker.Start());
        setenv("PATH", savedPath.c_str(), 1);
        EXPECT_GT(worker.ProcessId(), 0);
        worker.CloseComm();
        EXPECT_EQ(os::process::Wait(worker.ProcessId(), 30000), os::process::WaitResult::Exited);
    }
    ASSERT_TRUE(WaitForText(Log("SchedulerComm.log"), "~CCrunchMng(void)"));
    const std::string comm = Text(Log("SchedulerComm.log"));
    const std::size_t failed = comm.find("[通信管道]--尝试创建处理进程失败--");
    ASSERT_NE(failed, std::string::npos) << comm;
    EXPECT_NE(comm.find("[处理进程]--调度进程和处理进程建立起完成", failed), std::string::npos) << comm;
    EXPECT_EQ(comm.find("[通信管道]--尝试创建处理进程失败--", failed + 1), std::string::npos) << comm;
}

// A worker that cannot be started, or that never connects, leaves a record that failed to start,
// with the lines of each attempt, and no pipe or other handle of it open.
TEST_F(Workers, AWorkerThatDoesNotComeFailsTheStart)
{
    struct Case {
        const char* name;
        bool program;  // the worker program is in the program folder
        std::vector<const char*> lines;
    };
    const Case cases[] = {
        {"no program", false, {"[通信管道]--尝试创建处理进程失败--", "[通信管道]--尝试创建处理进程失败--"}},
        // Without its libraries the worker dies before it opens a pipe.
        {"no connect",
         true,
         {"[处理进程]--创建处理进程成功!", "[通信管道]--建立通信超时", "[通信管道]--建立管道WaitComm--等待返回结果"}},
    };
    unsetenv("LD_LIBRARY_PATH");
    setenv("KVX_TEST_CONDUCTOR_WAIT_MS", "500", 1);
    const std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", tree_.Tree().Root().c_str(), 1);  // the bare name finds nothing either
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.program) std::filesystem::remove(tree_.Tree().ExeDir() + "Crunch");
        const std::size_t handles = OpenHandles();
        {
            CCrunchMng worker(&ob_, GetSchedulerPath().GetWorkspaceDir());
            EXPECT_FALSE(worker.Start());
            EXPECT_EQ(OpenHandles(), handles);
            worker.CloseComm();
            if (worker.ProcessId()) os::process::Wait(worker.ProcessId(), 10000);
        }
        ASSERT_TRUE(WaitForText(Log("SchedulerComm.log"), "~CCrunchMng(void)"));
        const std::string comm = Text(Log("SchedulerComm.log"));
        std::size_t at = 0;
        for (const char* line : c.lines) {
            at = comm.find(line, at);
            ASSERT_NE(at, std::string::npos) << line << "\n" << comm;
            ++at;
        }
        EXPECT_EQ(comm.find("监听线程创建成功"), std::string::npos);
        ReleaseSchedulerLog();
        if (!c.program) {
            ASSERT_TRUE(tree_.Tree().CopyFromBuild("Crunch"));
        }
    }
    setenv("PATH", savedPath.c_str(), 1);
    EXPECT_TRUE(ob_.Results(0).empty());
}

// Records whose worker is played in this process (ScriptedWorker.h): what a record sends, and when,
// message by message.
class ScriptedRecords : public SchedulerFolder {
protected:
    static ProjectWork Project(int id)
    {
        ProjectWork p;
        p.agentId = id;
        p.projKey = kKey;
        p.discipline = DISCIPLINE_TJ;
        p.workDir = L"/nowhere/";
        return p;
    }
    static BlockWork Block(const wchar_t* name) { return BlockWork{name, STAGE_BLOCK, "block data"}; }
    std::string Comm() const { return Root() + "log/SchedulerComm.log"; }

    static constexpr const wchar_t* kKey = L"0cc175b9c0f1b6a831c399e269772661";
    Observer ob_;
};

// A result is followed by a status query before the observer hears of it; busy answers are asked
// again until the worker says idle, which the observer hears once.
TEST_F(ScriptedRecords, AResultIsQueriedBeforeItIsToldAndBusyAnswersUntilIdle)
{
    using namespace ScriptedWorkerKit;
    ScriptedWorker record(&ob_, Script{{Answer::Result}, 3});
    bool queriedBeforeTold = false;
    // A query sent only after the observer's call would never come while the call waits here.
    ob_.onResult = [&](const tagProcessRet&) {
        queriedBeforeTold = record.WaitFor(PROC_COMM::CT_Query_CurStatus, 1, std::chrono::seconds(2));
    };
    ASSERT_TRUE(record.Start());
    ASSERT_TRUE(record.DispatchBlock(Project(5), Block(L"1.block")));
    ASSERT_EQ(ob_.Results(1).size(), 1u);
    EXPECT_TRUE(queriedBeforeTold);
    EXPECT_EQ(ob_.Idle(1), (std::vector<int>{STAGE_BLOCK}));
    EXPECT_EQ(record.Count(PROC_COMM::CT_Query_CurStatus), 4u);
    EXPECT_EQ(record.State(), S_IDLE);
}

// "Stop" goes out only for the project the worker is busy with; every other call sends nothing and
// answers true.
TEST_F(ScriptedRecords, StopGoesOnlyToTheProjectTheWorkerIsBusyWith)
{
    using namespace ScriptedWorkerKit;
    // Idle after its work for the project.
    ScriptedWorker done(&ob_, Script{{Answer::Result}, 0});
    ASSERT_TRUE(done.Start());
    ASSERT_TRUE(done.DispatchBlock(Project(5), Block(L"1.block")));
    ASSERT_EQ(ob_.Idle(1).size(), 1u);
    EXPECT_TRUE(done.StopProject(kKey, 5));
    // The pipe keeps the order: a "Stop" would have come before the next dispatch.
    ASSERT_TRUE(done.DispatchBlock(Project(6), Block(L"2.block")));
    ASSERT_TRUE(done.WaitFor(PROC_COMM::CT_Disp_Block, 2));
    EXPECT_EQ(done.Count(PROC_COMM::CT_Stop), 0u);

    // Busy with the project: only the call that names both its id and its key sends.
    ScriptedWorker busy(&ob_, Script{{}, 0});  // the work is held
    ASSERT_TRUE(busy.Start());
    ASSERT_TRUE(busy.DispatchBlock(Project(5), Block(L"1.block")));
    EXPECT_TRUE(busy.StopProject(L"another", 5));
    EXPECT_TRUE(busy.StopProject(kKey, 4));
    EXPECT_TRUE(busy.StopProject(kKey, 5));
    ASSERT_TRUE(busy.WaitFor(PROC_COMM::CT_Stop, 1));
    EXPECT_EQ(busy.Received(),
              (std::vector<CString>{PROC_COMM::CT_Set_WorkSpace, PROC_COMM::CT_Disp_Block, PROC_COMM::CT_Stop}));
}

// An error code from the worker changes nothing: the record stays busy and nobody is told.
TEST_F(ScriptedRecords, AnErrorCodeFromTheWorkerChangesNothing)
{
    using namespace ScriptedWorkerKit;
    ScriptedWorker record(&ob_, Script{{Answer::ErrorCode, Answer::Progress}, 0});
    ASSERT_TRUE(record.Start());
    ASSERT_TRUE(record.DispatchBlock(Project(5), Block(L"1.block")));
    // The progress came after the code, so the code has been handled.
    EXPECT_EQ(ob_.Progress(1), std::vector<CString>{L"进行中"});
    EXPECT_EQ(record.State(), S_RUN);
    EXPECT_TRUE(record.IsRunning());
    EXPECT_TRUE(ob_.Results(0).empty());
    EXPECT_TRUE(ob_.Idle(0).empty());
    EXPECT_EQ(record.Count(PROC_COMM::CT_Query_CurStatus), 0u);
}

// The pool's CloseComm while the listener waits in a read ends the listener without its closing
// line and without a failure of the busy work.
TEST_F(ScriptedRecords, CloseCommDuringAReadEndsTheListenerQuietly)
{
    using namespace ScriptedWorkerKit;
    {
        ScriptedWorker record(&ob_, Script{{Answer::FrameStart}, 0});
        ASSERT_TRUE(record.Start());
        ASSERT_TRUE(record.DispatchBlock(Project(5), Block(L"1.block")));
        // The worker having its message is no sign of the listener, whose thread may not have come to
        // its loop yet (a close before it does ends it with the closing line); the frame it has mostly
        // read is.
        ASSERT_TRUE(record.WaitAnswered(1));
        record.CloseComm();
        record.JoinListener();
        EXPECT_FALSE(record.IsRunning());
        EXPECT_TRUE(record.WaitFor(PROC_COMM::CT_End, 1));
    }
    ASSERT_TRUE(WaitForText(Comm(), "~CCrunchMng(void)"));
    const std::string comm = Text(Comm());
    EXPECT_NE(comm.find("[处理线程]--处理监听线程监听模式!"), std::string::npos);
    EXPECT_EQ(comm.find("[处理线程]--处理监听线程退出成功!"), std::string::npos) << comm;
    EXPECT_EQ(comm.find("处理进程异常,工程处理失败"), std::string::npos) << comm;
    EXPECT_TRUE(ob_.Results(0).empty());
}

// A record that plays a state; it cannot start a worker.
class PlayedWorker : public CCrunchMng {
public:
    PlayedWorker(int state, int stage, bool alive) : CCrunchMng(nullptr, CString())
    {
        m_nState = state;
        m_nStage = stage;
        m_bRunning = alive;
    }

protected:
    bool StartWorker(const CString&) override { return false; }
};

// The pool with played records and a given number of running worker processes.
class PlayedPool : public CProcessResMng {
public:
    explicit PlayedPool(int running) : CProcessResMng(nullptr, CString()), running_(running) {}
    CCrunchMng* Add(int state, int stage, bool alive = true)
    {
        auto worker = std::make_unique<PlayedWorker>(state, stage, alive);
        CCrunchMng* raw = worker.get();
        Adopt(std::move(worker));
        return raw;
    }
    int made = 0;

protected:
    std::unique_ptr<CCrunchMng> MakeWorker() override
    {
        ++made;
        return std::make_unique<PlayedWorker>(S_IDLE, 0, true);
    }
    int RunningWorkers() const override { return running_; }

private:
    int running_;
};

class PoolRules : public SchedulerFolder {};

TEST_F(PoolRules, FreePreprocessingAndNewWorkersAsATable)
{
    const int size = WorkerPoolSize();
    EXPECT_EQ(size, std::max(2, static_cast<int>(std::thread::hardware_concurrency())));
    // One processor still gets two workers; eight get eight.
    EXPECT_EQ(WorkerPoolSize(1), 2);
    EXPECT_EQ(WorkerPoolSize(8), 8);
    struct W {
        int state;
        int stage;
        bool alive;
    };
    struct Case {
        const char* name;
        std::vector<W> workers;
        int running;
        bool noFree;
        bool canPre;
        int preWorker;  // index, -1 none
        bool preTriesNew;
        int idleWorker;
        bool idleTriesNew;
        std::size_t left;  // workers kept after the rules
    };
    const Case cases[] = {
        {"no worker yet", {}, 0, false, true, -1, true, -1, true, 0},
        {"an idle worker at the full count", {{S_IDLE, 2, true}}, size, false, true, 0, false, 0, false, 1},
        {"all busy at the full count", {{S_RUN, 2, true}, {S_RUN, 3, true}}, size, true, false, -1, true, -1, false, 2},
        {"all busy below the full count", {{S_RUN, 2, true}}, size - 1, false, true, -1, true, -1, true, 1},
        {"a busy preprocessing", {{S_RUN, 1, true}, {S_IDLE, 2, true}}, size, false, false, -1, false, 1, false, 2},
        {"an idle former preprocessing", {{S_IDLE, 1, true}}, size, false, true, 0, false, 0, false, 1},
        {"a dead worker is removed", {{S_IDLE, 2, false}, {S_RUN, 2, true}}, size, true, false, -1, true, -1, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayedPool pool(c.running);
        std::vector<CCrunchMng*> added;
        for (const W& w : c.workers) added.push_back(pool.Add(w.state, w.stage, w.alive));
        EXPECT_EQ(pool.NoFreeWorker(), c.noFree);
        EXPECT_EQ(pool.Count(), c.left);
        if (c.left < added.size()) {
            added.erase(added.begin());  // the dead one went
        }
        EXPECT_EQ(pool.CanStartPreprocess(), c.canPre);
        pool.made = 0;
        CCrunchMng* pre = pool.GetPreprocessWorker();
        EXPECT_EQ(pre, c.preWorker < 0 ? nullptr : added[static_cast<std::size_t>(c.preWorker)]);
        EXPECT_EQ(pool.made, c.preTriesNew ? 1 : 0);
        pool.made = 0;
        CCrunchMng* idle = pool.GetIdleOrNewWorker();
        EXPECT_EQ(idle, c.idleWorker < 0 ? nullptr : added[static_cast<std::size_t>(c.idleWorker)]);
        EXPECT_EQ(pool.made, c.idleTriesNew ? 1 : 0);
        EXPECT_EQ(pool.Count(), c.left);  // a worker that cannot start is not kept
    }
}

// A record of a block worker with what it has seen: its start, its first and last block, how many it
// did, how long the block it works on has run, and how long ago a result came in whose idle is still
// awaited (-1: none).
class TimedWorker : public PlayedWorker {
public:
    TimedWorker(long long startMs, long long firstMs, long long lastMs, int done, long long runningMs,
                long long resultMs)
        : PlayedWorker(runningMs >= 0 || resultMs >= 0 ? S_RUN : S_IDLE, STAGE_BLOCK, true)
    {
        m_startMs = startMs;
        m_firstBlockMs = firstMs;
        m_lastBlockMs = lastMs;
        m_blocksDone = done;
        const long long now =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
                .count();
        m_blockHandedAtMs = runningMs >= 0 ? now - runningMs : -1;
        m_resultAtMs = resultMs >= 0 ? now - resultMs : -1;
    }
};

class TimedPool : public PlayedPool {
public:
    explicit TimedPool(bool parked = false) : PlayedPool(1), parked_(parked) {}
    void Add(long long startMs, long long firstMs, long long lastMs, int done, long long runningMs, long long resultMs)
    {
        Adopt(std::make_unique<TimedWorker>(startMs, firstMs, lastMs, done, runningMs, resultMs));
    }

protected:
    bool ParkedWorkerReady() const override { return parked_; }

private:
    bool parked_;
};

TEST_F(PoolRules, ANewWorkerStartsOnlyWhereTheBlocksCanUseIt)
{
    struct Timing {
        long long startMs, firstMs, lastMs;
        int done;
        long long runningMs;
        long long resultMs = -1;
    };
    struct Case {
        const char* name;
        std::vector<Timing> workers;
        bool mayStart;
    };
    const Case cases[] = {
        {"no block back yet: the first is waited for", {{10, -1, -1, 0, 2}}, false},
        {"no block back yet, the first running longer than a start", {{10, -1, -1, 0, 15}}, true},
        {"short blocks: the busy worker is sooner", {{10, 12, 3, 4, 1}}, false},
        {"short first blocks only: still sooner than a start and its cost", {{9, 12, 12, 1, 1}}, false},
        {"long blocks: a new worker is sooner", {{10, 520, 500, 3, 5}}, true},
        {"a block running far past its time counts as stuck", {{10, 12, 3, 4, 400}}, true},
        {"every worker idle", {{10, 12, 3, 4, -1}}, true},
        {"one of two busy workers is nearly done", {{10, 520, 500, 3, 5}, {10, 520, 500, 3, 490}}, false},
        {"a result came in and its worker's idle is awaited", {{10, -1, -1, 0, -1, 2}}, false},
        {"the same after blocks came back", {{10, 520, 500, 3, -1, 2}}, false},
        {"a result whose idle is awaited longer than a start", {{10, -1, -1, 0, -1, 15}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimedPool pool;
        for (const Timing& t : c.workers) pool.Add(t.startMs, t.firstMs, t.lastMs, t.done, t.runningMs, t.resultMs);
        EXPECT_EQ(pool.MayStartWorker(), c.mayStart);
    }
    // The count still caps every start.
    PlayedPool full(WorkerPoolSize());
    EXPECT_FALSE(full.MayStartWorker());
}

// Where a busy block worker frees first for the item at hand, the items waiting after it may still use the
// worker parked for the next start: it is there either way, and it is taken where they would all come back
// sooner with it than on the busy workers alone, by more than its first block's loading.
TEST_F(PoolRules, TheParkedWorkerIsTakenWhereTheItemsWaitingComeBackSoonerWithIt)
{
    struct Case {
        const char* name;
        bool parked;
        int waiting;
        long long firstMs;
        bool mayStart;
    };
    // One busy worker: blocks of 3 ms, 1 ms into one.
    const Case cases[] = {
        {"ten waiting and a worker parked", true, 10, 12, true},
        {"ten waiting and none parked", false, 10, 12, false},
        {"one waiting", true, 1, 12, false},
        {"two waiting, as soon on the busy worker", true, 2, 12, false},
        {"ten waiting, a first block loading longer than they would save", true, 10, 40, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimedPool pool(c.parked);
        pool.Add(10, c.firstMs, 3, 4, 1, -1);
        EXPECT_EQ(pool.MayStartWorker(c.waiting), c.mayStart);
        // The item at hand alone is weighed as before.
        EXPECT_FALSE(pool.MayStartWorker());
    }
}

}  // namespace
