#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <set>
#include <sstream>

#include "FerryLink/FerryLink.h"
#include "FerryStubKit/StubRecord.h"
#include "KVXClient/ClientApp.h"
#include "ModelStory/StoryScene.h"
#include "Report/ReportShowDlg.h"
#include "Report/ReportShowWnd.h"
#include "ReportTestKit.h"
#include "Reservoir/IIntake.h"
#include "Reservoir/IProjMng.h"
#include "Reservoir/IProjTreeData.h"
#include "Reservoir/ProjectRecords.h"
#include "ServerTestKit/StoreQuery.h"
#include "SheetKit/Workbook.h"
#include "SignInServer.h"
#include "TestKit/InstallTree.h"
#include "TestKit/LoopbackHttp.h"
#include "TestKit/PrivateRuntime.h"
#include "TestKit/ProgramRun.h"
#include "TestKit/XWindows.h"
#include "TestScheduler.h"
#include "TransferRecords/TransferRecords.h"
#include "automation/Automation.h"
#include "automation/ScheduleProgram.h"
#include "os/FileLock.h"
#include "os/Files.h"
#include "os/NamedEvent.h"
#include "os/Profile.h"
#include "os/RuntimeFolder.h"
#include "uikit/Application.h"

#include <wx/gdicmn.h>

namespace fs = std::filesystem;

namespace {

// The clients, transfer managers and events of these tests meet no other test program's on the bus.
const TestKit::PrivateRuntimeFolder privateRuntime("kvx-client-rt");

// KVXClient in a tree of its own: the program copied (so its program folder is the tree's), the
// build's libraries and add-ins linked, the configuration files copied (the client writes beside
// them), its log folder this test program's (where LogCount reads).
bool InstallClient(const TestKit::InstallTree& tree)
{
    const fs::path build = TestKit::InstallTree::BuildDir();
    std::error_code error;
    fs::create_directory_symlink(os::NativePath(GetWaypoints()->GetLogDir()), tree.ExeDir() + "log", error);
    if (error) return false;
    for (const fs::directory_entry& entry : fs::directory_iterator(build)) {
        const std::string name = entry.path().filename().string();
        bool ok = true;
        if (name == "log") {
            continue;
        } else if (name == "KVXClient") {
            ok = tree.CopyFromBuild(name);
        } else if (name == "config") {
            fs::create_directories(tree.ExeDir() + name);
            for (const fs::directory_entry& file : fs::directory_iterator(entry.path())) {
                const std::string fileName = file.path().filename().string();
                ok = ok && (file.is_regular_file() ? tree.CopyFromBuild("config/" + fileName)
                                                   : tree.LinkFromBuild("config/" + fileName));
            }
        } else if (name == "common") {
            for (const fs::directory_entry& file : fs::directory_iterator(entry.path()))
                if (file.path().filename() != "template")
                    ok = ok && tree.LinkFromBuild("common/" + file.path().filename().string());
            for (const fs::directory_entry& file : fs::directory_iterator(entry.path() / "template"))
                ok = ok && tree.LinkFromBuild("common/template/" + file.path().filename().string());
        } else {
            ok = tree.LinkFromBuild(name);
        }
        if (!ok) return false;
    }
    return true;
}

// The launcher's mapping and event for one start.
struct HandOff {
    HandOff()
        : eventName(L"kvx-client-test-ev-" + CString(std::to_wstring(getpid()))),
          mappingName(L"kvx-client-test-map-" + CString(std::to_wstring(getpid()))),
          mappingPath(os::NativePath(os::GetRuntimeFolder() + os::RuntimeFileName(mappingName))),
          event(os::NamedEvent::Create(eventName))
    {}
    ~HandOff() { ::unlink(mappingPath.c_str()); }
    void WriteMapping(const std::string& digest)
    {
        std::string bytes(72, '\0');
        bytes.replace(8, digest.size(), digest);
        std::ofstream(mappingPath, std::ios::binary) << bytes;
        ::chmod(mappingPath.c_str(), 0600);
    }
    std::string Mapping() const
    {
        std::ifstream in(mappingPath, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::string Line(const std::string& user, const std::string& digest, const std::string& server) const
    {
        return user + "$$" + digest + "$$" + server + "$$" + os::text::ToUtf8(eventName) + "$$" +
               os::text::ToUtf8(mappingName);
    }
    CString eventName;
    CString mappingName;
    std::string mappingPath;
    std::unique_ptr<os::NamedEvent> event;
};

const std::vector<std::string> kLogPrompts = {std::string(KVXClient::kLogPromptsVariable) + "=1"};

struct TreeModel;

}  // namespace

// A client process of the test's own: it takes the single-instance lock of the test's runtime folder.
class ClientProcess : public SignInServerTest {
protected:
    void SetUp() override
    {
        SignInServerTest::SetUp();
        ASSERT_TRUE(m_tree.Ok());
        ASSERT_TRUE(InstallClient(m_tree));
        ASSERT_TRUE(m_handOff.event);
    }
    void TearDown() override { SignInServerTest::TearDown(); }
    std::string Server() const { return os::text::ToUtf8(Address()); }
    // A first start of admin's, which makes the user's data folder: that folder, empty when there is none.
    std::string FirstStartsDataFolder(const std::vector<std::string>& env);
    // The add-in listed after the shipped ones in the tree's "UIAddin.ini".
    void AppendAddin(const std::string& name);
    // The pictures go to the build folder, their names starting with `shots`.
    std::string ImportPlansThroughThePlanModule(const std::wstring& user, const std::wstring& password,
                                                const std::vector<std::string>& demoFiles, const std::string& shots);
    // Two civil models checked in admin's kept quantity tree and a ribbon button "资源分析" (01002002);
    // the user's data folder.
    void CheckTwoCivilModelsBesideAnAnalysisButton(std::string& folder);
    // The series' model checked in admin's kept quantity tree, the data-import probe beside the module,
    // "数据导入" pressed: the probe's record (the client ended, the test signed in again).
    void RunTheDataImportProbe(int series, const std::vector<std::string>& env, TreeModel& model, std::string& record);
    // Waits for the client's top-level window of the title, lets it settle and saves its screen area
    // as the PNG file beside the build's program folder.
    static void ShootTopLevel(TestKit::StartedProgram& client, const std::string& title, const std::string& png)
    {
        const std::optional<unsigned long> window = WaitForTopLevel(client, title);
        ASSERT_TRUE(window) << client.Output();
        client.WaitForEnd(1500);
        const std::optional<uikit::Rect> area = ScreenAreaOf(*window);
        ASSERT_TRUE(area);
        const std::string shot = TestKit::InstallTree::BuildDir() + "../" + png;
        EXPECT_TRUE(uikit::SaveScreenArea(*area, CString(os::text::FromUtf8(shot))));
    }
    // The client's top-level window of the title, waited for (30 s at most) while the client runs.
    static std::optional<unsigned long> WaitForTopLevel(TestKit::StartedProgram& client, const std::string& title)
    {
        std::optional<unsigned long> window;
        for (int i = 0; i < 300 && !window && !client.Ended(); ++i) {
            window = TestKit::xwindows::FindTopLevel(title);
            if (!window) client.WaitForEnd(100);
        }
        return window;
    }
    // A window's area on the screen; none when the window manager does not tell its place and size.
    static std::optional<uikit::Rect> ScreenAreaOf(unsigned long window)
    {
        const auto place = TestKit::xwindows::PositionOf(window);
        const auto size = TestKit::xwindows::SizeOf(window);
        if (!place || !size) return std::nullopt;
        return uikit::Rect{place->first, place->second, place->first + size->first, place->second + size->second};
    }
    // Admin's data loaded, the series' model found in the quantity tree and checked in admin's kept tree
    // in the user's data folder (made by a first start): the model and that folder.
    void CheckTheSeriesModel(int series, TreeModel& model, std::string& folder);
    // The client started with admin's sign-in handed over and the settings `env`, signed in (the
    // hand-off's event set).
    void StartSignedIn(const std::vector<std::string>& env, std::unique_ptr<TestKit::StartedProgram>& client)
    {
        m_handOff.WriteMapping(os::text::ToUtf8(Md5Of(L"admin123")));
        client = m_tree.Start("KVXClient", {m_handOff.Line("admin", "", Server())}, env);
        ASSERT_TRUE(client);
        ASSERT_TRUE(m_handOff.event->Wait(60000)) << client->Output();
    }

    // The client signed in as admin presses the ribbon button of `pressCode`: its output comes to show
    // `shown` (waited for a minute at most), and no press found its button missing.
    void ExpectRibbonPressShows(const char* pressCode, const std::string& shown)
    {
        std::unique_ptr<TestKit::StartedProgram> client;
        ASSERT_NO_FATAL_FAILURE(
            StartSignedIn({kLogPrompts[0], std::string(KVXClient::kPressCodesVariable) + "=" + pressCode}, client));
        for (int i = 0; i < 600 && client->Output().find(shown) == std::string::npos && !client->Ended(); ++i)
            client->WaitForEnd(100);
        EXPECT_NE(client->Output().find(shown), std::string::npos) << client->Output();
        EXPECT_EQ(client->Output().find("no ribbon button"), std::string::npos) << client->Output();
        client->Kill();
    }

