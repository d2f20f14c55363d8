// The project desk end to end: the client's main frame in this process signed in as manager, the
// build's real transfer manager started by the hand-offs, PlatformServer on loopback behind a recording
// relay (whose holds stop a transfer where a test wants it), and the estimating stub installed where
// the application opener looks.
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <set>

#include "CommonKit/Digest.h"
#include "EstimatorStubKit/Estimator.h"
#include "FerryLink/FerryLink.h"
#include "KVXClient/ClientApp.h"
#include "KVXClient/DataProcessPolling.h"
#include "KVXClient/MsgTipDlg.h"
#include "LocalStore/LocalStore.h"
#include "MainFrameFixture.h"
#include "Reservoir/IProjFileData.h"
#include "Reservoir/IUploadOperator.h"
#include "Reservoir/ProjectRecords.h"
#include "TestKit/EnvironmentSwitch.h"
#include "TestKit/LoopbackHttp.h"
#include "TestKit/ProgramRun.h"
#include "TestKit/TempFolder.h"
#include "TestKit/TransferRequests.h"
#include "TestKit/XWindows.h"
#include "TextArchive/TextArchive.h"
#include "TransferRecords/TransferRecords.h"
#include "UiParts/GUIRibbon.h"
#include "os/MessageBus.h"
#include "os/Process.h"
#include "os/Registry.h"
#include "uikit/Controls.h"
#include "uikit/Dialog.h"
#include "uikit/Grid.h"
#include "uikit/GridItems.h"
#include "uikit/Ribbon.h"
#include "uikit/TreeCtrl.h"

namespace fs = std::filesystem;

namespace {

// The buttons the transfer manager presses once it is up ("1000": 开始), for the one the client starts.
const TestKit::EnvironmentSwitch ferryPress("KVX_FERRY_PRESS");

// Blocks of the upload (the block sender's) and of the server's mirror (set for this suite).
constexpr long kUploadBlock = 51200;
constexpr long kMirrorBlock = 65536;
// The desk's functions and the upload dialogs' controls, as a user meets them.
constexpr int kOpen = 40001, kDelete = 40002;
constexpr int kUploadDlg = 3001, kChooseSite = 3014, kUploadOk = 3016;
constexpr int kSiteDlg = 3003, kSiteTree = 3018, kSiteOk = 3027;
constexpr int kDeleteDlg = 11010, kLocalOnly = 11012;

std::string U(const CString& s) { return os::text::ToUtf8(s); }
CString W(const std::string& s) { return os::text::FromUtf8(s); }

std::string ReadBytes(const std::string& path)
{
    std::string bytes;
    os::ReadFile(W(path), bytes);
    return bytes;
}

// The first file below `folder` whose name ends in `ending`.
std::string FirstFileEndingIn(const std::string& folder, const std::string& ending)
{
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() >= ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
            return it->path().string();
    }
    return {};
}

// The desk's project grid on show, and the row of the project with the digest (-1: none).
uikit::GridCtrl* ShownGrid(uikit::Window& desk)
{
    for (uikit::Window* child : desk.GetChildren())
        if (auto* grid = dynamic_cast<uikit::GridCtrl*>(child); grid && grid->IsWindowVisible()) return grid;
    return nullptr;
}

int RowOf(uikit::Window& desk, const CString& md5)
{
    uikit::GridCtrl* grid = ShownGrid(desk);
    for (int r = 0; grid && r < grid->GetRowCount(); ++r) {
        const auto* record = reinterpret_cast<const ProjectRecord*>(grid->GetRow(r)->GetData());
        if (record && record->Md5.CompareNoCase(md5) == 0) return r;
    }
    return -1;
}

// The row's status picture: 0 the tick (a local copy), 1 the question mark, -1 no such row.
int StatusOf(uikit::Window& desk, const CString& md5)
{
    const int r = RowOf(desk, md5);
    if (r < 0) return -1;
    const uikit::GridRow* row = ShownGrid(desk)->GetRow(r);
    for (int c = 0; c < row->GetItemCount(); ++c)
        if (const auto* icon = dynamic_cast<const uikit::GridIconItem*>(row->GetItem(c))) return icon->GetImageIndex();
    return -1;
}

