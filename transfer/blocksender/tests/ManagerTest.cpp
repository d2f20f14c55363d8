// The upload manager without a server: its settings, its bookkeeping and its scheduler (uploads
// held in the first call by a silent endpoint, so they keep their slots).
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <ctime>
#include <vector>

#include "uikit/Prompter.h"

#include "BlockSenderFixture.h"
#include "TestKit/LoopbackHttp.h"
#include "UpLTool.h"
#include "os/Module.h"

namespace {

using namespace BlockSenderTest;
using namespace NORQ_BLOCKUPL;

TEST(UploadBlockSize, TheSettingGivesTheBlock)
{
    const struct {
        const wchar_t* setting;
        int block;
    } cases[] = {{L"50k", 51200}, {L"1M", 1048576}, {L"2M", 2097152}, {L"512", 51200}, {L"7x", 51200},
                 {L"0K", 51200},  {L"-3K", 51200},  {L"", 51200},     {L"k", 51200},   {L"4096M", 51200}};
    for (const auto& c : cases) EXPECT_EQ(ParseBlockSize(c.setting), c.block) << U(c.setting);
}

TEST(UploadCreateDate, SixNumbersOrTheFiveFieldFormAreRead)
{
    std::int64_t t = 0;
    ASSERT_TRUE(CUpLTask::ParseCreateDate(L"2015 10 15 12 30 0", t));
    std::tm tm{};
    const std::time_t tt = static_cast<std::time_t>(t);
    localtime_r(&tt, &tm);
    EXPECT_EQ(tm.tm_year, 115);
    EXPECT_EQ(tm.tm_mon, 9);
    EXPECT_EQ(tm.tm_mday, 15);
    EXPECT_EQ(tm.tm_hour, 12);
    EXPECT_EQ(tm.tm_min, 30);
    std::int64_t five = 0;
    ASSERT_TRUE(CUpLTask::ParseCreateDate(L"Thu Oct 15 12:30:00 2015", five));
    EXPECT_EQ(five, t);
    for (const wchar_t* bad : {L"", L"2015-10-15 12:30:00", L"2015 13 15 12 30 0", L"2015  10 15 12 30 0", L"x y z"})
        EXPECT_FALSE(CUpLTask::ParseCreateDate(bad, t)) << U(bad);
}

class UploadManager : public ManagerFixture {};

TEST_F(UploadManager, SettingsAndTheirDefaults)
{
    const struct {
        const wchar_t* maxupnum;  // null: not written
        const wchar_t* reconnsecs;
        int max, reconn;
    } cases[] = {{nullptr, nullptr, 4, 5},
                 {L"2", L"3", 2, 3},
                 {L"0", L"0", 4, 5},
                 {L"abc", L"", 4, 5},
                 {L"7 tasks", L"9x", 7, 9}};
    for (const auto& c : cases) {
        os::DeleteFile(Places().settingFile);
        if (c.maxupnum) Setting(L"maxupnum", c.maxupnum);
        if (c.reconnsecs) Setting(L"reconnsecs", c.reconnsecs);
        CUpLTaskMng m(Places());
        EXPECT_EQ(m.MaxUpNum(), c.max) << (c.maxupnum ? U(c.maxupnum) : "none");
        EXPECT_EQ(m.ReconnSecs(), c.reconn);
    }
}

TEST_F(UploadManager, BookkeepingOfTasksNotRunning)
{
    IUpLoadMng& m = Manager();
    EXPECT_FALSE(m.AddTask(nullptr));
    EXPECT_FALSE(m.HasTask(L"none"));
    EXPECT_FALSE(m.StartTask(L"none"));
    EXPECT_EQ(m.GetResult(L"none"), nullptr);
    EXPECT_EQ(m.GetTotalSize(L"none"), 0);

    Ferry::UpProjXUnit first = Unit(L"a", L"/nowhere/1", L"http://127.0.0.1:1/");
    first.ProjName = L"first";
    Ferry::UpProjXUnit second = Unit(L"a", L"/nowhere/2", L"http://127.0.0.1:1/");
    second.ProjName = L"second";
    ASSERT_TRUE(m.AddTask(&first));
    ASSERT_TRUE(m.AddTask(&second));
    EXPECT_EQ(Manager().TaskOf(L"a")->ProjName, L"second");
    EXPECT_EQ(m.GetTotalSize(L"a"), -1);
    EXPECT_EQ(m.GetPercent(L"a"), 0);
    ASSERT_NE(m.GetResult(L"a"), nullptr);
    EXPECT_EQ(m.GetResult(L"a")->projId, -1);
    EXPECT_EQ(m.GetResult(L"a")->nReserved, 3);

    // Restored tasks: stopped, with their resume records; the speed counts what came before.
    Ferry::UpProjXUnit restored = Unit(L"r", L"/nowhere/r", L"");
    restored.TotalSize = 100000000;
    std::map<CString, UpProgressInfo> progress{{L"r", {L"http://127.0.0.1:2/", 4000, 3, L""}}};
    m.AddTasks({&restored, nullptr}, progress);
    EXPECT_EQ(m.GetPercent(L"r"), 0);
    const int speeds[] = {4000, 2000, 1333, 1000};
    for (int expected : speeds) EXPECT_EQ(m.GetAvgSpeed(L"r"), expected);
    Manager().TaskOf(L"r")->m_upSize = 99000000;  // sent × 100 passes 32 bits here
    EXPECT_EQ(m.GetPercent(L"r"), 99);

    std::map<CString, UpProgressInfo> saved{{L"stale", {}}};
    m.GetTasks(saved);
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[L"r"].DatumUrl, L"http://127.0.0.1:2/");
    EXPECT_EQ(saved[L"r"].UpSize, 99000000);
    EXPECT_EQ(saved[L"r"].BlockIdx, 3);
    ASSERT_TRUE(m.PauseTask(L"a"));
    ASSERT_TRUE(m.RemoveTask(L"a"));
    m.GetTasks(saved);
    EXPECT_EQ(saved.count(L"a"), 0u);
    EXPECT_TRUE(m.HasTask(L"a"));

