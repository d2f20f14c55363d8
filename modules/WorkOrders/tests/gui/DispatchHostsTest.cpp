// The dispatch window as users meet it: WorkOrdersHost processes on screen (Xvfb) against
// PlatformServer with the demo data on loopback, series 1, two users and the project's lock.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "KvxTestPaths.h"
#include "ServerTestKit/ServerProcess.h"
#include "TestKit/ProgramRun.h"
#include "TestKit/TempFolder.h"

extern char** environ;

namespace {

std::string Shots() { return std::string(KVX_BIN_DIR) + "/../"; }

// One host process with a FIFO for its standard input.
class Host {
public:
    Host(TestKit::TempFolder& folder, int port, const std::string& user, const std::string& password, int edit,
         const std::vector<std::string>& extraEnv = {})
    {
        static int n = 0;
        const std::string base = folder.Path() + user + std::to_string(++n);
        m_fifo = base + ".in";
        ::mkfifo(m_fifo.c_str(), 0600);
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) env.push_back(*e);
        env.insert(env.end(), extraEnv.begin(), extraEnv.end());
        m_program =
            TestKit::StartProgram(std::string(KVX_BIN_DIR) + "/WorkOrdersHost",
                                  {"--server", "127.0.0.1:" + std::to_string(port), "--user", user, "--password",
                                   password, "--enterprise", "1001", "--project", "1", "--edit", std::to_string(edit)},
                                  env, base + ".out", m_fifo);
        m_in = ::open(m_fifo.c_str(), O_WRONLY);
    }
    ~Host()
    {
        if (m_in >= 0) ::close(m_in);
    }
    void Send(const std::string& line)
    {
        const std::string l = line + "\n";
        ASSERT_EQ(::write(m_in, l.data(), l.size()), static_cast<ssize_t>(l.size()));
    }
    std::string Output() const { return m_program ? m_program->Output() : std::string(); }
    // Waits (bounded) until the output holds the text `count` times.
    bool WaitFor(const std::string& text, int count = 1, int timeoutMs = 30000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < end) {
            const std::string out = Output();
            int seen = 0;
            for (size_t at = out.find(text); at != std::string::npos; at = out.find(text, at + 1)) ++seen;
            if (seen >= count) return true;
            if (m_program->WaitForEnd(0) && Output().find(text) == std::string::npos) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    // Sends the line and waits for the answer line that starts with the key.
    std::string Ask(const std::string& line, const std::string& key)
    {
        const std::string before = Output();
        int count = 0;
        for (size_t at = before.find(key); at != std::string::npos; at = before.find(key, at + 1)) ++count;
        Send(line);
        if (!WaitFor(key, count + 1)) return std::string();
        const std::string out = Output();
        size_t at = out.rfind(key);
        return out.substr(at, out.find('\n', at) - at);
    }
    bool Opened() { return WaitFor("dialog=15000"); }
    void Kill() { m_program->Kill(); }
    bool Ended(int timeoutMs) { return m_program->WaitForEnd(timeoutMs); }

private:
    std::string m_fifo;
    int m_in = -1;
    std::unique_ptr<TestKit::StartedProgram> m_program;
};

const char* kRefused = "box=当前工程正在被admin派工。点击确定查看派工单。";

}  // namespace

