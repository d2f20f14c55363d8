// The front: the library's exports, the entry and refusal lines, the remote-off path and Exit's order.
#include <cstdio>
#include <cstdlib>
#include <regex>

#include <algorithm>
#include <filesystem>
#include <thread>
#include <type_traits>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ip/udp.hpp>

#include "SchedulerFixture.h"
#include "SocketTable.h"
#include "cluster/Cluster.h"
#include "cluster/ResourceNodeMng.h"
#include "cluster/UdpSessionMng.h"
#include "front/SchedulerFrame.h"
#include "manager/SchedulerMng.h"
#include "os/Profile.h"

using namespace conductor;

namespace {

// Records what the frame asks of the manager.
class FakeManager : public ISchedulerManager {
public:
    explicit FakeManager(std::vector<std::string>& events, bool threadStarts = true, bool threadsEnd = true)
        : events_(events), threadStarts_(threadStarts), threadsEnd_(threadsEnd)
    {}
    bool StartSchedulingThread(int& error) override
    {
        events_.push_back("thread");
        error = 11;
        return threadStarts_;
    }
    bool OpenProject(const StOpenProject& p) override { return Note("open " + std::to_string(p.nAgentId)); }
    bool PauseProject(int id, const CString&) override { return Note("pause " + std::to_string(id)); }
    bool NotifyProjectUploaded(int id, const CString&) override { return Note("uploaded " + std::to_string(id)); }
    void Stop() override { events_.push_back("stop"); }
    bool WaitForThreads(int timeoutMs) override
    {
        events_.push_back("wait " + std::to_string(timeoutMs));
        return threadsEnd_;
    }
    void SetObserver(IProcessInfoOb* observer) override { events_.push_back(observer ? "observer" : "no observer"); }

private:
    bool Note(const std::string& event)
    {
        events_.push_back(event);
        return true;
    }
    std::vector<std::string>& events_;
    bool threadStarts_;
    bool threadsEnd_;
};

class Front : public SchedulerFolder {
protected:
    void SetUp() override
    {
        SchedulerFolder::SetUp();
        unsetenv("KVX_TEST_CONDUCTOR_WAIT_MS");
    }
    std::string Srv() const { return Root() + "log/SchedulerSrv.log"; }
    std::string Trace() const { return Root() + "log/SchedulerTest.log"; }
    // The trace's texts without their times.
    std::vector<std::string> TraceLines() const
    {
        std::vector<std::string> lines;
        const std::string text = Text(Trace());
        const std::regex line(R"(\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\](.*)\r\n)");
        for (auto it = std::sregex_iterator(text.begin(), text.end(), line); it != std::sregex_iterator(); ++it)
            lines.push_back((*it)[1]);
        return lines;
    }
    static StOpenProject Project()
    {
        StOpenProject p;
        p.nAgentId = 7;
        p.strProjKey = L"d41d8cd98f00b204e9800998ecf8427e";
        p.strServer4 = L"1001";
        return p;
    }
    std::vector<std::string> events_;
};

// The sockets this process holds.
std::size_t OpenSockets() { return SocketInodes("self").size(); }

// Whether a socket of this process is bound to the IPv4 port. (Whether anybody may bind it is not this
// process's to tell: another may take a port this one let go at any time, as a local port of its own
// connection.)
template <class Protocol>
bool HoldsPort(unsigned short port)
{
    const std::set<std::string> ours = SocketInodes("self");
    const std::vector<SocketRow> rows =
        SocketRows(std::is_same_v<Protocol, boost::asio::ip::tcp> ? "/proc/net/tcp" : "/proc/net/udp");
    return std::any_of(rows.begin(), rows.end(),
                       [&](const SocketRow& row) { return row.localPort == port && ours.count(row.inode); });
}

// What a binary tool prints about the library ("nm -D --defined-only", "readelf -d").
std::string RunTool(const std::string& tool, const std::string& library)
{
    std::string out;
    FILE* pipe = popen((tool + " '" + library + "' 2>&1").c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    pclose(pipe);
    return out;
}

}  // namespace

// The monitor binds the frame by its plain name; the other two keep their C++ names.
TEST(ConductorExports, TheFrameIsExportedUnmangledAndTheOtherTwoWithTheirCppNames)
{
    const std::string symbols = RunTool("nm -D --defined-only", std::string(KVX_BIN_DIR) + "/libConductor.so");
    EXPECT_TRUE(std::regex_search(symbols, std::regex(R"( T GetKVXSchedulerFrame\n)"))) << symbols;
    EXPECT_TRUE(std::regex_search(symbols, std::regex(R"( T _Z24GetKVXSchedulerInterfacev\n)"))) << symbols;
    EXPECT_TRUE(std::regex_search(symbols, std::regex(R"( T _Z28ReleaseKVXSchedulerInterfacev\n)"))) << symbols;
}

// The libraries the scheduler calls only once results come are loaded then (agent/Neighbours.cpp), not
// with the scheduler: none of them is among the libraries its load brings.
TEST(ConductorExports, TheMergesLibrariesAreNotLoadedWithTheScheduler)
{
    const std::string needed = RunTool("readelf -d", std::string(KVX_BIN_DIR) + "/libConductor.so");
    ASSERT_NE(needed.find("[libArchiver.so]"), std::string::npos) << needed;
    for (const char* library : {"[libSerialFiles.so]", "[libDocUpload.so]", "[libSvcExtractFeed.so]"})
        EXPECT_EQ(needed.find(library), std::string::npos) << library;
}

// Every command writes its entry line; they reach the manager while the service is available.
TEST_F(Front, CommandsWriteTheirEntryLinesAndReachTheManager)
{
    CKVXSchedulerFrame frame(std::make_unique<FakeManager>(events_));
    EXPECT_TRUE(frame.OpenProject(Project()));
    EXPECT_TRUE(frame.PauseProject(7, L"k1"));
    EXPECT_TRUE(frame.NotifyProjectUploaded(8, L"k2"));
    frame.SetObserver(nullptr);
    EXPECT_EQ(events_, (std::vector<std::string>{"open 7", "pause 7", "uploaded 8", "no observer"}));
    ASSERT_TRUE(WaitForText(Srv(), "[工程通知]:--8--k2--工程文件上传完成--入口"));
    const std::string srv = Text(Srv());
    EXPECT_NE(srv.find("[开启工程]:--7--d41d8cd98f00b204e9800998ecf8427e--1001--入口"), std::string::npos);
    EXPECT_NE(srv.find("[暂停工程]:--7--k1--入口"), std::string::npos);
}

// A scheduling thread that cannot be made takes the service away: every command is refused with its
// line after its entry line.
TEST_F(Front, WithoutTheSchedulingThreadEveryCommandIsRefused)
{
    CKVXSchedulerFrame frame(std::make_unique<FakeManager>(events_, false));
    EXPECT_FALSE(frame.StartService());
    EXPECT_FALSE(frame.ServiceAvailable());
    struct Case {
        std::function<bool()> call;
        const char* entry;
        const char* refusal;
    };
    const Case cases[] = {
        {[&] { return frame.OpenProject(Project()); }, "[开启工程]:--7--d41d8cd98f00b204e9800998ecf8427e--1001--入口",
         "[启动服务]--开启抽取服务失败--导致启动工程抽取失败"},
        {[&] { return frame.PauseProject(7, L"k"); }, "[暂停工程]:--7--k--入口",
         "[暂停工程]--开启抽取服务失败--导致暂停工程失败"},
        {[&] { return frame.NotifyProjectUploaded(7, L"k"); }, "[工程通知]:--7--k--工程文件上传完成--入口",
         "[工程通知]--启动抽取服务失败--导致暂停工程失败"},
    };
    for (const Case& c : cases) EXPECT_FALSE(c.call()) << c.entry;
    EXPECT_EQ(events_, (std::vector<std::string>{"thread"}));
    ASSERT_TRUE(WaitForText(Srv(), "[工程通知]--启动抽取服务失败"));
    const std::string srv = Text(Srv());
    std::size_t at = srv.find("[启动服务]--开启服务入口");
    ASSERT_NE(at, std::string::npos);
    at = srv.find("[开启流程]--创建调度线程失败--错误码:11！", at);
    EXPECT_NE(at, std::string::npos);
    for (const Case& c : cases) {
        at = srv.find(c.entry, at);
        ASSERT_NE(at, std::string::npos) << c.entry;
        at = srv.find(c.refusal, at);
        ASSERT_NE(at, std::string::npos) << c.refusal;
    }
    EXPECT_EQ(srv.find("[启动服务]--开启服务成功"), std::string::npos);
    EXPECT_EQ(TraceLines(), (std::vector<std::string>{"[开启流程]--创建调度线程失败--错误码:11！"}));
}

// Remote scheduling is off unless ISOPEN is "是": the service starts and says so.
TEST_F(Front, RemoteSchedulingOffStartsTheServiceAlone)
{
    for (const wchar_t* isOpen : {static_cast<const wchar_t*>(nullptr), L"否", L""}) {
        events_.clear();
        if (isOpen) os::WritePrivateProfileString(L"SCHEDULER", L"ISOPEN", isOpen, GetSchedulerCfgPath());
        {
            CKVXSchedulerFrame frame(std::make_unique<FakeManager>(events_));
            EXPECT_TRUE(frame.StartService());
            EXPECT_EQ(frame.Version(), "1.1");
            ASSERT_TRUE(WaitForText(Srv(), "[启动服务]--开启服务成功"));
            const std::string srv = Text(Srv());
            const std::size_t entry = srv.find("[启动服务]--开启服务入口");
            const std::size_t off = srv.find("[远程调度]--远程调度模式未开启!");
            EXPECT_LT(entry, off);
            EXPECT_LT(off, srv.find("[启动服务]--开启服务成功"));
        }
        EXPECT_EQ(events_, (std::vector<std::string>{"thread"}));
        ReleaseSchedulerLog();
    }
}

// Exit: its line, the manager's stop, one wait of 3000 ms for the threads, the end line; a wait
// that runs out is logged and passed.
TEST_F(Front, ExitStopsTheManagerThenWaitsForItsThreadsAndAlwaysSucceeds)
{
    for (const bool threadsEnd : {true, false}) {
        events_.clear();
        {
            CKVXSchedulerFrame frame(std::make_unique<FakeManager>(events_, true, threadsEnd));
            EXPECT_TRUE(frame.Exit());
            EXPECT_EQ(events_, (std::vector<std::string>{"stop", "wait 3000"}));
            ASSERT_TRUE(WaitForText(Srv(), "[退出流程]--退出成功"));
            const std::string srv = Text(Srv());
            const std::size_t begin = srv.find("[退出流程]--开启退出流程");
            const std::size_t timeout = srv.find("[退出流程]--等待超时");
            EXPECT_NE(begin, std::string::npos);
            if (threadsEnd) EXPECT_EQ(timeout, std::string::npos);
            else EXPECT_LT(begin, timeout);
            EXPECT_LT(timeout == std::string::npos ? begin : timeout, srv.find("[退出流程]--退出成功"));
        }
        ReleaseSchedulerLog();
    }
    const std::vector<std::string> once = {"[退出流程]--开启退出流程", "[退出流程]--WaitForMultipleObjects--start",
                                           "[退出流程]--WaitForMultipleObjects--end", "[退出流程]--退出成功"};
    std::vector<std::string> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(TraceLines(), twice);
}

// The manager of the library: its scheduling thread ends within Exit's wait, and destroying the
// frame right after leaves no thread.
TEST_F(Front, TheLibrarysManagerEndsItsThreadWithinExit)
{
    auto frame = std::make_unique<CKVXSchedulerFrame>(MakeSchedulerManager());
    ASSERT_TRUE(frame->StartService());
    frame->SetObserver(nullptr);
    EXPECT_FALSE(frame->OpenProject(Project()));  // no project queue yet
    EXPECT_TRUE(frame->Exit());
    ASSERT_TRUE(WaitForText(Srv(), "[退出流程]--退出成功"));
    EXPECT_EQ(Text(Srv()).find("[退出流程]--等待超时"), std::string::npos);
    frame.reset();
}

// With remote scheduling on, the three listeners and one pool thread per processor run; Exit ends
// each with its line and leaves no socket behind.
TEST_F(Front, RemoteSchedulingOnStartsTheListenersAndExitClosesThem)
{
    using boost::asio::ip::tcp;
    using boost::asio::ip::udp;
    const CString ini = GetSchedulerCfgPath();
    os::WritePrivateProfileString(L"SCHEDULER", L"ISOPEN", L"是", ini);
    os::WritePrivateProfileString(L"SOCKET", L"CLUSTERKEY", L"the cluster's own key", ini);
    // Free ports, bound by the listeners; the node table announces the TCP and answer ports bound.
    for (const wchar_t* key : {L"TCPPORT", L"UDPPORT", L"BROADCASTPORT"})
        os::WritePrivateProfileString(L"SOCKET", key, L"0", ini);
    const std::size_t before = OpenSockets();
    {
        CKVXSchedulerFrame frame(std::make_unique<FakeManager>(events_));
        EXPECT_TRUE(frame.StartService());
        const unsigned short tcpPort = GetResourceNodeMng().TcpPort(), udpPort = GetResourceNodeMng().UdpPort();
        ASSERT_NE(tcpPort, 0);
        ASSERT_NE(udpPort, 0);
        EXPECT_TRUE(HoldsPort<tcp>(tcpPort));
        EXPECT_TRUE(HoldsPort<udp>(udpPort));
        EXPECT_EQ(OpenSockets(), before + 3);
        EXPECT_TRUE(frame.Exit());
        EXPECT_FALSE(HoldsPort<tcp>(tcpPort));
        EXPECT_FALSE(HoldsPort<udp>(udpPort));
        EXPECT_EQ(OpenSockets(), before);
    }
    ASSERT_TRUE(WaitForText(Srv(), "[退出流程]--退出成功"));
    const std::string srv = Text(Srv());
    const std::size_t processors = std::max(1u, std::thread::hardware_concurrency());
    EXPECT_EQ(Count(srv, "[线程启动]--线程池工作线程--正常启动"), processors);
    EXPECT_EQ(Count(srv, "[线程退出]--线程池中工程线程--正常退出"), processors);
    for (const char* line : {"[线程启动]--监听广播线程--启动成功", "[线程启动]--监听线程主线程--启动成功",
                             "[线程启动]--监听返回结果线程--启动成功", "[线程退出]--监听广播线程--成功退出",
                             "[线程退出]--监听线程主线程--成功退出", "[线程退出]--监听返回结果线程--成功退出"})
        EXPECT_EQ(Count(srv, line), 1u) << line;
    EXPECT_EQ(srv.find("[远程调度]--远程调度模式未开启!"), std::string::npos);
}

// With the shipped settings, and with remote scheduling on but no cluster key (or one too short), the
// service and a FIND broadcast open no socket; a missing key is said.
TEST_F(Front, RemoteSchedulingOffOpensNoSocket)
{
    struct Case {
        const wchar_t* isOpen;  // null: the shipped settings
        const wchar_t* key;
        const char* line;
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr},
        {L"是", L"", "[远程调度]--未设置集群密钥(SOCKET CLUSTERKEY),远程调度不启动!"},
        {L"是", L"too short", "[远程调度]--集群密钥不足16个字符,远程调度不启动!"},
    };
    for (const Case& c : cases) {
        if (c.isOpen) os::WritePrivateProfileString(L"SCHEDULER", L"ISOPEN", c.isOpen, GetSchedulerCfgPath());
        if (c.key) os::WritePrivateProfileString(L"SOCKET", L"CLUSTERKEY", c.key, GetSchedulerCfgPath());
        const std::size_t before = OpenSockets();
        {
            CKVXSchedulerFrame frame(std::make_unique<FakeManager>(events_));
            EXPECT_TRUE(frame.StartService());
            EXPECT_TRUE(GetUdpSessionMng().BroadcastFind());
            EXPECT_EQ(OpenSockets(), before);
            EXPECT_TRUE(frame.Exit());
        }
        EXPECT_EQ(OpenSockets(), before);
        // Each loading starts the log afresh.
        ASSERT_TRUE(WaitForText(Srv(), c.line ? c.line : "[退出流程]--退出成功"));
        EXPECT_EQ(Text(Srv()).find("[线程启动]--监听广播线程"), std::string::npos);
    }
}