    // The display status follows the pending event: started once, then uploading.
    CUpLTask* t = Manager().TaskOf(L"r");
    t->m_event = UPL_EV_RUNNING;
    std::vector<int> shown;
    for (int i = 0; i < 3; ++i) {
        m.UpdateStatus(L"r");
        shown.push_back(m.GetStatus(L"r"));
    }
    EXPECT_EQ(shown, (std::vector<int>{2, 1, 1}));
    const struct {
        int event, status;
    } events[] = {{UPL_EV_FAILED, 3}, {UPL_EV_COMPLETE, 7}, {UPL_EV_LOST, 5}};
    for (const auto& e : events) {
        t->m_event = e.event;
        m.UpdateStatus(L"r");
        EXPECT_EQ(m.GetStatus(L"r"), e.status);
        EXPECT_EQ(t->m_event, UPL_EV_NONE);
    }
    int own = 6;
    m.SetStatus(L"r", own);
    m.UpdateStatus(L"r");
    EXPECT_EQ(m.GetStatus(L"r"), 6);
}

TEST_F(UploadManager, TheOrderIsThatOfUtf16CodeUnits)
{
    // U+10000 is D800 DC00 in UTF-16: below U+E000, above it as a code point.
    const CString high = CString(1, static_cast<wchar_t>(0x10000));
    const CString priv = CString(1, static_cast<wchar_t>(0xE000));
    Utf16Less less;
    EXPECT_TRUE(less(high, priv));
    EXPECT_FALSE(less(priv, high));
    EXPECT_TRUE(less(L"B", L"a"));
    EXPECT_TRUE(less(L"a", L"ab"));
}

