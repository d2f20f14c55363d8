#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "TestKit/TempFolder.h"
#include "TestScheduler.h"
#include "TextArchive/TextArchive.h"
#include "monitor/DataProcessMng.h"
#include "monitor/ProcessHistory.h"
#include "os/Module.h"
#include "os/TextCodec.h"
#include "uikit/MainWindow.h"
#include "uikit/UiThread.h"
#include "uikit/Window.h"
#include "window/ProcessDlg.h"

using namespace TaskMonitor;

namespace {

constexpr const wchar_t* kStandIn = L"TaskMonitorTestScheduler.so";

// The stand-in scheduler's script, found in the library the monitor loads.
struct Script {
    Script() : module(os::LoadModule(kStandIn))
    {
        calls = Find<TestScheduler::CallsFn>("TestSchedulerCalls");
        reset = Find<TestScheduler::ResetFn>("TestSchedulerReset");
        refuse = Find<TestScheduler::RefuseFn>("TestSchedulerRefuse");
        block = Find<TestScheduler::BlockFn>("TestSchedulerBlock");
        blocked = Find<TestScheduler::BlockedFn>("TestSchedulerBlocked");
        report = Find<TestScheduler::ReportFn>("TestSchedulerReport");
        join = Find<TestScheduler::JoinFn>("TestSchedulerJoin");
    }
    template <class Fn>
    Fn Find(const char* name)
    {
        return reinterpret_cast<Fn>(os::FindSymbol(module, name));
    }
    bool Ok() const { return calls && reset && refuse && block && blocked && report && join; }
    int Count(const std::string& prefix) const
    {
        int n = 0;
        for (const std::string& call : calls())
            if (call.rfind(prefix, 0) == 0) ++n;
        return n;
    }
    os::ModuleHandle module;
    TestScheduler::CallsFn calls = nullptr;
    TestScheduler::ResetFn reset = nullptr;
    TestScheduler::RefuseFn refuse = nullptr;
    TestScheduler::BlockFn block = nullptr;
    TestScheduler::BlockedFn blocked = nullptr;
    TestScheduler::ReportFn report = nullptr;
    TestScheduler::JoinFn join = nullptr;
};

StULExtractProj Project(int ppid, const CString& md5, const CString& type = L"土建预算")
{
    StULExtractProj p;
    p.ProxyID = ppid;
    p.MD5 = md5;
    p.ProjName = L"工程" + CString(std::to_wstring(ppid));
    p.FilePath = L"/tmp/p.kvx";
    p.ProjType = type;
    p.QXUrl = L"http://127.0.0.1:1/";
    p.UsrName = L"admin";
    p.Password = L"secret";
    p.EPID = L"1001";
    p.DeptName = L"工程部";
    return p;
}

// Waits, running the UI queue (the main window's handler and the grids' posts), at most 10 s.
bool WaitFor(const std::function<bool()>& done)
{
    for (int i = 0; i < 1000; ++i) {
        uikit::RunPendingUiTasks();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

class Monitor : public ::testing::Test {
protected:
    void SetUp() override
    {
        // This thread is the UI thread of the test program.
        ASSERT_TRUE(uikit::IsUiThread());
        ASSERT_TRUE(script.Ok());
        script.reset();
        script.block(false);
        main.SetMessageHandler(os::WM_COPYDATA, [this](uintptr_t, intptr_t lParam) -> intptr_t {
            const auto& data = *reinterpret_cast<const os::COPYDATASTRUCT*>(lParam);
            StPollingParam notice;
            if (data.dwData != FERRY_MSG_PROCESSED_LOCALLY ||
                !TextArchive::LoadFromText(std::string_view(static_cast<const char*>(data.lpData), data.cbData),
                                           notice))
                return 0;
            notices.push_back(notice);
            return 1;
        });
        uikit::SetMainWindow(&main);
        settings.schedulerLibrary = kStandIn;
        settings.historyPath = CString(os::text::FromUtf8(folder.Path() + "DataProcessRec.xml"));
        settings.logPath = CString(os::text::FromUtf8(folder.Path() + "ClientDP.log"));
    }
    void TearDown() override
    {
        script.block(false);
        if (monitor) monitor->Quit();
        script.join();
        monitor.reset();
        uikit::RunPendingUiTasks();
        uikit::SetMainWindow(nullptr);
    }
    CDataProcessMng& Start()
    {
        monitor = std::make_unique<CDataProcessMng>(settings);
        return *monitor;
    }
    std::vector<StProcessRec> History() { return monitor->GetWindow()->History().Records(); }
    void Report(char kind, int ppid, const std::wstring& md5, int state = 0, const std::wstring& text = L"")
    {
        script.report(kind, ppid, md5, state, text);
        script.join();
    }

    Script script;
    TestKit::TempFolder folder{"kvx-taskmonitor"};
    MonitorSettings settings;
    uikit::Window main;
    std::vector<StPollingParam> notices;
    std::unique_ptr<CDataProcessMng> monitor;
};

}  // namespace

TEST_F(Monitor, AProjectRunsThroughTheSchedulerIntoTheHistoryAndTheNotice)
{
    CDataProcessMng& m = Start();
    EXPECT_EQ(script.calls(), (std::vector<std::string>{"StartService", "Observer set"}));
    m.AddProject(Project(7, L"abc"));
    // Cost projects never queue.
    m.AddProject(Project(8, L"x", L"造价工程"));
    m.AddProject(Project(9, L"y", L"tozj"));
    EXPECT_LE(m.QueuedCount(), 1u);
    ASSERT_TRUE(WaitFor([&] { return script.Count("Open ") == 1; }));
    EXPECT_EQ(script.calls()[2], "Open 7 abc 1 /tmp/p.kvx http://127.0.0.1:1/ admin secret 1001");
    EXPECT_TRUE(m.IsProcessing());
    EXPECT_EQ(m.GetWindow()->Tasks().Find(7, L"abc")->state, CString(kStateWaiting));

    Report('t', 7, L"abc");
    Report('t', 70, L"abc");  // no such task: nothing
    EXPECT_EQ(m.GetWindow()->Tasks().Find(7, L"abc")->state, CString(kStateRunning));
    Report('l', 7, L"abc", 0, L"预处理开始");
    Report('l', 7, L"abc", 0, L"上传结果");
    // The notice waits for the UI thread: this one, running its queue.
    script.report('i', 7, L"abc", 1, L"");
    ASSERT_TRUE(WaitFor([&] { return notices.size() == 1; }));
    script.join();
    EXPECT_EQ(notices[0].ppid, 7);
    EXPECT_EQ(notices[0].MD5, L"abc");
    EXPECT_EQ(notices[0].ProjName, L"工程7");
    EXPECT_EQ(notices[0].ProjType, L"土建预算");
    EXPECT_FALSE(m.IsProcessing());
    const std::vector<StProcessRec> history = History();
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].result, kResultDone);
    EXPECT_EQ(history[0].dept, L"工程部");
    EXPECT_NE(history[0].runtime, L"--:--:--");
    ASSERT_EQ(history[0].procdetail.size(), 2u);
    EXPECT_EQ(history[0].procdetail[1].pdcontent, L"上传结果");
    EXPECT_EQ(CProcLogStore::Get().Latest(7, L"abc"), L"");