// The toast on screen, when it is of that kind and project (null: none such yet).
CMsgTipDlg* ShownToast(int kind, const CString& projName)
{
    CMsgTipQueue* queue = FindMsgTipQueue();
    if (!queue) return nullptr;
    for (const auto& tip : queue->GetTips())
        if (tip->IsTipShown() && tip->GetInfo().kind == kind && tip->GetInfo().projName == projName) return tip.get();
    return nullptr;
}

const ProjectRecord* RecordOf(uikit::Window& desk, const CString& md5)
{
    const int r = RowOf(desk, md5);
    return r < 0 ? nullptr : reinterpret_cast<const ProjectRecord*>(ShownGrid(desk)->GetRow(r)->GetData());
}

// Selects the project's row and clicks the desk function's button.
void RunOn(uikit::Window& desk, const CString& md5, int function)
{
    const int r = RowOf(desk, md5);
    ASSERT_GE(r, 0);
    ShownGrid(desk)->SetCurSel(r);
    auto* button = dynamic_cast<uikit::Button*>(desk.GetDlgItem(function));
    ASSERT_NE(button, nullptr) << function;
    ASSERT_TRUE(button->IsWindowVisible() && button->IsWindowEnabled()) << function;
    button->Click();
}

// The desk's picture with the project's row selected and in view, left in the build folder.
bool Shot(uikit::Dialog& desk, const CString& md5, const wchar_t* name)
{
    if (uikit::GridCtrl* grid = ShownGrid(desk); grid && RowOf(desk, md5) >= 0) {
        grid->SetCurSel(RowOf(desk, md5));
        grid->EnsureVisible(RowOf(desk, md5));
        grid->RedrawWindow();
    }
    const CString path = W(TestKit::InstallTree::BuildDir()) + L"../" + name;
    // A desk just put on the screen paints its native tree and tabs a moment later.
    if (!desk.GetPeer() && desk.SaveScreenshot(path)) PumpUntil([] { return false; }, 500);
    return desk.SaveScreenshot(path);
}

}  // namespace

// The transfer manager started from the test program's own folder keeps its task list in that
// installation's data folder.
class DeskEndToEnd : public MainFrameTest {
protected:
    // A server of the suite's own with small mirror blocks, behind one relay for the whole suite: the
    // data layer keeps the service addresses it was first given for the process, so a relay of each
    // test's own would leave the next test's transfers on the last one's closed port. The process's
    // server is set aside meanwhile and serves the suites after this one again.
    static void SetUpTestSuite()
    {
        ServerTestKit::ServerProcessOptions options;
        options.extraArgs = {"--block-size", std::to_string(kMirrorBlock)};
        s_processServer = std::move(s_server);
        s_server = std::make_unique<ServerTestKit::ServerProcess>(options);
        s_relay = std::make_unique<TestKit::LoopbackHttpServer>(s_server->Port());
    }
    static void TearDownTestSuite()
    {
        s_relay.reset();
        if (s_processServer) s_server = std::move(s_processServer);
    }
    void SetUp() override
    {
        MainFrameTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(m_temp.Ok());
        // The demo's project manager may also delete projects, so the desk shows "删除工程" (each test
        // starts on the demo data as seeded).
        ServerTestKit::ExecStore(s_server->DbPath(),
                                 "UPDATE role SET rights = rights || ';01001003' WHERE name = '项目经理'");
        // Every call of the client and of the transfer manager goes through the relay.
        GetLoginOperatorObj()->NotifyExit();
        m_relay = s_relay.get();
        PointAt(m_relay->Port());
        SignInAs(L"manager", L"manager123");
        m_handOff = TavrelQX_RESERVOIR::SetUploadHandOff({});
        KVXClient::InstallUploadHandOff();
        // What an earlier run of the transfer manager left is not this run's.
        for (const wchar_t* name : {L"TavrelProjX.xml", L"P2SPTask.xml"})
            os::DeleteFile(GetWaypoints()->GetDataDir() + name);
        ferryPress.Clear();
        // The estimating application of civil works, as the shipped "msg.ini" names it ("QX土建", "QXTJ"):
        // the stub, installed in a registry of the test's own.
        os::registry::SetRegistryFolder(W(m_temp.Path() + "registry"));
        m_program = W(m_temp.Path() + "apps/tj/") + L"QXTJ";
        ASSERT_TRUE(EstimatorStubKit::Install(W(m_temp.Path() + "apps/tj/"), L"QXTJ2026", L"Tavrel Software",
                                              L"QX土建 2026", L"1.0", L"QXTJ"));
    }
    void TearDown() override
    {
        if (os::bus::FindWindow(FerryLink::kFerryTitle)) KillFerry();
        // Nothing a test held stays held for the next one.
        if (m_relay) m_relay->Release();
        ferryPress.Clear();
        os::registry::SetRegistryFolder(L"");
        // The hand-off to the transfer manager is this suite's: the tests after it upload as before.
        if (m_handOff) TavrelQX_RESERVOIR::SetUploadHandOff(std::move(*m_handOff));
        MainFrameTest::TearDown();
    }

