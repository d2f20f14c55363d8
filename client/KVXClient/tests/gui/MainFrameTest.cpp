#include <chrono>
#include <map>
#include <optional>
#include <thread>

#include "os/MessageBus.h"

#include "AddinHost/AddinHost.h"
#include "Arbor/ProjTree.h"
#include "Arbor/Refresh.h"
#include "KVXClient/AboutDlg.h"
#include "KVXClient/AuthFreeModule.h"
#include "KVXClient/DlgModPsw.h"
#include "KVXClient/MainFrame.h"
#include "KVXClient/SliderButton.h"
#include "KVXClient/Seams.h"
#include "KVXClient/VisualManager.h"
#include "KVXClient/WorkSpaceBar.h"
#include "LocalStore/LocalStore.h"
#include "Reservoir/Reservoir.h"
#include "TextArchive/TextArchive.h"
#include "TransferRecords/TransferRecords.h"
#include "MainFrameFixture.h"
#include "FerryStubKit/StubRecord.h"
#include "TestKit/InstallTree.h"
#include "TestKit/TempFolder.h"
#include "os/TextCodec.h"
#include "UiParts/GUIRibbon.h"
#include "uikit/Application.h"
#include "uikit/ImageList.h"
#include "uikit/ListCtrl.h"
#include "uikit/TreeCtrl.h"
#include "uikit/Ribbon.h"
#include "uikit/Prompter.h"
#include "uikit/StatusBar.h"

namespace {

uikit::Colour PixelAt(const uikit::Picture& picture, int x, int y)
{
    const std::uint8_t* p = &picture.rgba[(static_cast<size_t>(y) * picture.width + x) * 4];
    return uikit::Rgb(p[0], p[1], p[2]);
}

}  // namespace

// The project panel's tab window in the pane: both trees hold the server's projects, and it is as wide
// as the pane.
void ExpectFilledTrees(const uikit::Window& pane, const uikit::Window* child)
{
    const auto* tabs = dynamic_cast<const uikit::TabWindow*>(child);
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->GetTabsNum(), 2);
    for (int tab = 0; tab < 2; ++tab) {
        const auto* tree = dynamic_cast<const uikit::TreeCtrl*>(tabs->GetTabWnd(tab));
        ASSERT_NE(tree, nullptr) << tab;
        EXPECT_GT(tree->GetCount(), 1) << os::text::ToUtf8(tabs->GetTabLabel(tab));
    }
    EXPECT_EQ(tabs->GetWindowRect().Width(), pane.GetWindowRect().Width());
}


