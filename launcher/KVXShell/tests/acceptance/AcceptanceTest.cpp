// The product as a user runs it: `make run`'s script (scripts/run.sh) over a build folder of the test's
// own (the build's program folder linked, a copy of its launcher folder), so PlatformServer with the demo
// data listens on a free loopback port and the launcher comes up on the display under the window
// manager; then the user's road through the real windows, by clicks and keys only: the sign-in, the
// client the launcher downloads, installs and starts, and what the user does in it. Each step leaves a
// screenshot (build/kvx/Acceptance-<n>-<step>.png) and a failure names its step.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "ServerTestKit/StoreQuery.h"
#include "TestKit/KeptFile.h"
#include "TestKit/PrivateRuntime.h"
#include "TestKit/ProgramRun.h"
#include "TestKit/ScreenTestEnv.h"
#include "TestKit/TempFolder.h"
#include "TestKit/XWindows.h"
#include "os/FileLock.h"
#include "os/Process.h"
#include "os/TextCodec.h"
#include "uikit/Application.h"

#include <dlfcn.h>
#include <glib.h>

namespace fs = std::filesystem;

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new TestKit::ScreenTestEnvironment("KVXAcceptanceTests"));
// The launcher and the client it starts meet through the runtime folder: one of this program's own.
const TestKit::PrivateRuntimeFolder privateRuntime("kvx-acceptance-rt");

// The client's main frame and the launcher's login dialog, by their titles.
constexpr const char* kClientTitle = "Tavrel Polvane";

// The source tree: the test data folder is <source>/launcher/KVXShell/tests/data.
fs::path SourceDir() { return fs::path(KVX_TEST_DATA_DIR).parent_path().parent_path().parent_path().parent_path(); }

// A loopback port no one listens on now.
int FreePort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(s);
    return port;
}