// Four tasks behind an endpoint that never answers: the first calls hold their runs, so the
// scheduler's slots can be watched.
TEST_F(UploadManager, SlotsGoInKeyOrderAndAreFreedByPauseOrRemove)
{
    Setting(L"maxupnum", L"2");
    auto stub = std::make_unique<TestKit::LoopbackHttpServer>();
    for (int i = 0; i < 8; ++i) stub->Push({"", "", true});
    const CString file = SampleFile("held.kvx", 1000);
    IUpLoadMng& m = Manager();
    const CString high = CString(1, static_cast<wchar_t>(0x10000));
    const CString priv = CString(1, static_cast<wchar_t>(0xE000));
    // Started in this order; the key order (UTF-16 units) is b, c, high, private.
    const std::vector<CString> started = {priv, L"c", high, L"b"};
    for (const CString& id : started) {
        Ferry::UpProjXUnit u = Unit(id, file, W(stub->BaseUrl()));
        ASSERT_TRUE(m.AddTask(&u));
    }
    for (const CString& id : started) ASSERT_TRUE(m.StartTask(id));
    auto states = [&] {
        std::vector<int> s;
        for (const CString& id : {CString(L"b"), CString(L"c"), high, priv}) s.push_back(Manager().TaskOf(id)->m_state);
        return s;
    };
    // Every added task waits; the first start runs the first two keys, not the first started.
    EXPECT_EQ(states(), (std::vector<int>{1, 1, 0, 0}));
    ASSERT_TRUE(m.StartTask(L"c"));  // running: nothing changes
    EXPECT_EQ(states(), (std::vector<int>{1, 1, 0, 0}));
    ASSERT_TRUE(m.PauseTask(L"c"));  // its slot goes to the next waiting key
    EXPECT_EQ(states(), (std::vector<int>{1, 2, 1, 0}));
    // A task waiting to reconnect holds its slot: removing b lets only priv in.
    Manager().TaskOf(high)->m_state = UPL_RECONNECT;
    ASSERT_TRUE(m.RemoveTask(L"b"));
    EXPECT_EQ(states(), (std::vector<int>{3, 2, 4, 1}));
    ASSERT_TRUE(m.StartTask(L"c"));  // no slot left
    EXPECT_EQ(states(), (std::vector<int>{3, 0, 4, 1}));
    stub.reset();  // the held calls fail; the runs end before the manager goes
    DropManager();
}

TEST_F(UploadManager, ATaskStoppedByAFailureGivesItsSlotToTheNext)
{
    Setting(L"maxupnum", L"1");
    uikit::ScriptedPrompter prompter;
    prompter.ExpectBox(kMsgFileMissing, uikit::IDOK);
    auto stub = std::make_unique<TestKit::LoopbackHttpServer>();
    for (int i = 0; i < 4; ++i) stub->Push({"", "", true});
    IUpLoadMng& m = Manager();
    Ferry::UpProjXUnit missing = Unit(L"a", Dir() + L"missing.kvx", W(stub->BaseUrl()));
    Ferry::UpProjXUnit next = Unit(L"b", SampleFile("next.kvx", 1000), W(stub->BaseUrl()));
    ASSERT_TRUE(m.AddTask(&missing));
    ASSERT_TRUE(m.AddTask(&next));
    ASSERT_TRUE(m.StartTask(L"a"));
    ASSERT_TRUE(WaitFor([&] { return Manager().TaskOf(L"b")->m_state == UPL_RUNNING; }));
    EXPECT_EQ(Manager().TaskOf(L"a")->m_state, UPL_STOPPED);
    stub.reset();
    DropManager();
    EXPECT_TRUE(prompter.AllAnswered());
}

TEST_F(UploadManager, CountDownReconnectAndFiveFailedCallsInARow)
{
    Setting(L"reconnsecs", L"3");
    uikit::ScriptedPrompter prompter;
    prompter.ExpectBox(kMsgServiceFailed, uikit::IDOK, uikit::MB_OK | uikit::MB_ICONERROR);
    const CString down = CString::Formatted(L"http://127.0.0.1:%d/", TestKit::ClosedLoopbackPort());
    IUpLoadMng& m = Manager();
    Ferry::UpProjXUnit u = Unit(L"t", SampleFile("t.kvx", 120000), down);
    ASSERT_TRUE(m.AddTask(&u));
    ASSERT_TRUE(m.StartTask(L"t"));
    CUpLTask* t = Manager().TaskOf(L"t");
    // No address for the data server: every block call fails; four times the task waits to reconnect.
    for (int failure = 1; failure <= 4; ++failure) {
        ASSERT_TRUE(WaitFor([&] { return t->m_state == UPL_RECONNECT; })) << failure;
        m.UpdateStatus(L"t");
        EXPECT_EQ(m.GetStatus(L"t"), failure == 1 ? 2 : 5);
        if (failure == 1) {
            m.UpdateStatus(L"t");
            EXPECT_EQ(m.GetStatus(L"t"), 5);
        }
        ASSERT_TRUE(m.StartTask(L"t"));  // waiting to reconnect: nothing changes
        EXPECT_EQ(t->m_state, UPL_RECONNECT);
        std::vector<bool> counted;
        for (int i = 0; i < 3; ++i) counted.push_back(m.CountDownReconnect(L"t"));
        EXPECT_EQ(counted, (std::vector<bool>{false, false, true}));
        ASSERT_TRUE(m.RunTask(L"t"));
    }
    ASSERT_TRUE(WaitFor([&] { return t->m_state == UPL_STOPPED; }));
    m.UpdateStatus(L"t");
    EXPECT_EQ(m.GetStatus(L"t"), 3);
    EXPECT_EQ(t->m_failedCalls, 0);
    EXPECT_FALSE(m.CountDownReconnect(L"t"));
    DropManager();
    EXPECT_TRUE(prompter.Failures().empty()) << U(prompter.Failures().front());
    EXPECT_TRUE(prompter.AllAnswered());
}