TEST_F(MainFrameTest, ShowsTheUserAndRunsTheSystemCommands)
{
    CMainFrame frame;
    ASSERT_TRUE(frame.Create());
    uikit::PumpEvents();
    EXPECT_EQ(frame.GetWindowText(), L"Tavrel Polvane");
    EXPECT_EQ(frame.GetUserPaneText(), L"[admin,系统管理员]    ");
    EXPECT_EQ(frame.GetVersionPaneText(), L"V3.2.0");
    ASSERT_NE(frame.GetDlgItem(CMainFrame::IDW_STATUS_BAR), nullptr);
    EXPECT_EQ(frame.GetStatusBar()->GetPaneIds(),
              (std::vector<int>{0, CMainFrame::ID_USER_PANE, CMainFrame::ID_VERSION_PANE}));
    // The project panel fills the workspace pane above the command panel: both trees hold the
    // server's projects.
    uikit::Window* workspace = frame.GetDlgItem(CWorkSpaceBar::IDD);
    ASSERT_NE(workspace, nullptr);
    EXPECT_EQ(frame.GetWorkSpaceBar()->GetNotInstalledNotice(), nullptr);
    ASSERT_FALSE(workspace->GetChildren().empty());
    ExpectFilledTrees(*workspace, workspace->GetChildren().front());
    EXPECT_EQ(frame.GetTimerInterval(CMainFrame::kKeepAliveTimer), 810000u);
    EXPECT_EQ(frame.GetFrameSize().cx, 1024);
    EXPECT_TRUE(CMainFrame::StartsMaximised());
    for (const wchar_t* code : {L"01000001", L"01000002", L"01000003", L"01000010", L"QX_FEEDBACK_CMD"})
        EXPECT_GE(CommandId(frame, code), KVX_AUTHMNG::kFirstCommandId) << os::text::ToUtf8(code);
    const CString shot = CString(os::text::FromUtf8(KVX_BIN_DIR)) + L"/../KVXClientMainFrame.png";
    ASSERT_TRUE(frame.SaveScreenshot(shot));
    // The client's look as the picture shows it: the empty left end of the status bar, and the ribbon
    // bar's empty right end below its tabs.
    const uikit::Picture picture = uikit::Picture::Load(shot);
    ASSERT_FALSE(picture.IsEmpty());
    EXPECT_EQ(PixelAt(picture, 10, picture.height - 4), uikit::Rgb(99, 155, 207));
    EXPECT_EQ(PixelAt(picture, picture.width - 10, 80), uikit::Rgb(232, 232, 232));
    EXPECT_EQ(PixelAt(picture, picture.width - 10, 51), uikit::Colour(0xD4D4D4));
    // The view's white around the welcome picture, right of the pane and its slider.
    EXPECT_EQ(PixelAt(picture, CWorkSpaceBar::kWidth + 30, picture.height - 60), uikit::Rgb(255, 255, 255));

    // A reload builds the tree again, as wide as the pane.
    frame.SendMessage(CMainFrame::WM_RELOAD);
    uikit::PumpEvents();
    ExpectFilledTrees(*workspace, workspace->GetChildren().back());

    // The slider button collapses the pane on screen and gives it back its width.
    CSliderButton* slider = frame.GetSliderButton();
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(frame.GetDlgItem(CSliderButton::IDC), slider);
    EXPECT_EQ(frame.GetPaneWidth(workspace), CWorkSpaceBar::kWidth);
    EXPECT_EQ(slider->GetWindowRect().left, workspace->GetWindowRect().right);
    EXPECT_EQ(slider->GetWindowRect().Width(), 7);
    slider->Click();
    uikit::PumpEvents();
    EXPECT_LE(frame.GetPaneWidth(workspace), 2);
    slider->Click();
    uikit::PumpEvents();
    EXPECT_EQ(frame.GetPaneWidth(workspace), CWorkSpaceBar::kWidth);

    uikit::ScriptedPrompter script;
    script.ExpectDialog([](uikit::Dialog& d) {
        EXPECT_EQ(d.GetTemplateId(), CDlgModPsw::IDD);
        return uikit::IDCANCEL;
    });
    // The project desk is linked: it opens with the user's functions as buttons (admin holds them all).
    script.ExpectDialog([](uikit::Dialog& d) {
        EXPECT_EQ(d.GetTemplateId(), 11017);
        EXPECT_EQ(d.GetWindowText(), L"工程文件");
        for (int id : {40001, 40002, 40003, 40004}) EXPECT_NE(d.GetDlgItem(id), nullptr) << id;
        EXPECT_EQ(d.GetDlgItem(40005), nullptr);
        return uikit::IDCANCEL;
    });
    // Commands of parts not installed say so (the transfer manager looked for in an empty folder).
    TestKit::TempFolder noFerry{"kvx-mainframe-noferry"};
    KVXClient::Neighbours parts;
    parts.transferManagerFolder = os::text::FromUtf8(noFerry.Path());
    KVXClient::Seams::SetStandIns(parts);
    const wchar_t* missing[][2] = {{L"01000006", L"上传下载"}, {L"01000013", L"本机处理任务"}};
    for (const auto& [code, caption] : missing) script.ExpectBox(CString(caption) + L"尚未安装，暂不能使用。", uikit::IDOK);
    script.ExpectDialog([](uikit::Dialog& d) {
        EXPECT_EQ(static_cast<CAboutDlg&>(d).VersionLabel()->GetWindowText(), L"Tavrel Polvane 3.2.0.0");
        return uikit::IDOK;
    });
    frame.OnCommand(CommandId(frame, L"01000002"));
    frame.OnCommand(CommandId(frame, L"01000004"));
    for (const auto& [code, caption] : missing) frame.OnCommand(CommandId(frame, code));
    frame.OnCommand(CommandId(frame, L"01000010"));
    KVXClient::Seams::SetStandIns({});

    // Cancel keeps everything as it was; OK signs out and stores the size.
    script.ExpectBox(L"是否要退出软件?", uikit::IDCANCEL);
    EXPECT_FALSE(frame.Close());
    EXPECT_TRUE(SizeKey(L"width").IsEmpty());
    EXPECT_EQ(GetLoginOperatorObj()->KeepAlive(), 1);
    script.ExpectBox(L"是否要退出软件?", uikit::IDOK);
    EXPECT_TRUE(frame.Close());
    EXPECT_EQ(SizeKey(L"width"), CString::Formatted(L"%d", frame.GetLastWidth() + 8));
    EXPECT_EQ(SizeKey(L"heigth"), CString::Formatted(L"%d", frame.GetLastHeight() + 34));
    EXPECT_EQ(SizeKey(L"ismaxsize"), L"0");
    EXPECT_FALSE(CMainFrame::StartsMaximised());
    EXPECT_NE(GetLoginOperatorObj()->KeepAlive(), 1);
    EXPECT_TRUE(script.AllAnswered());
    EXPECT_EQ(FailuresOf(script), "");
}