    TestKit::InstallTree m_tree{"kvx-client"};
    HandOff m_handOff;
};

TEST_F(ClientProcess, AWrongDigestIsReportedThroughTheMappingAndTheProcessEnds)
{
    m_handOff.WriteMapping("");
    auto client =
        m_tree.Start("KVXClient", {m_handOff.Line("admin", os::text::ToUtf8(Md5Of(L"wrong")), Server())}, kLogPrompts);
    ASSERT_TRUE(client);
    ASSERT_TRUE(client->WaitForEnd(60000)) << client->Output();
    EXPECT_EQ(client->ExitCode(), 0) << client->Output();
    EXPECT_EQ(m_handOff.Mapping().substr(0, 8), std::string("8\0\0\0\0\0\0\0", 8));
    EXPECT_TRUE(m_handOff.event->IsSet());
    EXPECT_FALSE(os::PathExists(os::GetRuntimeFolder() + os::RuntimeFileName(KVXClient::kInstanceName)))
        << "the instance lock's file goes with the client";
}

TEST_F(ClientProcess, FourOrSixFieldsOpenTheDialogAndLeaveEventAndMappingAlone)
{
    m_handOff.WriteMapping("");
    const std::string six = m_handOff.Line("admin", "d", Server()) + "$$x";
    const std::string four = "admin$$d$$" + Server() + "$$" + os::text::ToUtf8(m_handOff.eventName);
    for (const std::string& line : {four, six}) {
        auto client = m_tree.Start("KVXClient", {line}, kLogPrompts);
        ASSERT_TRUE(client);
        ASSERT_TRUE(client->WaitForEnd(60000)) << client->Output();
        EXPECT_NE(client->Output().find("dialog 161"), std::string::npos) << client->Output();
        EXPECT_EQ(m_handOff.Mapping(), std::string(72, '\0'));
        EXPECT_FALSE(m_handOff.event->IsSet());
    }
}

TEST_F(ClientProcess, TheDigestInTheMappingSignsInAndTheFrameComesUp)
{
    std::unique_ptr<TestKit::StartedProgram> client;
    ASSERT_NO_FATAL_FAILURE(StartSignedIn(kLogPrompts, client));
    EXPECT_FALSE(client->Ended()) << client->Output();
    const std::string mapping = m_handOff.Mapping();
    EXPECT_EQ(mapping.substr(0, 8), std::string("1\0\0\0\0\0\0\0", 8));
    EXPECT_EQ(mapping.substr(8), std::string(64, '\0'));
}

// The program signed in as admin: its ribbon's "工程文件" opens the project desk, which the logging
// prompter reports instead of showing.
TEST_F(ClientProcess, TheRibbonsProjectFilesButtonOpensTheDesk)
{
    ExpectRibbonPressShows("01000004", "dialog 11017 \"工程文件\"");
}

// The shipped "UIAddin.ini" loads the upload library's module: the ribbon's "上传工程" runs the upload,
// whose file dialog offers the cost files too.
TEST_F(ClientProcess, TheRibbonsUploadButtonRunsTheUploadLibrary)
{
    ExpectRibbonPressShows("01001001", "open-file dialog (Tavrel工程文件(*.kvx;*.tozj;*.qvzj)|");
}

// The shipped "UIAddin.ini" loads the cockpit library: its ribbon button "驾驶舱" has the command, which
// goes through the command's assist to the quantity tree; with several models checked there, the
// assist asks for one.
TEST_F(ClientProcess, TheRibbonsCockpitButtonAsksTheTreeForOneModel)
{
    ExpectRibbonPressShows("01005001", "[提示] 请选择单个单位工程!");
}

TEST_F(ClientProcess, ASecondClientSaysSoAndTheFirstKeepsRunning)
{
    // The first client hangs in its sign-in on a server that never answers.
    TestKit::LoopbackHttpServer silent;
    silent.Push({"", "", true});
    const std::string server = "127.0.0.1:" + std::to_string(silent.Port());
    m_handOff.WriteMapping("");
    auto first = m_tree.Start("KVXClient", {m_handOff.Line("admin", "digest", server)}, kLogPrompts);
    ASSERT_TRUE(first);
    os::FileLock probe(os::GetRuntimeFolder() + os::RuntimeFileName(KVXClient::kInstanceName));
    bool held = false;
    for (int i = 0; i < 3000 && !held && !first->Ended(); ++i) {
        held = !probe.TryLock();
        if (!held) {
            probe.Unlock();
            first->WaitForEnd(10);
        }
    }
    ASSERT_TRUE(held) << first->Output();

    auto second = m_tree.Start("KVXClient", {}, kLogPrompts);
    ASSERT_TRUE(second);
    ASSERT_TRUE(second->WaitForEnd(60000));
    EXPECT_NE(second->Output().find("已经有一个相同程序正在运行!"), std::string::npos) << second->Output();
    EXPECT_FALSE(first->WaitForEnd(0));
    EXPECT_FALSE(m_handOff.event->IsSet());
    first->Kill();
}

// Files of a name anywhere in the client's tree.
int FilesNamed(const std::string& root, const std::string& name)
{
    int n = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root))
        if (entry.path().filename() == name) ++n;
    return n;
}

TEST_F(ClientProcess, ASignInElsewhereEndsTheClientAtItsNextKeepAlive)
{
    // Each part not installed says so once at start (the tree's log folder is this program's); the project
    // tree, the project desk, the report window, the 3-D view, the cockpit and the processing monitor are
    // linked and the transfer manager is built beside the client, so they say nothing.
    const std::vector<CString> missing = {L"启动壳尚未安装"};
    const int reportBefore = LogCount(L"报表尚未安装");
    const int show3DBefore = LogCount(L"三维视图尚未安装");
    const int cockpitBefore = LogCount(L"驾驶舱尚未安装");
    std::vector<int> before;
    for (const CString& line : missing) before.push_back(LogCount(line));
    const int treeBefore = LogCount(L"工程树尚未安装");
    const int monitorBefore = LogCount(L"本机处理任务尚未安装");
    const int deskBefore = LogCount(L"工程文件尚未安装");
    const int ferryBefore = LogCount(L"上传下载尚未安装");
    std::unique_ptr<TestKit::StartedProgram> client;
    ASSERT_NO_FATAL_FAILURE(
        StartSignedIn({kLogPrompts[0], std::string(KVXClient::kKeepAlivePeriodVariable) + "=300"}, client));
    ASSERT_FALSE(client->Ended()) << client->Output();
    for (size_t i = 0; i < missing.size(); ++i)
        EXPECT_EQ(LogCount(missing[i]), before[i] + 1) << os::text::ToUtf8(missing[i]);
    EXPECT_EQ(LogCount(L"工程树尚未安装"), treeBefore);
    EXPECT_EQ(LogCount(L"本机处理任务尚未安装"), monitorBefore);
    EXPECT_EQ(LogCount(L"工程文件尚未安装"), deskBefore);
    EXPECT_EQ(LogCount(L"上传下载尚未安装"), ferryBefore);
    EXPECT_EQ(LogCount(L"三维视图尚未安装"), show3DBefore);
    EXPECT_EQ(LogCount(L"报表尚未安装"), reportBefore);
    EXPECT_EQ(LogCount(L"驾驶舱尚未安装"), cockpitBefore);

    // admin signs in here: the client's next keep-alive finds its session taken.
    ASSERT_EQ(SignIn(L"admin", L"admin123", L"1001"), 1);
    ASSERT_TRUE(client->WaitForEnd(60000)) << client->Output();
    EXPECT_EQ(client->ExitCode(), 0) << client->Output();
    EXPECT_NE(client->Output().find("同一账号在别处登录，您被迫下线!"), std::string::npos) << client->Output();
    EXPECT_EQ(FilesNamed(m_tree.Root(), "Clientlog.ini"), 1);
    EXPECT_EQ(FilesNamed(m_tree.Root(), "shellcfg.ini"), 0);
    Oper()->NotifyExit();
}

// The running client hands an upload to the transfer manager through the data layer's seam, which
// the client fills with FerryLink: a transfer manager kept hidden in its tray is raised and takes the
// task without a second start; when none runs, the client starts one from its program folder. The
// hand-off comes from a module add-in the client loads once signed in (`UploadProbe`).
TEST_F(ClientProcess, AnUploadOfTheRunningClientIsHandedToTheTransferManager)
{
    FerryStubKit::StubRecord stub(m_tree.Root() + "ferry-record");
    ASSERT_TRUE(FerryStubKit::StubRecord::InstallAsFerry(m_tree.ExeDir()));
    std::ofstream(m_tree.ExeDir() + "config/UIAddin.ini") << "[count]\ncount=1\n[addin]\nname0=UploadProbe.dll\n";
    const std::string answerFile = m_tree.Root() + "probe-answer";
    for (const bool running : {true, false}) {
        SCOPED_TRACE(running ? "hidden in its tray" : "not running");
        if (running) {
            stub.Set("KVX_FERRYSTUB_HIDDEN", "1");
            stub.Apply();
            FerryLink::CFerryLink starter(CString(os::text::FromUtf8(m_tree.ExeDir())));
            starter.SetWaitSteps(1200, 100);
            ASSERT_TRUE(starter.FindFerryWindow().has_value());
            ASSERT_FALSE(os::bus::FindWindow(FerryLink::kFerryTitle)->visible);
        }
        fs::remove(answerFile);
        m_handOff.event->Reset();
        std::vector<std::string> env = stub.Environment();
        env.push_back(kLogPrompts[0]);
        env.push_back("KVX_UPLOAD_PROBE_OUT=" + answerFile);
        std::unique_ptr<TestKit::StartedProgram> client;
        ASSERT_NO_FATAL_FAILURE(StartSignedIn(env, client));
        for (int i = 0; i < 600 && !fs::exists(answerFile) && !client->Ended(); ++i) client->WaitForEnd(100);
        std::ifstream answer(answerFile);
        std::string text((std::istreambuf_iterator<char>(answer)), std::istreambuf_iterator<char>());
        EXPECT_EQ(text, "1") << client->Output();
        EXPECT_EQ(stub.Starts().size(), 1u);
        EXPECT_EQ(stub.Raises().size(), 1u);
        ASSERT_EQ(stub.Received(), std::vector<std::string>{"1-7001.bin"});
        StULInParam task;
        ASSERT_TRUE(TextArchive::LoadFromText(stub.Payload("1-7001.bin"), task));
        EXPECT_EQ(task.UsrName, L"admin");
        EXPECT_EQ(task.ClientType, L"qx");
        EXPECT_EQ(task.ProjName, L"住宅楼");
        EXPECT_EQ(task.ProjAttr, L"ProjAttr$$ZJ$$test");
        client->Kill();
        stub.EndStubs();
    }
}