    m.ProjectUploaded(7, L"abc");
    m.RemoveProject(7, L"abc");
    EXPECT_EQ(script.Count("Uploaded 7 abc"), 1);
    EXPECT_EQ(script.Count("Pause 7 abc"), 1);
    // The log's writer appends every two seconds: the accepted project is there, the cost ones are not,
    // and neither is the sign-in of the accepted one.
    CString log;  // GBK on disk
    ASSERT_TRUE(WaitFor([&] {
        std::ifstream in(folder.Path() + "ClientDP.log", std::ios::binary);
        log = os::text::FromGbk(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
        return log.find(L"上传完成, 工程ppid:7, 工程md5:abc") != std::wstring::npos &&
               log.find(L"删除工程, 工程ppid:7, 工程md5:abc") != std::wstring::npos;
    })) << os::text::ToUtf8(log);
    EXPECT_NE(log.find(L"添加工程, 工程ppid:7, 工程md5:abc"), std::wstring::npos);
    EXPECT_EQ(log.find(L"ppid:8"), std::wstring::npos);
    EXPECT_EQ(log.find(L"ppid:9"), std::wstring::npos);
    EXPECT_EQ(log.find(L"secret"), std::wstring::npos);
    m.Quit();
    const std::vector<std::string> calls = script.calls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[calls.size() - 2], "Observer null");
    EXPECT_EQ(calls.back(), "Exit");
    EXPECT_FALSE(m.IsProcessing());
    EXPECT_EQ(m.GetWindow(), nullptr);
}