    // A package the server has never seen: ModelFixtureGen's civil-works project with the tag's GUID,
    // name and digest; `scale` makes it larger.
    std::string Package(const std::string& tag, int scale)
    {
        const std::string out = m_temp.Path() + tag;
        EXPECT_TRUE(TestKit::RunProgram(
                        std::string(KVX_BIN_DIR) + "/ModelFixtureGen",
                        {"--kind", "tj", "--out", out, "--variant", "fresh=" + tag, "--scale", std::to_string(scale)},
                        {})
                        .Succeeded());
        return out + "/tj/tj.kvx";
    }
    // The digest the package declares ("hash.ini"), under which the server and the desk keep it.
    static CString DeclaredMd5(const std::string& package)
    {
        return os::GetPrivateProfileString(L"Eigenvalue", L"MD5Value", L"",
                                           W(fs::path(package).parent_path().string() + "/tree/hash.ini"));
    }
    // The package's project file, as the package holds it.
    static std::string WkpOf(const std::string& package)
    {
        return ReadBytes(FirstFileEndingIn(fs::path(package).parent_path().string() + "/tree", ".wkp"));
    }

    // A ribbon button clicked on screen, as PressRibbonCodes does it.
    static void Press(CMainFrame& frame, const wchar_t* code)
    {
        const unsigned id =
            CommandId(frame, code) ? static_cast<unsigned>(CommandId(frame, code)) : frame.CommandIdOf(code);
        ASSERT_NE(id, 0u) << U(code);
        ASSERT_TRUE(frame.GetRibbon()->GetRibbonBar()->ClickOnScreen(id)) << U(code);
    }

    // "上传工程" on the ribbon with the package chosen and filed into 工程部 through the site dialog.
    void Upload(CMainFrame& frame, uikit::ScriptedPrompter& script, const std::string& package)
    {
        script.ExpectOpenFile(W(package)).ExpectDialog([&script](uikit::Dialog& d) {
            EXPECT_EQ(d.GetTemplateId(), kUploadDlg);
            script.ExpectDialog([](uikit::Dialog& site) {
                EXPECT_EQ(site.GetTemplateId(), kSiteDlg);
                auto* tree = dynamic_cast<uikit::TreeCtrl*>(site.GetDlgItem(kSiteTree));
                if (!tree) return uikit::IDCANCEL;
                std::vector<uikit::HTREEITEM> stack;
                stack.push_back(tree->GetRootItem());
                while (!stack.empty()) {
                    uikit::HTREEITEM item = stack.back();
                    stack.pop_back();
                    for (; item; item = tree->GetNextSiblingItem(item)) {
                        if (tree->GetItemText(item) == L"工程部") tree->SelectItem(item);
                        if (uikit::HTREEITEM child = tree->GetChildItem(item)) stack.push_back(child);
                    }
                }
                site.OnCommand(kSiteOk);
                return site.GetEndCode();
            });
            d.OnCommand(kChooseSite);
            d.OnCommand(kUploadOk);
            return d.GetEndCode();
        });
        Press(frame, L"01001001");
        ASSERT_TRUE(PumpUntil([&] { return script.AllAnswered(); }, 45000)) << FailuresOf(script);
    }