// "上传下载" shows the transfer manager: started once when none runs, found and raised (also from
// its tray) when it runs.
TEST_F(MainFrameTest, TheTransferManagerCommandStartsFerryOnceAndRaisesIt)
{
    TestKit::TempFolder tmp{"kvx-mainframe-ferry"};
    TestKit::InstallTree tree{"kvx-mainframe-ferry-inst"};
    ASSERT_TRUE(tmp.Ok() && tree.Ok());
    ASSERT_TRUE(FerryStubKit::StubRecord::InstallAsFerry(tree.ExeDir()));
    FerryStubKit::StubRecord stub(tmp.Path() + "record");
    stub.Set("KVX_FERRYSTUB_HIDDEN", "1");
    stub.Apply();
    KVXClient::Neighbours parts;
    parts.transferManagerFolder = os::text::FromUtf8(tree.ExeDir());
    KVXClient::Seams::SetStandIns(parts);
    {
        CMainFrame frame;
        ASSERT_TRUE(frame.Create());
        uikit::PumpEvents();
        uikit::ScriptedPrompter script;  // a transfer manager that comes up asks nothing
        frame.OnCommand(CommandId(frame, L"01000006"));
        EXPECT_EQ(stub.Starts().size(), 1u);
        EXPECT_EQ(stub.Raises().size(), 1u);
        frame.OnCommand(CommandId(frame, L"01000006"));
        EXPECT_EQ(stub.Starts().size(), 1u);
        EXPECT_EQ(stub.Raises().size(), 2u);
        EXPECT_EQ(FailuresOf(script), "");
        frame.ExitSequence();
    }
    KVXClient::Seams::SetStandIns({});
}

// Without the project tree's library the pane says so where the tree would be, and the start-up log
// names it.
TEST_F(MainFrameTest, WithoutTheProjectTreeThePaneShowsItsNotice)
{
    KVXClient::Neighbours none;
    none.withoutProjTree = true;
    KVXClient::Seams::SetStandIns(none);
    const auto startUpLog = HoldClientStartUpLock();
    const int logged = LogCount(L"工程树尚未安装");
    KVXClient::Seams::LogMissingParts();
    EXPECT_EQ(LogCount(L"工程树尚未安装"), logged + 1);
    {
        CMainFrame frame;
        ASSERT_TRUE(frame.Create());
        uikit::PumpEvents();
        const uikit::StaticText* notice = frame.GetWorkSpaceBar()->GetNotInstalledNotice();
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->GetWindowText(), L"工程树尚未安装");
        EXPECT_TRUE(notice->IsWindowVisible());
        EXPECT_EQ(frame.GetWorkSpaceBar()->GetProjTree(), nullptr);
        frame.ExitSequence();
    }
    KVXClient::Seams::SetStandIns({});
}

TEST_F(MainFrameTest, ASignInElsewhereEndsTheProcessWithoutTouchingShellcfg)
{
    CMainFrame frame;
    ASSERT_TRUE(frame.Create());
    uikit::ScriptedPrompter script;
    script.ExpectBox(L"同一账号在别处登录，您被迫下线!", uikit::IDOK);
    frame.SendMessage(CMainFrame::WM_FORCED_SIGN_OUT, 0, 5029);
    for (int i = 0; i < 100 && g_endStatus < 0; ++i) uikit::PumpEvents();
    EXPECT_EQ(g_endStatus, 0);
    EXPECT_FALSE(os::PathExists(m_files->ShellCfg()));
    EXPECT_FALSE(os::GetPrivateProfileString(L"TKVXMAINFRAMESIZE", L"width", L"", GetWaypoints()->GetConfigDir() + L"Clientlog.ini").IsEmpty());
    EXPECT_EQ(FailuresOf(script), "");
}