// The folder of the user's data in the client's tree: the one folder of the enterprise under the
// user's folder (the view asks for it as it is built); empty when there is none.
std::string UserDataFolder(const std::string& root, const std::string& user)
{
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root))
        if (entry.is_directory() && entry.path().filename() == user && entry.path().parent_path().filename() != "log")
            for (const fs::directory_entry& enterprise : fs::directory_iterator(entry.path()))
                if (enterprise.is_directory()) return enterprise.path().string() + "/";
    return {};
}

std::string ClientProcess::FirstStartsDataFolder(const std::vector<std::string>& env)
{
    m_handOff.event->Reset();
    m_handOff.WriteMapping(os::text::ToUtf8(Md5Of(L"admin123")));
    auto first = m_tree.Start("KVXClient", {m_handOff.Line("admin", "", Server())}, env);
    if (!first) return {};
    const bool up = m_handOff.event->Wait(60000);
    first->Kill();
    return up ? UserDataFolder(m_tree.Root(), "admin") : std::string();
}

std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void ClientProcess::AppendAddin(const std::string& name)
{
    std::string addins = FileText(m_tree.ExeDir() + "config/UIAddin.ini");
    const size_t count = addins.find("count=");
    ASSERT_NE(count, std::string::npos);
    const int n = std::atoi(addins.c_str() + count + 6);
    addins.replace(count, addins.find('\n', count) - count, "count=" + std::to_string(n + 1));
    addins += "name" + std::to_string(n) + "=" + name + "\n";
    std::ofstream(m_tree.ExeDir() + "config/UIAddin.ini", std::ios::trunc) << addins;
}

// A PNG is whole once it ends with its IEND chunk.
bool WholePng(const std::string& path)
{
    const std::string png = FileText(path);
    return png.size() > 12 && png.compare(png.size() - 8, 4, "IEND") == 0;
}

// The real program loads the report library: with the last report's files of the user's data folder
// in place, the report window shows the last report at start (its run dumped by the report page).
TEST_F(ClientProcess, TheLastReportShowsInTheMainViewAtStart)
{
    const std::string dump = m_tree.Root() + "report-dump.txt";
    const std::vector<std::string> env = {kLogPrompts[0], std::string(CReportShowDlg::kDumpVariable) + "=" + dump};
    const std::string folder = FirstStartsDataFolder(env);
    ASSERT_FALSE(folder.empty());
    // Without the files nothing ran.
    EXPECT_FALSE(fs::exists(dump));

    std::string archive;
    ASSERT_TRUE(TextArchive::SaveToWideText(ReportTestKit::TwoProjectBill(kTableSummary), archive));
    std::ofstream(folder + os::text::ToUtf8(CDataTransfer::kLastReportFile), std::ios::binary) << archive;
    std::ofstream(folder + os::text::ToUtf8(CReportShow::kChartInfoFile), std::ios::binary) << "";
    // The page kept from the last run: the details (the server's data folder is two above the user's).
    const fs::path serverData = fs::path(folder).parent_path().parent_path().parent_path();
    os::WritePrivateProfileString(L"status", L"tab", L"1",
                                  CString(os::text::FromUtf8((serverData / "urlsetting.ini").string())));

    m_handOff.event->Reset();
    const std::string shot = TestKit::InstallTree::BuildDir() + "../KVXClientReport.png";
    fs::remove(shot);
    std::vector<std::string> withShot = env;
    withShot.push_back(std::string(KVXClient::kScreenshotVariable) + "=" + shot);
    std::unique_ptr<TestKit::StartedProgram> client;
    ASSERT_NO_FATAL_FAILURE(StartSignedIn(withShot, client));
    for (int i = 0; i < 600 && FileText(dump).find("page footer") == std::string::npos && !client->Ended(); ++i)
        client->WaitForEnd(100);
    const std::string shown = FileText(dump);
    EXPECT_NE(shown.find("box Title \"土建清单分析\""), std::string::npos) << shown << client->Output();
    EXPECT_NE(shown.find("caption 1$SLMD \"住宅楼\\n主体-模型\""), std::string::npos) << shown;
    EXPECT_NE(shown.find("caption 2$SLMD \"商业楼\""), std::string::npos) << shown;
    EXPECT_NE(shown.find("| 010101001 | 平整场地 | 三类土 | m2 | 300.00 | 2.50 | 700.00 |"), std::string::npos)
        << shown;
    EXPECT_NE(shown.find("box - \"1503.50\""), std::string::npos) << shown;
    for (int i = 0; i < 600 && !WholePng(shot) && !client->Ended(); ++i) client->WaitForEnd(100);
    EXPECT_TRUE(WholePng(shot));
    EXPECT_FALSE(client->Ended()) << client->Output();
    client->Kill();
}

// The running program on the bus under its title, driven from outside as a user drives it: the
// test module "KvxTestDriver" listed in "UIAddin.ini" records its registration and runs commands
// of a code as a ribbon click does. A finished download of a demo project sent by another program is
// answered 1, enters the local projects and shows its toast; the download-folder command asks
// through the folder dialog (logged), with no "尚未安装".
class ClientConnections : public ClientProcess {};