    // The transfer manager killed where it stands (SIGKILL), and gone from the bus.
    static void KillFerry()
    {
        const auto ferry = os::bus::FindWindow(FerryLink::kFerryTitle);
        ASSERT_TRUE(ferry);
        if (!os::process::Terminate(ferry->pid)) ::kill(static_cast<pid_t>(ferry->pid), SIGKILL);
        EXPECT_TRUE(PumpUntil([] { return !os::bus::FindWindow(FerryLink::kFerryTitle); }, 15000));
    }
    static bool FerryGone()
    {
        return PumpUntil([] { return !os::bus::FindWindow(FerryLink::kFerryTitle); });
    }

    // The server's versions of the project with the declared digest that have their file.
    static int Versions(const CString& md5)
    {
        return IdOf(
            "SELECT COUNT(*) FROM project p JOIN version_file v ON v.project_id = p.id WHERE lower(p.md5) = lower('" +
            U(md5) + "')");
    }
    // The upload blocks and mirror bytes the relay saw from request `from` on.
    // The blocks of the file of that digest (the local processing uploads its own files through the relay).
    std::vector<long> BlocksSent(size_t from, const CString& fileMd5)
    {
        CString lower = fileMd5;
        lower.MakeLower();
        return TestKit::UploadBlockOffsets(m_relay->Requests(), from, U(lower));
    }
    long MirrorBytes(size_t from) { return TestKit::MirrorRangeBytes(m_relay->Requests(), from); }

    // A step of a desk scenario that did not come: what the desk, the prompts and the transfer
    // manager's log show, and the desk closed.
    int Failed(uikit::Dialog& desk, const CString& md5, const uikit::ScriptedPrompter& script, const char* step)
    {
        std::string shown;
        for (const CString& prompt : script.Shown()) shown += U(prompt) + "\n";
        std::string log;
        os::ReadFile(GetWaypoints()->GetLogDir() + L"Ferry.log", log);
        const int projId = IdOf("SELECT id FROM project WHERE lower(md5) = lower('" + U(md5) + "')");
        CString local;
        const int recorded = GetLocalStore()->GetLocalPath(projId, local);
        std::vector<ProjectRecord*> projects;
        int listed = 0;
        if (auto* data = GetProjFileDataObj()) {
            data->GetNonCostProjects(projects);
            for (ProjectRecord* p : projects) listed += p && p->ProjId == projId;
        }
        ADD_FAILURE()
            << "project " << projId << " in dept "
            << One("SELECT s.department_id FROM project p JOIN project_serial s ON s.id = p.serial_id WHERE p.id = " +
                   std::to_string(projId))
            << " recorded " << recorded << " " << U(local) << " listed " << listed << " of " << projects.size()
            << " rows " << (ShownGrid(desk) ? ShownGrid(desk)->GetRowCount() : -1);
        ADD_FAILURE() << step << ": row " << RowOf(desk, md5) << " status " << StatusOf(desk, md5) << " versions "
                      << Versions(md5) << "\nprompts:\n"
                      << shown << FailuresOf(script) << "Ferry.log (end):\n"
                      << U(os::text::FromGbk(log.substr(log.size() > 3000 ? log.size() - 3000 : 0)));
        return uikit::IDCANCEL;
    }

    static inline std::unique_ptr<ServerTestKit::ServerProcess> s_processServer;
    std::optional<TavrelQX_RESERVOIR::UploadHandOff> m_handOff;
    TestKit::TempFolder m_temp{"kvx-desk-e2e"};
    static inline std::unique_ptr<TestKit::LoopbackHttpServer> s_relay;
    // The suite's relay; what a test counts of it, it counts from where the test began.
    TestKit::LoopbackHttpServer* m_relay = nullptr;
    CString m_program;
};