// A lost session: the message, the launcher for a new sign-in (not installed here: logged), the end.
TEST_F(MainFrameTest, ALostSessionStartsTheLauncherAndEndsTheProcess)
{
    CMainFrame frame;
    ASSERT_TRUE(frame.Create());
    const CString notStarted = L"启动壳无法启动：" + GetWaypoints()->GetShellDir() + L"KVXShell";
    const int before = LogCount(notStarted);
    uikit::ScriptedPrompter script;
    script.ExpectBox(L"您已掉线，请重新登录!", uikit::IDOK);
    frame.SendMessage(CMainFrame::WM_FORCED_SIGN_OUT, 0, 5032);
    for (int i = 0; i < 100 && g_endStatus < 0; ++i) uikit::PumpEvents();
    EXPECT_EQ(g_endStatus, 0);
    EXPECT_EQ(LogCount(notStarted), before + 1);
    EXPECT_FALSE(os::PathExists(m_files->ShellCfg()));
    EXPECT_EQ(FailuresOf(script), "");
}

// Events pumped while the time passes (the server's session time-out needs the time itself).
void PumpFor(std::chrono::milliseconds period)
{
    const auto end = std::chrono::steady_clock::now() + period;
    while (std::chrono::steady_clock::now() < end) {
        uikit::PumpEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// A server whose sessions end after 2 s: the frame's keep-alive holds the session past that; without
// the frame the same wait ends it.
TEST_F(MainFrameTest, TheKeepAliveHoldsTheSessionPastTheServersTimeOut)
{
    ServerTestKit::ServerProcessOptions options;
    options.extraArgs = {"--session-timeout-seconds", "2"};
    ServerTestKit::ServerProcess shortSessions(options);
    ASSERT_TRUE(shortSessions.Ok()) << shortSessions.Error();
    PointAt(shortSessions.Port());
    ILoginDataOper* oper = GetLoginOperatorObj();
    ASSERT_EQ(oper->ValidateUser(L"admin", std::wstring(Md5Of(L"admin123")), 1), 1);
    ASSERT_EQ(oper->Login(L"admin", std::wstring(Md5Of(L"admin123")), 1, L"1001"), 1);
    CMainFrame::SetKeepAlivePeriod(300);
    {
        CMainFrame frame;
        ASSERT_TRUE(frame.Create());
        EXPECT_EQ(frame.GetTimerInterval(CMainFrame::kKeepAliveTimer), 300u);
        PumpFor(std::chrono::milliseconds(5000));
        EXPECT_EQ(oper->KeepAlive(), 1);
    }
    CMainFrame::SetKeepAlivePeriod(0);
    PumpFor(std::chrono::milliseconds(5000));
    EXPECT_NE(oper->KeepAlive(), 1);
}

// The ribbon's panel buttons: caption → (command id, enabled).
std::map<CString, std::pair<unsigned, bool>> PanelButtons(CMainFrame& frame)
{
    std::map<CString, std::pair<unsigned, bool>> buttons;
    uikit::RibbonBar* bar = frame.GetRibbon()->GetRibbonBar();
    for (int c = 0; c < bar->GetCategoryCount(); ++c)
        for (int p = 0; p < bar->GetCategory(c)->GetPanelCount(); ++p)
            for (int e = 0; e < bar->GetCategory(c)->GetPanel(p)->GetCount(); ++e) {
                const uikit::RibbonElement* element = bar->GetCategory(c)->GetPanel(p)->GetElement(e);
                buttons[element->GetText()] = {element->GetID(), element->IsEnabled()};
            }
    return buttons;
}

// Which of the seven rights-bound functions each user's ribbon shows. Only the upload and cockpit
// libraries are installed, so the others shown cannot be pressed; the system commands can, with ids
// from 40000.
TEST_F(MainFrameTest, TheRibbonShowsTheFunctionsOfTheUsersRights)
{
    struct Case {
        const wchar_t* user;
        const wchar_t* password;
        const wchar_t* enterprise;
        std::vector<CString> shown;
    };
    const Case cases[] = {
        {L"admin", L"admin123", L"1001", {L"数据导入", L"上传工程", L"施工管理", L"审核分析", L"驾驶舱", L"操作日志", L"进度计划"}},
        {L"estimator", L"estimator123", L"1001", {L"数据导入", L"上传工程", L"审核分析"}},
        {L"guest", L"guest123", L"1002", {}},
    };
    const std::vector<CString> seven = {L"数据导入", L"上传工程", L"施工管理", L"审核分析", L"驾驶舱", L"操作日志", L"进度计划"};
    for (const Case& c : cases) {
        SCOPED_TRACE(os::text::ToUtf8(c.user));
        ILoginDataOper* oper = GetLoginOperatorObj();
        oper->NotifyExit();
        ASSERT_EQ(oper->ValidateUser(c.user, std::wstring(Md5Of(c.password)), 1), 1);
        ASSERT_EQ(oper->Login(c.user, std::wstring(Md5Of(c.password)), 1, c.enterprise), 1);
        CMainFrame frame;
        ASSERT_TRUE(frame.Create());
        const auto buttons = PanelButtons(frame);
        std::vector<CString> shown;
        for (const CString& name : seven) {
            auto it = buttons.find(name);
            if (it == buttons.end()) continue;
            shown.push_back(name);
            // Only the upload and cockpit libraries' modules are installed: their buttons have the command.
            if (name == L"上传工程" || name == L"驾驶舱") {
                EXPECT_GE(it->second.first, KVX_AUTHMNG::kFirstCommandId);
                EXPECT_TRUE(it->second.second);
            } else {
                EXPECT_EQ(it->second, std::make_pair(0u, false)) << os::text::ToUtf8(name);
            }
        }
        EXPECT_EQ(shown, c.shown);
        for (const wchar_t* system : {L"工程文件", L"修改密码", L"关于"}) {
            ASSERT_EQ(buttons.count(system), 1u) << os::text::ToUtf8(system);
            EXPECT_GE(buttons.at(system).first, KVX_AUTHMNG::kFirstCommandId) << os::text::ToUtf8(system);
            EXPECT_TRUE(buttons.at(system).second) << os::text::ToUtf8(system);
        }
    }
}

// The stored window size at the next start, and a close that stores it back unchanged.
TEST_F(MainFrameTest, StartsAtTheStoredSizeAndAClosedFrameKeepsIt)
{
    struct Case {
        const wchar_t* width;
        const wchar_t* height;
        const wchar_t* maximised;
        int frameWidth;
        int frameHeight;
        bool startsMaximised;
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, 1024, 768, true},  // first start: no file
        {L"900", L"0", L"0", 1024, 768, false},        // no height: the default size
        {L"900", L"700", L"0", 900, 700, false},
        {L"1100", L"800", L"1", 1100, 800, true},
    };
    uikit::ScriptedPrompter script;
    for (const Case& c : cases) {
        os::DeleteFile(m_files->ShellCfg());
        if (c.width) {
            os::WritePrivateProfileString(L"tkvxmainframesize", L"width", c.width, m_files->ShellCfg());
            os::WritePrivateProfileString(L"tkvxmainframesize", L"heigth", c.height, m_files->ShellCfg());
            os::WritePrivateProfileString(L"tkvxmainframesize", L"ismaxsize", c.maximised, m_files->ShellCfg());
        }
        EXPECT_EQ(CMainFrame::StartsMaximised(), c.startsMaximised) << c.frameWidth;
        CMainFrame frame;
        ASSERT_TRUE(frame.Create());
        EXPECT_EQ(frame.GetFrameSize().cx, c.frameWidth);
        EXPECT_EQ(frame.GetFrameSize().cy, c.frameHeight);
        frame.ExitSequence();
        EXPECT_EQ(SizeKey(L"width"), CString::Formatted(L"%d", c.frameWidth));
        EXPECT_EQ(SizeKey(L"heigth"), CString::Formatted(L"%d", c.frameHeight));
        ASSERT_EQ(GetLoginOperatorObj()->Login(L"admin", std::wstring(Md5Of(L"admin123")), 1, L"1001"), 1);
    }
    EXPECT_EQ(FailuresOf(script), "");
}

namespace {

// Stand-ins for the parts the frame reaches through its seams; each call goes into one journal.
struct Journal {
    std::vector<std::string> calls;
    bool processing = false;
};

struct ProcessingStandIn : IDataProcessMng {
    explicit ProcessingStandIn(Journal& j) : journal(j) {}
    void ShowProcessDlg() override { journal.calls.push_back("ShowProcessDlg"); }
    bool IsProcessing() override { return journal.processing; }
    void Quit() override { journal.calls.push_back("Quit"); }
    void AddProject(const StULExtractProj& p) override { journal.calls.push_back("AddProject " + std::to_string(p.ProxyID)); }
    void ProjectUploaded(int ppid, const CString& md5) override
    {
        journal.calls.push_back("ProjectUploaded " + std::to_string(ppid) + " " + os::text::ToUtf8(md5));
    }
    void RemoveProject(int ppid, const CString& md5) override
    {
        journal.calls.push_back("RemoveProject " + std::to_string(ppid) + " " + os::text::ToUtf8(md5));
    }
    Journal& journal;
};

struct CockpitStandIn : IVedivovShow {
    explicit CockpitStandIn(Journal& j) : journal(j) {}
    bool ShowVedivov(const StVedivovItem&) override { return true; }
    void CloseVedivov() override { journal.calls.push_back("CloseVedivov"); }
    bool IsVedivovOpen() override { return false; }
    void Release() override { journal.calls.push_back("Release"); }
    Journal& journal;
};

struct Show3DStandIn : TavrelKVX3D::I3DShow {
    explicit Show3DStandIn(Journal& j) : journal(j) {}
    bool IsOpen() override { return false; }
    bool Show(const CString&) override { return true; }
    bool Close() override
    {
        journal.calls.push_back("Close3D");
        return true;
    }
    Journal& journal;
};

struct ReportStandIn : IReportShow {
    explicit ReportStandIn(Journal& j) : journal(j) {}
    bool Create(uikit::Window*) override { return true; }
    void Resize(int, int) override {}
    void ClearViews() override { journal.calls.push_back("ClearViews"); }
    void RefreshDetail() override { journal.calls.push_back("RefreshDetail"); }
    void ShowLastReport() override { journal.calls.push_back("ShowLastReport"); }
    void SaveLastReport() override { journal.calls.push_back("SaveLastReport"); }
    bool IsReady() override { return true; }
    Journal& journal;
};

struct AnalysisStandIn : KVX_ADDIN_SA::IAnalysisDlgCtrl {
    explicit AnalysisStandIn(Journal& j) : journal(j) {}
    void OnUserChange() override {}
    void OnTreeTabChange() override { journal.calls.push_back("OnTreeTabChange"); }
    void AddHistoryReport(const CString& name) override { journal.calls.push_back("AddHistoryReport " + os::text::ToUtf8(name)); }
    Journal& journal;
};

struct ProjTreeStandIn : IProjTree {
    explicit ProjTreeStandIn(Journal& j) : journal(j) {}
    void GetCheckedProjects(std::vector<int>&) override {}
    bool GetAllProjects(std::vector<int>&) override { return true; }
    void Create(uikit::Window* parent) override { journal.calls.push_back(parent ? "CreateTree" : "CreateTree null"); }
    void Rebuild() override { journal.calls.push_back("RebuildTree"); }
    void SaveOrgTreeState() override { journal.calls.push_back("SaveOrgTreeState"); }
    // Size changes come whenever the toolkit lays the frame out: counted, not journalled.
    int Resize() override { return ++resizes; }
    TavrelKVX_DA::IDAInput* GetDAInput() override { return nullptr; }
    TavrelKVX_DA::IProjAreaInput* GetProjAreaInput() override { return nullptr; }
    void RemoveModels(const std::vector<StRemoveModel>&) override {}
    void GetCheckedAreaNodes(std::vector<StAreaNode>&) override {}
    int GetActiveTreeKind() override { return activeKind; }
    void GetCheckedAreaItems(std::vector<StAreaItem>& out) override { out = areaItems; }
    void GetCheckedCostNodes(std::vector<StCostNode>&) override {}
    Journal& journal;
    int resizes = 0;
    int activeKind = 0;
    std::vector<StAreaItem> areaItems;
};

struct PropertyStandIn : IPropertyModuleShow {
    explicit PropertyStandIn(Journal& j) : journal(j) {}
    void Release() override {}
    void Show(const StAreaItem* item) override { journal.calls.push_back("ShowProperty " + std::to_string(item->modelId)); }
    Journal& journal;
};

struct RefreshSubjectStandIn : IRefreshSubject {
    void Attach(IRefreshObserver* observer) override { attached.push_back(observer); }
    void NotifyAll() override {}
    std::vector<IRefreshObserver*> attached;
};

struct DeskStandIn : KVX_PROJMNG::IProjMngFrame {
    explicit DeskStandIn(Journal& j) : journal(j) {}
    void SetContext(const std::vector<StDeskFunction>&) override {}
    int ShowProjMngDlg() override
    {
        journal.calls.push_back("ShowProjMngDlg");
        return 0;
    }
    Journal& journal;
};

}  // namespace

// The frame with every part installed (stand-ins): its messages, commands and close reach them.
class MainFrameNeighbourTest : public MainFrameTest {
protected:
    void SetUp() override
    {
        MainFrameTest::SetUp();
        KVXClient::Neighbours parts;
        parts.processing = &m_processing;
        parts.vedivov = &m_cockpit;
        parts.show3D = &m_show3D;
        parts.report = &m_report;
        parts.analysis = &m_analysis;
        parts.projectDesk = &m_desk;
        parts.projTree = &m_tree;
        parts.refresh = &m_refresh;
        parts.propertyModule = &m_property;
        KVXClient::Seams::SetStandIns(parts);
    }
    void TearDown() override
    {
        KVXClient::Seams::SetStandIns({});
        MainFrameTest::TearDown();
    }
    std::vector<std::string> TakeCalls() { return std::exchange(m_journal.calls, {}); }

    Journal m_journal;
    ProcessingStandIn m_processing{m_journal};
    CockpitStandIn m_cockpit{m_journal};
    Show3DStandIn m_show3D{m_journal};
    ReportStandIn m_report{m_journal};
    AnalysisStandIn m_analysis{m_journal};
    DeskStandIn m_desk{m_journal};
    ProjTreeStandIn m_tree{m_journal};
    RefreshSubjectStandIn m_refresh;
    PropertyStandIn m_property{m_journal};
};

TEST_F(MainFrameNeighbourTest, MessagesAndCommandsReachTheInstalledParts)
{
    CMainFrame frame;
    ASSERT_TRUE(frame.Create());
    uikit::PumpEvents();
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"CreateTree", "ShowLastReport"}));
    // The data layer reloads before the tree reads it.
    EXPECT_EQ(m_refresh.attached,
              (std::vector<IRefreshObserver*>{TavrelQX_RESERVOIR::GetRefreshObserver(), Arbor::GetRefreshObserver()}));

    frame.SendMessage(CMainFrame::WM_TREE_TAB_CHANGED);
    const CString saved = L"钢筋分析一";
    frame.SendMessage(CMainFrame::WM_ANALYSIS_SAVED, 0, reinterpret_cast<intptr_t>(saved.c_str()));
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"OnTreeTabChange", "AddHistoryReport 钢筋分析一"}));

    const int resizes = m_tree.resizes;
    frame.SendMessage(CMainFrame::WM_RELOAD);
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"Close3D", "CloseVedivov", "OnTreeTabChange", "RebuildTree",
                                                     "ClearViews", "RefreshDetail"}));
    EXPECT_GT(m_tree.resizes, resizes);
    EXPECT_EQ(frame.GetUserPaneText(), L"[admin,系统管理员]    ");
    EXPECT_GE(CommandId(frame, L"01000002"), KVX_AUTHMNG::kFirstCommandId);
    // The shipped add-in list loads the upload library's module with its command.
    EXPECT_GE(frame.CommandIdOf(L"01001001"), static_cast<unsigned>(KVX_AUTHMNG::kFirstCommandId));

    frame.OnCommand(CommandId(frame, L"01000004"));
    frame.OnCommand(CommandId(frame, L"01000013"));
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"ShowProjMngDlg", "ShowProcessDlg"}));
}