TEST_F(ClientConnections, TheFrameAnswersTheBusAndRunsItsSystemCommands)
{
    ASSERT_EQ(SignIn(L"admin", L"admin123", L"1001"), kLoginSuccess);
    ASSERT_EQ(Oper()->LoadInitialData(), 1);
    const ProjectRecord* demo = GetProjMngObj()->FindProcessedUnitProj(1);
    ASSERT_NE(demo, nullptr);

    const CString addins = os::text::FromUtf8(m_tree.ExeDir() + "config/UIAddin.ini");
    const int listed = std::stoi(os::GetPrivateProfileString(L"count", L"count", L"0", addins).c_str());
    ASSERT_TRUE(os::WritePrivateProfileString(L"addin", L"name" + CString(std::to_wstring(listed)),
                                              L"KvxTestDriver.dll", addins));
    ASSERT_TRUE(os::WritePrivateProfileString(L"count", L"count", CString(std::to_wstring(listed + 1)), addins));
    const std::string record = m_tree.Root() + "driver-record.txt";

    std::unique_ptr<TestKit::StartedProgram> client;
    ASSERT_NO_FATAL_FAILURE(StartSignedIn({kLogPrompts[0], "KVX_TESTDRIVER_RECORD=" + record}, client));
    // Registered by the add-in host among the module commands, ids from 40000.
    const std::string registered = FileText(record);
    ASSERT_EQ(registered.rfind("01006001 ", 0), 0u) << registered;
    EXPECT_GE(std::stoi(registered.substr(9)), 40000) << registered;

    std::optional<os::bus::WindowRef> frame;
    std::optional<os::bus::WindowRef> driver;
    for (int i = 0; i < 300 && !(frame && driver); ++i) {
        frame = os::bus::FindWindow(L"Tavrel Polvane");
        driver = os::bus::FindWindow(L"KvxTestDriver");
        if (!(frame && driver)) client->WaitForEnd(100);
    }
    ASSERT_TRUE(frame && driver) << client->Output();

    StDLOverParam done;
    done.ProjKey = CString(std::to_wstring(demo->ProjId));
    done.ProjName = demo->ProjName;
    done.GUID = demo->Guid;
    done.MD5 = demo->Md5;
    done.FilePath = os::text::FromUtf8(m_tree.Root() + "demo.kvx");
    done.ProjType = demo->ProjType;
    done.DLType = L"打开工程";
    const std::string payload = TextArchive::SaveToText(done);
    const os::bus::SendResult answer =
        os::bus::SendMessageTimeout(*frame, FERRY_MSG_OPEN_READY, payload.data(), payload.size());
    ASSERT_TRUE(answer.Ok()) << client->Output();
    EXPECT_EQ(answer.reply, 1);
    const std::string localProjects = FileText(UserDataFolder(m_tree.Root(), "admin") + "LocalProj.xml");
    EXPECT_NE(localProjects.find("ProjID=\"" + std::to_string(demo->ProjId) + "\""), std::string::npos)
        << localProjects;
    EXPECT_NE(localProjects.find(os::text::ToUtf8(demo->ProjName)), std::string::npos) << localProjects;
    // An unreadable processing notice is refused.
    const os::bus::SendResult refused = os::bus::SendMessageTimeout(*frame, FERRY_MSG_PROCESSED_LOCALLY, "22 x", 4);
    ASSERT_TRUE(refused.Ok()) << client->Output();
    EXPECT_EQ(refused.reply, 0);
    EXPECT_FALSE(client->Ended()) << client->Output();
    // The toast of the finished download is a top-level window of its own.
    std::optional<unsigned long> toast;
    for (int i = 0; i < 100 && !toast; ++i) {
        toast = TestKit::xwindows::FindTopLevel("Tavrel Polvane提醒您");
        if (!toast) client->WaitForEnd(100);
    }
    EXPECT_TRUE(toast) << client->Output();

    // Commands of a code, run as clicks: the module's own and the download folder's.
    for (const std::string code : {"01006001", "01000005"}) {
        const os::bus::SendResult ran = os::bus::SendMessageTimeout(*driver, 1, code.data(), code.size());
        ASSERT_TRUE(ran.Ok()) << code << "\n" << client->Output();
        EXPECT_GE(ran.reply, 40000) << code;
    }
    const std::string folderDialog = "folder dialog (请选择下载工程所在文件夹：)";
    for (int i = 0; i < 600 && client->Output().find(folderDialog) == std::string::npos && !client->Ended(); ++i)
        client->WaitForEnd(100);
    EXPECT_NE(client->Output().find(folderDialog), std::string::npos) << client->Output();
    EXPECT_EQ(client->Output().find("尚未安装，暂不能使用"), std::string::npos) << client->Output();
    EXPECT_NE(FileText(record).find("run 01006001\n"), std::string::npos) << FileText(record);
    // A code no module registered runs nothing.
    const std::string unknown = "09999999";
    const os::bus::SendResult none = os::bus::SendMessageTimeout(*driver, 1, unknown.data(), unknown.size());
    ASSERT_TRUE(none.Ok());
    EXPECT_EQ(none.reply, 0);

    // Resized as a user does and closed as a window manager closes it ("是否要退出软件?" gets
    // its default OK): the size is stored and the next start comes up at it.
    const std::optional<unsigned long> window = TestKit::xwindows::FindTopLevel("Tavrel Polvane");
    ASSERT_TRUE(window) << client->Output();
    ASSERT_TRUE(TestKit::xwindows::Resize(*window, 1000, 760));
    std::optional<std::pair<int, int>> resized;
    for (int i = 0; i < 50; ++i) {
        resized = TestKit::xwindows::FramedSizeOf(*window);
        if (resized == std::make_pair(1000, 760)) break;
        client->WaitForEnd(100);
    }
    ASSERT_EQ(resized, std::make_pair(1000, 760)) << client->Output();
    client->WaitForEnd(500);
    // The process ends within a few seconds of the close, with nothing shown after it.
    ASSERT_TRUE(TestKit::xwindows::AskToClose(*window));
    for (int i = 0; i < 100 && client->Output().find("是否要退出软件?") == std::string::npos; ++i)
        client->WaitForEnd(100);
    ASSERT_TRUE(client->WaitForEnd(5000)) << client->Output();
    EXPECT_EQ(client->ExitCode(), 0) << client->Output();
    EXPECT_NE(client->Output().find("是否要退出软件?"), std::string::npos) << client->Output();
    EXPECT_EQ(client->Output().find("您已掉线"), std::string::npos) << client->Output();
    std::string shellcfg;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(m_tree.Root()))
        if (entry.path().filename() == "shellcfg.ini") shellcfg = entry.path().string();
    ASSERT_FALSE(shellcfg.empty());
    const CString cfg = os::text::FromUtf8(shellcfg);
    EXPECT_EQ(os::GetPrivateProfileString(L"tkvxmainframesize", L"width", L"", cfg), L"1000");
    EXPECT_EQ(os::GetPrivateProfileString(L"tkvxmainframesize", L"heigth", L"", cfg), L"760");
    EXPECT_EQ(os::GetPrivateProfileString(L"tkvxmainframesize", L"ismaxsize", L"", cfg), L"0");

    m_handOff.event->Reset();
    std::unique_ptr<TestKit::StartedProgram> again;
    ASSERT_NO_FATAL_FAILURE(StartSignedIn(kLogPrompts, again));
    std::optional<std::pair<int, int>> size;
    for (int i = 0; i < 100; ++i) {
        const std::optional<unsigned long> next = TestKit::xwindows::FindTopLevel("Tavrel Polvane");
        if (next) size = TestKit::xwindows::FramedSizeOf(*next);
        if (size == std::make_pair(1000, 760)) break;
        again->WaitForEnd(100);
    }
    ASSERT_TRUE(size) << again->Output();
    EXPECT_EQ(size->first, 1000);
    EXPECT_EQ(size->second, 760);
    // Not maximised, the frame stands centred on the screen's work area (within the window manager's
    // borders).
    const std::optional<unsigned long> placed = TestKit::xwindows::FindTopLevel("Tavrel Polvane");
    ASSERT_TRUE(placed);
    std::optional<std::pair<int, int>> at;
    const wxRect area = wxGetClientDisplayRect();
    for (int i = 0; i < 50; ++i) {
        at = TestKit::xwindows::PositionOf(*placed);
        if (at && std::abs((at->first - area.x) - (area.GetRight() + 1 - at->first - size->first)) <= 12) break;
        again->WaitForEnd(100);
    }
    ASSERT_TRUE(at);
    EXPECT_NEAR(at->first - area.x, area.GetRight() + 1 - at->first - size->first, 12) << at->first;
    EXPECT_NEAR(at->second - area.y, area.GetBottom() + 1 - at->second - size->second, 40) << at->second;
    again->Kill();
}

namespace {

// A model node of the quantity organisation tree with the name of its unit project.
struct TreeModel {
    CString id;
    CString name;
    CString unitName;
};

// The model nodes of the tree in tree order (the kind text of each model in `kinds`).
void CollectTreeModels(const TavrelQX_Tree::NodeTree& component, const CString& unitName, std::vector<TreeModel>& out,
                       std::vector<CString>* kinds = nullptr)
{
    auto* node = component ? dynamic_cast<TavrelQX_Tree::NodeInfo*>(component->GetNode()) : nullptr;
    if (!node) return;
    if (node->nType == 8) {
        out.push_back(TreeModel{node->strId, node->strName, unitName});
        if (kinds) kinds->push_back(node->strExtra);
    }
    const CString unit = node->nType == 7 ? node->strName : unitName;
    auto children = component->CreateIterator();
    while (children->HasNext()) CollectTreeModels(children->Next(), unit, out, kinds);
}

bool FindTreeModel(const TavrelQX_Tree::NodeTree& component, const CString& unitName, int id, TreeModel& out)
{
    std::vector<TreeModel> models;
    CollectTreeModels(component, unitName, models);
    for (const TreeModel& model : models)
        if (std::wcstol(model.id.c_str(), nullptr, 10) == id) {
            out = model;
            return true;
        }
    return false;
}

// The kept tree state of the quantity tab with these models checked ("OrgTree.xml").
std::string CheckedQuantityTree(const std::vector<TreeModel>& models)
{
    std::string nodes;
    for (const TreeModel& model : models)
        nodes += "<node nodeid=\"" + os::text::ToUtf8(model.id) + "\" name=\"" + os::text::ToUtf8(model.name) +
                 "\" nodetype=\"8\" state=\"3\" expand=\"0\"/>";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<OrgTree><user name=\"admin\" "
           "tab=\"0\"><ZjOrgTree/><SlOrgTree>" +
           nodes + "</SlOrgTree></user></OrgTree>\n";
}

}  // namespace