// The desk as a user goes through it: the grids; an upload through the ribbon that the open desk
// shows with the tick when the transfer manager reports it; the local copy deleted; "打开工程" asks
// for the download, which ticks the row again; "打开工程" then starts the estimating application
// with the package's project file.
TEST_F(DeskEndToEnd, UploadDeleteDownloadAndOpen)
{
    CMainFrame frame;
    ASSERT_TRUE(frame.Create());
    frame.SetMaximized(true);
    uikit::PumpEvents();
    uikit::ScriptedPrompter script;

    // "工程文件": the grids show the server's projects.
    int firstRows = -1;
    script.ExpectDialog([&](uikit::Dialog& desk) {
        EXPECT_EQ(desk.GetWindowText(), L"工程文件");
        EXPECT_TRUE(Shot(desk, CString(), L"DeskEndToEndOpened.png"));
        firstRows = ShownGrid(desk) ? ShownGrid(desk)->GetRowCount() : -1;
        return uikit::IDCANCEL;
    });
    Press(frame, L"01000004");
    ASSERT_TRUE(PumpUntil([&] { return script.AllAnswered(); }, 45000)) << FailuresOf(script);
    EXPECT_GT(firstRows, 0);

    // The upload, held at its first block so that it still runs when the desk opens again.
    const std::string package = Package("e2e" + std::to_string(::getpid()), 1);
    const CString md5 = DeclaredMd5(package);
    const std::string wkp = WkpOf(package);
    ASSERT_FALSE(wkp.empty() || md5.IsEmpty());
    m_relay->HoldFor("uploadFile");
    Upload(frame, script, package);
    ASSERT_TRUE(m_relay->WaitHeld(30000));
    ASSERT_TRUE(os::bus::FindWindow(FerryLink::kFerryTitle));

    std::string opened;
    std::string fromToast;
    script.ExpectDialog([&](uikit::Dialog& desk) {
        EXPECT_EQ(RowOf(desk, md5), -1);
        m_relay->Release();
        // The transfer manager's 7002 refreshes the open desk: the new row, with the tick.
        if (!PumpUntil([&] { return StatusOf(desk, md5) == 0; })) return Failed(desk, md5, script, "the uploaded row");
        EXPECT_TRUE(Shot(desk, md5, L"DeskEndToEndUploaded.png"));
        EXPECT_EQ(Versions(md5), 1);

        // "仅删除本地工程": the row stays, with the question mark.
        script.ExpectDialog([](uikit::Dialog& confirm) {
            EXPECT_EQ(confirm.GetTemplateId(), kDeleteDlg);
            confirm.OnCommand(kLocalOnly);
            confirm.EndDialog(uikit::IDOK);
            return uikit::IDOK;
        });
        RunOn(desk, md5, kDelete);
        if (!PumpUntil([&] { return StatusOf(desk, md5) == 1; }))
            return Failed(desk, md5, script, "the local copy deleted");
        EXPECT_TRUE(Shot(desk, md5, L"DeskEndToEndLocalDeleted.png"));

        // "打开工程" without a local copy asks; Yes downloads, and the 7003 ticks the row.
        script.ExpectBox(L"服务器上有最新工程版本，是否下载？", uikit::IDYES);
        RunOn(desk, md5, kOpen);
        if (!PumpUntil([&] { return StatusOf(desk, md5) == 0; }))
            return Failed(desk, md5, script, "the downloaded row");
        EXPECT_TRUE(Shot(desk, md5, L"DeskEndToEndDownloaded.png"));

        // The download's toast: its "打开工程" starts the estimating application with the project file.
        const ProjectRecord* record = RecordOf(desk, md5);
        CMsgTipDlg* toast = nullptr;
        if (!record || !PumpUntil([&] { return (toast = ShownToast(1, record->ProjName)) != nullptr; }))
            return Failed(desk, md5, script, "the download's toast");
        EXPECT_EQ(toast->GetDlgItem(CMsgTipDlg::IDC_COMMAND)->GetWindowText(), L"打开工程");
        EstimatorStubKit::Forget(m_program);
        static_cast<uikit::Button*>(toast->GetDlgItem(CMsgTipDlg::IDC_COMMAND))->Click();
        fromToast = U(EstimatorStubKit::Args(m_program, 15000));

        // "打开工程" with the local copy starts the estimating application with the project file.
        EstimatorStubKit::Forget(m_program);
        RunOn(desk, md5, kOpen);
        opened = U(EstimatorStubKit::Args(m_program, 15000));
        return uikit::IDCANCEL;
    });
    Press(frame, L"01000004");
    ASSERT_TRUE(PumpUntil([&] { return script.AllAnswered(); }, 120000)) << FailuresOf(script);
    EXPECT_EQ(FailuresOf(script), "");
    for (std::string* started : {&fromToast, &opened}) {
        ASSERT_FALSE(started->empty());
        ASSERT_EQ(started->back(), '\n');
        started->pop_back();
        EXPECT_EQ(fs::path(*started).extension(), ".wkp") << *started;
        EXPECT_EQ(ReadBytes(*started), wkp) << *started;
    }
    EXPECT_TRUE(FerryGone());
    frame.ExitSequence();
}

