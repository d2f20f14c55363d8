// The hand-off to the real client: the launcher's runner starts KVXClient from an installed client
// folder against PlatformServer on loopback, and reads the client's sign-in result.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

#include "../ShellTestKit.h"
#include "Archiver/FaceZip.h"
#include "KVXShell/ClientRunner.h"
#include "KVXShell/LoginDlg.h"
#include "KVXShell/Startup.h"
#include "Nexus/BaseTools.h"
#include "ServerTestKit/ServerProcess.h"
#include "TestKit/InstallTree.h"
#include "TestKit/LoopbackHttp.h"
#include "TestKit/PrivateRuntime.h"
#include "TestKit/TempFolder.h"
#include "os/DataProtection.h"
#include "os/FileLock.h"
#include "os/Files.h"
#include "os/Process.h"
#include "os/Profile.h"
#include "os/RuntimeFolder.h"
#include "os/TextCodec.h"
#include "uikit/Application.h"

using namespace kvxshell;
namespace fs = std::filesystem;

namespace {

// The launchers and clients these tests start take the user's one-launcher and one-client locks and
// meet through a mapping and an event of the runtime folder: a folder of this program's own, so a
// client of another test program (which holds the one-client lock) never makes this one's client
// give up before its report while the launcher waits for it.
const TestKit::PrivateRuntimeFolder privateRuntime("kvx-shell-gui-rt");

// <root>/client/1.0.1/: the client program and its configuration copied, the rest of the build's
// program folder linked but its run folders (the client makes its own: its logs stay in the tree).
bool InstallClient(const std::string& folder)
{
    const fs::path build = TestKit::InstallTree::BuildDir();
    std::error_code error;
    fs::create_directories(folder, error);
    for (const fs::directory_entry& entry : fs::directory_iterator(build)) {
        const std::string name = entry.path().filename().string();
        const fs::path target = fs::path(folder) / name;
        if (name == "log" || name == "Logs" || name == "temp" || name == "workspace") {
            continue;
        } else if (name == "KVXClient") {
            fs::copy_file(entry.path(), target, error);
        } else if (name == "config") {
            fs::copy(entry.path(), target, fs::copy_options::recursive, error);
        } else {
            fs::create_symlink(entry.path(), target, error);
        }
        if (error) return false;
    }
    return true;
}

// Client 1.0.1 on the server: a package of the stand-in and a version file, with `padding` bytes
// that do not compress (a package of several download blocks).
bool PublishStubClient(const ShellTestKit::UpdateServer& updates, std::size_t padding = 0)
{
    const std::string make = updates.store.Path() + "make/";
    fs::create_directories(make);
    std::error_code error;
    fs::copy_file(std::string(KVX_BIN_DIR) + "/KVXShellClientStub", make + "KVXClient", error);
    std::ofstream(make + "version") << "1.0.1";
    if (padding > 0) {
        std::string bytes(padding, '\0');
        std::uint32_t x = 2463534242u;
        for (char& c : bytes) {
            x ^= x << 13, x ^= x >> 17, x ^= x << 5;
            c = static_cast<char>(x);
        }
        std::ofstream(make + "padding.bin", std::ios::binary) << bytes;
    }
    updates.WriteVersion("1.0.1\n");
    return !error && PACKER_NS::CFaceZip::Zip(os::text::FromUtf8(make),
                                              os::text::FromUtf8(updates.UpdateDir() + "1.0.1.zip")) != 0;
}

// The parent of a running process (0 when it is gone).
os::process::ProcessId ParentOf(os::process::ProcessId pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // "pid (name) state ppid ...": the name may hold spaces and parentheses, so read after the last ')'.
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream rest(text.substr(close + 1));
    std::string state;
    long long parent = 0;
    rest >> state >> parent;
    return static_cast<os::process::ProcessId>(parent);
}

}  // namespace