TEST_F(MainFrameNeighbourTest, PendingProcessingAsksBeforeTheExit)
{
    CMainFrame frame;
    ASSERT_TRUE(frame.Create());
    uikit::PumpEvents();
    TakeCalls();
    m_journal.processing = true;
    const CString question = L"本机处理任务中存在未处理完的工程\r\n\r\n继续退出 将放弃本次处理";
    uikit::ScriptedPrompter script;
    // No: the processing dialog, and the client stays as it was.
    script.ExpectBox(question, uikit::IDNO, uikit::MB_YESNO);
    EXPECT_FALSE(frame.Close());
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"ShowProcessDlg"});
    EXPECT_TRUE(SizeKey(L"width").IsEmpty());
    EXPECT_EQ(GetLoginOperatorObj()->KeepAlive(), 1);
    // Yes: the exit sequence in its order, the server session ended, the size stored.
    script.ExpectBox(question, uikit::IDYES, uikit::MB_YESNO);
    EXPECT_TRUE(frame.Close());
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"Quit", "CloseVedivov", "Release", "SaveOrgTreeState", "SaveLastReport"}));
    EXPECT_EQ(SizeKey(L"width"), CString::Formatted(L"%d", frame.GetLastWidth() + 8));
    EXPECT_NE(GetLoginOperatorObj()->KeepAlive(), 1);
    EXPECT_TRUE(script.AllAnswered());
    EXPECT_EQ(FailuresOf(script), "");
}