// The transfer manager killed in the middle of an upload and again in the middle of a download comes
// back through "上传下载"; "开始" finishes each transfer from where it stood: one version on the server
// and the downloaded project file equal to the package's.
TEST_F(DeskEndToEnd, FerryKilledMidUploadAndMidDownloadFinishesEachTransfer)
{
    CMainFrame frame;
    ASSERT_TRUE(frame.Create());
    frame.SetMaximized(true);
    uikit::PumpEvents();
    uikit::ScriptedPrompter script;

    // About two dozen blocks: killed while the eleventh is on its way.
    const std::string package = Package("kill" + std::to_string(::getpid()), 200);
    const CString md5 = DeclaredMd5(package);
    const CString fileMd5 = TKVX_TOOLBOX::GetFileMD5Code(package.c_str());
    const std::string wkp = WkpOf(package);
    ASSERT_FALSE(wkp.empty() || md5.IsEmpty());
    const long size = static_cast<long>(fs::file_size(package));
    ASSERT_GT(size, 12 * kUploadBlock);
    m_relay->HoldFor("offset>" + std::to_string(10 * kUploadBlock) + "<");
    Upload(frame, script, package);
    ASSERT_TRUE(m_relay->WaitHeld(30000));
    // Killed once the server holds the ten blocks before the held one (a part file's length is what the
    // server holds): of the blocks in flight beside it, those still on their way are sent again.
    const auto held = [] {
        long most = 0;
        std::error_code error;
        for (const auto& part : fs::directory_iterator(fs::path(s_server->StorePath()) / ".partial", error))
            most = std::max(most, static_cast<long>(part.file_size(error)));
        return most;
    };
    EXPECT_TRUE(PumpUntil([&] { return held() >= 10 * kUploadBlock; })) << held();
    KillFerry();
    EXPECT_TRUE(PumpUntil([&] { return m_relay->HeldCount() == 0; }));
    EXPECT_EQ(Versions(md5), 0);

    // "上传下载" starts it again with the task paused; "开始" sends what the server lacks.
    size_t restart = m_relay->RequestCount();
    ferryPress.Set("1000");
    frame.OnCommand(CommandId(frame, L"01000006"));
    ferryPress.Clear();
    ASSERT_TRUE(PumpUntil([&] { return Versions(md5) == 1; })) << "the resumed upload";
    // The server holds the package's bytes.
    EXPECT_EQ(
        CString(W(One("SELECT s.md5 FROM project p JOIN version_file v ON v.project_id = p.id JOIN stored_file s ON "
                      "s.uuid = v.file_uuid WHERE lower(p.md5) = lower('" +
                      U(md5) + "')")))
            .CompareNoCase(fileMd5),
        0);
    // What the server lacked, and at most one block it held.
    const std::vector<long> sent = BlocksSent(restart, fileMd5);
    const std::set<long> offsets(sent.begin(), sent.end());
    EXPECT_LE(TestKit::BlocksSentAgain(sent, 10 * kUploadBlock), 1) << ::testing::PrintToString(sent);
    for (long at = 10 * kUploadBlock; at < size; at += kUploadBlock) EXPECT_TRUE(offsets.count(at)) << at;
    CString local;
    ASSERT_TRUE(FerryGone());

    // The download: the local copy deleted on the desk, "打开工程" with Yes, killed half-way.
    constexpr int kHeld = 4;
    long arrived = 0;
    script.ExpectDialog([&](uikit::Dialog& desk) {
        if (!PumpUntil([&] { return StatusOf(desk, md5) == 0; })) return Failed(desk, md5, script, "the uploaded row");
        script.ExpectDialog([](uikit::Dialog& confirm) {
            confirm.OnCommand(kLocalOnly);
            confirm.EndDialog(uikit::IDOK);
            return uikit::IDOK;
        });
        RunOn(desk, md5, kDelete);
        if (!PumpUntil([&] { return StatusOf(desk, md5) == 1; }))
            return Failed(desk, md5, script, "the local copy deleted");

        const size_t first = m_relay->RequestCount();
        for (int block = 10; block < 10 + kHeld; ++block)
            m_relay->HoldFor("bytes=" + std::to_string(block * kMirrorBlock) + "-");
        script.ExpectBox(L"服务器上有最新工程版本，是否下载？", uikit::IDYES);
        RunOn(desk, md5, kOpen);
        if (!PumpUntil([&] { return m_relay->HeldCount() == kHeld; }))
            return Failed(desk, md5, script, "the download stopped half-way");
        PumpUntil([] { return false; }, 500);  // the arrived blocks are committed
        arrived = MirrorBytes(first) - kHeld * kMirrorBlock;
        KillFerry();
        EXPECT_TRUE(PumpUntil([&] { return m_relay->HeldCount() == 0; }));
        EXPECT_EQ(StatusOf(desk, md5), 1);

        restart = m_relay->RequestCount();
        ferryPress.Set("1000");
        frame.OnCommand(CommandId(frame, L"01000006"));
        ferryPress.Clear();
        if (!PumpUntil([&] { return StatusOf(desk, md5) == 0; }))
            return Failed(desk, md5, script, "the resumed download");
        EXPECT_TRUE(Shot(desk, md5, L"DeskEndToEndResumed.png"));
        const ProjectRecord* record = RecordOf(desk, md5);
        if (record) GetLocalStore()->GetLocalPath(record->ProjId, local);
        return uikit::IDCANCEL;
    });
    Press(frame, L"01000004");
    ASSERT_TRUE(PumpUntil([&] { return script.AllAnswered(); }, 120000)) << FailuresOf(script);
    EXPECT_EQ(FailuresOf(script), "");
    EXPECT_LE(MirrorBytes(restart), size - arrived + kHeld * kMirrorBlock) << "arrived " << arrived;
    ASSERT_FALSE(local.IsEmpty());
    // The transfer manager unpacked the download: the project file is the fixture's.
    EXPECT_EQ(fs::path(U(local)).extension(), ".wkp") << U(local);
    EXPECT_EQ(ReadBytes(U(local)), wkp) << U(local);
    EXPECT_EQ(Versions(md5), 1);
    frame.ExitSequence();
}

