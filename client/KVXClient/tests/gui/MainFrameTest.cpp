#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <thread>

#include "ArborTestKit/PanelStandIn.h"
#include "os/MessageBus.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include "AddinHost/AddinHost.h"
#include "AddinHost/CmdContexts.h"
#include "Arbor/ProjTree.h"
#include "Arbor/Refresh.h"
#include "Archiver/FaceZip.h"
#include "CommonKit/AutoLogin.h"
#include "FerryStubKit/StubRecord.h"
#include "KVXClient/AboutDlg.h"
#include "KVXClient/AuthFreeModule.h"
#include "KVXClient/CmdAssists.h"
#include "KVXClient/DataProcessPolling.h"
#include "KVXClient/DlgModPsw.h"
#include "KVXClient/KVXClientView.h"
#include "KVXClient/MainFrame.h"
#include "KVXClient/MemberCentreLink.h"
#include "KVXClient/MsgTipDlg.h"
#include "KVXClient/MsgTipQueue.h"
#include "KVXClient/MyFileDialog.h"
#include "KVXClient/Seams.h"
#include "KVXClient/SliderButton.h"
#include "KVXClient/VisualManager.h"
#include "KVXClient/WorkSpaceBar.h"
#include "LocalStore/LocalStore.h"
#include "LocalStore/TransferHandOff.h"
#include "MainFrameFixture.h"
#include "Report/DataTransfer.h"
#include "Report/ReportShowWnd.h"
#include "Reservoir/DataSupport.h"
#include "Reservoir/FunctionLog.h"
#include "Reservoir/ICurUserInfoMng.h"
#include "Reservoir/IPermissionInfo.h"
#include "Reservoir/Reservoir.h"
#include "ServerTestKit/StoreQuery.h"
#include "TestKit/InstallTree.h"
#include "TestKit/LoopbackHttp.h"
#include "TestKit/OwnProgramFolder.h"
#include "TestKit/TempFolder.h"
#include "TestKit/XWindows.h"
#include "TextArchive/TextArchive.h"
#include "TransferRecords/TransferRecords.h"
#include "UiParts/GUIRibbon.h"
#include "os/MessageBus.h"
#include "os/Process.h"
#include "os/TextCodec.h"
#include "uikit/Application.h"
#include "uikit/Bitmaps.h"
#include "uikit/Controls.h"
#include "uikit/Dialog.h"
#include "uikit/ImageList.h"
#include "uikit/ItemPaint.h"
#include "uikit/ListCtrl.h"
#include "uikit/Prompter.h"
#include "uikit/Ribbon.h"
#include "uikit/StatusBar.h"
#include "uikit/TipWindow.h"
#include "uikit/TreeCtrl.h"
#include "uikit/UiThread.h"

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
    // The size below is the one the frame stands at once the window manager has placed it.
    uikit::WaitUntilPlaced(frame);
    EXPECT_EQ(frame.GetWindowText(), L"Tavrel Polvane");
    EXPECT_EQ(frame.GetUserPaneText(), L"[admin,系统管理员]    ");
    EXPECT_EQ(frame.GetVersionPaneText(), L"V3.2.0");
    ASSERT_NE(frame.GetDlgItem(CMainFrame::IDW_STATUS_BAR), nullptr);
    EXPECT_EQ(
        frame.GetStatusBar()->GetPaneIds(),
        (std::vector<int>{0, CMainFrame::ID_ENTERPRISE_PANE, CMainFrame::ID_USER_PANE, CMainFrame::ID_VERSION_PANE}));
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
    // The picture is of the screen: the frame as it stands once the window manager has placed it.
    uikit::WaitUntilPlaced(frame);
    EXPECT_EQ(TestKit::xwindows::IconSizesOf("Tavrel Polvane"), TestKit::xwindows::kBigAndSmallIcon);
    ASSERT_TRUE(frame.SaveScreenshot(shot));
    // The client's look as the picture shows it: the empty left end of the status bar, and the ribbon
    // bar's empty right end below its tabs.
    const uikit::Picture picture = uikit::Picture::Load(shot);
    ASSERT_FALSE(picture.IsEmpty());
    // The picture holds the window manager's frame: rows are counted from the bars' own edges.
    const int statusBottom = frame.GetStatusBar()->GetWindowRect().bottom - frame.GetWindowRect().top;
    EXPECT_EQ(PixelAt(picture, 10, statusBottom - 4), uikit::Rgb(99, 155, 207));
    const int ribbonTop = frame.GetRibbon()->GetRibbonBar()->GetWindowRect().top - frame.GetWindowRect().top;
    EXPECT_EQ(PixelAt(picture, picture.width - 10, ribbonTop + 80), uikit::Rgb(232, 232, 232));
    EXPECT_EQ(PixelAt(picture, picture.width - 10, ribbonTop + 51), uikit::Colour(0xD4D4D4));
    // The view's white around the welcome picture, right of the pane and its slider.
    EXPECT_EQ(PixelAt(picture, CWorkSpaceBar::kWidth + 30, statusBottom - 60), uikit::Rgb(255, 255, 255));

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
    // Commands of parts not installed say so; a transfer manager that cannot be started says nothing.
    TestKit::TempFolder noFerry{"kvx-mainframe-noferry"};
    KVXClient::Neighbours parts;
    parts.transferManagerFolder = os::text::FromUtf8(noFerry.Path());
    KVXClient::Seams::SetStandIns(parts);
    const wchar_t* missing[][2] = {{L"01000006", nullptr}};
    for (const auto& [code, caption] : missing)
        if (caption) script.ExpectBox(CString(caption) + L"尚未安装，暂不能使用。", uikit::IDOK);
    // The processing monitor is linked: its window opens with its two tabs.
    script.ExpectDialog([](uikit::Dialog& d) {
        EXPECT_EQ(d.GetTemplateId(), 11000);
        EXPECT_EQ(d.GetWindowText(), L"本机处理任务");
        return uikit::IDCANCEL;
    });
    script.ExpectDialog([](uikit::Dialog& d) {
        EXPECT_EQ(static_cast<CAboutDlg&>(d).VersionLabel()->GetWindowText(), L"Tavrel Polvane 3.2.0.0");
        return uikit::IDOK;
    });
    frame.OnCommand(CommandId(frame, L"01000002"));
    frame.OnCommand(CommandId(frame, L"01000004"));
    for (const auto& [code, caption] : missing) frame.OnCommand(CommandId(frame, code));
    frame.OnCommand(CommandId(frame, L"01000013"));
    frame.OnCommand(CommandId(frame, L"01000010"));
    KVXClient::Seams::SetStandIns({});

    // Cancel keeps everything as it was; OK signs out and stores the size.
    script.ExpectBox(L"是否要退出软件?", uikit::IDCANCEL);
    EXPECT_FALSE(frame.Close());
    EXPECT_TRUE(SizeKey(L"width").IsEmpty());
    EXPECT_EQ(GetLoginOperatorObj()->KeepAlive(), 1);
    script.ExpectBox(L"是否要退出软件?", uikit::IDOK);
    EXPECT_TRUE(frame.Close());
    EXPECT_EQ(SizeKey(L"width"), L"1024");
    EXPECT_EQ(SizeKey(L"heigth"), L"768");
    EXPECT_EQ(SizeKey(L"ismaxsize"), L"0");
    EXPECT_FALSE(CMainFrame::StartsMaximised());
    EXPECT_NE(GetLoginOperatorObj()->KeepAlive(), 1);
    EXPECT_TRUE(script.AllAnswered());
    EXPECT_EQ(FailuresOf(script), "");
}

// "上传下载" shows the transfer manager: started once when none runs, found and raised (also from
// its tray) when it runs; one whose window does not come up asks after 80 looks, and No stops waiting
// and raises nothing.
TEST_F(MainFrameTest, TheTransferManagerCommandStartsFerryOnceAndRaisesIt)
{
    struct Case {
        const char* setting;
        const char* value;
        const wchar_t* question;     // answered No
        std::vector<size_t> raises;  // after each of two commands
    };
    const Case cases[] = {
        {"KVX_FERRYSTUB_HIDDEN", "1", nullptr, {1, 2}},
        {"KVX_FERRYSTUB_TITLE", "其他窗口", L"启动下载器超时,是否继续等待?", {0}},
        // Not ready within the wait (80 looks of 100 ms): No leaves it starting, and the next command
        // finds it ready and raises it without a second start.
        {"KVX_FERRYSTUB_READY_MS", "10000", L"启动下载器超时,是否继续等待?", {0, 1}},
    };
    for (const Case& c : cases) {
        TestKit::TempFolder tmp{"kvx-mainframe-ferry"};
        TestKit::InstallTree tree{"kvx-mainframe-ferry-inst"};
        ASSERT_TRUE(tmp.Ok() && tree.Ok());
        ASSERT_TRUE(FerryStubKit::StubRecord::InstallAsFerry(tree.ExeDir()));
        FerryStubKit::StubRecord stub(tmp.Path() + "record");
        stub.Set(c.setting, c.value);
        stub.Set("KVX_FERRYSTUB_LIFE_MS", "20000");
        stub.Apply();
        KVXClient::Neighbours parts;
        parts.transferManagerFolder = os::text::FromUtf8(tree.ExeDir());
        KVXClient::Seams::SetStandIns(parts);
        {
            CMainFrame frame;
            ASSERT_TRUE(frame.Create());
            uikit::PumpEvents();
            uikit::ScriptedPrompter script;  // a transfer manager that comes up asks nothing
            if (c.question) script.ExpectBox(c.question, uikit::IDNO, uikit::MB_YESNO | uikit::MB_ICONWARNING);
            for (size_t raises : c.raises) {
                frame.OnCommand(CommandId(frame, L"01000006"));
                EXPECT_EQ(stub.Starts().size(), 1u) << c.value;
                EXPECT_EQ(stub.Raises().size(), raises) << c.value;
            }
            EXPECT_EQ(FailuresOf(script), "") << c.value;
            frame.ExitSequence();
        }
        KVXClient::Seams::SetStandIns({});
    }
}

// A size message below 500 x 600 is taken as 500 x 600 and stored so; what nobody takes does nothing:
// a saved analysis without a kept analysis controller, a code no command has; help ("01000008") is a
// command with no menu entry.
TEST_F(MainFrameTest, ASmallSizeIsRaisedAndWhatNobodyTakesDoesNothing)
{
    CMainFrame frame;
    ASSERT_TRUE(frame.Create());
    uikit::WaitUntilPlaced(frame);
    ASSERT_EQ(KVXClient::Seams::AnalysisCtrl(), nullptr);
    const CString saved = L"钢筋分析一";
    frame.SendMessage(CMainFrame::WM_ANALYSIS_SAVED, 0, reinterpret_cast<intptr_t>(saved.c_str()));
    EXPECT_EQ(frame.GetAuthFreeModule()->ExecuteCommand(L"09999999", nullptr), 0);
    EXPECT_GE(CommandId(frame, L"01000008"), KVX_AUTHMNG::kFirstCommandId);
    KVX_AUTHMNG::IUIAddinMng* host = GetUIAddinMng();
    for (int i = 0; i < host->GetMenuEntryCount(); ++i) EXPECT_NE(host->GetMenuEntry(i)->code, L"01000008");
    frame.OnSize(300, 200);
    EXPECT_EQ(frame.GetLastWidth(), 500);
    frame.ExitSequence();
    EXPECT_EQ(SizeKey(L"width"), L"508");
    EXPECT_EQ(SizeKey(L"heigth"), L"634");
}

// The welcome picture is placed at every paint until the report window has its report (the last
// report's files are there): from then on it is no longer drawn.
TEST_F(MainFrameTest, OnceTheReportIsReadyTheWelcomePictureIsNoLongerDrawn)
{
    const CString folder = GetWaypoints()->GetUserDataDir();
    const CString files[] = {folder + CDataTransfer::kLastReportFile, folder + CReportShow::kChartInfoFile};
    for (const CString& file : files) os::DeleteFile(file);
    CKVXClientView view;
    ASSERT_FALSE(view.HasReport());
    const uikit::Size area{1000, 700};
    EXPECT_EQ(view.GetPictureRect(area).top, 35);
    for (const CString& file : files) ASSERT_TRUE(os::WriteFile(file, ""));
    const uikit::Rect after = view.GetPictureRect(area);
    EXPECT_EQ(after.Width(), 0);
    EXPECT_EQ(after.Height(), 0);
    EXPECT_TRUE(view.HasReport());
    for (const CString& file : files) os::DeleteFile(file);
    EXPECT_EQ(view.GetPictureRect(area).Width(), 0) << "once gone, it stays gone";
}

