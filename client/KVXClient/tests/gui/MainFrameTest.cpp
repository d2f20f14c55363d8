#include <optional>

#include "AddinHost/AddinHost.h"
#include "KVXClient/AboutDlg.h"
#include "KVXClient/AuthFreeModule.h"
#include "KVXClient/DlgModPsw.h"
#include "KVXClient/MainFrame.h"
#include "KVXClient/SliderButton.h"
#include "KVXClient/VisualManager.h"
#include "KVXClient/WorkSpaceBar.h"
#include "Reservoir/Reservoir.h"
#include "SignInServer.h"
#include "UiParts/GUIRibbon.h"
#include "uikit/Application.h"
#include "uikit/ImageList.h"
#include "uikit/Prompter.h"
#include "uikit/StatusBar.h"

namespace {

int g_endStatus = -1;

uikit::Colour PixelAt(const uikit::Picture& picture, int x, int y)
{
    const std::uint8_t* p = &picture.rgba[(static_cast<size_t>(y) * picture.width + x) * 4];
    return uikit::Rgb(p[0], p[1], p[2]);
}

}  // namespace

// The main frame after a sign-in of admin against the demo server. The add-in list is the shipped
// one (no module add-ins), held against the add-in host's tests that rewrite it.
class MainFrameTest : public SignInServerTest {
protected:
    void SetUp() override
    {
        SignInServerTest::SetUp();
        uikit::SetLook(std::make_unique<CQXBCGPVisualManager2013>());
        m_files.emplace();
        m_addinLock.emplace(GetWaypoints()->GetConfigDir() + L"UIAddin.test.lock");
        m_addinLock->Lock();
        ILoginDataOper* oper = GetLoginOperatorObj();
        ASSERT_EQ(oper->ValidateUser(L"admin", std::wstring(Md5Of(L"admin123")), 1), 1);
        ASSERT_EQ(oper->Login(L"admin", std::wstring(Md5Of(L"admin123")), 1, L"1001"), 1);
        g_endStatus = -1;
        CMainFrame::SetProcessEnd([](int status) { g_endStatus = status; });
    }
    void TearDown() override
    {
        GetLoginOperatorObj()->NotifyExit();
        m_addinLock->Unlock();
        m_files.reset();
        uikit::SetLook(nullptr);
        SignInServerTest::TearDown();
    }
    static int CommandId(CMainFrame& frame, const wchar_t* code)
    {
        const KVX_AUTHMNG::StCmdInfo* info = frame.GetAuthFreeModule()->Find(code);
        return info ? info->id : 0;
    }
    CString SizeKey(const wchar_t* key)
    {
        return os::GetPrivateProfileString(L"tkvxmainframesize", key, L"", m_files->ShellCfg());
    }

    std::optional<LauncherFiles> m_files;
    std::optional<os::FileLock> m_addinLock;
};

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
    // No project tree installed: the workspace pane says so in its place.
    uikit::Window* workspace = frame.GetDlgItem(CWorkSpaceBar::IDD);
    ASSERT_NE(workspace, nullptr);
    ASSERT_NE(frame.GetWorkSpaceBar()->GetNotInstalledNotice(), nullptr);
    EXPECT_EQ(frame.GetWorkSpaceBar()->GetNotInstalledNotice()->GetWindowText(), L"工程树尚未安装");
    EXPECT_TRUE(frame.GetWorkSpaceBar()->GetNotInstalledNotice()->IsWindowVisible());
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
    script.ExpectBox(L"工程文件尚未安装，暂不能使用。", uikit::IDOK);
    script.ExpectDialog([](uikit::Dialog& d) {
        EXPECT_EQ(static_cast<CAboutDlg&>(d).VersionLabel()->GetWindowText(), L"Tavrel Polvane 3.2.0.0");
        return uikit::IDOK;
    });
    frame.OnCommand(CommandId(frame, L"01000002"));
    frame.OnCommand(CommandId(frame, L"01000004"));
    frame.OnCommand(CommandId(frame, L"01000010"));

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