// admin edits; builder is told who holds the project and views the same bills; once admin has
// closed (the close box, then Esc) a new builder window gets the lock at once.
TEST(DispatchHosts, TheLockBetweenTwoUsers)
{
    ServerTestKit::ServerProcess server;
    ASSERT_TRUE(server.Ok()) << server.Error();
    TestKit::TempFolder folder("kvx-dispatch-hosts");
    for (const char* way : {"close", "esc"}) {
        Host admin(folder, server.Port(), "admin", "admin123", 1);
        ASSERT_TRUE(admin.Opened()) << admin.Output();
        EXPECT_EQ(admin.Ask("state", "editing="), "editing=1 buttons=11110");
        const std::string shown = admin.Ask("select 钢筋班组", "selected=");
        EXPECT_NE(shown.find("selected=1 pages=1"), std::string::npos) << shown;
        EXPECT_NE(admin.Ask("select 派工单001", "selected=").find("adjust=1"), std::string::npos);
        // A team selected after the bill: no adjustment.
        EXPECT_NE(admin.Ask("select 木工班组", "selected=").find("adjust=0"), std::string::npos);
        if (std::string(way) == "close") {
            admin.Ask("select 钢筋班组", "selected=");
            ASSERT_EQ(admin.Ask("screenshot " + Shots() + "DispatchEdit.png", "screenshot="), "screenshot=1");
        }

        Host builder(folder, server.Port(), "builder", "builder123", 1);
        ASSERT_TRUE(builder.Opened()) << builder.Output();
        EXPECT_TRUE(builder.WaitFor(kRefused)) << builder.Output();
        EXPECT_EQ(builder.Ask("state", "editing="), "editing=0 buttons=00000");
        EXPECT_NE(builder.Ask("select 派工单001", "selected=").find("selected=1 pages=1 adjust=0"), std::string::npos);
        if (std::string(way) == "close") {
            ASSERT_EQ(builder.Ask("screenshot " + Shots() + "DispatchViewOnly.png", "screenshot="), "screenshot=1");
        }
        builder.Send("close");
        EXPECT_TRUE(builder.WaitFor("closed=1"));

        admin.Send(way);
        ASSERT_TRUE(admin.WaitFor("closed=1")) << admin.Output();
        Host next(folder, server.Port(), "builder", "builder123", 1);
        ASSERT_TRUE(next.Opened()) << next.Output();
        // builder holds the lock now, but has no right to adjust a bill.
        EXPECT_EQ(next.Ask("state", "editing="), "editing=1 buttons=11110");
        EXPECT_NE(next.Ask("select 派工单001", "selected=").find("adjust=0"), std::string::npos);
        EXPECT_EQ(next.Output().find("box="), std::string::npos) << next.Output();
        next.Send("close");
        EXPECT_TRUE(next.WaitFor("closed=1"));
    }
}

// A window that keeps sending live messages keeps the lock past its lapse; once it is killed the
// lock lapses and another user gets it.
TEST(DispatchHosts, TheLockLapsesOnlyWithoutLiveMessages)
{
    ServerTestKit::ServerProcessOptions options;
    options.extraArgs = {"--dispatch-lock-seconds", "2"};
    ServerTestKit::ServerProcess server(options);
    ASSERT_TRUE(server.Ok()) << server.Error();
    TestKit::TempFolder folder("kvx-dispatch-lapse");
    Host admin(folder, server.Port(), "admin", "admin123", 1, {"KVX_TEST_DISPATCH_LIVE_MS=500"});
    ASSERT_TRUE(admin.Opened()) << admin.Output();
    ASSERT_EQ(admin.Ask("state", "editing="), "editing=1 buttons=11110");
    // Half as long again as the lapse: the live messages (four to a lapse) keep it.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    {
        Host builder(folder, server.Port(), "builder", "builder123", 1);
        ASSERT_TRUE(builder.Opened()) << builder.Output();
        EXPECT_TRUE(builder.WaitFor(kRefused)) << builder.Output();
        builder.Send("close");
        EXPECT_TRUE(builder.WaitFor("closed=1"));
    }
    admin.Kill();
    ASSERT_TRUE(admin.Ended(5000));
    bool granted = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!granted && std::chrono::steady_clock::now() < deadline) {
        Host builder(folder, server.Port(), "builder", "builder123", 1);
        ASSERT_TRUE(builder.Opened()) << builder.Output();
        granted = builder.Ask("state", "editing=") == "editing=1 buttons=11110";
        builder.Send("close");
        EXPECT_TRUE(builder.WaitFor("closed=1"));
    }
    EXPECT_TRUE(granted);
}

TEST(DispatchHosts, HelpNamesTheOptions)
{
    const TestKit::ProgramRun run = TestKit::RunProgram(std::string(KVX_BIN_DIR) + "/WorkOrdersHost", {"--help"}, {});
    EXPECT_TRUE(run.Succeeded());
    for (const char* option : {"--server", "--user", "--password", "--enterprise", "--project", "--edit"})
        EXPECT_NE(run.output.find(option), std::string::npos) << option;
}