// A task resumed past its first block goes on without the file check: its stored total size stands
// (the file on disk is longer here) and no box comes.
TEST_F(UploadManager, AResumedTaskKeepsItsStoredSizeWithoutTheFileCheck)
{
    uikit::ScriptedPrompter prompter;
    auto stub = std::make_unique<TestKit::LoopbackHttpServer>();
    for (int i = 0; i < 4; ++i) stub->Push({"", "", true});
    IUpLoadMng& m = Manager();
    Ferry::UpProjXUnit restored = Unit(L"r", SampleFile("resumed.kvx", 9000), W(stub->BaseUrl()));
    restored.TotalSize = 5000;
    m.AddTasks({&restored}, {{L"r", {W(stub->BaseUrl()), 0, 1, L""}}});
    ASSERT_TRUE(m.StartTask(L"r"));
    ASSERT_TRUE(WaitFor([&] { return stub->RequestCount() >= 1; }));
    EXPECT_EQ(m.GetTotalSize(L"r"), 5000);
    EXPECT_EQ(Manager().TaskOf(L"r")->m_state, UPL_RUNNING);
    stub.reset();
    DropManager();
    EXPECT_TRUE(prompter.Shown().empty());
}

TEST_F(UploadManager, AMissingFileAFileInUseAnEmptyOrA2GiBFileStopTheTask)
{
    const CString inUse = SampleFile("inuse.kvx", 5000);
    const int holder = ::open(os::NativePath(inUse).c_str(), O_RDWR);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);  // as the estimating program holds its open project
    // 2 GiB do not fit the 32-bit offsets (a sparse file takes no room).
    const CString huge = SampleFile("huge.kvx", 0);
    ASSERT_EQ(::truncate(os::NativePath(huge).c_str(), 2147483648LL), 0);
    const struct {
        CString file;
        const wchar_t* message;
        unsigned icon;
    } cases[] = {{Dir() + L"missing.kvx", kMsgFileMissing, uikit::MB_ICONINFORMATION},
                 {inUse, kMsgFileInUse, uikit::MB_ICONWARNING},
                 {SampleFile("empty.kvx", 0), kMsgFileMissing, uikit::MB_ICONINFORMATION},
                 {huge, kMsgUploadFailed, uikit::MB_ICONWARNING}};
    IUpLoadMng& m = Manager();
    for (const auto& c : cases) {
        SCOPED_TRACE(U(c.file));
        uikit::ScriptedPrompter prompter;
        prompter.ExpectBox(c.message, uikit::IDOK, uikit::MB_OK | c.icon);
        Ferry::UpProjXUnit u = Unit(L"f", c.file, L"http://127.0.0.1:1/");
        ASSERT_TRUE(m.AddTask(&u));
        ASSERT_TRUE(m.StartTask(L"f"));
        ASSERT_TRUE(WaitFor([&] { return Manager().TaskOf(L"f")->m_state == UPL_STOPPED; }));
        m.UpdateStatus(L"f");
        EXPECT_EQ(m.GetStatus(L"f"), 3);
        EXPECT_TRUE(prompter.Failures().empty()) << U(prompter.Failures().front());
        EXPECT_TRUE(prompter.AllAnswered());
    }
    ::close(holder);
}

}  // namespace

namespace {

TEST(BlockSenderLibrary, OneManagerForTheProcessThroughItsOnlyExport)
{
    os::ModuleHandle module = os::LoadModule(L"BlockSender.dll");
    ASSERT_NE(module, nullptr) << BlockSenderTest::U(os::LastModuleError());
    using Getter = NORQ_BLOCKUPL::IUpLoadMng* (*)();
    auto get = reinterpret_cast<Getter>(os::FindSymbol(module, "GetBlockSender"));
    ASSERT_NE(get, nullptr);
    NORQ_BLOCKUPL::IUpLoadMng* manager = get();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(get(), manager);
    EXPECT_FALSE(manager->HasTask(L"none"));
    os::FreeModule(module);
}

}  // namespace