TEST(ShellHandOff, TheRealClientTakesTheDigestFromTheMappingAndReportsItsSignIn)
{
    ServerTestKit::ServerProcess server;
    ASSERT_TRUE(server.Ok()) << server.Error();
    TestKit::TempFolder temp("kvx-shell-handoff");
    ASSERT_TRUE(temp.Ok());
    fs::create_directories(temp.Path() + "shell");
    ASSERT_TRUE(InstallClient(temp.Path() + "client/1.0.1"));
    setenv("KVX_CLIENT_LOG_PROMPTS", "1", 1);

    const CShellWaypoints paths(CString(os::text::FromUtf8(temp.Path())) + L"shell");
    CClientRunner runner(paths, L"KVXClient.exe");
    ASSERT_TRUE(runner.Ready());
    const struct {
        const wchar_t* password;
        int code;
    } cases[] = {{L"wrong", 8}, {L"admin123", 1}};
    for (const auto& c : cases) {
        LoginData data;
        data.user = L"admin";
        std::wstring digest;
        BASETOOLS::BuildMd5Code(c.password, digest);
        data.digest = digest;
        data.serverAddress = os::text::FromUtf8(server.Host() + ":" + std::to_string(server.Port()));
        CString error;
        ASSERT_TRUE(runner.Run(L"$ROOT\\client\\1.0.1", data, error)) << os::text::ToUtf8(error);
        const auto code = runner.WaitReport(60000);
        ASSERT_TRUE(code);
        EXPECT_EQ(*code, c.code);
        runner.Cancel();
        runner.WaitReport(1000);
    }
    unsetenv("KVX_CLIENT_LOG_PROMPTS");
}