// The cockpit from the real program, as a user gets it: the tree state kept from the last run
// ("OrgTree.xml") has the first series' civil model checked on the quantity tab, its 3-D file is on
// the machine ("3DFile.xml"), and the ribbon's "驾驶舱" opens the cockpit on that model.
TEST_F(ClientProcess, TheRibbonsCockpitButtonOpensTheCockpitOnTheCheckedModel)
{
    constexpr int kCivilSeries = 1;
    // The node the user checks and the processed version the local file must belong to, as the data
    // layer hands them to the client.
    TreeModel model;
    std::string folder;
    ASSERT_NO_FATAL_FAILURE(CheckTheSeriesModel(kCivilSeries, model, folder));
    const ProjectRecord* unit = GetProjMngObj()->FindProcessedUnitProj(kCivilSeries);
    ASSERT_NE(unit, nullptr);
    const std::string version = os::text::ToUtf8(unit->Md5);

    const std::string scene = folder + "cockpit-model.hsf";
    const std::vector<uint8_t> bytes = ModelFixtureGen::DemoModelSceneBytes();
    ASSERT_FALSE(bytes.empty());
    std::ofstream(scene, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    std::ofstream(folder + "3DFile.xml", std::ios::binary)
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<LocalFile><File ProjID=\"" << kCivilSeries << "\" ProjName=\""
        << os::text::ToUtf8(model.name) << "\" LocalPath=\"" << scene << "\" FileUUID=\"" << version
        << "\"/></LocalFile>\n";

    m_handOff.event->Reset();
    std::unique_ptr<TestKit::StartedProgram> client;
    ASSERT_NO_FATAL_FAILURE(
        StartSignedIn({kLogPrompts[0], std::string(KVXClient::kPressCodesVariable) + "=01005001"}, client));
    const std::string title = os::text::ToUtf8(model.unitName + L"(" + model.name + L") ");
    const std::optional<unsigned long> cockpit = WaitForTopLevel(*client, title);
    ASSERT_TRUE(cockpit) << title << "\n" << client->Output();
    // No box stood in the way: neither the tree's refusal nor the download question.
    EXPECT_EQ(client->Output().find("请选择单个单位工程!"), std::string::npos) << client->Output();
    EXPECT_EQ(client->Output().find("三维文件未下载"), std::string::npos) << client->Output();
    EXPECT_EQ(client->Output().find("没有进度数据"), std::string::npos) << client->Output();

    // The cockpit as it stands a few seconds in: the model loaded after its first second, the
    // windows of tasks coming in.
    client->WaitForEnd(4000);
    const std::optional<uikit::Rect> area = ScreenAreaOf(*cockpit);
    ASSERT_TRUE(area);
    // The cockpit's size is its frame's, the window manager's borders included.
    EXPECT_EQ(TestKit::xwindows::FramedSizeOf(*cockpit), std::make_pair(1102, 750));
    const std::string shot = TestKit::InstallTree::BuildDir() + "../KVXClientCockpit.png";
    EXPECT_TRUE(uikit::SaveScreenArea(*area, CString(os::text::FromUtf8(shot))));
    EXPECT_FALSE(client->Ended()) << client->Output();
    client->Kill();
}

// The audit module from the real program: "UIAddin.ini" lists it, the tree state kept from the last
// run has the first series' model checked on the quantity tab (so its department, the tree's
// project), and the ribbon's "审核分析" opens the audit window on it, titled with the department's
// name, its tabs filled from the audit service with the department's series (the summary, the rebar
// and the installation tab on screen).
TEST_F(ClientProcess, TheRibbonsAuditButtonOpensTheAuditWindowOnTheCheckedProject)
{
    constexpr int kCivilSeries = 1;
    TreeModel model;
    std::string folder;
    ASSERT_NO_FATAL_FAILURE(CheckTheSeriesModel(kCivilSeries, model, folder));

    m_handOff.event->Reset();
    std::unique_ptr<TestKit::StartedProgram> client;
    ASSERT_NO_FATAL_FAILURE(
        StartSignedIn({kLogPrompts[0], std::string(KVXClient::kPressCodesVariable) + "=01003001"}, client));
    const std::optional<unsigned long> audit = WaitForTopLevel(*client, "工程部");
    ASSERT_TRUE(audit) << client->Output();
    EXPECT_EQ(client->Output().find("请选择单个项目!"), std::string::npos) << client->Output();
    EXPECT_EQ(client->Output().find("没有与价相关的权限"), std::string::npos) << client->Output();
    client->WaitForEnd(3000);
    const std::optional<uikit::Rect> shown = ScreenAreaOf(*audit);
    ASSERT_TRUE(shown);
    const uikit::Rect area = *shown;
    const std::string build = TestKit::InstallTree::BuildDir() + "../";  // the build folder, above the programs
    EXPECT_TRUE(uikit::SaveScreenArea(area, CString(os::text::FromUtf8(build + "ScrutinySummary.png"))));
    // The department's rebar and installation series fill their own tabs (clicked in the tab row).
    const std::pair<int, const char*> tabs[] = {{200, "ScrutinyRebarTab.png"}, {288, "ScrutinyInstallTab.png"}};
    for (const auto& [x, name] : tabs) {
        ASSERT_TRUE(uikit::SimulateMouseClick(uikit::Point{area.left + x, area.top + 18}));
        client->WaitForEnd(1500);
        EXPECT_TRUE(uikit::SaveScreenArea(area, CString(os::text::FromUtf8(build + name))));
    }
    EXPECT_FALSE(client->Ended()) << client->Output();
    client->Kill();
}

// The client closed after the module windows were opened from the ribbon (the audit window among them,
// whose tree used to outlive the window kit's statics and spin at the exit) ends within a few seconds.
TEST_F(ClientProcess, ClosingTheClientAfterTheModuleWindowsOpenedEndsTheProcess)
{
    constexpr int kCivilSeries = 1;
    constexpr int kMostExitMs = 10000;
    TreeModel model;
    std::string folder;
    ASSERT_NO_FATAL_FAILURE(CheckTheSeriesModel(kCivilSeries, model, folder));

    m_handOff.event->Reset();
    // Operation log, timing plans, local processing, audit: the module windows a user keeps open beside
    // the frame. (The resource analysis has no button in the shipped ribbon, and its condition dialog is
    // modal: its code here waited the press's 20 s for the button and opened nothing.)
    std::unique_ptr<TestKit::StartedProgram> client;
    ASSERT_NO_FATAL_FAILURE(StartSignedIn(
        {kLogPrompts[0], std::string(KVXClient::kPressCodesVariable) + "=01006001;01008001;01000013;01003001"},
        client));
    const std::optional<unsigned long> audit = WaitForTopLevel(*client, "工程部");
    ASSERT_TRUE(audit) << client->Output();
    EXPECT_EQ(client->Output().find("no ribbon button"), std::string::npos) << client->Output();
    client->WaitForEnd(2000);
    const std::optional<unsigned long> frame = TestKit::xwindows::FindTopLevel("Tavrel Polvane");
    ASSERT_TRUE(frame) << client->Output();
    ASSERT_TRUE(TestKit::xwindows::AskToClose(*frame));
    const bool ended = client->WaitForEnd(kMostExitMs);
    EXPECT_TRUE(ended) << "the client did not end after its close\n" << client->Output();
    if (!ended) {
        client->Kill();
        return;
    }
    EXPECT_EQ(client->ExitCode(), 0) << client->Output();
    EXPECT_NE(client->Output().find("是否要退出软件?"), std::string::npos) << client->Output();
}

// The real program with the real processing monitor over a stand-in scheduler installed as its
// "Conductor.dll": the ribbon's "本机处理任务" opens the monitor window; two extracted projects come
// over the bus as the transfer manager sends them: the scheduler starts one (it counts up in
// "当前任务") and refuses the other ("历史记录" shows a red "处理失败").
TEST_F(ClientProcess, TheRibbonsProcessingButtonOpensTheMonitorWithTheTasksAndTheHistory)
{
    constexpr int kStarted = 901;
    constexpr int kRefused = 902;
    const std::string conductor = m_tree.ExeDir() + "libConductor.so";
    fs::remove(conductor);
    fs::create_symlink(TestKit::InstallTree::BuildDir() + "TaskMonitorTestScheduler.so", conductor);

    std::unique_ptr<TestKit::StartedProgram> client;
    ASSERT_NO_FATAL_FAILURE(StartSignedIn({std::string(KVXClient::kPressCodesVariable) + "=01000013",
                                           std::string(kTestSchedulerRefuseVariable) + "=" + std::to_string(kRefused)},
                                          client));
    const std::optional<unsigned long> monitor = WaitForTopLevel(*client, "本机处理任务");
    ASSERT_TRUE(monitor) << client->Output();
    EXPECT_EQ(client->Output().find("本机处理任务尚未安装"), std::string::npos) << client->Output();

    std::optional<os::bus::WindowRef> frame = os::bus::FindWindow(L"Tavrel Polvane");
    ASSERT_TRUE(frame) << client->Output();
    for (const int ppid : {kStarted, kRefused}) {
        StULExtractProj project;
        project.ProxyID = ppid;
        project.MD5 = L"md5-" + CString(std::to_wstring(ppid));
        project.ProjName = ppid == kStarted ? L"住宅楼" : L"商业楼";
        project.FilePath = L"/tmp/none.kvx";
        project.ProjType = L"土建预算";
        project.DeptName = L"工程部";
        const std::string payload = TextArchive::SaveToText(project);
        const os::bus::SendResult sent =
            os::bus::SendMessageTimeout(*frame, FERRY_MSG_UPLOAD_EXTRACT, payload.data(), payload.size());
        ASSERT_TRUE(sent.Ok()) << client->Output();
    }
    // A few seconds of running: the started task's time counts up on screen.
    client->WaitForEnd(3500);
    const std::optional<uikit::Rect> shown = ScreenAreaOf(*monitor);
    ASSERT_TRUE(shown);
    const uikit::Rect area = *shown;
    const std::string build = TestKit::InstallTree::BuildDir() + "../";  // the build folder, above the programs
    EXPECT_TRUE(uikit::SaveScreenArea(area, CString(os::text::FromUtf8(build + "TaskMonitorCurrent.png"))));

    // "查看" of the running task: its progress lines in "明细".
    ASSERT_TRUE(uikit::SimulateMouseClick(uikit::Point{area.left + 684, area.top + 74}));
    std::optional<unsigned long> detail;
    for (int i = 0; i < 50 && !detail; ++i) {
        detail = TestKit::xwindows::FindTopLevel("明细");
        if (!detail) client->WaitForEnd(100);
    }
    ASSERT_TRUE(detail) << client->Output();
    client->WaitForEnd(1500);
    const std::optional<uikit::Rect> detailArea = ScreenAreaOf(*detail);
    ASSERT_TRUE(detailArea);
    EXPECT_TRUE(uikit::SaveScreenArea(*detailArea, CString(os::text::FromUtf8(build + "TaskMonitorDetail.png"))));
    ASSERT_TRUE(TestKit::xwindows::AskToClose(*detail));
    for (int i = 0; i < 50 && TestKit::xwindows::FindTopLevel("明细"); ++i) client->WaitForEnd(100);

    // The history tab.
    ASSERT_TRUE(uikit::SimulateMouseClick(uikit::Point{area.left + 110, area.top + 14}));
    client->WaitForEnd(1000);
    EXPECT_TRUE(uikit::SaveScreenArea(area, CString(os::text::FromUtf8(build + "TaskMonitorHistory.png"))));
    EXPECT_FALSE(client->Ended()) << client->Output();
    client->Kill();
}

// The shipped "UIAddin.ini" loads the operation-log module: its "操作日志" item of the "系统" menu opens
// the log window, which the logging prompter reports.
TEST_F(ClientProcess, TheOperationLogCommandOpensTheLogWindow)
{
    ExpectRibbonPressShows("01006001", "dialog 28001 \"操作日志\"");
}

namespace {

// The texts of a report dump's column captions (their lines) and of its group footer's boxes.
std::vector<std::string> CaptionLines(const std::string& dump)
{
    std::vector<std::string> lines;
    const std::regex caption("^caption \\S+ \"([^\"]*)\"");
    std::istringstream in(dump);
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (!std::regex_search(line, m, caption)) continue;
        const std::string text = m[1];
        for (size_t from = 0; from <= text.size();) {
            const size_t end = std::min(text.find("\\n", from), text.size());
            lines.push_back(text.substr(from, end - from));
            from = end + 2;
        }
    }
    return lines;
}

std::vector<std::string> FooterTotals(const std::string& dump)
{
    std::vector<std::string> totals;
    const std::regex box("^  box - \"([-0-9.]+)\"");
    std::istringstream in(dump.substr(std::min(dump.find("group footer"), dump.size())));
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line) && line.rfind("  ", 0) == 0) {
        std::smatch m;
        if (std::regex_search(line, m, box)) totals.push_back(m[1]);
    }
    return totals;
}