// "上传下载" on the ribbon starts the build's transfer manager and brings its window up; minimised
// into the tray, it is brought up again by the command, and no second one starts. The transfer
// manager runs on a display of this test's own, which has a notification area (the other tests'
// display has none, and some of them count on that).
TEST_F(DeskEndToEnd, TheTransferCommandStartsFerryAndRaisesItFromTheTray)
{
    TestKit::xwindows::PrivateDisplay display;
    ASSERT_TRUE(display.Ok());
    display.Use();
    const TestKit::xwindows::TrayOwner tray;
    ASSERT_TRUE(tray.Owns());
    CMainFrame frame;
    ASSERT_TRUE(frame.Create());
    uikit::PumpEvents();
    ASSERT_FALSE(os::bus::FindWindow(FerryLink::kFerryTitle));
    Press(frame, L"01000006");
    std::optional<os::bus::WindowRef> ferry;
    ASSERT_TRUE(PumpUntil([&] { return (ferry = os::bus::FindWindow(FerryLink::kFerryTitle)).has_value(); }));
    std::optional<unsigned long> window;
    ASSERT_TRUE(PumpUntil([&] {
        window = TestKit::xwindows::FindTopLevel(U(FerryLink::kFerryTitle));
        return window && TestKit::xwindows::IsMapped(*window);
    }));

    // Minimised: into the tray, hidden from the bus's search of visible windows.
    ASSERT_TRUE(TestKit::xwindows::Iconify(*window));
    ASSERT_TRUE(PumpUntil([] { return os::bus::FindWindows(FerryLink::kFerryTitle).empty(); }, 15000));
    EXPECT_TRUE(os::bus::FindWindow(FerryLink::kFerryTitle));
    EXPECT_FALSE(TestKit::xwindows::IsMapped(*window));

    Press(frame, L"01000006");
    EXPECT_TRUE(PumpUntil([&] {
        return os::bus::FindWindows(FerryLink::kFerryTitle).size() == 1 && TestKit::xwindows::IsMapped(*window);
    }));
    const std::vector<os::bus::WindowRef> running = os::bus::FindWindows(FerryLink::kFerryTitle);
    ASSERT_EQ(running.size(), 1u);
    EXPECT_EQ(running[0].pid, ferry->pid);
    frame.ExitSequence();
    KillFerry();
}