// "01000014" shows the property dialog of the one unit project checked in the quantity tree.
TEST_F(MainFrameNeighbourTest, ThePropertyCommandShowsTheOneCheckedUnitProject)
{
    CMainFrame frame;
    ASSERT_TRUE(frame.Create());
    uikit::PumpEvents();
    TakeCalls();
    StAreaItem unit;
    unit.modelId = 42;
    unit.kindText = L"土建预算";
    const struct {
        int kind;
        std::vector<StAreaItem> items;
        const wchar_t* box;
        std::vector<std::string> calls;
    } cases[] = {
        {1, {unit}, L"暂不支持造价工程！", {}},
        {2, {}, L"请选择单个单位工程!", {}},
        {2, {unit, unit}, L"请选择单个单位工程!", {}},
        {2, {unit}, nullptr, {"ShowProperty 42"}},
    };
    for (const auto& c : cases) {
        m_tree.activeKind = c.kind;
        m_tree.areaItems = c.items;
        uikit::ScriptedPrompter script;
        if (c.box) script.ExpectBox(c.box, uikit::IDOK);
        frame.OnCommand(CommandId(frame, L"01000014"));
        EXPECT_EQ(TakeCalls(), c.calls) << c.kind << " " << c.items.size();
        EXPECT_EQ(FailuresOf(script), "");
    }
    // Without a stand-in the seam is the property library's own object.
    KVXClient::Seams::SetStandIns({});
    EXPECT_EQ(KVXClient::Seams::PropertyModule(), GetPropertyModuleShow());
}