// Every cell text of a workbook, one a line.
std::string WorkbookTexts(const std::string& path)
{
    sheet::Error error;
    auto book = sheet::Workbook::Open(path, error);
    if (!book) return "unreadable: " + error.detail;
    std::string texts;
    for (const sheet::Sheet& s : book->Sheets()) {
        const sheet::Range used = s.UsedRange();
        for (int r = used.firstRow; r < used.firstRow + used.rows; ++r)
            for (int c = used.firstColumn; c < used.firstColumn + used.columns; ++c) texts += s.Text(r, c) + "\n";
    }
    return texts;
}

// How a word-processor file writes a text: each character as "\uN?".
std::string RtfText(const std::string& utf8)
{
    std::string out;
    for (wchar_t c : os::text::FromUtf8(utf8))
        out += c < 0x80 ? std::string(1, static_cast<char>(c)) : "\\u" + std::to_string(static_cast<int16_t>(c)) + "?";
    return out;
}

// Waits while the program runs until the file holds the text; true once it does.
bool WaitForText(TestKit::StartedProgram& program, const std::string& file, const std::string& text)
{
    for (int i = 0; i < 600 && FileText(file).find(text) == std::string::npos && !program.Ended(); ++i) {
        if (program.Output().find("no ribbon button") != std::string::npos) break;
        program.WaitForEnd(100);
    }
    return FileText(file).find(text) != std::string::npos;
}

}  // namespace

void ClientProcess::CheckTheSeriesModel(int series, TreeModel& model, std::string& folder)
{
    ASSERT_EQ(SignIn(L"admin", L"admin123", L"1001"), kLoginSuccess);
    ASSERT_EQ(Oper()->LoadInitialData(), 1);
    ASSERT_TRUE(FindTreeModel(GetProjTreeDataObj()->GetOrgTree(2, 8), CString(), series, model));
    folder = FirstStartsDataFolder(kLogPrompts);
    ASSERT_FALSE(folder.empty());
    std::ofstream(folder + "OrgTree.xml", std::ios::binary) << CheckedQuantityTree({model});
}

void ClientProcess::CheckTwoCivilModelsBesideAnAnalysisButton(std::string& folder)
{
    ASSERT_EQ(SignIn(L"admin", L"admin123", L"1001"), kLoginSuccess);
    ASSERT_EQ(Oper()->LoadInitialData(), 1);
    std::vector<TreeModel> all, civil;
    std::vector<CString> kinds;
    CollectTreeModels(GetProjTreeDataObj()->GetOrgTree(2, 8), CString(), all, &kinds);
    for (size_t i = 0; i < all.size() && civil.size() < 2; ++i)
        if (kinds[i] == L"土建预算" && all[i].name == L"预算模型") civil.push_back(all[i]);
    ASSERT_EQ(civil.size(), 2u);

    folder = FirstStartsDataFolder(kLogPrompts);
    ASSERT_FALSE(folder.empty());
    std::ofstream(folder + "OrgTree.xml", std::ios::binary) << CheckedQuantityTree(civil);
    std::string ribbon = FileText(m_tree.ExeDir() + "config/Ribbon.xml");
    const std::string audit = "<ELEMENT ELEMENT_NAME=\"Button\" NAME=\"审核分析\"";
    ASSERT_NE(ribbon.find(audit), std::string::npos);
    ribbon.insert(ribbon.find(audit), "<ELEMENT ELEMENT_NAME=\"Button\" NAME=\"资源分析\" CMDNAME=\"01002002\"/>");
    std::ofstream(m_tree.ExeDir() + "config/Ribbon.xml", std::ios::binary | std::ios::trunc) << ribbon;
}

// The resource analysis from the real program, with the probe add-in in the place of its module: two
// civil models checked in the quantity tree, its command (a ribbon button "资源分析" of the tree's
// Ribbon.xml) runs the analysis stand-in on the tree's inputs and shows the new analysis; the user
// chooses 汇总表, saves it as "演示分析" (the controller hears of it through 2228) and exports it three
// ways. The closed client keeps it as the last report, which the next start shows on the same page.
TEST_F(ClientProcess, ANewAnalysisIsSavedExportedAndShownAgainAfterARestart)
{
    std::string folder;
    ASSERT_NO_FATAL_FAILURE(CheckTwoCivilModelsBesideAnAnalysisButton(folder));
    std::ofstream(m_tree.ExeDir() + "config/UIAddin.ini") << "[count]\ncount=1\n[addin]\nname0=AnalysisProbe.dll\n";

    const std::string probe = m_tree.Root() + "probe";
    fs::create_directories(probe);
    const std::string dump = m_tree.Root() + "report-dump.txt";
    const std::string dumpSetting = std::string(CReportShowDlg::kDumpVariable) + "=" + dump;
    m_handOff.event->Reset();
    std::unique_ptr<TestKit::StartedProgram> client;
    ASSERT_NO_FATAL_FAILURE(StartSignedIn(
        {kLogPrompts[0], dumpSetting, std::string(KVXClient::kPressCodesVariable) + "=01002002",
         "KVX_ANALYSIS_PROBE_DIR=" + probe, "KVX_ANALYSIS_PROBE_SHOTS=" + TestKit::InstallTree::BuildDir() + ".."},
        client));
    ASSERT_TRUE(WaitForText(*client, probe + "/probe.txt", "done"))
        << FileText(probe + "/probe.txt") << client->Output();
    const std::string record = FileText(probe + "/probe.txt");
    EXPECT_EQ(record, "run 1\nhistory 演示分析\ndone\n") << client->Output();
    const std::string shown = FileText(dump);
    EXPECT_NE(shown.find("box Title \"演示分析\""), std::string::npos) << shown;
    EXPECT_EQ(FilesNamed(m_tree.Root(), "演示分析.kvxrpt"), 1);
    EXPECT_EQ(FilesNamed(m_tree.Root(), "演示分析.kvxcrt"), 1);

    // The model and its attributes head the columns; the exports carry those heads and the totals.
    const std::vector<std::string> captions = CaptionLines(shown);
    const std::vector<std::string> totals = FooterTotals(shown);
    ASSERT_EQ(captions.size(), 12u) << shown;
    for (const char* head : {"预算-模型", "预算-成本", "预算-中标"})
        EXPECT_NE(std::find(captions.begin(), captions.end(), head), captions.end()) << head << "\n" << shown;
    ASSERT_EQ(totals.size(), 6u) << shown;
    const TestKit::ProgramRun pdf =
        TestKit::RunProgram("/usr/bin/pdftotext", {probe + "/报表.pdf", "-"}, {"PATH=/usr/bin:/bin", "LANG=C.UTF-8"});
    ASSERT_TRUE(pdf.Succeeded());
    const std::string book = WorkbookTexts(probe + "/报表.xlsx");
    const std::string rtf = FileText(probe + "/报表.rtf");
    std::vector<std::string> expected = captions;
    expected.insert(expected.end(), totals.begin(), totals.end());
    // The page is scaled to its width, so the narrow cells of the PDF wrap their texts.
    std::string pdfText = pdf.output;
    pdfText.erase(std::remove_if(pdfText.begin(), pdfText.end(),
                                 [](char c) { return std::isspace(static_cast<unsigned char>(c)); }),
                  pdfText.end());
    for (const std::string& text : expected) {
        EXPECT_NE(pdfText.find(text), std::string::npos) << text << "\n" << pdf.output;
        EXPECT_NE(book.find(text), std::string::npos) << text << "\n" << book;
        EXPECT_NE(rtf.find(RtfText(text)), std::string::npos) << text;
    }

    // Closed as a window manager closes it ("是否要退出软件?" gets its default OK).
    const std::optional<unsigned long> window = TestKit::xwindows::FindTopLevel("Tavrel Polvane");
    ASSERT_TRUE(window) << client->Output();
    ASSERT_TRUE(TestKit::xwindows::AskToClose(*window));
    ASSERT_TRUE(client->WaitForEnd(60000)) << client->Output();
    EXPECT_TRUE(fs::exists(folder + os::text::ToUtf8(CDataTransfer::kLastReportFile)));
    EXPECT_TRUE(fs::exists(folder + os::text::ToUtf8(CReportShow::kChartInfoFile)));
    const fs::path serverData = fs::path(folder).parent_path().parent_path().parent_path();
    EXPECT_EQ(os::GetPrivateProfileString(L"status", L"tab", L"",
                                          CString(os::text::FromUtf8((serverData / "urlsetting.ini").string()))),
              L"1");

    // The next start shows the same report on the same page.
    fs::remove(dump);
    m_handOff.event->Reset();
    const std::string shot = TestKit::InstallTree::BuildDir() + "../KVXClientReport.png";
    fs::remove(shot);
    std::unique_ptr<TestKit::StartedProgram> again;
    ASSERT_NO_FATAL_FAILURE(
        StartSignedIn({kLogPrompts[0], dumpSetting, std::string(KVXClient::kScreenshotVariable) + "=" + shot}, again));
    ASSERT_TRUE(WaitForText(*again, dump, "page footer")) << again->Output();
    EXPECT_EQ(FileText(dump), shown);
    for (int i = 0; i < 600 && !WholePng(shot) && !again->Ended(); ++i) again->WaitForEnd(100);
    EXPECT_TRUE(WholePng(shot));
    again->Kill();
}