// A processing monitor in another program reports a project it handed to the server (7008): the
// frame's poll asks the server every five seconds and, once the store says "处理成功", shows the toast
// "处理成功！".
TEST_F(DeskEndToEnd, AMonitorsProcessingNoticeEndsInTheSuccessToast)
{
    const std::string row = One(
        "SELECT s.id || ',' || p.id FROM project p JOIN project_serial s ON s.id = p.serial_id JOIN "
        "enterprise e ON e.id = s.enterprise_id WHERE e.code = '1001' AND p.removed = 0 ORDER BY p.id DESC LIMIT 1");
    ASSERT_NE(row.find(','), std::string::npos) << row;
    const int serial = std::atoi(row.c_str());
    const std::string version = row.substr(row.find(',') + 1);
    const std::string md5 = One("SELECT md5 FROM project WHERE id = " + version);
    const std::string before = One("SELECT process_status FROM project WHERE id = " + version);
    auto setState = [&](const std::string& state) {
        ASSERT_TRUE(ServerTestKit::ExecStore(
            s_server->DbPath(), "UPDATE project SET process_status = '" + state + "' WHERE id = " + version));
    };
    setState("处理中");

    CMainFrame frame;
    ASSERT_TRUE(frame.Create());
    uikit::PumpEvents();
    StPollingParam job;
    job.ppid = serial;
    job.MD5 = W(md5);
    job.ProjName = L"监控工程";
    job.ProjType = L"土建预算";
    const std::string payload = m_temp.Path() + "7008.txt";
    ASSERT_TRUE(os::WriteFile(W(payload), TextArchive::SaveToText(job)));
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    auto monitor = TestKit::StartProgram(
        std::string(KVX_BIN_DIR) + "/BusPeer", {"send", "Tavrel Polvane", "7008", payload},
        {std::string("XDG_RUNTIME_DIR=") + (runtime ? runtime : "")}, m_temp.Path() + "monitor.out");
    ASSERT_TRUE(monitor);
    ASSERT_TRUE(PumpUntil([&] { return monitor->WaitForEnd(10); }, 15000));
    EXPECT_NE(monitor->Output().find("reply=1"), std::string::npos) << monitor->Output();
    ASSERT_EQ(GetDataProcessPolling()->GetJobs().size(), 1u);

    // A tick while the store says "处理中" keeps the job and shows nothing.
    PumpUntil([] { return false; }, 6000);
    EXPECT_EQ(GetDataProcessPolling()->GetJobs().size(), 1u);
    EXPECT_EQ(ShownToast(5, L"监控工程"), nullptr);
    setState("处理成功");
    CMsgTipDlg* toast = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (toast = ShownToast(5, L"监控工程")) != nullptr; }, 15000));
    EXPECT_EQ(toast->GetDlgItem(CMsgTipDlg::IDC_STATE)->GetWindowText(), L"处理成功！");
    EXPECT_TRUE(GetDataProcessPolling()->GetJobs().empty());
    frame.ExitSequence();
    setState(before);
}