// Change user answered Yes starts the launcher with "-C" for the new sign-in.
TEST_F(MainFrameTest, ChangeUserStartsTheLauncherForANewSignIn)
{
    const TestKit::TempFolder launcher("kvx-launcher-c");
    const std::string record = launcher.Path() + "started";
    const std::string program = launcher.Path() + "KVXShell";
    std::ofstream(program) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << record << ".part' && mv '" << record
                           << ".part' '" << record << "'\n";
    ::chmod(program.c_str(), 0755);
    KVXClient::Neighbours parts;
    parts.launcherFolder = os::text::FromUtf8(launcher.Path());
    KVXClient::Seams::SetStandIns(parts);
    CMainFrame frame;
    ASSERT_TRUE(frame.Create());
    uikit::ScriptedPrompter script;
    script.ExpectBox(L"您是否要使用其他用户账号登录?", uikit::IDYES);
    frame.OnCommand(CommandId(frame, L"01000001"));
    for (int i = 0; i < 100 && g_endStatus < 0; ++i) uikit::PumpEvents();
    EXPECT_EQ(g_endStatus, 0);
    std::string started;
    for (int i = 0; i < 200 && !os::ReadFile(os::text::FromUtf8(record), started); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(started, "-C\n");
    EXPECT_EQ(FailuresOf(script), "");
    KVXClient::Seams::SetStandIns({});
}

// Without the project tree's library the pane says so where the tree would be, and the start-up log
// names it.
TEST_F(MainFrameTest, WithoutTheProjectTreeThePaneShowsItsNotice)
{
    KVXClient::Neighbours none;
    none.withoutProjTree = true;
    KVXClient::Seams::SetStandIns(none);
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
    EXPECT_FALSE(os::GetPrivateProfileString(L"TKVXMAINFRAMESIZE", L"width", L"",
                                             GetWaypoints()->GetConfigDir() + L"Clientlog.ini")
                     .IsEmpty());
    EXPECT_EQ(FailuresOf(script), "");
}

// A lost session: the message, the launcher for a new sign-in (not installed here: logged), the end;
// once, though the three calls in flight each asked for it.
TEST_F(MainFrameTest, ALostSessionStartsTheLauncherAndEndsTheProcess)
{
    // The build's launcher folder holds the real launcher: this frame looks in an empty one.
    const TestKit::TempFolder noLauncher("kvx-no-launcher");
    KVXClient::Neighbours parts;
    parts.launcherFolder = os::text::FromUtf8(noLauncher.Path());
    KVXClient::Seams::SetStandIns(parts);
    CMainFrame frame;
    ASSERT_TRUE(frame.Create());
    const CString notStarted = L"启动壳无法启动：" + KVXClient::Seams::LauncherFolder() + L"KVXShell";
    const int before = LogCount(notStarted);
    uikit::ScriptedPrompter script;
    script.ExpectBox(L"您已掉线，请重新登录!", uikit::IDOK);
    for (int call = 0; call < 3; ++call) frame.PostMessage(CMainFrame::WM_FORCED_SIGN_OUT, 0, 5032);
    for (int i = 0; i < 100 && g_endStatus < 0; ++i) uikit::PumpEvents();
    EXPECT_EQ(g_endStatus, 0);
    EXPECT_EQ(LogCount(notStarted), before + 1);
    EXPECT_FALSE(os::PathExists(m_files->ShellCfg()));
    EXPECT_EQ(FailuresOf(script), "");
    KVXClient::Seams::SetStandIns({});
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
        // Half as long again as the servers time-out; the session ends as the server is asked.
        PumpFor(std::chrono::milliseconds(3000));
        EXPECT_EQ(oper->KeepAlive(), 1);
    }
    CMainFrame::SetKeepAlivePeriod(0);
    PumpFor(std::chrono::milliseconds(3000));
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

// Which of the seven rights-bound functions each user's ribbon shows. Only the data-import, upload,
// cockpit, operation-log, audit and plan libraries are installed, so the others shown cannot be
// pressed; the system commands can, with ids from 40000.
TEST_F(MainFrameTest, TheRibbonShowsTheFunctionsOfTheUsersRights)
{
    struct Case {
        const wchar_t* user;
        const wchar_t* password;
        const wchar_t* enterprise;
        std::vector<CString> shown;
    };
    const Case cases[] = {
        {L"admin",
         L"admin123",
         L"1001",
         {L"数据导入", L"上传工程", L"施工管理", L"审核分析", L"驾驶舱", L"操作日志", L"进度计划"}},
        {L"estimator", L"estimator123", L"1001", {L"数据导入", L"上传工程", L"审核分析"}},
        {L"guest", L"guest123", L"1002", {}},
    };
    const std::vector<CString> seven = {L"数据导入", L"上传工程", L"施工管理", L"审核分析",
                                        L"驾驶舱",   L"操作日志", L"进度计划"};
    for (const Case& c : cases) {
        SCOPED_TRACE(os::text::ToUtf8(c.user));
        ASSERT_NO_FATAL_FAILURE(SignInAgainAs(c.user, c.password, c.enterprise));
        CMainFrame frame;
        ASSERT_TRUE(frame.Create());
        const auto buttons = PanelButtons(frame);
        std::vector<CString> shown;
        for (const CString& name : seven) {
            auto it = buttons.find(name);
            if (it == buttons.end()) continue;
            shown.push_back(name);
            // Only the data-import, upload, cockpit, operation-log, audit and plan libraries' modules
            // are installed: their buttons have the command.
            if (name == L"数据导入" || name == L"上传工程" || name == L"驾驶舱" || name == L"操作日志" ||
                name == L"审核分析" || name == L"进度计划") {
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

// The status bar names the enterprise the user signed in to, as the sign-in listed it: 示范工程咨询有限公司
// for enterprise 1002 (the frame once showed another enterprise's name than the one chosen).
TEST_F(MainFrameTest, TheStatusBarNamesTheEnterpriseSignedInTo)
{
    ASSERT_NO_FATAL_FAILURE(SignInAgainAs(L"estimator", L"estimator123", L"1002"));
    CMainFrame frame;
    ASSERT_TRUE(frame.Create());
    uikit::PumpEvents();
    uikit::WaitUntilPlaced(frame);
    EXPECT_EQ(frame.GetEnterprisePaneText(), L"示范工程咨询有限公司    ");
    EXPECT_EQ(frame.GetUserPaneText().Left(11), L"[estimator,");
    const uikit::Rect bar = frame.GetStatusBar()->GetWindowRect();
    EXPECT_TRUE(uikit::SaveScreenArea(bar, CString(os::text::FromUtf8(KVX_BIN_DIR)) + L"/../KVXClientStatusBar.png"));
    EXPECT_EQ(TestKit::LayoutFaults(frame.GetPeer()), "");
}

// The ribbon as the user sees it: every button of a command carries its picture, large in the panels
// drawn large and small in those the bar's width makes small, and the start tab is its text alone
// on the bar (the look draws no tab). A real click on the about button's picture runs the command.
TEST_F(MainFrameTest, TheRibbonButtonsCarryPicturesAndTheStartTabIsItsText)
{
    CMainFrame frame;
    ASSERT_TRUE(frame.Create());
    uikit::PumpEvents();
    uikit::WaitUntilPlaced(frame);
    uikit::RibbonBar* bar = frame.GetRibbon()->GetRibbonBar();
    ASSERT_NE(bar, nullptr);
    const CString shot = CString(os::text::FromUtf8(KVX_BIN_DIR)) + L"/../KVXClientRibbon.png";
    const uikit::Rect area = bar->GetWindowRect();
    ASSERT_TRUE(uikit::SaveScreenArea(area, shot));
    const uikit::Picture picture = uikit::Picture::Load(shot);
    ASSERT_FALSE(picture.IsEmpty());
    auto pixel = [&](int x, int y) { return PixelAt(picture, x - area.left, y - area.top); };
    // Coloured pixels: the pictures are drawn in colour, the labels and the bar in greys.
    auto colouredIn = [&](const uikit::Rect& r) {
        int count = 0;
        for (int y = std::max(r.top, area.top); y < std::min(r.bottom, area.bottom); ++y)
            for (int x = std::max(r.left, area.left); x < std::min(r.right, area.right); ++x) {
                const uikit::Colour c = pixel(x, y);
                const int red = c & 0xFF, green = (c >> 8) & 0xFF, blue = (c >> 16) & 0xFF;
                if (std::max({red, green, blue}) - std::min({red, green, blue}) > 40) ++count;
            }
        return count;
    };
    uikit::RibbonCategory* start = bar->GetCategory(0);
    int shown = 0;
    for (int p = 0; p < start->GetPanelCount(); ++p) {
        uikit::RibbonPanel* panel = start->GetPanel(p);
        for (int i = 0; i < panel->GetCount(); ++i) {
            auto* button = dynamic_cast<uikit::RibbonButton*>(panel->GetElement(i));
            ASSERT_NE(button, nullptr);
            const std::string name = os::text::ToUtf8(button->GetText());
            EXPECT_FALSE(button->GetImage(true) == nullptr || button->GetImage(true)->IsEmpty()) << name;
            EXPECT_FALSE(button->GetImage(false) == nullptr || button->GetImage(false)->IsEmpty()) << name;
            // Buttons without a registered command are drawn disabled (greyed); the others in colour.
            if (button->GetID() == 0) continue;
            const uikit::Rect r = bar->GetScreenRect(button->GetID());
            ASSERT_GT(r.Width(), 0) << name;
            EXPECT_GT(colouredIn(r), 20) << name;
            ++shown;
        }
    }
    EXPECT_GE(shown, 15);
    // Each tab: its caption straight on the bar's grey (no tab shape around it), readable: the caption's
    // darkest pixel against the bar's ground at least 4.5:1 in contrast, as readable text needs.
    auto luminance = [](uikit::Colour c) {
        auto channel = [](int v) {
            const double s = v / 255.0;
            return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c & 0xFF) + 0.7152 * channel((c >> 8) & 0xFF) + 0.0722 * channel((c >> 16) & 0xFF);
    };
    for (int t = 0; t < bar->GetCategoryCount(); ++t) {
        const uikit::Rect tab = bar->GetTabScreenRect(t);
        ASSERT_GT(tab.Width(), 0);
        const double ground = luminance(pixel(tab.left - 3, tab.top - 3));
        double darkest = ground;
        for (int y = tab.top - 3; y < tab.bottom + 3; ++y)
            for (int x = tab.left - 3; x < tab.right + 3; ++x) darkest = std::min(darkest, luminance(pixel(x, y)));
        EXPECT_GE((ground + 0.05) / (darkest + 0.05), 4.5) << "tab " << t;
    }

    uikit::ScriptedPrompter script;
    script.ExpectDialog([](uikit::Dialog& d) {
        EXPECT_NE(dynamic_cast<CAboutDlg*>(&d), nullptr);
        return uikit::IDOK;
    });
    const uikit::Rect about = bar->GetScreenRect(CommandId(frame, L"01000010"));
    ASSERT_GT(about.Width(), 0);
    ASSERT_TRUE(uikit::SimulateMouseClick(uikit::Point{about.left + 10, (about.top + about.bottom) / 2}));
    for (int i = 0; i < 50 && !script.AllAnswered(); ++i) uikit::PumpEvents();
    EXPECT_TRUE(script.AllAnswered());
    EXPECT_EQ(FailuresOf(script), "");
}

// The tree pane as the user drives it: the slider button collapses it to a one-pixel edge and gives
// it back; the close box hides it, and the ribbon's "工程树" and the slider button (waiting at the
// frame's left edge) bring it back; a long name gets a horizontal scroll bar. Real clicks throughout.
TEST_F(MainFrameTest, TheTreePaneCollapsesToItsEdgeClosesAndComesBack)
{
    CMainFrame frame;
    ASSERT_TRUE(frame.Create());
    uikit::PumpEvents();
    CWorkSpaceBar* pane = frame.GetWorkSpaceBar();
    CSliderButton* slider = frame.GetSliderButton();
    const CString dir = CString(os::text::FromUtf8(KVX_BIN_DIR)) + L"/../";
    auto settle = [] {
        for (int i = 0; i < 10; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            uikit::PumpEvents();
        }
    };
    auto click = [&](const uikit::Rect& r) {
        ASSERT_GT(r.Width(), 0);
        ASSERT_TRUE(uikit::SimulateMouseClick(uikit::Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2}));
        settle();
    };

    // The clicks go to screen points: the frame stands where the window manager placed it first.
    uikit::WaitUntilPlaced(frame);
    // Collapsed: one pixel of the pane, then the slider, then the view.
    ASSERT_NO_FATAL_FAILURE(click(slider->GetWindowRect()));
    EXPECT_TRUE(CSliderButton::IsCollapsed());
    EXPECT_LE(pane->GetWindowRect().Width(), 1);
    EXPECT_LE(frame.GetView()->GetWindowRect().left - pane->GetWindowRect().left, 1 + CMainFrame::kSliderWidth + 2);
    EXPECT_EQ(frame.GetPaneCloseBoxRect(pane).Width(), 0);  // no caption on the edge
    // The edge shows nothing of the pane's contents: none of its controls stands outside it.
    const auto* tabs = dynamic_cast<const uikit::TabWindow*>(pane->GetChildren().front());
    ASSERT_NE(tabs, nullptr);
    EXPECT_FALSE(tabs->GetPeer()->IsShownOnScreen());
    EXPECT_EQ(TestKit::LayoutFaults(frame.GetPeer()), "");
    ASSERT_TRUE(frame.SaveScreenshot(dir + L"KVXClientPaneCollapsed.png"));
    ASSERT_NO_FATAL_FAILURE(click(slider->GetWindowRect()));
    EXPECT_EQ(frame.GetPaneWidth(pane), CWorkSpaceBar::kWidth);
    EXPECT_GE(pane->GetWindowRect().Width(), CWorkSpaceBar::kWidth - 10);
    EXPECT_TRUE(tabs->GetPeer()->IsShownOnScreen());

    // The close box hides the pane; the ribbon's command shows it again.
    ASSERT_NO_FATAL_FAILURE(click(frame.GetPaneCloseBoxRect(pane)));
    EXPECT_FALSE(pane->IsWindowVisible());
    EXPECT_LE(slider->GetWindowRect().left, frame.GetView()->GetWindowRect().left + 1);
    ASSERT_TRUE(frame.SaveScreenshot(dir + L"KVXClientPaneClosed.png"));
    uikit::RibbonBar* bar = frame.GetRibbon()->GetRibbonBar();
    ASSERT_NO_FATAL_FAILURE(click(bar->GetScreenRect(CWorkSpaceBar::IDD)));
    EXPECT_TRUE(pane->IsWindowVisible());
    EXPECT_GE(pane->GetWindowRect().Width(), CWorkSpaceBar::kWidth - 10);
    // Closed again, the slider button at the left edge brings it back too; the command closes it.
    ASSERT_NO_FATAL_FAILURE(click(bar->GetScreenRect(CWorkSpaceBar::IDD)));
    EXPECT_FALSE(pane->IsWindowVisible());
    ASSERT_NO_FATAL_FAILURE(click(slider->GetWindowRect()));
    EXPECT_TRUE(pane->IsWindowVisible());
    EXPECT_GE(pane->GetWindowRect().Width(), CWorkSpaceBar::kWidth - 10);
    EXPECT_EQ(slider->GetWindowRect().left, pane->GetWindowRect().right);

    // A name wider than the pane: the tree shows a horizontal scroll bar along its bottom.
    auto* tree = dynamic_cast<uikit::TreeCtrl*>(tabs->GetTabWnd(0));
    ASSERT_NE(tree, nullptr);
    tree->InsertItem(L"华东分公司第一工程项目部二〇二六年度城市更新片区综合改造工程一标段", tree->GetRootItem());
    settle();
    const CString shot = dir + L"KVXClientPaneLongName.png";
    ASSERT_TRUE(frame.SaveScreenshot(shot));
    const uikit::Picture picture = uikit::Picture::Load(shot);
    const uikit::Rect f = frame.GetWindowRect(), t = tree->GetWindowRect();
    int barRows = 0;
    for (int y = t.bottom - 16; y < t.bottom; ++y) {
        int grey = 0;
        for (int x = t.left + 4; x < t.right - 20; ++x)
            if (PixelAt(picture, x - f.left, y - f.top) != uikit::Rgb(255, 255, 255)) ++grey;
        if (grey > (t.Width() - 24) / 2) ++barRows;
    }
    EXPECT_GE(barRows, 3);
}

// The add-in host asks the signed-in user's rights through the frame's adapter: a module of id 6
// listed in "UIAddin.ini" registers its command for admin, who holds the module, and not for guest.
TEST_F(MainFrameTest, AListedModuleIsRegisteredOnlyForAUserWithItsRight)
{
    const CString list = GetWaypoints()->GetConfigDir() + L"UIAddin.ini";
    const TestKit::AsBuiltAfter shipped(os::text::ToUtf8(list));
    ASSERT_TRUE(os::WritePrivateProfileString(L"count", L"count", L"1", list));
    ASSERT_TRUE(os::WritePrivateProfileString(L"addin", L"name0", L"KvxTestLog.dll", list));
    const struct {
        const wchar_t* user;
        const wchar_t* password;
        const wchar_t* enterprise;
        bool registered;
    } cases[] = {
        {L"admin", L"admin123", L"1001", true},
        {L"guest", L"guest123", L"1002", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(os::text::ToUtf8(c.user));
        ASSERT_NO_FATAL_FAILURE(SignInAgainAs(c.user, c.password, c.enterprise));
        CMainFrame frame;
        ASSERT_TRUE(frame.Create());
        if (c.registered) EXPECT_GE(frame.CommandIdOf(L"01006001"), KVX_AUTHMNG::kFirstCommandId);
        else EXPECT_EQ(frame.CommandIdOf(L"01006001"), 0u);
        frame.ExitSequence();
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
    void AddProject(const StULExtractProj& p) override
    {
        journal.calls.push_back("AddProject " + os::text::ToUtf8(p.MD5));
    }
    void ProjectUploaded(int id, const CString& md5) override
    {
        journal.calls.push_back("ProjectUploaded " + std::to_string(id) + " " + os::text::ToUtf8(md5));
    }
    void RemoveProject(int id, const CString& md5) override
    {
        journal.calls.push_back("RemoveProject " + std::to_string(id) + " " + os::text::ToUtf8(md5));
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
    int Resize() override { return 0; }
    int ShowNewAnalysis() override { return 0; }
    int ShowSavedAnalysis(const CString&) override { return 0; }
    void ClearViews() override { journal.calls.push_back("ClearViews"); }
    int SelectView(int) override { return 0; }
    void RefreshDetail() override { journal.calls.push_back("RefreshDetail"); }
    int ShowLastReport() override
    {
        journal.calls.push_back("ShowLastReport");
        return 0;
    }
    void SaveLastReport() override { journal.calls.push_back("SaveLastReport"); }
    bool IsReady() override { return true; }
    Journal& journal;
};

struct AnalysisStandIn : KVX_ADDIN_SA::IAnalysisDlgCtrl {
    explicit AnalysisStandIn(Journal& j) : journal(j) {}
    void OnUserChange() override { journal.calls.push_back("OnUserChange"); }
    void OnTreeTabChange() override { journal.calls.push_back("OnTreeTabChange"); }
    void AddHistoryReport(const CString& name) override
    {
        journal.calls.push_back("AddHistoryReport " + os::text::ToUtf8(name));
    }
    Journal& journal;
};

struct ProjTreeStandIn : ArborTestKit::PanelStandIn {
    explicit ProjTreeStandIn(Journal& j) : journal(j) { kind = 0; }
    void Create(uikit::Window* parent) override { journal.calls.push_back(parent ? "CreateTree" : "CreateTree null"); }
    void Rebuild() override { journal.calls.push_back("RebuildTree"); }
    void SaveOrgTreeState() override { journal.calls.push_back("SaveOrgTreeState"); }
    // Size changes come whenever the toolkit lays the frame out: counted, not journalled.
    int Resize() override { return ++resizes; }
    Journal& journal;
    int resizes = 0;
};

struct PropertyStandIn : IPropertyModuleShow {
    explicit PropertyStandIn(Journal& j) : journal(j) {}
    void Release() override {}
    void Show(const StAreaItem* item) override
    {
        journal.calls.push_back("ShowProperty " + std::to_string(item->modelId));
    }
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
        // The build's launcher folder holds the real launcher: the frame looks in an empty one.
        parts.launcherFolder = os::text::FromUtf8(m_noLauncher.Path());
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
    TestKit::TempFolder m_noLauncher{"kvx-no-launcher"};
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
    EXPECT_EQ(TakeCalls(),
              (std::vector<std::string>{"Quit", "CloseVedivov", "Release", "SaveOrgTreeState", "SaveLastReport"}));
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
        m_tree.kind = c.kind;
        m_tree.models = c.items;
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

// The desktop's opener replaced by a script that writes each address it gets on a line of a file.
class RecordingOpener {
public:
    RecordingOpener() : m_folder("kvx-mainframe-opener")
    {
        m_record = m_folder.Path() + "opened";
        const std::string script = m_folder.Path() + "opener";
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << m_record << "'\n";
        ::chmod(script.c_str(), 0755);
        g_shellOpener.Set(script);
    }
    ~RecordingOpener() { g_shellOpener.Clear(); }
    // The addresses opened so far, waiting a little for the opener's processes.
    std::vector<std::string> Opened(size_t expected) const
    {
        std::vector<std::string> lines;
        for (int i = 0; i < 100; ++i) {
            lines.clear();
            std::ifstream in(m_record);
            for (std::string line; std::getline(in, line);) lines.push_back(line);
            if (lines.size() >= expected) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return lines;
    }

private:
    TestKit::TempFolder m_folder;
    std::string m_record;
};

// The program folder's "MemberCentre.ini" (the test program's own) with these settings while the test
// runs, the build's again afterwards.
class MemberCentreSettings {
public:
    explicit MemberCentreSettings(std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> settings)
    {
        for (const auto& [key, value] : settings)
            EXPECT_TRUE(os::WritePrivateProfileString(L"MemberCentre", key, value, m_file));
    }

private:
    const CString m_file = GetWaypoints()->GetConfigDir() + L"MemberCentre.ini";
    const TestKit::AsBuiltAfter m_asBuilt{os::text::ToUtf8(m_file)};
};

// The function-use records the server got for admin after `after` (their ids), as "group/function".
std::vector<std::string> FunctionUses(const std::string& db, const std::string& after, size_t expected)
{
    std::vector<std::string> uses;
    for (int i = 0; i < 150; ++i) {
        uses.clear();
        std::stringstream rows(ServerTestKit::QueryStore(
            db, "SELECT function_group || '/' || function FROM activity_log WHERE user_name = 'admin' AND id > " +
                    after + " ORDER BY id"));
        for (std::string row; std::getline(rows, row, ';');) uses.push_back(row);
        if (uses.size() >= expected) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return uses;
}

// Every system command of the client's own module: its function-use record, its boxes and what it
// opens or starts.
TEST_F(MainFrameNeighbourTest, EverySystemCommandRecordsItsUseAndActs)
{
    RecordingOpener opener;
    MemberCentreSettings settings({{L"OfficialSite", L"http://127.0.0.1:9/official"},
                                   {L"SignInPage", L"http://127.0.0.1:9/signin"},
                                   {L"HomePage", L""}});
    TavrelQX_RESERVOIR::SetFunctionLogPeriod(std::chrono::milliseconds(50));
    // What earlier tests left waiting in the log is sent before the count starts.
    std::string last = One("SELECT COALESCE(MAX(id), 0) FROM activity_log");
    for (int i = 0; i < 25; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const std::string now = One("SELECT COALESCE(MAX(id), 0) FROM activity_log");
        if (now == last) break;
        last = now;
    }
    CString download;
    GetDownloadSetting()->GetDownloadDir(download);
    TestKit::TempFolder chosen{"kvx-mainframe-download"};
    std::wstring management;
    const bool hasManagement = GetServUrlInterface()->GetManagementUrl(&management) && !management.empty();

    CMainFrame frame;
    ASSERT_TRUE(frame.Create());
    uikit::PumpEvents();
    TakeCalls();
    const CString homePageNotSet = L"网页地址未设置：MemberCentre.ini HomePage";
    const int homePageLogged = LogCount(homePageNotSet);
    uikit::ScriptedPrompter script;
    script.ExpectBox(L"您是否要使用其他用户账号登录?", uikit::IDNO, uikit::MB_YESNO | uikit::MB_ICONWARNING);
    script.ExpectDialog([](uikit::Dialog& d) {
        EXPECT_EQ(d.GetTemplateId(), CDlgModPsw::IDD);
        return uikit::IDCANCEL;
    });
    script.ExpectDialog([](uikit::Dialog&) { return uikit::IDOK; });
    // The folder dialog opens on the download folder, its status line shows the selected folder;
    // Cancel keeps the folder, OK sets it.
    script.ExpectFolder(L"", [&](const CString& title, const CString& initial, const uikit::FolderStatus& status) {
        EXPECT_EQ(title, L"请选择下载工程所在文件夹：");
        EXPECT_EQ(initial, download);
        ASSERT_TRUE(status);
        EXPECT_EQ(status(L"/tmp/x"), L"/tmp/x");
    });
    script.ExpectFolder(os::text::FromUtf8(chosen.Path() + "dl"));
    // What has nothing to open tells the user so: the help file the installation lacks, the home page
    // with no address (我的Tavrel off the company's server), the management system the server names none for.
    const CString helpFile = GetWaypoints()->GetHelpDir() + L"Tavrel QX帮助.html";
    const bool hasHelp = os::PathExists(helpFile);
    const unsigned warning = uikit::MB_OK | uikit::MB_ICONWARNING;
    const CString noHelp = hasHelp ? CString() : L"帮助文件不存在：" + helpFile;
    struct Case {
        const wchar_t* code;
        const char* use;  // nullptr: none
        CString box;      // the box it shows, empty: none
    };
    const Case cases[] = {
        {L"01000001", "会员中心/更改用户", {}},
        {L"01000002", "会员中心/修改密码", {}},
        {L"01000010", "会员中心/关于QX", {}},
        {L"01000005", "下载路径/下载路径", {}},
        {L"01000005", "下载路径/下载路径", {}},
        {L"01000008", nullptr, noHelp},
        {L"01000009", "会员中心/Tavrel官网", {}},
        {L"01000015", "会员中心/WEB-QX", {}},
        {L"01000012", "会员中心/我的Tavrel", L"我的Tavrel的网页地址未设置!"},
        {L"01000011", "会员中心/HWV系统", hasManagement ? CString() : CString(L"管理系统的网页地址未设置!")},
        {L"01000013", "处理任务/处理任务", {}},
    };
    std::vector<std::string> uses;
    for (const Case& c : cases) {
        if (!c.box.IsEmpty()) script.ExpectBox(c.box, uikit::IDOK, warning);
        frame.OnCommand(CommandId(frame, c.code));
        if (c.use) uses.push_back(c.use);
    }
    // F1 anywhere in the frame opens the help as 01000008 does.
    if (!hasHelp) script.ExpectBox(noHelp, uikit::IDOK, warning);
    EXPECT_TRUE(frame.PressKey(uikit::VK_F1));
    EXPECT_FALSE(frame.PressKey(uikit::VK_F1 + 1));
    EXPECT_EQ(FailuresOf(script), "");
    EXPECT_EQ(g_endStatus, -1);  // change user answered No
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"ShowProcessDlg"}));
    CString now;
    GetDownloadSetting()->GetDownloadDir(now);
    EXPECT_EQ(now, os::text::FromUtf8(chosen.Path() + "dl/"));
    GetDownloadSetting()->SetDownloadDir(download.Left(download.GetLength() - 1));

    std::vector<std::string> expected = {"http://127.0.0.1:9/official", "http://127.0.0.1:9/signin"};
    if (hasManagement) expected.push_back(os::text::ToUtf8(management));
    if (hasHelp) expected.insert(expected.end(), 2, os::text::ToUtf8(helpFile));
    // The openers run side by side: their order is the desktop's.
    std::vector<std::string> opened = opener.Opened(expected.size());
    std::sort(opened.begin(), opened.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(opened, expected);
    EXPECT_EQ(LogCount(homePageNotSet), homePageLogged + 1);
    EXPECT_EQ(FunctionUses(s_server->DbPath(), last, uses.size()), uses);

    // Change user answered Yes: the analysis controller hears it, the report is saved, the launcher
    // (missing here: a log line) is asked for a new sign-in, and the process ends.
    const CString notStarted = L"启动壳无法启动：" + KVXClient::Seams::LauncherFolder() + L"KVXShell";
    const int launcherLogged = LogCount(notStarted);
    script.ExpectBox(L"您是否要使用其他用户账号登录?", uikit::IDYES);
    frame.OnCommand(CommandId(frame, L"01000001"));
    for (int i = 0; i < 100 && g_endStatus < 0; ++i) uikit::PumpEvents();
    EXPECT_EQ(g_endStatus, 0);
    EXPECT_EQ(LogCount(notStarted), launcherLogged + 1);
    const std::vector<std::string> calls = TakeCalls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0], "OnUserChange");
    EXPECT_EQ(calls[1], "SaveLastReport");
    EXPECT_EQ(FailuresOf(script), "");
    TavrelQX_RESERVOIR::SetFunctionLogPeriod(std::chrono::seconds(5));
}

// The about box's link to the maker's site, clicked on screen: it names the address and opens it, or,
// with no address set, tells the user as the ribbon's command does. Its texts are in 微软雅黑.
TEST_F(MainFrameNeighbourTest, TheAboutBoxsLinkOpensTheMakersSite)
{
    RecordingOpener opener;
    const struct {
        const wchar_t* address;
        const wchar_t* text;
        const wchar_t* box;  // the box the click shows, or null
        std::vector<std::string> opened;
    } cases[] = {
        {L"http://127.0.0.1:9/maker", L"http://127.0.0.1:9/maker", nullptr, {"http://127.0.0.1:9/maker"}},
        {L"", L"Tavrel官网", L"Tavrel官网的网页地址未设置!", {"http://127.0.0.1:9/maker"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(os::text::ToUtf8(c.text));
        MemberCentreSettings settings({{L"OfficialSite", c.address}});
        uikit::ScriptedPrompter script;
        if (c.box) script.ExpectBox(c.box, uikit::IDOK, uikit::MB_OK | uikit::MB_ICONWARNING);
        CAboutDlg dialog;
        dialog.ShowModeless(nullptr);
        ASSERT_TRUE(TestKit::PumpWhile([&] { return dialog.GetPeer() && dialog.GetPeer()->IsShownOnScreen(); }));
        TestKit::Settle();
        EXPECT_EQ(TestKit::LayoutFaults(dialog.GetPeer()), "");
        uikit::Window* link = dialog.GetDlgItem(CAboutDlg::IDC_SITE_LINK);
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(link->GetWindowText(), c.text);
        for (int id :
             {CAboutDlg::IDC_VERSION, CAboutDlg::IDC_LINE, CAboutDlg::IDC_SITE_LINK, static_cast<int>(uikit::IDOK)})
            EXPECT_EQ(dialog.GetDlgItem(id)->GetFont().face, L"微软雅黑") << id;
        const uikit::Rect at = link->GetWindowRect();
        ASSERT_TRUE(uikit::SimulateClick(*link, {at.Width() / 2, at.Height() / 2}));
        TestKit::Settle();
        EXPECT_EQ(FailuresOf(script), "");
        EXPECT_EQ(opener.Opened(c.opened.size()), c.opened);
        if (c.box == nullptr) {
            EXPECT_TRUE(dialog.SaveScreenshot(TestKit::ShotPath(L"KVXClientAboutLink.png")));
        }
        dialog.EndDialog(uikit::IDCANCEL);
        TestKit::Settle();
    }
}

// The feedback tool: an open feedback window is raised instead of a second start; without one the
// tool is started with the one argument, and a tool that cannot start says so.
TEST_F(MainFrameTest, TheFeedbackCommandRaisesTheOpenToolOrStartsIt)
{
    CMainFrame frame;
    ASSERT_TRUE(frame.Create());
    uikit::PumpEvents();
    ICurUserInfoMng* user = GetCurUserInfoMngInterface();
    CString company;
    for (const auto& [id, name] : user->GetEnterpriseList())
        if (id == user->GetEnterpriseId()) company = name;
    EXPECT_EQ(CMainFrame::FeedbackArgument(),
              L"{$productId$:12,$client$:$QX$,$version$:$3.2.0$,$userName$:$admin$,$company$:$" + company +
                  L"$,$epid$:" + user->GetEnterpriseId() + L",$address$:$" + user->GetServiceEndpoint() + L"$}");
    {
        int raised = 0;
        os::bus::BusWindow open(L"Feedback Tavrel Polvane", [](const os::COPYDATASTRUCT&) { return 0; });
        open.SetActivateHandler([&] { ++raised; });
        ASSERT_TRUE(open.IsRegistered());
        uikit::ScriptedPrompter script;
        frame.OnCommand(CommandId(frame, L"QX_FEEDBACK_CMD"));
        EXPECT_EQ(raised, 1);
        EXPECT_EQ(FailuresOf(script), "");
    }
    if (!os::PathExists(GetWaypoints()->GetExeDir() + L"Feedback/Feedback")) {
        uikit::ScriptedPrompter script;
        script.ExpectBox(L"Feedback进程启动失败!", uikit::IDOK);
        frame.OnCommand(CommandId(frame, L"QX_FEEDBACK_CMD"));
        EXPECT_EQ(FailuresOf(script), "");
    }
    frame.ExitSequence();
}

// One message as another program sends it: the record's archive text as the payload.
struct Message {
    std::string payload;
    os::COPYDATASTRUCT data;
    template <class Record>
    Message(int code, const Record& record) : payload(TextArchive::SaveToText(record))
    {
        Point(code);
    }
    Message(int code, std::string bytes) : payload(std::move(bytes)) { Point(code); }
    void Point(int code)
    {
        data.dwData = static_cast<std::uintptr_t>(code);
        data.cbData = static_cast<unsigned long>(payload.size());
        data.lpData = payload.empty() ? nullptr : payload.data();
    }
};

intptr_t Send(CMainFrame& frame, const Message& message)
{
    return frame.SendMessage(os::WM_COPYDATA, 0, reinterpret_cast<intptr_t>(&message.data));
}

std::vector<int> TipKinds()
{
    std::vector<int> kinds;
    if (CMsgTipQueue* queue = FindMsgTipQueue())
        for (const auto& tip : queue->GetTips()) kinds.push_back(tip->GetInfo().kind);
    return kinds;
}

// The main window's messages from other programs: 7008 to the result poll alone, every other code to
// the local store's receivers, the toasts and the processing monitor.
TEST_F(MainFrameNeighbourTest, MessagesFromOtherProgramsReachTheirReceivers)
{
    CMainFrame frame;
    ASSERT_TRUE(frame.Create());
    uikit::PumpEvents();
    TakeCalls();
    std::shared_ptr<CDataProcessPolling> poll = GetDataProcessPolling();
    const size_t jobs = poll->GetJobs().size();

    // An empty or cut 7008 is refused and reaches nobody; the cut one leaves the archive's error.
    EXPECT_EQ(Send(frame, Message(7008, std::string())), 0);
    StPollingParam job;
    job.ppid = 5;
    job.MD5 = L"md5-5";
    const std::string whole = TextArchive::SaveToText(job);
    testing::internal::CaptureStdout();
    EXPECT_EQ(Send(frame, Message(7008, whole.substr(0, whole.size() / 2))), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2) << out;
    EXPECT_EQ(poll->GetJobs().size(), jobs);

    StULOverParam uploaded;
    uploaded.ProjID = 1;
    uploaded.DeptID = 2;
    uploaded.ProxyID = 3;
    uploaded.ProjName = L"一号楼";
    uploaded.GUID = L"guid";
    uploaded.MD5 = L"md5-3";
    StULExtractProj extract;
    extract.MD5 = L"md5-4";
    StULProject paused;
    paused.ProxyID = 6;
    paused.MD5 = L"md5-6";
    auto download = [](const wchar_t* type) {
        StDLOverParam done;
        done.ProjKey = L"17";
        done.ProjName = L"二号楼";
        done.ProjType = L"土建预算";
        done.DLType = type;
        return done;
    };
    struct Case {
        Message message;
        std::vector<std::string> calls;
        std::vector<int> tips;
    };
    const Case cases[] = {
        {Message(7002, uploaded), {"ProjectUploaded 3 md5-3"}, {}},
        {Message(7004, extract), {"AddProject md5-4"}, {}},
        {Message(7005, paused), {"RemoveProject 6 md5-6"}, {}},
        {Message(7006, paused), {"RemoveProject 6 md5-6"}, {}},
        {Message(7009, std::string()), {}, {}},
        {Message(7010, std::string()), {}, {}},
        {Message(7003, download(L"造价三维")), {}, {3}},
        {Message(7003, download(L"下载")), {}, {3, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Send(frame, c.message), 1) << c.message.data.dwData;
        EXPECT_EQ(TakeCalls(), c.calls) << c.message.data.dwData;
        EXPECT_EQ(TipKinds(), c.tips) << c.message.data.dwData;
    }
    EXPECT_EQ(poll->GetJobs().size(), jobs);

    // One toast at a time in arrival order: the next shows once the one before is gone.
    CMsgTipQueue* queue = FindMsgTipQueue();
    ASSERT_NE(queue, nullptr);
    EXPECT_TRUE(queue->IsShowing());
    EXPECT_TRUE(queue->GetTips().front()->IsTipShown());
    EXPECT_FALSE(queue->GetTips().back()->IsTipShown());
    const int first = queue->GetTips().front()->GetNumber();
    queue->GetTips().front()->CloseTip();
    uikit::RunPendingUiTasks();
    EXPECT_EQ(TipKinds(), (std::vector<int>{0}));
    EXPECT_TRUE(queue->GetTips().front()->IsTipShown());
    // A number reported again, or one never given, changes nothing.
    queue->OnTipDestroyed(first);
    queue->OnTipDestroyed(first + 1000);
    EXPECT_EQ(TipKinds(), (std::vector<int>{0}));
    frame.ExitSequence();
    EXPECT_EQ(FindMsgTipQueue(), nullptr);
}

// The result poll against the server: one query a tick with every job; a final state gives a 7007
// to the frame and a toast; other states keep their jobs; an empty list stops the timer.
TEST_F(MainFrameTest, TheResultPollShowsEveryFinalStateOnce)
{
    // Two project series of the enterprise, their latest versions given MD5s of this test.
    const std::string rows =
        One("SELECT s.id || ',' || MAX(p.id) FROM project p JOIN project_serial s ON s.id = p.serial_id "
            "JOIN enterprise e ON e.id = s.enterprise_id WHERE e.code = '1001' AND p.removed = 0 "
            "GROUP BY s.id ORDER BY s.id LIMIT 2");
    std::vector<std::pair<int, std::string>> projects;
    std::stringstream list(rows);
    for (std::string row; std::getline(list, row, ';');) {
        const std::string version = row.substr(row.find(',') + 1);
        projects.emplace_back(std::atoi(row.c_str()), "kvx-poll-" + version);
        ASSERT_TRUE(ServerTestKit::ExecStore(
            s_server->DbPath(), "UPDATE project SET md5 = 'kvx-poll-" + version + "' WHERE id = " + version));
    }
    ASSERT_EQ(projects.size(), 2u) << rows;
    auto setState = [&](const std::pair<int, std::string>& project, const char* state) {
        std::string error;
        ASSERT_TRUE(ServerTestKit::ExecStore(s_server->DbPath(),
                                             "UPDATE project SET process_status = '" + std::string(state) +
                                                 "' WHERE serial_id = " + std::to_string(project.first) +
                                                 " AND md5 = '" + project.second + "'",
                                             &error))
            << error;
    };
    for (const auto& project : projects) setState(project, "处理中");

    CMainFrame frame;
    ASSERT_TRUE(frame.Create());
    uikit::PumpEvents();
    std::shared_ptr<CDataProcessPolling> poll = GetDataProcessPolling();
    ASSERT_TRUE(poll->GetJobs().empty());
    auto job = [](const std::pair<int, std::string>& project, const wchar_t* name) {
        StPollingParam p;
        p.ppid = project.first;
        p.MD5 = os::text::FromUtf8(project.second);
        p.ProjName = name;
        p.ProjType = L"土建预算";
        return p;
    };
    // Two jobs of the first project, one of the second.
    EXPECT_EQ(Send(frame, Message(7008, job(projects[0], L"甲"))), 1);
    EXPECT_EQ(Send(frame, Message(7008, job(projects[1], L"乙"))), 1);
    EXPECT_EQ(Send(frame, Message(7008, job(projects[0], L"甲"))), 1);
    // A tick's query runs off the UI thread; its answers are handled once the events are pumped.
    auto tick = [&](int id) {
        ASSERT_TRUE(uikit::FireUiTimer(static_cast<unsigned>(id)));
        for (int i = 0; i < 400 && poll->IsQuerying(); ++i) PumpFor(std::chrono::milliseconds(25));
        ASSERT_FALSE(poll->IsQuerying());
    };
    const int timer = poll->GetTimer().GetId();
    ASSERT_GT(timer, 0);
    EXPECT_EQ(uikit::GetUiTimerInterval(static_cast<unsigned>(timer)), 5000u);

    ASSERT_NO_FATAL_FAILURE(tick(timer));
    EXPECT_EQ(poll->GetJobs().size(), 3u);
    EXPECT_EQ(FindMsgTipQueue(), nullptr);

    setState(projects[0], "处理成功");
    ASSERT_NO_FATAL_FAILURE(tick(timer));
    ASSERT_EQ(poll->GetJobs().size(), 1u);
    EXPECT_EQ(poll->GetJobs().front().ppid, projects[1].first);
    EXPECT_EQ(TipKinds(), (std::vector<int>{5, 5}));
    EXPECT_EQ(FindMsgTipQueue()->GetTips().front()->GetInfo().projName, L"甲");

    setState(projects[1], "处理失败");
    ASSERT_NO_FATAL_FAILURE(tick(timer));
    EXPECT_TRUE(poll->GetJobs().empty());
    EXPECT_EQ(TipKinds(), (std::vector<int>{5, 5, 6}));
    // One more tick finds nothing and stops; a new job starts a new timer.
    ASSERT_NO_FATAL_FAILURE(tick(timer));
    EXPECT_EQ(poll->GetTimer().GetId(), -1);
    EXPECT_FALSE(uikit::IsUiTimerRunning(static_cast<unsigned>(timer)));
    setState(projects[1], "处理中");
    EXPECT_EQ(Send(frame, Message(7008, job(projects[1], L"乙"))), 1);
    const int again = poll->GetTimer().GetId();
    EXPECT_GT(again, timer);
    ASSERT_NO_FATAL_FAILURE(tick(again));
    EXPECT_EQ(poll->GetJobs().size(), 1u);
    // A tick of another timer id is not the poll's.
    poll->OnTimer(again + 1);
    EXPECT_EQ(poll->GetJobs().size(), 1u);
    setState(projects[1], "处理成功");
    ASSERT_NO_FATAL_FAILURE(tick(again));
    ASSERT_NO_FATAL_FAILURE(tick(again));
    EXPECT_EQ(poll->GetTimer().GetId(), -1);
    frame.ExitSequence();
}

// A poll whose query fails at every tick (no server there any more) keeps its jobs and its timer.
TEST_F(MainFrameTest, APollWhoseQueryFailsKeepsItsJobsAndItsTimer)
{
    CMainFrame frame;
    ASSERT_TRUE(frame.Create());
    uikit::PumpEvents();
    std::shared_ptr<CDataProcessPolling> poll = GetDataProcessPolling();
    ASSERT_TRUE(poll->GetJobs().empty());
    StPollingParam job;
    job.ppid = 1;
    job.MD5 = L"kvx-poll-unanswered";
    job.ProjName = L"甲";
    job.ProjType = L"土建预算";
    ASSERT_EQ(Send(frame, Message(7008, job)), 1);
    const int timer = poll->GetTimer().GetId();
    ASSERT_GT(timer, 0);
    PointAt(TestKit::ClosedLoopbackPort());
    {
        uikit::LoggingPrompter quiet;  // whatever the failed calls tell is not this test's
        uikit::SetPrompter(&quiet);
        for (int tick = 0; tick < 3; ++tick) {
            ASSERT_TRUE(uikit::FireUiTimer(static_cast<unsigned>(timer)));
            for (int i = 0; i < 400 && poll->IsQuerying(); ++i) PumpFor(std::chrono::milliseconds(25));
            ASSERT_FALSE(poll->IsQuerying());
            EXPECT_EQ(poll->GetJobs().size(), 1u) << tick;
            EXPECT_TRUE(uikit::IsUiTimerRunning(static_cast<unsigned>(timer))) << tick;
        }
        uikit::SetPrompter(nullptr);
    }
    PointAt(s_server->Port());
    frame.ExitSequence();
}

// A server that takes the calls and never answers (a relay holding them): the result poll's query and the
// keep-alive wait off the UI thread, a tick while the query waits sends none, and meanwhile the frame
// paints and takes a click (the tree pane's slider collapses the pane).
TEST_F(MainFrameTest, AServerThatNeverAnswersLeavesTheFrameDrawingAndTakingClicks)
{
    const std::string row =
        One("SELECT s.id || ',' || MAX(p.id) FROM project p JOIN project_serial s ON s.id = p.serial_id "
            "JOIN enterprise e ON e.id = s.enterprise_id WHERE e.code = '1001' AND p.removed = 0 "
            "GROUP BY s.id ORDER BY s.id LIMIT 1");
    const std::string version = row.substr(row.find(',') + 1, row.find(';') - row.find(',') - 1);
    ASSERT_TRUE(ServerTestKit::ExecStore(s_server->DbPath(),
                                         "UPDATE project SET md5 = 'kvx-stall', process_status = '处理中' "
                                         "WHERE id = " +
                                             version));
    TestKit::LoopbackHttpServer relay(s_server->Port());
    PointAt(relay.Port());
    ASSERT_TRUE(os::WritePrivateProfileString(L"wsurl", L"recvtimeout", L"60", GetWaypoints()->GetUrlSettingFile()));
    relay.HoldFor("getProjectExtractStatus");
    relay.HoldFor("exitOrOnline");
    CMainFrame::SetKeepAlivePeriod(100);
    CMainFrame frame;
    ASSERT_TRUE(frame.Create());
    uikit::PumpEvents();
    std::shared_ptr<CDataProcessPolling> poll = GetDataProcessPolling();
    StPollingParam job;
    job.ppid = std::atoi(row.c_str());
    job.MD5 = L"kvx-stall";
    job.ProjName = L"停顿";
    job.ProjType = L"土建预算";
    ASSERT_EQ(Send(frame, Message(7008, job)), 1);
    const unsigned timer = static_cast<unsigned>(poll->GetTimer().GetId());
    ASSERT_TRUE(uikit::FireUiTimer(timer));  // back at once: the query waits on its own thread
    for (int i = 0; i < 200 && relay.HeldCount() < 2; ++i) PumpFor(std::chrono::milliseconds(50));
    auto calls = [&] {
        std::string names;
        for (const std::string& r : relay.Requests())
            names += r.substr(0, r.find('\r')) + " " + r.substr(r.find("<ns1:"), 40) + "\n";
        return names;
    };
    ASSERT_EQ(relay.HeldCount(), 2) << calls();  // the query and a keep-alive, both unanswered
    EXPECT_TRUE(poll->IsQuerying());
    ASSERT_TRUE(uikit::FireUiTimer(timer));
    PumpFor(std::chrono::milliseconds(300));
    EXPECT_EQ(relay.HeldCount(), 2);  // neither the poll nor the keep-alive sent another

    auto clickSlider = [&] {
        const uikit::Rect r = frame.GetSliderButton()->GetWindowRect();
        ASSERT_TRUE(uikit::SimulateMouseClick(uikit::Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2}));
        PumpFor(std::chrono::milliseconds(300));
    };
    ASSERT_NO_FATAL_FAILURE(clickSlider());
    EXPECT_TRUE(CSliderButton::IsCollapsed());
    EXPECT_LE(frame.GetWorkSpaceBar()->GetWindowRect().Width(), 1);
    ASSERT_TRUE(frame.SaveScreenshot(CString(os::text::FromUtf8(KVX_BIN_DIR)) + L"/../KVXClientStalledServer.png"));
    ASSERT_NO_FATAL_FAILURE(clickSlider());
    EXPECT_FALSE(CSliderButton::IsCollapsed());

    // Answered at last: the final state ends the job (no window: no toast) and the poll is free.
    CMainFrame::SetKeepAlivePeriod(0);
    ASSERT_TRUE(ServerTestKit::ExecStore(s_server->DbPath(),
                                         "UPDATE project SET process_status = '处理成功' WHERE id = " + version));
    poll->SetMainWindow(nullptr);
    relay.Release();
    for (int i = 0; i < 200 && poll->IsQuerying(); ++i) PumpFor(std::chrono::milliseconds(50));
    EXPECT_FALSE(poll->IsQuerying());
    EXPECT_TRUE(poll->GetJobs().empty());
    frame.ExitSequence();
}

// The statuses of the "exitOrOnline" requests the relay saw, in their order ("2" a keep-alive, "1" the
// sign-out); one whose body is not the whole envelope its head announced reads "torn".
std::vector<std::string> ExitOrOnlineStatuses(TestKit::LoopbackHttpServer& relay)
{
    std::vector<std::string> statuses;
    for (const std::string& request : relay.Requests()) {
        if (request.find("exitOrOnline") == std::string::npos) continue;
        const std::string head = TestKit::LoopbackHttpServer::HeadOf(request);
        const std::string body = TestKit::LoopbackHttpServer::BodyOf(request);
        const size_t length = head.find("Content-Length: ");
        const size_t open = body.find("<status>");
        const size_t close = body.find("</status>");
        const bool whole = length != std::string::npos && std::stoul(head.substr(length + 16)) == body.size() &&
                           body.find("</SOAP-ENV:Envelope>") != std::string::npos && open != std::string::npos &&
                           close != std::string::npos && close > open;
        statuses.push_back(whole ? body.substr(open + 8, close - open - 8) : "torn");
    }
    return statuses;
}

// The keep-alive and the sign-out are calls on one service object, which serves one call at a time: an exit
// while a keep-alive waits for its answer sends the sign-out only after that answer, both requests whole, and
// a keep-alive tick posted once the exit began sends nothing.
TEST_F(MainFrameTest, TheExitSignsOutOnlyAfterTheKeepAliveUnderWayIsAnswered)
{
    TestKit::LoopbackHttpServer relay(s_server->Port());
    PointAt(relay.Port());
    ASSERT_TRUE(os::WritePrivateProfileString(L"wsurl", L"recvtimeout", L"60", GetWaypoints()->GetUrlSettingFile()));
    relay.HoldFor("exitOrOnline");
    CMainFrame::SetKeepAlivePeriod(100);
    {
        CMainFrame frame;
        ASSERT_TRUE(frame.Create());
        ASSERT_TRUE(PumpUntil([&] { return relay.HeldCount() == 1; })) << "no keep-alive came";
        // The held answer goes once the relay has seen a second "exitOrOnline", or after a second without one.
        std::vector<std::string> seenAtAnswer;
        std::thread answer([&] {
            for (int i = 0; i < 20 && ExitOrOnlineStatuses(relay).size() < 2; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            seenAtAnswer = ExitOrOnlineStatuses(relay);
            relay.Release();
        });
        frame.ExitSequence();
        answer.join();
        EXPECT_EQ(seenAtAnswer, std::vector<std::string>{"2"});  // nothing went while the keep-alive waited
        EXPECT_EQ(frame.GetTimerInterval(CMainFrame::kKeepAliveTimer), 0u);
        frame.PostMessage(CMainFrame::WM_KEEP_ALIVE);
        PumpFor(std::chrono::milliseconds(300));
    }  // the frame's end waits for a call it started
    CMainFrame::SetKeepAlivePeriod(0);
    EXPECT_EQ(ExitOrOnlineStatuses(relay), (std::vector<std::string>{"2", "1"}));
    // The server read the sign-out as one: the session is over.
    EXPECT_NE(GetLoginOperatorObj()->KeepAlive(), 1);
    PointAt(s_server->Port());
}

// A toast by itself: its texts by kind, the fade in, the five seconds, the fade out, held under the
// mouse, Enter and Esc swallowed.
TEST(MsgTipDlgTest, FadesInStaysFadesOutAndHoldsUnderTheMouse)
{
    uikit::SetCursorPos(uikit::Point{0, 0});
    CMsgTipQueue* queue = GetMsgTipQueue();
    // A long name goes on in the name's second line (KVXClientToast.png shows it whole).
    queue->Add(StMsgTipInfo{1, L"17", L"万科城市花园2号楼（土建）", L"土建预算"});
    queue->Add(StMsgTipInfo{6, L"", L"三号楼", L"安装预算"});
    CMsgTipDlg* tip = queue->GetTips().front().get();
    // Fade in: 17 steps of 15 to opaque, then five seconds. Ticked here before any event is handled:
    // its own 50 ms timer ticks only while events are, and on a busy machine the pumps below take
    // longer than a tick.
    EXPECT_EQ(tip->GetOpacity(), 0);
    EXPECT_EQ(tip->GetAlpha(), 0);
    for (int i = 0; i < 16; ++i) tip->FireTimer(CMsgTipDlg::kFadeInTimer);
    EXPECT_EQ(tip->GetOpacity(), 240);
    EXPECT_TRUE(tip->HasTimer(CMsgTipDlg::kFadeInTimer));
    tip->FireTimer(CMsgTipDlg::kFadeInTimer);
    EXPECT_EQ(tip->GetOpacity(), 255);
    EXPECT_EQ(tip->GetAlpha(), 255);
    EXPECT_FALSE(tip->HasTimer(CMsgTipDlg::kFadeInTimer));
    EXPECT_EQ(tip->GetTimerInterval(CMsgTipDlg::kShowTimer), 5000u);
    uikit::PumpEvents();
    auto text = [](CMsgTipDlg* t, int id) { return t->GetDlgItem(id)->GetWindowText(); };
    EXPECT_EQ(tip->GetWindowText(), L"Tavrel Polvane提醒您");
    EXPECT_EQ(text(tip, CMsgTipDlg::IDC_NAME), L"工程文件：万科城市花园2号楼（土建）");
    EXPECT_EQ(text(tip, CMsgTipDlg::IDC_STATE), L"下载完成！");
    EXPECT_EQ(text(tip, CMsgTipDlg::IDC_COMMAND), L"打开工程");
    EXPECT_TRUE(tip->GetDlgItem(CMsgTipDlg::IDC_COMMAND)->IsWindowVisible());
    // A notice: the user's window keeps the activation.
    EXPECT_TRUE(tip->IsShownWithoutActivating());
    EXPECT_EQ(tip->GetPictureId(), 245);
    EXPECT_FALSE(static_cast<uikit::StaticPicture*>(tip->GetDlgItem(CMsgTipDlg::IDC_PICTURE))->GetPicture().IsEmpty());
    // The template's places: the button at the right, the texts right of the picture (once the notice
    // stands in its corner).
    uikit::WaitUntilPlaced(*tip);
    const uikit::Rect tipArea = tip->GetWindowRect();
    EXPECT_GT(tip->GetDlgItem(CMsgTipDlg::IDC_COMMAND)->GetWindowRect().left - tipArea.left, tipArea.Width() / 2);
    EXPECT_GT(tip->GetDlgItem(CMsgTipDlg::IDC_NAME)->GetWindowRect().left,
              tip->GetDlgItem(CMsgTipDlg::IDC_PICTURE)->GetWindowRect().right);
    EXPECT_TRUE(tip->SaveScreenshot(CString(os::text::FromUtf8(KVX_BIN_DIR)) + L"/../KVXClientToast.png"));

    // Enter and Esc leave it open.
    EXPECT_TRUE(tip->PressKey(uikit::VK_RETURN));
    EXPECT_TRUE(tip->PressKey(uikit::VK_ESCAPE));
    EXPECT_TRUE(tip->IsTipShown());
    // The mouse over it activates it and holds it opaque without timers; leaving it starts the five
    // seconds again.
    const uikit::Rect area = tip->GetWindowRect();
    uikit::SetCursorPos(uikit::Point{(area.left + area.right) / 2, (area.top + area.bottom) / 2});
    uikit::PumpEvents();
    tip->FireTimer(CMsgTipDlg::kMouseTimer);
    EXPECT_FALSE(tip->IsShownWithoutActivating());
    EXPECT_TRUE(tip->IsWindowVisible());
    EXPECT_FALSE(tip->HasTimer(CMsgTipDlg::kShowTimer));
    EXPECT_FALSE(tip->HasTimer(CMsgTipDlg::kFadeOutTimer));
    EXPECT_EQ(tip->GetOpacity(), 255);
    uikit::SetCursorPos(uikit::Point{0, 0});
    uikit::PumpEvents();
    tip->FireTimer(CMsgTipDlg::kMouseTimer);
    EXPECT_EQ(tip->GetTimerInterval(CMsgTipDlg::kShowTimer), 5000u);
    tip->FireTimer(CMsgTipDlg::kShowTimer);
    EXPECT_FALSE(tip->HasTimer(CMsgTipDlg::kShowTimer));
    EXPECT_EQ(tip->GetTimerInterval(CMsgTipDlg::kFadeOutTimer), 50u);
    // Fade out: 17 steps of 50 ms (0.85 s), then the toast closes and the next one shows.
    for (int i = 0; i < 16; ++i) tip->FireTimer(CMsgTipDlg::kFadeOutTimer);
    EXPECT_TRUE(tip->IsTipShown());
    tip->FireTimer(CMsgTipDlg::kFadeOutTimer);
    EXPECT_EQ(tip->GetOpacity(), 0);
    EXPECT_FALSE(tip->IsTipShown());
    uikit::RunPendingUiTasks();
    ASSERT_EQ(queue->GetTips().size(), 1u);

    // A failed processing: its state, no button.
    CMsgTipDlg* failed = queue->GetTips().front().get();
    EXPECT_TRUE(failed->IsTipShown());
    uikit::PumpEvents();
    EXPECT_EQ(text(failed, CMsgTipDlg::IDC_NAME), L"工程文件：三号楼");
    EXPECT_EQ(text(failed, CMsgTipDlg::IDC_STATE), L"处理失败！");
    EXPECT_FALSE(failed->GetDlgItem(CMsgTipDlg::IDC_COMMAND)->IsWindowVisible());
    EXPECT_EQ(failed->GetPictureId(), 253);
    EXPECT_TRUE(failed->SaveScreenshot(CString(os::text::FromUtf8(KVX_BIN_DIR)) + L"/../KVXClientToastFailed.png"));
    ReleaseMsgTipQueue();
}

// The demo's name and one longer than the template's two lines: the name's box holds every line of
// it, the state below it and the button inside the toast move down with it (the shots show them).
TEST(MsgTipDlgTest, ALongProjectNameIsShownWhole)
{
    uikit::SetCursorPos(uikit::Point{0, 0});
    const struct {
        const wchar_t* name;
        const wchar_t* shot;
    } cases[] = {
        {L"万科城市花园2号楼（安装）", L"KVXClientToastDemoName.png"},
        {L"万科城市花园2号楼（安装）二期地下车库、人防及室外配套管网工程第3版", L"KVXClientToastLongName.png"}};
    for (const auto& c : cases) {
        CMsgTipQueue* queue = GetMsgTipQueue();
        queue->Add(StMsgTipInfo{5, L"", c.name, L"安装预算"});
        CMsgTipDlg* tip = queue->GetTips().front().get();
        for (int i = 0; i < 17; ++i) tip->FireTimer(CMsgTipDlg::kFadeInTimer);
        uikit::WaitUntilPlaced(*tip);
        uikit::Window* label = tip->GetDlgItem(CMsgTipDlg::IDC_NAME);
        const CString text = label->GetWindowText();
        const uikit::Rect box = label->GetWindowRect(), area = tip->GetWindowRect();
        const size_t lines =
            uikit::WrapText(text, box.Width(), [&](const CString& t) { return label->GetTextExtent(t).cx; }).size();
        EXPECT_GE(box.Height(), static_cast<int>(lines) * label->GetTextExtent(text).cy) << os::text::ToUtf8(c.name);
        EXPECT_LE(box.bottom, tip->GetDlgItem(CMsgTipDlg::IDC_STATE)->GetWindowRect().top);
        EXPECT_LE(tip->GetDlgItem(CMsgTipDlg::IDC_COMMAND)->GetWindowRect().bottom, area.bottom);
        EXPECT_TRUE(tip->SaveScreenshot(CString(os::text::FromUtf8(KVX_BIN_DIR)) + L"/../" + c.shot));
        ReleaseMsgTipQueue();
    }
}

// "01000005" on screen: the kit's folder dialog titled "请选择下载工程所在文件夹：" comes up over the
// frame (its picture left in the build folder); closed as a window manager closes it, it changes
// nothing.
TEST_F(MainFrameTest, TheDownloadFolderDialogOnScreen)
{
    CString download;
    GetDownloadSetting()->GetDownloadDir(download);
    CMainFrame frame;
    ASSERT_TRUE(frame.Create());
    uikit::PumpEvents();
    const std::string title = "请选择下载工程所在文件夹：";
    const std::string shot = std::string(KVX_BIN_DIR) + "/../KVXClientFolderDialog.png";
    std::remove(shot.c_str());
    bool saved = false;
    bool closed = false;
    int ticks = 0;
    // The dialog runs modally: a UI timer looks for it, takes its picture once it has painted and
    // closes it.
    const unsigned timer = uikit::StartUiTimer(100, [&](unsigned) {
        ++ticks;
        const std::optional<unsigned long> box = TestKit::xwindows::FindTopLevel(title);
        if (!box || closed || ticks < 8) return;
        const auto place = TestKit::xwindows::PositionOf(*box);
        const auto size = TestKit::xwindows::SizeOf(*box);
        if (place && size)
            saved = uikit::SaveScreenArea(
                uikit::Rect{place->first, place->second, place->first + size->first, place->second + size->second},
                os::text::FromUtf8(shot));
        closed = TestKit::xwindows::AskToClose(*box);
    });
    frame.OnCommand(CommandId(frame, L"01000005"));
    uikit::StopUiTimer(timer);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(saved);
    CString now;
    GetDownloadSetting()->GetDownloadDir(now);
    EXPECT_EQ(now, download);
    frame.ExitSequence();
}

// The picture by kind and project type: kind 3 always the cost picture, kind 6 the failure set,
// kind 4 the type of the project its key names, any other type the civil picture.
TEST(MsgTipDlgTest, ThePictureFollowsTheKindAndTheProjectType)
{
    const struct {
        int kind;
        const wchar_t* type;
        int picture;
    } cases[] = {
        {1, L"钢筋预算", 244}, {2, L"土建预算", 245}, {1, L"安装预算", 243}, {5, L"造价工程", 246},
        {0, L"钢筋下料", 245}, {3, L"钢筋预算", 246}, {6, L"钢筋预算", 254}, {6, L"土建预算", 252},
        {6, L"安装预算", 253}, {6, L"造价工程", 251}, {6, L"", 245},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CMsgTipDlg::PictureOfInfo(StMsgTipInfo{c.kind, L"1", L"甲", c.type}), c.picture)
            << c.kind << " " << os::text::ToUtf8(c.type);
        EXPECT_FALSE(uikit::LoadBitmapPicture(c.picture, 0xFFFFFF).IsEmpty()) << c.picture;
    }
}

// A toast's button takes the user's click while another window runs modally (the desk, which is open when
// downloads end), whether the toast came before the modal run or during it, and does what it says; one
// that would open a window of the client the modal run keeps from the user (the cockpit) says why not and
// stays. Before, the modal run's input grab and disabling took every click on the toast.
TEST(MsgTipDlgTest, ItsButtonActsWhileAModalDialogRunsOrSaysWhyNot)
{
    struct CountingRefresh : IRefreshSubject {
        void Attach(IRefreshObserver*) override {}
        void NotifyAll() override { ++notified; }
        int notified = 0;
    } refresh;
    KVXClient::Neighbours parts;
    parts.refresh = &refresh;
    KVXClient::Seams::SetStandIns(parts);
    // The program's main window, which the desk belongs to.
    uikit::Frame main(L"Tavrel Polvane");
    ASSERT_TRUE(main.CreateFrame(uikit::Size{900, 700}));
    uikit::WaitUntilPlaced(main);
    const struct {
        const char* name;
        bool toastFirst;  // shown before the modal run starts, else during it
        StMsgTipInfo info;
        int notified;         // the refresh subject's calls after the click
        const wchar_t* says;  // the toast's state after the click, nullptr: it closed
    } cases[] = {
        {"processed, during the run", false, {5, L"", L"三号楼", L"土建预算"}, 1, nullptr},
        {"processed, before the run", true, {5, L"", L"三号楼", L"土建预算"}, 1, nullptr},
        {"cockpit, during the run", false, {4, L"7", L"三号楼", L"三维文件"}, 0, L"请先关闭“工程文件”窗口"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        refresh.notified = 0;
        uikit::SetCursorPos(uikit::Point{0, 0});
        CMsgTipQueue* queue = GetMsgTipQueue();
        CMsgTipDlg* tip = nullptr;
        const auto showTip = [&] {
            queue->Add(c.info);
            tip = queue->GetTips().front().get();
            ASSERT_TRUE(TestKit::PumpUntilShown(*tip));
            uikit::WaitUntilPlaced(*tip);
        };
        if (c.toastFirst) {
            ASSERT_NO_FATAL_FAILURE(showTip());
        }
        uikit::Dialog desk(0, L"工程文件");
        desk.SetInitialSize(uikit::Size{500, 300});
        bool clicked = false;
        CString says;
        desk.SetTimer(1, 100, [&] {
            if (clicked || !desk.GetPeer() || !desk.GetPeer()->IsShownOnScreen()) return;
            clicked = true;
            desk.KillTimer(1);
            uikit::WaitUntilPlaced(desk);
            if (!c.toastFirst) showTip();
            if (tip) {
                const uikit::Rect button = tip->GetDlgItem(CMsgTipDlg::IDC_COMMAND)->GetWindowRect();
                EXPECT_TRUE(uikit::SimulateMouseClick(TestKit::Centre(button)));
                // A toast that closes is deleted by its queue: it is looked for there before it is read.
                const auto shown = [&] {
                    const auto& tips = queue->GetTips();
                    return std::any_of(tips.begin(), tips.end(), [&](const auto& t) { return t.get() == tip; }) &&
                           tip->IsTipShown();
                };
                TestKit::PumpWhile([&] { return refresh.notified == c.notified && shown() == !!c.says; });
                if (shown()) says = tip->GetDlgItem(CMsgTipDlg::IDC_STATE)->GetWindowText();
            }
            EXPECT_FALSE(desk.IsEnded());
            desk.EndDialog(uikit::IDCANCEL);
        });
        desk.DoModal();
        EXPECT_TRUE(clicked);
        EXPECT_EQ(refresh.notified, c.notified);
        EXPECT_EQ(says, CString(c.says ? c.says : L""));
        ReleaseMsgTipQueue();
        TestKit::Settle();
    }
    KVXClient::Seams::SetStandIns({});
}

// The frame comes up centred on the screen; every size change of it is its last size, which the exit
// stores; the user cannot make the frame smaller than 820 × 700 while the pane is there.
TEST_F(MainFrameTest, EverySizeChangeIsStoredAtTheExit)
{
    CMainFrame frame;
    ASSERT_TRUE(frame.Create());
    // The window manager frames the frame first: on a busy machine its first mapping passes through a
    // size of a few pixels, which, come after a resize, was the last size.
    ASSERT_TRUE(PumpUntil([&] {
        const wxWindow* peer = frame.GetPeer();
        return peer->GetSize() != peer->GetClientSize() && peer->GetClientSize().x >= 1000;
    })) << frame.GetPeer()->GetSize().x
        << "x" << frame.GetPeer()->GetSize().y << ", inside " << frame.GetPeer()->GetClientSize().x << "x"
        << frame.GetPeer()->GetClientSize().y;
    // Centred on the screen as it is made (the window manager maps it there at its size).
    EXPECT_TRUE(frame.IsCentredOnScreen());
    EXPECT_TRUE(TestKit::PumpUntilCentredOnScreen(frame.GetPeer()))
        << frame.GetWindowRect().left << "," << frame.GetWindowRect().top;
    EXPECT_EQ(frame.GetMinTrackSize().cx, 820);
    EXPECT_EQ(frame.GetMinTrackSize().cy, 700);
    const struct {
        uikit::Size asked;
        uikit::Size stored;
    } cases[] = {{{1000, 760}, {1000, 760}}, {{600, 500}, {820, 700}}, {{1200, 900}, {1200, 900}}};
    for (const auto& c : cases) {
        frame.SetFrameSize(c.asked);
        // On screen the window manager carries the size out when it comes to it (later under load);
        // the stored width is the frame's inside and its border of 8.
        EXPECT_TRUE(PumpUntil([&] { return frame.GetLastWidth() + 8 == c.stored.cx; })) << frame.GetLastWidth();
        for (int i = 0; i < 20; ++i) uikit::PumpEvents();
        frame.ExitSequence();
        EXPECT_EQ(SizeKey(L"width"), CString::Formatted(L"%d", c.stored.cx)) << c.asked.cx;
        EXPECT_EQ(SizeKey(L"heigth"), CString::Formatted(L"%d", c.stored.cy)) << c.asked.cx;
        ASSERT_EQ(GetLoginOperatorObj()->Login(L"admin", std::wstring(Md5Of(L"admin123")), 1, L"1001"), 1);
    }
}

// A module that records the code and what its context says, and answers a set result.
struct RecordingModule : KVX_AUTHMNG::IKVXModule {
    int GetModuleId() override { return 6; }
    int RegisterCommands(KVX_AUTHMNG::IAuthCmdReg*) override { return 1; }
    int GetNavEntries(std::list<KVX_AUTHMNG::StCmdNavInfo*>&) override { return 1; }
    int GetMenuEntries(std::list<KVX_AUTHMNG::StCmdMenuInfo*>&) override { return 1; }
    int GetPanelEntries(std::list<KVX_AUTHMNG::StCmdInfo*>&) override { return 1; }
    int ExecuteCommand(const CString& code, void* context) override
    {
        std::string call = os::text::ToUtf8(code);
        if (describe) call += " " + describe(context);
        calls.push_back(call);
        return result;
    }
    std::function<std::string(void*)> describe;
    std::vector<std::string> calls;
    int result = 7;
};

std::string Describe(const StVedivovCmdContext& c)
{
    return std::to_string(c.id) + "/" + os::text::ToUtf8(c.type) + "/" + os::text::ToUtf8(c.name) + "/" +
           os::text::ToUtf8(c.fileName);
}

// The command assists of the frame and the pane: their refusals before any call, and the context each
// module gets.
TEST_F(MainFrameNeighbourTest, TheCommandAssistsCheckFirstAndHandTheirContexts)
{
    CMainFrame frame;
    ASSERT_TRUE(frame.Create());
    uikit::PumpEvents();
    KVX_AUTHMNG::IUIAddinMng* host = GetUIAddinMng();
    for (const wchar_t* code :
         {L"01001001", L"01003001", L"01005001", L"01008001", L"01002001", L"01002002", L"01004001"})
        EXPECT_NE(host->FindCmdAssist(code), nullptr) << os::text::ToUtf8(code);
    RecordingModule module;
    uikit::ScriptedPrompter script;
    const StAreaItem civil{41, L"一号楼模型", L"土建预算", L"一号楼"};
    const StAreaItem rebar{42, L"钢筋模型", L"钢筋预算", L"一号楼"};

    // 驾驶舱: the tree's own context unchecked; cost tree, kind 0, two items, one item.
    KVX_AUTHMNG::ICmdAssist* cockpit = host->FindCmdAssist(L"01005001");
    StVedivovCmdContext given;
    given.id = 99;
    module.describe = [](void* c) { return Describe(*static_cast<StVedivovCmdContext*>(c)); };
    EXPECT_EQ(cockpit->Execute(nullptr, &given), 0);
    m_tree.kind = 1;
    EXPECT_EQ(cockpit->Execute(&module, &given), 7);
    script.ExpectBox(L"暂不支持造价工程!", uikit::IDOK, uikit::MB_OK | uikit::MB_ICONWARNING);
    EXPECT_EQ(cockpit->Execute(&module, nullptr), 0);
    m_tree.kind = 0;
    EXPECT_EQ(cockpit->Execute(&module, nullptr), 1);
    m_tree.kind = 2;
    m_tree.models = {civil, rebar};
    script.ExpectBox(L"请选择单个单位工程!", uikit::IDOK);
    EXPECT_EQ(cockpit->Execute(&module, nullptr), 0);
    m_tree.models = {civil};
    EXPECT_EQ(cockpit->Execute(&module, nullptr), 7);
    EXPECT_EQ(module.calls, (std::vector<std::string>{"01005001 99///", "01005001 41/土建预算/一号楼/一号楼模型"}));
    module.calls.clear();

    // 施工管理: first failure wins, a rebar model is refused before any call; no contract data.
    KVX_AUTHMNG::ICmdAssist* construction = host->FindCmdAssist(L"01004001");
    m_tree.kind = 1;
    script.ExpectBox(L"目前此功能只支持土建工程!", uikit::IDOK);
    EXPECT_EQ(construction->Execute(&module, nullptr), 0);
    m_tree.kind = 2;
    m_tree.models = {civil, rebar};
    script.ExpectBox(L"请选择单个模型节点!", uikit::IDOK);
    EXPECT_EQ(construction->Execute(&module, nullptr), 0);
    m_tree.models = {rebar};
    script.ExpectBox(L"目前此功能只支持土建工程!", uikit::IDOK);
    EXPECT_EQ(construction->Execute(&module, nullptr), 0);
    m_tree.models = {StAreaItem{987654, L"无数据", L"土建预算", L"一号楼"}};
    script.ExpectBox(L"此模型没有清单承包数据,请导入后再使用施工管理功能!", uikit::IDOK);
    EXPECT_EQ(construction->Execute(&module, nullptr), 0);
    EXPECT_TRUE(module.calls.empty());

    // 数据导入: the tree in its context, 1 whatever the module says.
    module.result = 0;
    module.describe = [&](void* c) { return static_cast<IntakeCmdContext*>(c)->tree == &m_tree ? "tree" : "other"; };
    EXPECT_EQ(host->FindCmdAssist(L"01002001")->Execute(&module, nullptr), 1);
    // 进度计划: the context it got, as it came.
    int plan = 5;
    module.describe = [&](void* c) { return c == &plan ? "same" : "other"; };
    EXPECT_EQ(host->FindCmdAssist(L"01008001")->Execute(&module, &plan), 0);
    EXPECT_EQ(module.calls, (std::vector<std::string>{"01002001 tree", "01008001 same"}));
    module.calls.clear();

    // Resource analysis: tree and report window in, the controller back; the seam answers the stand-in
    // a test set, the pane's rebuild forgets the kept one.
    module.result = 3;
    module.describe = [&](void* c) {
        auto* context = static_cast<SACmdContext*>(c);
        context->out = &m_analysis;
        return std::string(context->tree == &m_tree && context->report == &m_report ? "tree+report" : "other");
    };
    EXPECT_EQ(host->FindCmdAssist(L"01002002")->Execute(&module, nullptr), 3);
    EXPECT_EQ(module.calls, (std::vector<std::string>{"01002002 tree+report"}));
    EXPECT_EQ(CCmdAssist_SA::CurrentAnalysisCtrl(), &m_analysis);
    frame.GetWorkSpaceBar()->Rebuild();
    EXPECT_EQ(CCmdAssist_SA::CurrentAnalysisCtrl(), nullptr);
    module.calls.clear();

    // 审核分析: the right comes before the tree.
    module.describe = [](void* c) {
        auto* context = static_cast<ScrutinyCommandContext*>(c);
        std::string all;
        for (int id : context->allIds) all += std::to_string(id) + ",";
        return std::to_string(context->checkedId) + "/" + all;
    };
    KVX_AUTHMNG::ICmdAssist* scrutiny = host->FindCmdAssist(L"01003001");
    m_tree.kind = 1;
    if (!GetCurUserInfoMngInterface()->GetPermissionInfo()->HasFunctionName(L"与价相关")) {
        script.ExpectBox(L"没有与价相关的权限", uikit::IDOK);
        EXPECT_EQ(scrutiny->Execute(&module, nullptr), 0);
    } else {
        script.ExpectBox(L"暂不支持造价工程!", uikit::IDOK);
        EXPECT_EQ(scrutiny->Execute(&module, nullptr), 0);
        m_tree.kind = 2;
        m_tree.checkedProjects = {3, 4};
        script.ExpectBox(L"请选择单个项目!", uikit::IDOK);
        EXPECT_EQ(scrutiny->Execute(&module, nullptr), 0);
        m_tree.checkedProjects = {4};
        m_tree.allProjects = {2, 4, 9};
        EXPECT_EQ(scrutiny->Execute(&module, nullptr), 3);
        EXPECT_EQ(module.calls, (std::vector<std::string>{"01003001 4/2,4,9,"}));
    }
    EXPECT_EQ(FailuresOf(script), "");

    // An assist that goes withdraws itself, and only itself.
    {
        CCmdAssist_ConstrMng unattached;
        EXPECT_EQ(host->FindCmdAssist(L"01004001"), &unattached);
        unattached.SetProjTree(&m_tree);
        m_tree.kind = 1;
        uikit::ScriptedPrompter silent;
        EXPECT_EQ(unattached.Execute(&module, nullptr), 0);  // not the pane's: no box
        EXPECT_EQ(FailuresOf(silent), "");
    }
    EXPECT_EQ(host->FindCmdAssist(L"01004001"), nullptr);
    frame.ExitSequence();
}

// The audit command asks for the right named "与价相关" before it looks at the tree: a user without it
// is told so even with one project checked.
TEST_F(MainFrameNeighbourTest, TheAuditCommandWantsItsRightBeforeTheTree)
{
    ASSERT_NO_FATAL_FAILURE(SignInAgainAs(L"guest", L"guest123", L"1002"));
    ASSERT_FALSE(GetCurUserInfoMngInterface()->GetPermissionInfo()->HasFunctionName(L"与价相关"));
    CMainFrame frame;
    ASSERT_TRUE(frame.Create());
    uikit::PumpEvents();
    RecordingModule module;
    m_tree.kind = 2;
    m_tree.checkedProjects = {4};
    m_tree.allProjects = {2, 4, 9};
    uikit::ScriptedPrompter script;
    script.ExpectBox(L"没有与价相关的权限", uikit::IDOK);
    EXPECT_EQ(GetUIAddinMng()->FindCmdAssist(L"01003001")->Execute(&module, nullptr), 0);
    EXPECT_TRUE(module.calls.empty());
    EXPECT_EQ(FailuresOf(script), "");
    frame.ExitSequence();
    ASSERT_NO_FATAL_FAILURE(SignInAgainAs(L"admin", L"admin123", L"1001"));
}

// "我的Tavrel": the member centre with its sign-in token only on the company server whose member-centre
// address the data layer knows; the home page otherwise.
TEST_F(MainFrameTest, TheMemberCentreLinkSignsInOnlyOnTheCompanyServer)
{
    RecordingOpener opener;
    MemberCentreSettings settings(
        {{L"HomePage", L"http://127.0.0.1:9/home"}, {L"Key", L"0123456789abcdef"}, {L"AESIV", L"fedcba9876543210"}});
    const CString urls = GetWaypoints()->GetUrlSettingFile();
    CString server = GetWaypoints()->GetServerName();
    server.MakeUpper();
    struct Case {
        const wchar_t* company;
        const wchar_t* memberCentre;
        bool signsIn;
    };
    const Case cases[] = {
        {L"other.example:80", L"http://127.0.0.1:9/mc", false},  // another server: the home page, no token
        {server.c_str(), L"", false},                            // no member-centre address: the home page
        {server.c_str(), L"http://127.0.0.1:9/mc", true},
    };
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        ASSERT_TRUE(os::WritePrivateProfileString(L"log_company", L"address", c.company, m_files->ShellCfg()));
        ASSERT_TRUE(os::WritePrivateProfileString(L"membercentre", L"address", c.memberCentre, urls));
        CMemberCentreLink link;
        EXPECT_EQ(link.IsCompanyServer(), CString(c.company) == server) << os::text::ToUtf8(c.company);
        link.Open();
        expected.push_back(c.signsIn ? "http://127.0.0.1:9/mc" + os::text::ToUtf8(link.BuildQuery())
                                     : "http://127.0.0.1:9/home");
        EXPECT_EQ(opener.Opened(expected.size()), expected);
    }
    // The token's plain text: the user, three number signs, the digest.
    CMemberCentreLink link;
    const CString token = TKVX_TOOLBOX::MyTavrelAutoLoginAESEncrypt(
        L"0123456789abcdef", L"admin###" + GetCurUserInfoMngInterface()->GetPassword());
    ASSERT_FALSE(token.IsEmpty());
    EXPECT_EQ(link.BuildQuery(), L"?QVUserInfo=" + token + L"&KeyInfo=" +
                                     TKVX_TOOLBOX::MyTavrelAutoLoginRSAEncrypt(L"0123456789abcdef") + L"&forward_do=");
}

// The client's file dialog refuses a typed name of a file that does not exist and stays open.
TEST(MyFileDialogTest, ANameOfNoFileIsRefusedAndTheDialogStaysOpen)
{
    TestKit::TempFolder folder{"kvx-myfiledialog"};
    const CString existing = os::text::FromUtf8(folder.Path() + "一号楼.kvx");
    std::ofstream(folder.Path() + "一号楼.kvx") << "x";
    uikit::ScriptedPrompter script;
    script.ExpectOpenFile(os::text::FromUtf8(folder.Path() + "?号楼.kvx"));
    script.ExpectBox(L"文件名存在特殊符号，无法上传!", uikit::IDOK, uikit::MB_OK | uikit::MB_ICONWARNING);
    script.ExpectOpenFile(existing);
    CMyFileDialog dialog(L"Tavrel工程文件(*.kvx)|*.kvx||", L"kvx");
    EXPECT_EQ(dialog.DoModal(), existing);
    EXPECT_EQ(FailuresOf(script), "");
}

// A finished download recorded by the local store: a toast's open and view actions take the recorded
// file, in a civil-works ".kvx" package the first ".wkp" of its first subfolder, else the package.
TEST_F(MainFrameTest, AToastFindsTheFileOfACivilPackage)
{
    TestKit::TempFolder folder{"kvx-toast-package"};
    const std::string withModel = folder.Path() + "with/";
    std::filesystem::create_directories(withModel + "一号楼");
    std::ofstream(withModel + "一号楼/model.WKP") << "x";
    std::filesystem::create_directories(folder.Path() + "without/一号楼");
    std::ofstream(folder.Path() + "without/一号楼/readme.txt") << "x";
    const CString packages[] = {os::text::FromUtf8(folder.Path() + "a.KVX"),
                                os::text::FromUtf8(folder.Path() + "b.kvx")};
    ASSERT_EQ(PACKER_NS::CFaceZip::Zip(os::text::FromUtf8(withModel), packages[0]), 1);
    ASSERT_EQ(PACKER_NS::CFaceZip::Zip(os::text::FromUtf8(folder.Path() + "without/"), packages[1]), 1);

    CMainFrame frame;
    ASSERT_TRUE(frame.Create());
    const int ids[] = {987001, 987002};
    for (int i = 0; i < 2; ++i) {
        StDLOverParam done;
        done.ProjKey = CString(std::to_wstring(ids[i]));
        done.ProjName = L"一号楼";
        done.FilePath = packages[i];
        done.ProjType = L"土建预算";
        done.DLType = L"打开工程";
        ASSERT_EQ(Send(frame, Message(7003, done)), 1);
    }
    CString file;
    ASSERT_TRUE(CMsgCmdReply::ResolveProjectFile(ids[0], L"土建预算", file));
    EXPECT_EQ(file.Right(14), L"/一号楼/model.WKP") << os::text::ToUtf8(file);
    EXPECT_TRUE(os::PathExists(file));
    // The unpacked folder stays for the estimating program; the test clears it.
    os::DeleteTree(os::FolderOf(os::FolderOf(file).Left(os::FolderOf(file).GetLength() - 1)));
    ASSERT_TRUE(CMsgCmdReply::ResolveProjectFile(ids[1], L"土建预算", file));
    EXPECT_EQ(file, packages[1]);
    // A project the store does not know.
    uikit::ScriptedPrompter script;
    script.ExpectBox(L"该工程文件不存在，请确认!", uikit::IDOK);
    EXPECT_FALSE(CMsgCmdReply::ResolveProjectFile(987999, L"土建预算", file));
    EXPECT_EQ(FailuresOf(script), "");

    // A cockpit toast's picture is of the project its key names, whatever type the record says.
    const ProjectRecord* unit = GetProjMngObj()->FindProcessedUnitProj(1);
    ASSERT_NE(unit, nullptr);
    const CString key(std::to_wstring(unit->ProxyId));
    EXPECT_EQ(CMsgTipDlg::PictureOfInfo(StMsgTipInfo{4, key, unit->ProjName, L"造价工程"}),
              CMsgTipDlg::PictureOfInfo(StMsgTipInfo{1, key, unit->ProjName, unit->ProjType}));
    EXPECT_EQ(CMsgTipDlg::PictureOfInfo(StMsgTipInfo{4, L"987999", L"甲", L"钢筋预算"}), 245);
    frame.ExitSequence();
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
    extract.MD5 = L"md5-32";
    StULProject paused;
    paused.ProxyID = 33;
    paused.MD5 = L"ab";
    const struct {
        unsigned code;
        std::string payload;
        std::vector<std::string> calls;
    } cases[] = {
        {FERRY_MSG_UPLOAD_DONE, TextArchive::SaveToText(done), {"ProjectUploaded 31 0123456789abcdef0123456789abcdef"}},
        {FERRY_MSG_UPLOAD_EXTRACT, TextArchive::SaveToText(extract), {"AddProject md5-32"}},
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