// The spreadsheet import end to end in the real program, with the probe add-in in the place of the
// resource analysis: two civil models checked, the object library's dialog (loaded by name) chooses two
// of their bill items, the analysis of that choice shows those two items in the report window, and
// its "修改单价" imports the demo workbook's prices through the price import library: the .xlsx sends
// them (stored and shown after the refresh), the .xls then matches the same and has nothing to send.
TEST_F(ClientProcess, SpreadsheetImportEndToEndChoosesObjectsAndImportsPrices)
{
    std::string folder;
    ASSERT_NO_FATAL_FAILURE(CheckTwoCivilModelsBesideAnAnalysisButton(folder));
    std::ofstream(m_tree.ExeDir() + "config/UIAddin.ini")
        << "[count]\ncount=1\n[addin]\nname0=SpreadsheetImportProbe.dll\n";
    const std::string probe = m_tree.Root() + "probe";
    fs::create_directories(probe);
    m_handOff.event->Reset();
    std::unique_ptr<TestKit::StartedProgram> client;
    ASSERT_NO_FATAL_FAILURE(StartSignedIn(
        {kLogPrompts[0], std::string(KVXClient::kPressCodesVariable) + "=01002002", "KVX_SHEET_PROBE_DIR=" + probe,
         "KVX_SHEET_PROBE_SHOTS=" + TestKit::InstallTree::BuildDir() + "..",
         "KVX_SHEET_PROBE_SHEETS=" + m_tree.ExeDir() + "demo/sheets"},
        client));
    ASSERT_TRUE(WaitForText(*client, probe + "/probe.txt", "done"))
        << FileText(probe + "/probe.txt") << client->Output();
    const std::string record = FileText(probe + "/probe.txt");
    EXPECT_EQ(record.find("failure"), std::string::npos) << record;
    EXPECT_NE(record.find("lens 010101001,010101002\n"), std::string::npos) << record;
    EXPECT_NE(record.find("run 1\nitems 2\n"), std::string::npos) << record;
    // Both workbooks match the two items; the sheet's price of 平整场地 is stored and shown after the
    // first import, and the second finds nothing left to change.
    EXPECT_NE(record.find("match 一共匹配2条，没有匹配0条!\nprice 010101001 4.80\nmatch "
                          "一共匹配2条，没有匹配0条!\nprice 010101001 4.80\ndone"),
              std::string::npos)
        << record;
    EXPECT_EQ(One("SELECT price FROM project_price WHERE label = '010101001' AND kind = 'QD' LIMIT 1"), "4.80");
    client->Kill();
}

// The real resource-analysis module with a scripted user beside it (the probe add-in appended to the
// shipped list): two civil models checked, "资源分析" opens the condition dialog, 土建预算 and 清单 are
// chosen, the object button opens the object library's dialog ("Lens.dll"), two bill items are chosen
// and shown as the object text, and "开始分析>>" runs the analysis of those two items and closes the
// dialog.
TEST_F(ClientProcess, TheResourceAnalysisChoosesItsObjectsInTheObjectLibrary)
{
    std::string folder;
    ASSERT_NO_FATAL_FAILURE(CheckTwoCivilModelsBesideAnAnalysisButton(folder));
    ASSERT_NO_FATAL_FAILURE(AppendAddin("ResourceLensProbe.dll"));
    const std::string probe = m_tree.Root() + "probe";
    fs::create_directories(probe);
    m_handOff.event->Reset();
    std::unique_ptr<TestKit::StartedProgram> client;
    ASSERT_NO_FATAL_FAILURE(
        StartSignedIn({kLogPrompts[0], std::string(KVXClient::kPressCodesVariable) + "=01002002",
                       "KVX_SA_PROBE_DIR=" + probe, "KVX_SA_PROBE_SHOTS=" + TestKit::InstallTree::BuildDir() + ".."},
                      client));
    ASSERT_TRUE(WaitForText(*client, probe + "/probe.txt", "done"))
        << FileText(probe + "/probe.txt") << client->Output();
    const std::string record = FileText(probe + "/probe.txt");
    EXPECT_EQ(record, "objects 010101001,010101002\nended 1\nitems 2\ndone\n") << client->Output();
    client->Kill();
}

// The shipped "UIAddin.ini" loads the resource-analysis module: with two civil models checked in the
// quantity tree (the state kept from the last run), its command opens the condition dialog "资源分析"
// with the properties, disciplines and data types the common half answers for those models.
TEST_F(ClientProcess, TheRibbonsResourceAnalysisButtonOpensTheConditionDialog)
{
    std::string folder;
    ASSERT_NO_FATAL_FAILURE(CheckTwoCivilModelsBesideAnAnalysisButton(folder));

    m_handOff.event->Reset();
    std::unique_ptr<TestKit::StartedProgram> client;
    ASSERT_NO_FATAL_FAILURE(StartSignedIn({std::string(KVXClient::kPressCodesVariable) + "=01002002"}, client));
    ASSERT_NO_FATAL_FAILURE(ShootTopLevel(*client, "资源分析", "ResourceAnalysisDlg.png"));
    EXPECT_FALSE(client->Ended()) << client->Output();
    client->Kill();
}

// The shipped "UIAddin.ini" loads the data-import module: with the first series' civil model checked in
// the quantity tree, its "数据导入" button opens the import-object dialog, which a scripted user (the
// probe add-in) works as a user does: the property CB, the data type 清单, ">>" with the first partition
// and floor checked in the range popup, "确定". The query runs on the server's demo data, the property is
// held (status 1) while the import window, bound from libIntake.so, shows the rows; its "取消" frees it.
void ClientProcess::RunTheDataImportProbe(int series, const std::vector<std::string>& env, TreeModel& model,
                                          std::string& record)
{
    std::string folder;
    ASSERT_NO_FATAL_FAILURE(CheckTheSeriesModel(series, model, folder));
    ASSERT_NE(FileText(m_tree.ExeDir() + "config/UIAddin.ini").find("IntakeModule.dll"), std::string::npos);
    ASSERT_NO_FATAL_FAILURE(AppendAddin("IntakeProbe.dll"));
    const std::string probe = m_tree.Root() + "probe";
    fs::create_directories(probe);

    m_handOff.event->Reset();
    std::vector<std::string> settings{kLogPrompts[0], std::string(KVXClient::kPressCodesVariable) + "=01002001",
                                      "KVX_INTAKE_PROBE_DIR=" + probe,
                                      "KVX_INTAKE_PROBE_SHOTS=" + TestKit::InstallTree::BuildDir() + ".."};
    settings.insert(settings.end(), env.begin(), env.end());
    std::unique_ptr<TestKit::StartedProgram> client;
    ASSERT_NO_FATAL_FAILURE(StartSignedIn(settings, client));
    ASSERT_TRUE(WaitForText(*client, probe + "/probe.txt", "done"))
        << FileText(probe + "/probe.txt") << client->Output();
    record = FileText(probe + "/probe.txt");
    client->Kill();
    // Signed in again: the client's sign-in ended the test's session.
    ASSERT_EQ(SignIn(L"admin", L"admin123", L"1001"), kLoginSuccess);
}

TEST_F(ClientProcess, TheDataImportCommandOpensTheImportWindowThroughTheImportObjectDialog)
{
    constexpr int kCivilSeries = 1;
    TreeModel model;
    std::string record;
    ASSERT_NO_FATAL_FAILURE(RunTheDataImportProbe(kCivilSeries, {}, model, record));
    EXPECT_EQ(record, "project " + os::text::ToUtf8(model.unitName) + "\nmodels " + os::text::ToUtf8(model.name) +
                          "\ntypes 清单,定额,实物量(清单),实物量(定额)\npopup 2 <<\nrange A区 >>\nended 1\nstatus "
                          "1\nrows some\ndone\n");
    // "取消" gave the property back.
    std::vector<InverseStatusRecord> statuses;
    ASSERT_TRUE(GetIntakeInterface()->GetSLProjInverseStatus({kCivilSeries}, statuses));
    for (const InverseStatusRecord& status : statuses) EXPECT_FALSE(status.Attr == L"CB" && status.Status == 1);
}

// On the demo data's series 6 (processed, in the quantity tree of its department 预算部, which admin is given
// for the run) the property ZB, being processed (status 2), is marked "(正在处理)" in the property list, and
// CB, which estimator holds (status 1), stops "确定" at "此工程性质正在编辑中！" with nothing changed on the
// server. The probe leaves IntakeImportObject.png.
TEST_F(ClientProcess, TheImportObjectDialogMarksPropertiesBeingProcessedAndRefusesAHeldOne)
{
    constexpr int kSeriesBeingProcessed = 6;
    const std::string member =
        "(SELECT id FROM users WHERE name = 'admin'), (SELECT department_id FROM project_serial WHERE id = 6)";
    ASSERT_TRUE(
        ServerTestKit::ExecStore(s_server->DbPath(),
                                 "INSERT OR IGNORE INTO user_department (user_id, department_id) "
                                 "SELECT " +
                                     member +
                                     " WHERE NOT EXISTS (SELECT 1 FROM user_department "
                                     "WHERE user_id = (SELECT id FROM users WHERE name = 'admin') AND "
                                     "department_id = (SELECT department_id FROM project_serial WHERE id = 6))"));
    struct Cleanup {
        std::string db;
        ~Cleanup()
        {
            ServerTestKit::ExecStore(
                db,
                "DELETE FROM user_department WHERE user_id = (SELECT id FROM users WHERE name = 'admin') "
                "AND department_id = (SELECT department_id FROM project_serial WHERE id = 6)");
            GetProjTreeDataObj()->ClearTrees();
        }
    } cleanup{s_server->DbPath()};
    const std::string statuses =
        "SELECT group_concat(attribute || data_type || user_name || status, ',') FROM "
        "(SELECT * FROM inverse_status WHERE serial_id = 6 ORDER BY attribute, data_type)";
    const std::string before = One(statuses);
    EXPECT_EQ(before, "CBTJQDestimator1,ZBTJQDestimator2");
    TreeModel model;
    std::string record;
    // The trees made before the department was given are made again.
    GetProjTreeDataObj()->ClearTrees();
    ASSERT_EQ(SignIn(L"admin", L"admin123", L"1001"), kLoginSuccess);
    ASSERT_EQ(Oper()->LoadInitialData(), 1);
    ASSERT_TRUE(FindTreeModel(GetProjTreeDataObj()->GetOrgTree(2, 8), CString(), kSeriesBeingProcessed, model));
    ASSERT_NO_FATAL_FAILURE(RunTheDataImportProbe(
        kSeriesBeingProcessed, {"KVX_INTAKE_PROBE_HELD=CB", "KVX_INTAKE_PROBE_MODEL=" + os::text::ToUtf8(model.name)},
        model, record));
    // ZB was made with 清单 alone; the list offers the model's types all the same.
    EXPECT_EQ(record, "marked " + os::text::ToUtf8(GetPropertyModule()->GetAttrNickName(L"ZB")) +
                          "\ntypes 清单,定额,实物量(清单),实物量(定额)\nopen yes\ndone\n");
    EXPECT_EQ(One(statuses), before);
}