// The transfer manager's reports reach the local store, then the processing monitor with the
// record's processing id and MD5; what cannot be read reaches the monitor not at all.
TEST_F(MainFrameNeighbourTest, TransferReportsReachTheLocalStoreThenTheProcessingMonitor)
{
    CMainFrame frame;
    ASSERT_TRUE(frame.Create());
    uikit::PumpEvents();
    TakeCalls();
    StULOverParam done;
    done.ProjID = 987654;
    done.ProxyID = 31;
    done.MD5 = L"0123456789abcdef0123456789abcdef";
    done.ProjName = L"报告工程";
    done.FilePath = L"/tmp/报告工程.kvx";
    StULExtractProj extract;
    extract.ProxyID = 32;
    StULProject paused;
    paused.ProxyID = 33;
    paused.MD5 = L"ab";
    const struct {
        unsigned code;
        std::string payload;
        std::vector<std::string> calls;
    } cases[] = {
        {FERRY_MSG_UPLOAD_DONE, TextArchive::SaveToText(done), {"ProjectUploaded 31 0123456789abcdef0123456789abcdef"}},
        {FERRY_MSG_UPLOAD_EXTRACT, TextArchive::SaveToText(extract), {"AddProject 32"}},
        {FERRY_MSG_UPLOAD_PAUSED, TextArchive::SaveToText(paused), {"RemoveProject 33 ab"}},
        {FERRY_MSG_UPLOAD_DELETED, TextArchive::SaveToText(paused), {"RemoveProject 33 ab"}},
        {FERRY_MSG_UPLOAD_DONE, "22 serialization::archive 9", {}},
        {FERRY_MSG_CLEAR_UPLOADS, "", {}},
    };
    // Through the bus, as the transfer manager finds the frame by its title and sends.
    const auto window = os::bus::FindWindow(L"Tavrel Polvane");
    ASSERT_TRUE(window);
    os::bus::SendResult sent;
    std::thread sender([&] {
        const std::string bytes = cases[0].payload;
        sent = os::bus::SendMessageTimeout(*window, cases[0].code, bytes.data(), bytes.size());
    });
    EXPECT_TRUE(PumpUntil([&] { return !m_journal.calls.empty(); }));
    sender.join();
    EXPECT_TRUE(sent.Ok());
    EXPECT_EQ(sent.reply, 1);
    EXPECT_EQ(TakeCalls(), cases[0].calls);
    for (const auto& c : cases) {
        std::string bytes = c.payload;
        os::COPYDATASTRUCT data;
        data.dwData = c.code;
        data.cbData = static_cast<unsigned long>(bytes.size());
        data.lpData = bytes.data();
        EXPECT_EQ(frame.SendMessage(os::WM_COPYDATA, 0, reinterpret_cast<intptr_t>(&data)), 1) << c.code;
        EXPECT_EQ(TakeCalls(), c.calls) << c.code << " " << c.payload.substr(0, 40);
    }
    // The local store recorded the uploaded project where it lies.
    CString path;
    EXPECT_EQ(GetLocalStore()->GetLocalPath(done.ProjID, path), 1);
    EXPECT_EQ(path, done.FilePath);
}