// The program itself: KVXShell from a copy of the build's launcher folder, the admin remembered
// with "自动登录", client 1.0.1 installed and listed. The launcher signs in by itself, starts the
// client of the server's version with the digest in no command line, the client signs in and
// reports 1, and the launcher ends with 0 and remembers the sign-in.
TEST(ShellProgramRun, SignsInByItselfAndHandsOverToTheInstalledClient)
{
    ShellTestKit::UpdateServer updates("kvx-shell-e2e-store");
    ASSERT_TRUE(updates.server->Ok()) << updates.server->Error();
    updates.WriteVersion("1.0.1\n");

    TestKit::InstallTree tree("kvx-shell-e2e", "shell");
    ASSERT_TRUE(tree.Ok());
    ASSERT_TRUE(InstallClient(tree.Root() + "client/1.0.1"));
    const CString config = ShellTestKit::SeedLauncher(tree, updates.Address());
    const std::string address = updates.Address();
    std::wstring digest;
    BASETOOLS::BuildMd5Code(L"admin123", digest);
    ASSERT_TRUE(os::WriteFile(config + L"KVXClientMng.xml",
                              "<?xml version=\"1.0\" encoding=\"gb2312\"?><qxclientmng version=\"1.0\">"
                              "<client clientver=\"1.0.1\" path=\"$ROOT\\client\\1.0.1\"/></qxclientmng>"));

    auto shell = tree.Start("KVXShell", {}, {"KVX_CLIENT_LOG_PROMPTS=1"});
    ASSERT_TRUE(shell && shell->Started());
    // The client of the tree, while it runs: its command line carries no digest.
    const std::string clientProgram = tree.Root() + "client/1.0.1/KVXClient";
    // A child the client forks runs the client's program until its exec: the clients are those whose parent is
    // none of them.
    std::vector<os::process::ProcessId> clients;
    for (int i = 0; i < 900 && clients.empty() && !shell->WaitForEnd(100); ++i) {
        std::vector<os::process::ProcessId> running;
        for (os::process::ProcessId pid : os::process::FindByName(L"KVXClient")) {
            std::error_code error;
            if (fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", error).string() == clientProgram)
                running.push_back(pid);
        }
        for (os::process::ProcessId pid : running)
            if (std::find(running.begin(), running.end(), ParentOf(pid)) == running.end()) clients.push_back(pid);
    }
    std::string log;
    os::ReadFile(os::text::FromUtf8(tree.ExeDir() + "log/shell.log"), log);
    ASSERT_EQ(clients.size(), 1u) << shell->Output() << os::text::ToUtf8(os::text::FromGbk(log));
    std::ifstream cmdline("/proc/" + std::to_string(clients[0]) + "/cmdline", std::ios::binary);
    const std::string args((std::istreambuf_iterator<char>(cmdline)), std::istreambuf_iterator<char>());
    EXPECT_EQ(args.find(os::text::ToUtf8(digest)), std::string::npos);
    EXPECT_NE(args.find("admin$$$$" + address + "$$"), std::string::npos) << args;

    ASSERT_TRUE(shell->WaitForEnd(90000)) << shell->Output();
    EXPECT_EQ(shell->ExitCode(), 0) << shell->Output();
    EXPECT_TRUE(os::process::IsRunning(clients[0]));  // the signed-in client outlives the launcher
    ::kill(clients[0], SIGKILL);
    std::string history;
    os::ReadFile(config + L"userloginfo.xml", history);
    EXPECT_EQ(history.find("2026-01-01 10-00-00"), std::string::npos) << history;  // a new sign-in time
}

// No client installed: the real launcher signs in (on screen through its login dialog, whose
// automatic sign-in runs after its picture is taken), fetches the server's version through the download engine,
// installs it, starts it with its libraries found through "thirdpartdir", and ends with 0 when the
// client (the stand-in) reports its sign-in: with the download dialog on screen (its poll installs
// and starts), and with prompts logged, where no window shows and the sign-in thread polls.
TEST(ShellProgramRun, FetchesInstallsAndStartsTheServersClient)
{
    ShellTestKit::UpdateServer updates("kvx-shell-fetch-store");
    ASSERT_TRUE(updates.server->Ok()) << updates.server->Error();
    ASSERT_TRUE(PublishStubClient(updates));
    for (const bool dialog : {true, false}) {
        SCOPED_TRACE(dialog ? "dialog" : "no window");
        TestKit::InstallTree tree("kvx-shell-fetch", "shell");
        ASSERT_TRUE(tree.Ok());
        const CString config = ShellTestKit::SeedLauncher(tree, updates.Address());
        fs::remove(tree.ExeDir() + "shconfig/KVXClientMng.xml");
        // The launcher's folder holds the platform library the stand-in needs.
        ASSERT_TRUE(os::WritePrivateProfileString(L"shell", L"thirdpartdir", L".", config + L"shellcfg.ini"));
        fs::remove(updates.store.Path() + "stub.out");

        // On screen the login dialog pictures itself before it signs in by itself.
        const std::string shot = TestKit::InstallTree::BuildDir() + "../KVXShellLogin.png";
        if (dialog) fs::remove(shot);
        auto shell = tree.Start("KVXShell", {},
                                {std::string(kLogPromptsVariable) + (dialog ? "=0" : "=1"),
                                 "KVX_STUB_OUT=" + updates.store.Path() + "stub.out",
                                 dialog ? std::string(kLoginShotVariable) + "=" + shot : std::string("KVX_NONE=")});
        ASSERT_TRUE(shell && shell->Started());
        ASSERT_TRUE(shell->WaitForEnd(90000)) << shell->Output();
        std::string log;
        os::ReadFile(os::text::FromUtf8(tree.ExeDir() + "log/shell.log"), log);
        EXPECT_EQ(shell->ExitCode(), 0) << shell->Output() << os::text::ToUtf8(os::text::FromGbk(log));
        // Logged prompts log the dialogs they do not show.
        EXPECT_EQ(shell->Output().find("dialog 136") == std::string::npos, dialog) << shell->Output();
        if (dialog) {
            EXPECT_TRUE(fs::exists(shot));
        }
        std::string version, list, stub;
        os::ReadFile(os::text::FromUtf8(tree.Root() + "client/1.0.1/version"), version);
        EXPECT_EQ(version, "1.0.1");
        os::ReadFile(config + L"KVXClientMng.xml", list);
        EXPECT_NE(list.find("clientver=\"1.0.1\""), std::string::npos) << list;
        os::ReadFile(os::text::FromUtf8(updates.store.Path() + "stub.out"), stub);
        EXPECT_NE(stub.find("libraries=" + tree.ExeDir() + ".:"), std::string::npos) << stub;  // first
        ASSERT_TRUE(ShellTestKit::WaitForNoClient(tree.Root()));  // the stand-in lingers a moment
    }
}

// The client's report reaches the login dialog through the waiter thread: a client that refuses the
// remembered digest (8) leaves the launcher running with "密码错误,请重新输入!" in its dialog, the
// password box emptied and focused; the user types the right password and Enter, the client signs in
// (1) and the launcher ends with 0.
TEST(ShellProgramRun, TheClientsFailureIsShownAndTheUserSignsInAgain)
{
    ShellTestKit::UpdateServer updates("kvx-shell-report-store");
    ASSERT_TRUE(updates.server->Ok()) << updates.server->Error();
    ASSERT_TRUE(PublishStubClient(updates));
    TestKit::InstallTree tree("kvx-shell-report", "shell");
    ASSERT_TRUE(tree.Ok());
    const CString config = ShellTestKit::SeedLauncher(tree, updates.Address());
    fs::remove(tree.ExeDir() + "shconfig/KVXClientMng.xml");
    ASSERT_TRUE(os::WritePrivateProfileString(L"shell", L"thirdpartdir", L".", config + L"shellcfg.ini"));
    std::wstring good;
    BASETOOLS::BuildMd5Code(L"right1", good);

    auto shell = tree.Start("KVXShell", {},
                            {"KVX_STUB_CODE=8", "KVX_STUB_GOOD_DIGEST=" + os::text::ToUtf8(good),
                             std::string(kLoginShotVariable) + "=" + tree.Root() + "login.png"});
    ASSERT_TRUE(shell && shell->Started());
    const std::string message = "KVXShell: 密码错误,请重新输入!";
    for (int i = 0; i < 900 && shell->Output().find(message) == std::string::npos; ++i)
        ASSERT_FALSE(shell->WaitForEnd(100)) << shell->Output();
    // The dialog waits for the user; meanwhile the log writer (every 2 s) writes the report.
    const std::string report = "客户端登录结果: 8";
    std::string log;
    for (int i = 0; i < 300 && os::text::ToUtf8(os::text::FromGbk(log)).find(report) == std::string::npos; ++i) {
        ASSERT_FALSE(shell->WaitForEnd(100)) << shell->Output();
        os::ReadFile(os::text::FromUtf8(tree.ExeDir() + "log/shell.log"), log);
    }
    EXPECT_NE(os::text::ToUtf8(os::text::FromGbk(log)).find(report), std::string::npos) << log;
    EXPECT_FALSE(shell->WaitForEnd(0)) << shell->Output();

    ASSERT_TRUE(ShellTestKit::WaitForNoClient(tree.Root()));
    ASSERT_TRUE(uikit::SimulateTyping(L"right1\r"));
    ASSERT_TRUE(shell->WaitForEnd(60000)) << shell->Output();
    EXPECT_EQ(shell->ExitCode(), 0) << shell->Output();
}

// The download dialog on screen, as a user meets it: the launcher with no client shows it while it
// fetches the server's version; its test switch pictures it, clicks "重新下载" (the fetched files go
// and the download starts again) and then its close button, which cancels: nothing is installed and
// the login dialog is back.
TEST(ShellProgramRun, TheDownloadDialogRestartsAndCancelsTheFetch)
{
    ShellTestKit::UpdateServer updates("kvx-shell-dialog-store");
    ASSERT_TRUE(updates.server->Ok()) << updates.server->Error();
    ASSERT_TRUE(PublishStubClient(updates, 4u << 20));
    // A slow link: the package's 1 MiB blocks come one a while, so the dialog shows a download half way.
    TestKit::LoopbackHttpServer relay(updates.server->Port());
    relay.SetPace(700);
    TestKit::InstallTree tree("kvx-shell-dialog", "shell");
    ASSERT_TRUE(tree.Ok());
    const CString config = ShellTestKit::SeedLauncher(tree, "127.0.0.1:" + std::to_string(relay.Port()));
    fs::remove(tree.ExeDir() + "shconfig/KVXClientMng.xml");
    const std::string shot = TestKit::InstallTree::BuildDir() + "../KVXShellDownload.png";
    fs::remove(shot);
    // What an earlier download left: "重新下载" empties both folders and keeps them.
    for (const char* folder : {"share/", "download/"}) {
        fs::create_directories(tree.ExeDir() + folder);
        std::ofstream(tree.ExeDir() + folder + "left.part") << "left";
    }

    auto shell = tree.Start("KVXShell", {}, {"KVX_SHELL_TEST_DOWNLOAD_SHOT=" + shot});
    ASSERT_TRUE(shell && shell->Started());
    for (int i = 0; i < 900 && shell->Output().find("正在取消软件升级...") == std::string::npos; ++i)
        ASSERT_FALSE(shell->WaitForEnd(100)) << shell->Output();
    // The login dialog is back, waiting for the user: the launcher runs on.
    EXPECT_FALSE(shell->WaitForEnd(2000)) << shell->Output();
    shell->Kill();
    const std::string out = shell->Output();
    EXPECT_TRUE(fs::exists(shot));
    // In this order: the download, its restart, the cancel; every click reached its window.
    const std::size_t downloading = out.find("KVXShell: 正在下载1.0.1版本...");
    const std::size_t restarted = out.find("KVXShell: 重新下载1.0.1版本...");
    const std::size_t cancelled = out.find("KVXShell: 正在取消软件升级...");
    ASSERT_NE(downloading, std::string::npos) << out;
    ASSERT_NE(restarted, std::string::npos) << out;
    ASSERT_NE(cancelled, std::string::npos) << out;
    EXPECT_LT(downloading, restarted);
    EXPECT_LT(restarted, cancelled);
    EXPECT_EQ(out.find("no click"), std::string::npos) << out;
    for (const char* folder : {"share/", "download/"}) {
        EXPECT_TRUE(fs::is_directory(tree.ExeDir() + folder)) << folder;
        EXPECT_FALSE(fs::exists(tree.ExeDir() + folder + "left.part")) << folder;
    }
    EXPECT_FALSE(fs::exists(tree.Root() + "client/1.0.1"));
    std::string list;
    os::ReadFile(config + L"KVXClientMng.xml", list);
    EXPECT_EQ(list.find("1.0.1"), std::string::npos) << list;
}

// A second launcher of the same client type meets the lock and says so, unless the client started it
// ("-C" exactly); a launcher of another client type does not meet that lock, but refuses too while a
// program of the client's file name runs, from whichever folder and in whichever case.
TEST(ShellInstance, AHeldLockStopsAStartButNotTheClientsRestart)
{
    TestKit::InstallTree tree("kvx-shell-lock", "shell");
    ASSERT_TRUE(tree.Ok());
    fs::copy(fs::path(KVX_BIN_DIR).parent_path().parent_path() / "shell", tree.ExeDir(),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    const CString settings = os::text::FromUtf8(tree.ExeDir() + "shconfig/shellcfg.ini");
    // A client name no other program of the machine has, so only the client this test starts runs.
    os::WritePrivateProfileString(L"shell", L"clientname", L"KvxShellLockClient.exe", settings);
    const std::string elsewhere = tree.Root() + "elsewhere/";
    fs::create_directories(elsewhere);
    fs::copy_file("/bin/sleep", elsewhere + "kvxshelllockclient");
    os::FileLock held(os::GetRuntimeFolder() + os::RuntimeFileName(InstanceLockName(L"qx")));
    ASSERT_TRUE(held.TryLock());
    // Captioned with the shipped settings' name of the product, not the client type's "qx".
    const std::string box = "[Tavrel Polvane] 已经有一个相同程序正在运行!";
    const struct {
        const wchar_t* clientType;
        bool clientRuns;
        std::vector<std::string> args;
        bool refused;
    } cases[] = {{L"qx", false, {}, true},          {L"QX", false, {}, true},      {L"qx", false, {"-c"}, true},
                 {L"qx", false, {"-C", "x"}, true}, {L"qx", false, {"-C"}, false}, {L"fq", false, {}, false},
                 {L"fq", true, {}, true},           {L"fq", true, {"-C"}, false}};
    for (const auto& c : cases) {
        os::WritePrivateProfileString(L"shell", L"clienttype", c.clientType, settings);
        os::process::ProcessId client = 0;
        if (c.clientRuns) {
            ASSERT_TRUE(os::process::Start(os::text::FromUtf8(elsewhere + "kvxshelllockclient"), {L"600"}, client));
        }
        auto shell = tree.Start("KVXShell", c.args, {std::string(kLogPromptsVariable) + "=1"});
        ASSERT_TRUE(shell && shell->Started());
        ASSERT_TRUE(shell->WaitForEnd(60000));
        EXPECT_EQ(shell->Output().find(box) != std::string::npos, c.refused)
            << os::text::ToUtf8(c.clientType) << " " << c.clientRuns << " " << shell->Output();
        if (client) os::process::Terminate(client);
    }
    held.Unlock();
}