// The shipped "UIAddin.ini" loads the plan module: its "进度计划" button opens the timing plan's manager,
// bound from libTimeline.so, over the data layer's plan data on the server; the manager lists the demo
// plan of 工程部.
TEST_F(ClientProcess, ThePlanCommandOpensTheTimingPlansManager)
{
    std::unique_ptr<TestKit::StartedProgram> client;
    ASSERT_NO_FATAL_FAILURE(StartSignedIn({std::string(KVXClient::kPressCodesVariable) + "=01008001"}, client));
    ASSERT_NO_FATAL_FAILURE(ShootTopLevel(*client, "进度计划", "TimelineClientManager.png"));
    EXPECT_EQ(client->Output().find("no ribbon button"), std::string::npos) << client->Output();
    EXPECT_FALSE(client->Ended()) << client->Output();
    client->Kill();
}

// The real program signed in as the user, with the probe add-in beside the plan module directing the
// screen's windows: "进度计划" opens the manager and the demo plan is imported from each of the demo files
// in turn (the schedule program mapped to its stand-in in the tree's Automation.ini, as an installation
// with the program maps it). The probe's record.
std::string ClientProcess::ImportPlansThroughThePlanModule(const std::wstring& user, const std::wstring& password,
                                                           const std::vector<std::string>& demoFiles,
                                                           const std::string& shots)
{
    EXPECT_TRUE(automation::MapServer(CString(os::text::FromUtf8(m_tree.ExeDir() + "config/Automation.ini")),
                                      automation::schedule::kProgId, automation::schedule::kStandInLibrary));
    AppendAddin("PlanProbe.dll");
    const std::string probe = m_tree.Root() + "probe";
    fs::create_directories(probe);
    std::string files;
    for (const std::string& name : demoFiles)
        files += (files.empty() ? "" : ";") + m_tree.ExeDir() + "demo/sheets/" + name;
    m_handOff.WriteMapping(os::text::ToUtf8(Md5Of(password)));
    const std::string name = os::text::ToUtf8(user);
    auto client = m_tree.Start(
        "KVXClient", {m_handOff.Line(name, "", Server())},
        {std::string(KVXClient::kPressCodesVariable) + "=01008001", "KVX_PLAN_PROBE_DIR=" + probe,
         "KVX_PLAN_PROBE_SHOTS=" + TestKit::InstallTree::BuildDir() + "../" + shots, "KVX_PLAN_PROBE_FILES=" + files});
    if (!client) return "no client";
    const bool up = m_handOff.event->Wait(60000);
    EXPECT_TRUE(up) << client->Output();
    EXPECT_TRUE(up && WaitForText(*client, probe + "/probe.txt", "done"))
        << FileText(probe + "/probe.txt") << client->Output();
    // The project tree refreshes as the manager closes; a second refresh would follow as closely.
    if (WaitForText(*client, probe + "/probe.txt", "done\nrefresh\n")) client->WaitForEnd(1000);
    client->Kill();
    return FileText(probe + "/probe.txt");
}

namespace {

// The demo schedule file against the demo plan (20 tasks, 42 rows in mode 3): 一层模板 renamed 一层模板工程
// and 外墙保温 new come in as added tasks under their parents, the matched tasks are updated, 一层模板 and
// the floors the schedule lacks are deleted; 14 tasks, the root among them, remain.
const std::string kScheduleImport =
    "editing 1\nfile mpp\n"
    "added 一层模板工程/B1,外墙保温/C,\n"
    "updated 土方开挖,基础垫层,基础钢筋,基础混凝土,基础工程,一层柱墙钢筋,一层混凝土,屋面防水,主体结构,一层,屋面工程,\n"
    "deleted B12,B2,B21,B22,B23,B3,B31,B32,B33,\n"
    "imported 28\n";

}  // namespace

// The timing plan end to end in the real program signed in as builder: the demo plan viewed, switched to
// editing, the demo schedule file imported through the plan import (its start and finish columns bound,
// the matching confirmed), an end typed, "保存" and "退出". The server then holds the schedule's tasks:
// the renamed and the new task added, the tasks the schedule lacks deleted with their links, the typed
// end and the schedule's dates.
TEST_F(ClientProcess, TimelineEndToEndImportsTheScheduleFileInTheMainFrame)
{
    const std::string record =
        ImportPlansThroughThePlanModule(L"builder", L"builder123", {"进度计划.mpp"}, "TimelineClient");
    EXPECT_EQ(record, "viewed 42\n" + kScheduleImport + "typed 2024-03-17\nlinked 1\nframes -1\ndone\nrefresh\n");

    // Read back: each task with its parent, planned start and end, as the server keeps them. A summary
    // task spans its children: 主体结构 ends with 一层, the one floor the schedule keeps.
    const std::string plan = "(SELECT id FROM plan WHERE name = '1号楼主体结构进度计划')";
    const std::string tasks =
        One("SELECT t.name, COALESCE(p.name, ''), date(t.plan_begin, 'unixepoch', 'localtime'), "
            "date(t.plan_end, 'unixepoch', 'localtime') FROM plan_task t LEFT JOIN plan_task p ON "
            "p.plan_id = t.plan_id AND p.detail_id = t.parent_id WHERE t.plan_id = " +
            plan + " ORDER BY t.name");
    std::set<std::string> read;
    for (size_t from = 0; from < tasks.size();) {
        const size_t end = std::min(tasks.find(';', from), tasks.size());
        read.insert(tasks.substr(from, end - from));
        from = end + 1;
    }
    const std::set<std::string> expected = {
        "基础工程||2024-03-01|2024-04-30",           "土方开挖|基础工程|2024-03-01|2024-03-17",
        "基础垫层|基础工程|2024-03-16|2024-03-25",   "基础钢筋|基础工程|2024-03-26|2024-04-10",
        "基础混凝土|基础工程|2024-04-11|2024-04-30", "主体结构||2024-05-01|2024-06-10",
        "一层|主体结构|2024-05-01|2024-06-10",       "一层柱墙钢筋|一层|2024-05-01|2024-05-12",
        "一层模板工程|一层|2024-05-13|2024-05-28",   "一层混凝土|一层|2024-05-29|2024-06-10",
        "屋面工程||2024-09-01|2024-09-30",           "屋面防水|屋面工程|2024-09-01|2024-09-15",
        "外墙保温|屋面工程|2024-09-16|2024-09-30"};
    EXPECT_EQ(read, expected) << tasks;
    // The links of the deleted tasks went with them; 土方开挖 gained its link in the pane.
    EXPECT_EQ(One("SELECT group_concat(t.name, ',') FROM (SELECT DISTINCT t.name FROM plan_link l JOIN plan_task t ON "
                  "t.plan_id = l.plan_id "
                  "AND t.detail_id = l.detail_id WHERE l.plan_id = " +
                  plan + " ORDER BY t.name) t"),
              "一层柱墙钢筋,一层混凝土,土方开挖");
}

// The plan import through the product, signed in as admin: the timing plan runs it on the demo plan's
// tasks with the demo workbook (its header row deleted; the import then discarded at "退出") and with
// the demo schedule file; each gives its added, updated and deleted lists. A workbook's rows are
// top-level tasks without subtasks, which match only top-level tasks without subtasks: the demo plan's
// top level holds three summary tasks, so nothing matches automatically; with 土方开挖 matched by hand
// that row updates its task, the other rows are added and every other plan task is deleted.
TEST_F(ClientProcess, SpreadsheetImportEndToEndImportsTheDemoPlanFromTheWorkbookAndTheScheduleFile)
{
    const std::string record =
        ImportPlansThroughThePlanModule(L"admin", L"admin123", {"进度计划.xlsx", "进度计划.mpp"}, "PlanIntakeClient");
    EXPECT_EQ(
        record,
        "viewed 42\nediting 1\nfile xlsx\n"
        "added "
        "基础垫层/,基础钢筋/,基础混凝土/,一层柱墙钢筋/,一层模板工程/,一层混凝土/,二层柱墙钢筋/,屋面防水/,外墙保温/,\n"
        "updated 土方开挖,\n"
        "deleted A,A2,A3,A4,B,B1,B11,B12,B13,B2,B21,B22,B23,B3,B31,B32,B33,C,C1,\n"
        "imported 22\n" +
            kScheduleImport +
            "typed 2024-03-17\nlinked 1\n"
            "box 是否保存“1号楼主体结构进度计划”进度计划？\n"
            "frames -1 -1\ndone\nrefresh\n");
}