TEST_F(Monitor, OutcomesOtherThanSuccessSendNothing)
{
    CDataProcessMng& m = Start();
    script.refuse(9);
    m.AddProject(Project(9, L"r"));
    m.AddProject(Project(10, L"p"));
    ASSERT_TRUE(WaitFor([&] { return History().size() == 1 && m.GetWindow()->Tasks().Find(10, L"p"); }));
    StProcessRec refused = History()[0];
    EXPECT_EQ(refused.proxyid, 9);
    EXPECT_EQ(refused.result, kResultFailed);
    EXPECT_EQ(refused.errcode, L"03050001");
    EXPECT_EQ(refused.runtime, L"--:--:--");

    Report('i', 10, L"P", 3);  // md5 in another case: another project
    Report('i', 11, L"p", 1);  // no task
    EXPECT_EQ(History().size(), 1u);
    Report('i', 10, L"p", 3);
    ASSERT_EQ(History().size(), 2u);
    EXPECT_EQ(History()[1].result, kResultInterrupted);
    uikit::RunPendingUiTasks();
    EXPECT_TRUE(notices.empty());
}

TEST_F(Monitor, ADuplicateWaitsForItsFirstRunAndMd5sDifferingInCaseDoNot)
{
    CDataProcessMng& m = Start();
    m.AddProject(Project(5, L"dup"));
    m.AddProject(Project(5, L"dup"));
    m.AddProject(Project(5, L"DUP"));
    ASSERT_TRUE(WaitFor([&] { return script.Count("Open ") == 2; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    EXPECT_EQ(script.Count("Open 5 dup "), 1);
    EXPECT_EQ(script.Count("Open 5 DUP "), 1);
    EXPECT_EQ(m.QueuedCount(), 1u);
    Report('i', 5, L"dup", 2, L"06050001");
    ASSERT_TRUE(WaitFor([&] { return script.Count("Open 5 dup ") == 2; }));
    EXPECT_EQ(m.QueuedCount(), 0u);
}

// Projects waiting in the queue are not processing: only a dispatched task is. The next pass comes
// 500 ms after the one that dispatched the first project.
TEST_F(Monitor, QueuedProjectsAloneAreNotProcessing)
{
    CDataProcessMng& m = Start();
    m.AddProject(Project(1, L"a"));
    ASSERT_TRUE(WaitFor([&] { return script.Count("Open 1 a ") == 1; }));
    Report('i', 1, L"a", 3);
    m.AddProject(Project(2, L"b"));
    m.AddProject(Project(3, L"c"));
    EXPECT_FALSE(m.IsProcessing());
    EXPECT_EQ(m.QueuedCount(), 2u);
    ASSERT_TRUE(WaitFor([&] { return script.Count("Open 3 c ") == 1; }));
    EXPECT_TRUE(m.IsProcessing());
}

TEST_F(Monitor, QuitWaitsForABlockedOpenWhileAddAndRemoveStillAnswer)
{
    CDataProcessMng& m = Start();
    script.block(true);
    m.AddProject(Project(1, L"a"));
    ASSERT_TRUE(WaitFor([&] { return script.blocked(); }));
    // The queue is free while the scheduler holds the dispatch thread.
    m.AddProject(Project(2, L"b"));
    m.AddProject(Project(2, L"b"));
    EXPECT_EQ(m.QueuedCount(), 2u);
    m.RemoveProject(2, L"b");
    EXPECT_EQ(m.QueuedCount(), 0u);
    EXPECT_EQ(script.Count("Pause 2 b"), 1);

    std::atomic<bool> quitted{false};
    auto quit = std::async(std::launch::async, [&] {
        m.Quit();
        quitted = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(1300));
    EXPECT_FALSE(quitted);
    m.AddProject(Project(3, L"c"));
    script.block(false);
    ASSERT_EQ(quit.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_TRUE(quitted);
    EXPECT_EQ(script.Count("Open 3"), 0);
    EXPECT_EQ(script.calls().back(), "Exit");
}

TEST_F(Monitor, WithoutASchedulerAProjectEndsAtOnceAsRefused)
{
    settings.schedulerLibrary = L"NoSuchScheduler.dll";
    CDataProcessMng& m = Start();
    EXPECT_FALSE(m.HasScheduler());
    m.AddProject(Project(4, L"d"));
    ASSERT_TRUE(WaitFor([&] { return History().size() == 1; }));
    EXPECT_EQ(History()[0].errcode, L"03050001");
    // The history is written before the dispatch thread lets the project go.
    EXPECT_TRUE(WaitFor([&] { return !m.IsProcessing(); }));
    m.RemoveProject(4, L"d");
    m.ProjectUploaded(4, L"d");
    EXPECT_EQ(script.Count("Pause"), 0);
}

TEST(DisciplineCode, ByExactText)
{
    const std::pair<const wchar_t*, int> cases[] = {{L"土建预算", 1}, {L"安装预算", 2}, {L"钢筋预算", 3},
                                                    {L"Revit", 5},    {L"revit", 0},    {L"造价工程", 0}};
    for (const auto& [text, code] : cases) EXPECT_EQ(DisciplineCode(text), code) << os::text::ToUtf8(text);
}