std::string FileText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Waits up to `seconds` for `done`, 100 ms a round.
bool WaitFor(const std::function<bool()>& done, int seconds)
{
    for (int i = 0; i < seconds * 10; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return done();
}

std::optional<unsigned long> WaitForWindow(const std::string& title, int seconds)
{
    std::optional<unsigned long> window;
    WaitFor([&] { return (window = TestKit::xwindows::FindTopLevel(title)).has_value(); }, seconds);
    return window;
}

// The ribbon's "工程文件" button of the client's frame on the screen (the frame fills it).
constexpr uikit::Point kProjectFiles{42, 89};

// The desk, as it opens over the frame: its first project row and its "打开工程" button.
constexpr uikit::Point kDeskFirstRow{658, 307};
constexpr uikit::Point kDeskOpen{512, 258};

// The ribbon's "用户反馈" and "审核分析".
constexpr uikit::Point kFeedback{731, 91};
constexpr uikit::Point kAudit{436, 63};
// The feedback dialog, centred on the screen: its problem-type list, the list's first entry when it is
// open, the content box and "提交".
constexpr uikit::Point kFeedbackType{651, 362}, kFeedbackFirstType{575, 390}, kFeedbackContent{637, 502},
    kFeedbackSubmit{589, 671};

// A point of the screen (1280 x 1024) from its centre, where the launcher's dialog stands.
uikit::Point ScreenPoint(int dx, int dy) { return uikit::Point{640 + dx, 512 + dy}; }

class Acceptance : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_build.Ok());
        m_root = m_build.Path();
        // The build folder run.sh works in: the program folder and the shipped-file list of the build,
        // a launcher folder of its own (the launcher installs clients beside it, in client/).
        std::error_code error;
        const fs::path bin = fs::canonical(KVX_BIN_DIR);
        fs::create_directory_symlink(bin, m_root + "bin", error);
        ASSERT_FALSE(error) << error.message();
        fs::create_directories(m_root + "kvx");
        fs::create_symlink(bin.parent_path() / "client-files.txt", m_root + "kvx/client-files.txt", error);
        ASSERT_FALSE(error) << error.message();
        fs::copy(bin.parent_path().parent_path() / "shell", m_root + "shell",
                 fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
        ASSERT_FALSE(error) << error.message();
        m_port = FreePort();
        ASSERT_GT(m_port, 0);
        // This program has no window of its own: the toolkit's input simulator asks a missing one for its
        // scale (and complains) with every point it moves to. The programs under test are other processes,
        // whose complaints their own output shows.
        using SetHandler = guint (*)(const gchar*, GLogLevelFlags, GLogFunc, gpointer);
        static const auto setHandler = reinterpret_cast<SetHandler>(dlsym(RTLD_DEFAULT, "g_log_set_handler"));
        ASSERT_NE(setHandler, nullptr);
        setHandler("Gtk", static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING),
                   [](const gchar* domain, GLogLevelFlags, const gchar* message, gpointer) {
                       if (std::string(message).find("gtk_widget_get_scale_factor") == std::string::npos)
                           ADD_FAILURE() << domain << " " << message;
                   },
                   nullptr);
    }
    void TearDown() override
    {
        // The script's own trap stops the server; the launcher and the client end with the test.
        if (m_run && !m_run->Ended()) {
            ::kill(m_run->Pid(), SIGTERM);
            m_run->WaitForEnd(10000);
        }
        m_server.reset();
        for (const wchar_t* name : {L"KVXClient", L"KVXShell", L"Ferry", L"Feedback", L"PlatformServer", L"QVLiveUpgrade"})
            for (os::process::ProcessId pid : os::process::FindByName(name))
                if (Ours(pid)) ::kill(pid, SIGKILL);
    }

    // A process whose program lies in this test's build folder, or which works on its data.
    bool Ours(os::process::ProcessId pid) const
    {
        std::error_code error;
        const std::string exe = fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", error).string();
        const std::string args = FileText("/proc/" + std::to_string(pid) + "/cmdline");
        return exe.rfind(m_root, 0) == 0 || args.find(m_root) != std::string::npos;
    }

    std::vector<std::string> Environment() const
    {
        std::vector<std::string> env = {"PATH=/usr/local/bin:/usr/bin:/bin", "LANG=C.UTF-8", "TZ=Asia/Shanghai",
                                        "KVX_CONFIG_DIR=" + m_root + "config", "KVX_SERVER_PORT=" + std::to_string(m_port)};
        for (const char* name : {"DISPLAY", "XAUTHORITY", "XDG_RUNTIME_DIR", "HOME"})
            if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
        return env;
    }

    // One step of the road: its screenshot, and a failure that names it. Later steps do not run after a
    // failed one.
    void Step(const std::string& name, const std::function<void()>& body)
    {
        if (HasFailure()) return;
        SCOPED_TRACE("step " + std::to_string(++m_step) + " \"" + name + "\"");
        body();
        Shoot(name);
        if (HasFailure())
            ADD_FAILURE() << "failed at step \"" << name << "\"; the script said:\n" << (m_run ? m_run->Output() : "")
                          << "\nthe launcher's log:\n" << LauncherLog() << "\nthe programs running:\n" << OurPrograms();
    }
    void Shoot(const std::string& name) const
    {
        char number[8];
        std::snprintf(number, sizeof number, "%02d", m_step);
        const std::string png = fs::canonical(KVX_BIN_DIR).parent_path().string() + "/Acceptance-" + number + "-" + name + ".png";
        uikit::SaveScreenArea(uikit::Rect{0, 0, 1280, 1024}, os::text::FromUtf8(png));
    }

    std::string LauncherLog() const
    {
        return os::text::ToUtf8(os::text::FromGbk(FileText(m_root + "shell/log/shell.log")));
    }

    std::string OurPrograms() const
    {
        std::string list;
        for (const wchar_t* name : {L"KVXClient", L"KVXShell", L"Ferry", L"PlatformServer", L"QVLiveUpgrade"})
            for (os::process::ProcessId pid : os::process::FindByName(name))
                if (Ours(pid)) list += std::to_string(pid) + " " + os::text::ToUtf8(name) + "\n";
        return list;
    }
    std::optional<os::process::ProcessId> ServerPid() const
    {
        for (os::process::ProcessId pid : os::process::FindByName(L"PlatformServer"))
            if (Ours(pid)) return pid;
        return std::nullopt;
    }
    // A warning box ("提示") comes up, and only one: with it answered none is left.
    void ExpectOneBoxThenDismiss()
    {
        ASSERT_TRUE(WaitForWindow("提示", 60)) << "no box";
        // The other calls in flight fail meanwhile.
        std::this_thread::sleep_for(std::chrono::seconds(4));
        Shoot("box");
        ASSERT_TRUE(uikit::SimulateTyping(L"\r"));
        std::this_thread::sleep_for(std::chrono::seconds(3));
        EXPECT_FALSE(TestKit::xwindows::FindTopLevel("提示")) << "a second box";
    }

    std::optional<unsigned long> m_client;
    std::unique_ptr<TestKit::StartedProgram> m_server;
    TestKit::TempFolder m_build{"kvx-acceptance"};
    std::string m_root;
    int m_port = 0;
    int m_step = 0;
    std::unique_ptr<TestKit::StartedProgram> m_run;
};

}  // namespace

TEST_F(Acceptance, TheProductAsAUserRunsIt)
{
    // `make run` writes the server's address into the program folder's feedback settings: put back after.
    const TestKit::KeptFile feedbackSettings(std::string(KVX_BIN_DIR) + "/Feedback/QuestionConfig.ini");
    Step("make-run", [&] {
        // Other test programs change the build's add-in list for a while under this lock: the package
        // takes the shipped one.
        os::FileLock addinList(os::text::FromUtf8(std::string(KVX_BIN_DIR) + "/config/UIAddin.test.lock"));
        ASSERT_TRUE(addinList.LockFor(120000)) << "another test program kept the add-in list";
        m_run = TestKit::StartProgram("/bin/bash", {(SourceDir() / "scripts/run.sh").string(), m_root}, Environment(),
                                      m_root + "run.out");
        ASSERT_TRUE(m_run && m_run->Started());
        ASSERT_TRUE(WaitFor([&] { return m_run->Output().find("KVXShell started") != std::string::npos || m_run->WaitForEnd(0); }, 180))
            << m_run->Output();
        ASSERT_FALSE(m_run->Ended()) << m_run->Output();
        EXPECT_NE(m_run->Output().find("listening on 127.0.0.1:" + std::to_string(m_port)), std::string::npos) << m_run->Output();
        addinList.Unlock();
    });
    // The login dialog, centred on the screen: the user name, the password, Enter.
    Step("sign-in", [&] {
        std::this_thread::sleep_for(std::chrono::seconds(3));
        ASSERT_TRUE(uikit::SimulateMouseClick(ScreenPoint(-13, -61)));
        ASSERT_TRUE(uikit::SimulateTyping(L"admin"));
        ASSERT_TRUE(uikit::SimulateMouseClick(ScreenPoint(0, -4)));
        ASSERT_TRUE(uikit::SimulateTyping(L"admin123\r"));
    });
    // The launcher fetches the server's client, installs it beside its folder and starts it.
    Step("client-started", [&] {
        m_client = WaitForWindow(kClientTitle, 240);
        ASSERT_TRUE(m_client) << LauncherLog();
        EXPECT_TRUE(fs::is_regular_file(m_root + "client/3.2.0/KVXClient")) << LauncherLog();
        std::this_thread::sleep_for(std::chrono::seconds(5));
    });

    // A demo project from the desk: "打开工程" downloads it through the transfer manager, unpacks it and
    // starts the estimating application (the stand-in make run installed) with the project file.
    Step("desk", [&] {
        ASSERT_TRUE(uikit::SimulateMouseClick(kProjectFiles));
        ASSERT_TRUE(WaitForWindow("工程文件", 60));
        std::this_thread::sleep_for(std::chrono::seconds(3));
    });
    Step("open-a-demo-project", [&] {
        ASSERT_TRUE(uikit::SimulateMouseClick(kDeskFirstRow));
        std::this_thread::sleep_for(std::chrono::seconds(1));
        ASSERT_TRUE(uikit::SimulateMouseClick(kDeskOpen));
        const std::string args = m_root + "run/apps/tj/QXTJ.args";
        // The download's question ("服务器上有最新工程版本，是否下载？") takes its default answer, 是; once the
        // copy is here (the row's tick) "打开工程" opens it.
        for (int i = 0; i < 180 && !fs::exists(args); ++i) {
            if (TestKit::xwindows::FindTopLevel("提示")) {
                Shoot("question");
                uikit::SimulateTyping(L"\r");
            } else if (i % 20 == 19) {
                uikit::SimulateMouseClick(kDeskFirstRow);
                uikit::SimulateMouseClick(kDeskOpen);
            }
            std::this_thread::sleep_for(std::chrono::seconds(1));
        }
        ASSERT_TRUE(fs::exists(args)) << "the estimating application was not started";
        const std::string file = FileText(args).substr(0, FileText(args).find('\n'));
        EXPECT_TRUE(fs::is_regular_file(file)) << file;
        EXPECT_NE(file.find("万科城市花园1号楼"), std::string::npos) << file;
        if (const auto desk = TestKit::xwindows::FindTopLevel("工程文件")) TestKit::xwindows::AskToClose(*desk);
        std::this_thread::sleep_for(std::chrono::seconds(2));
    });

    // Losing the server: while it is gone, the calls of "工程文件" fail with one box; once it is back
    // without the sessions, the next call signs the user out with one box, and the launcher comes up
    // for the new sign-in as the client ends.
    Step("server-stopped", [&] {
        const auto server = ServerPid();
        ASSERT_TRUE(server);
        ::kill(*server, SIGTERM);
        ASSERT_TRUE(WaitFor([&] { return !ServerPid(); }, 30));
    });
    Step("one-box-while-the-server-is-gone", [&] {
        ASSERT_TRUE(uikit::SimulateMouseClick(kProjectFiles));
        ExpectOneBoxThenDismiss();
        if (const auto desk = TestKit::xwindows::FindTopLevel("工程文件")) TestKit::xwindows::AskToClose(*desk);
    });
    Step("server-back", [&] {
        m_server = TestKit::StartProgram(std::string(KVX_BIN_DIR) + "/PlatformServer",
                                         {"--db", m_root + "run/PlatformServer.db", "--store", m_root + "run/store", "--seed", "demo",
                                          "--port", std::to_string(m_port), "--p2p-port", "0"},
                                         Environment(), m_root + "server-again.out");
        ASSERT_TRUE(m_server && m_server->Started());
        ASSERT_TRUE(WaitFor([&] { return m_server->Output().find("listening on") != std::string::npos || m_server->WaitForEnd(0); }, 60))
            << m_server->Output();
    });
    Step("one-box-for-the-lost-sign-in", [&] {
        ASSERT_TRUE(uikit::SimulateMouseClick(kProjectFiles));
        ExpectOneBoxThenDismiss();
    });
    Step("launcher-again", [&] {
        EXPECT_TRUE(WaitFor([&] { return !TestKit::xwindows::FindTopLevel(kClientTitle); }, 30)) << "the client did not end";
        std::optional<os::process::ProcessId> launcher;
        EXPECT_TRUE(WaitFor([&] {
            for (os::process::ProcessId pid : os::process::FindByName(L"KVXShell"))
                if (Ours(pid) && FileText("/proc/" + std::to_string(pid) + "/cmdline").find(std::string("-C\0", 3)) != std::string::npos)
                    launcher = pid;
            return launcher.has_value();
        }, 30)) << "no launcher started with -C";
        std::this_thread::sleep_for(std::chrono::seconds(4));
    });
    // The user name is filled in: the password and Enter sign in again, the installed client starts.
    Step("sign-in-again", [&] {
        ASSERT_TRUE(uikit::SimulateMouseClick(ScreenPoint(0, -4)));
        ASSERT_TRUE(uikit::SimulateTyping(L"admin123\r"));
        m_client = WaitForWindow(kClientTitle, 120);
        ASSERT_TRUE(m_client);
        std::this_thread::sleep_for(std::chrono::seconds(5));
    });

    // The feedback tool from the ribbon: its problem types come from the server under the client's
    // product id, and a submission is stored there.
    Step("feedback", [&] {
        const std::string before = ServerTestKit::QueryStore(m_root + "run/PlatformServer.db", "SELECT COUNT(*) FROM feedback");
        ASSERT_TRUE(uikit::SimulateMouseClick(kFeedback));
        const auto tool = WaitForWindow("Feedback Tavrel Polvane", 60);
        ASSERT_TRUE(tool) << "no feedback window of the design's caption";
        std::this_thread::sleep_for(std::chrono::seconds(3));
        Shoot("feedback-window");
        // The problem type: the list's first entry; the content; 提交.
        ASSERT_TRUE(uikit::SimulateMouseClick(kFeedbackType));
        std::this_thread::sleep_for(std::chrono::seconds(1));
        Shoot("feedback-types");
        ASSERT_TRUE(uikit::SimulateMouseClick(kFeedbackFirstType));
        std::this_thread::sleep_for(std::chrono::seconds(1));
        ASSERT_TRUE(uikit::SimulateMouseClick(kFeedbackContent));
        ASSERT_TRUE(uikit::SimulateTyping(L"acceptance"));
        Shoot("feedback-filled");
        ASSERT_TRUE(uikit::SimulateMouseClick(kFeedbackSubmit));
        ASSERT_TRUE(WaitFor([&] { return ServerTestKit::QueryStore(m_root + "run/PlatformServer.db", "SELECT COUNT(*) FROM feedback") != before; }, 30))
            << "no feedback row on the server";
        if (WaitForWindow("Feedback Tavrel Polvane", 5)) {
            Shoot("feedback-submitted");
            uikit::SimulateTyping(L"\r");
        }
    });

    // "审核分析" from the ribbon with no project checked in the tree asks for one ("请选择单个项目!"); then the
    // client closed as a user closes it ("是否要退出软件?", 确定): it ends.
    Step("audit-asks-for-a-project", [&] {
        ASSERT_TRUE(uikit::SimulateMouseClick(kAudit));
        ASSERT_TRUE(WaitForWindow("提示", 30)) << "no box";
        Shoot("audit-box");
        ASSERT_TRUE(uikit::SimulateTyping(L"\r"));
        std::this_thread::sleep_for(std::chrono::seconds(2));
    });
    Step("quit", [&] {
        ASSERT_TRUE(TestKit::xwindows::AskToClose(*m_client));
        ASSERT_TRUE(WaitForWindow("提示", 30)) << "no question";
        Shoot("quit-question");
        ASSERT_TRUE(uikit::SimulateTyping(L"\r"));
        EXPECT_TRUE(WaitFor([&] {
            for (os::process::ProcessId pid : os::process::FindByName(L"KVXClient"))
                if (Ours(pid)) return false;
            return true;
        }, 10)) << "the client did not end";
    });
}
