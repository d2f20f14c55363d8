#include <filesystem>
#include <functional>
#include <optional>
#include <thread>

#include <wx/uiaction.h>
#include <wx/window.h>

#include "CommonKit/SoapFault.h"
#include "KVXClient/ChkVersion.h"
#include "KVXClient/ClientApp.h"
#include "KVXClient/DlgChCompany.h"
#include "KVXClient/DlgLogin.h"
#include "KVXClient/LoginWorker.h"
#include "LoginHistory/LoginHistory.h"
#include "Reservoir/ICurUserInfoMng.h"
#include "Reservoir/Reservoir.h"
#include "SignInServer.h"
#include "TestKit/LoopbackHttp.h"
#include "TestKit/ScreenTestEnv.h"
#include "TestKit/XWindows.h"
#include "XmlKit/XMLTreeCreator.h"
#include "os/DataProtection.h"
#include "os/TextCodec.h"
#include "uikit/Application.h"
#include "uikit/Prompter.h"

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new TestKit::ScreenTestEnvironment("KVXClientGuiTests"));

}  // namespace

// The sign-in dialog against the demo server. The launcher's files (shellcfg.ini, userloginfo.xml)
// are shared by the build's tests: one test at a time uses them, and each leaves them as it found them.
class LoginDialogTest : public SignInServerTest {
protected:
    void SetUp() override
    {
        SignInServerTest::SetUp();
        m_files.emplace();
        m_shellCfg = m_files->ShellCfg();
        m_historyFile = m_files->History();
    }
    void TearDown() override
    {
        m_files.reset();
        GetLoginOperatorObj()->NotifyExit();
        SignInServerTest::TearDown();
    }
    void MakeHistoryFile() { ASSERT_TRUE(m_files->MakeHistoryFile()); }
    CString ShellCfg(const wchar_t* section, const wchar_t* key)
    {
        return os::GetPrivateProfileString(section, key, L"", m_shellCfg);
    }

    // Types the values, clicks "登录" and waits until the attempt has ended.
    static void SignIn(CDlgLogin& dialog, const CString& user, const CString& password, const CString& server)
    {
        if (!user.IsEmpty()) dialog.UserCombo()->Type(user);
        if (!password.IsEmpty()) dialog.PasswordEdit()->Type(password);
        if (!server.IsEmpty()) dialog.ServerCombo()->Type(server);
        dialog.OnCommand(uikit::IDOK);
        PumpUntil([&] { return !dialog.IsSigningIn(); });
        uikit::PumpEvents();
    }
    // Signs in and waits for the dialog to end.
    static bool SignInToTheEnd(CDlgLogin& dialog, const CString& user, const CString& password, const CString& server)
    {
        SignIn(dialog, user, password, server);
        return PumpUntil([&] { return dialog.IsEnded(); }) && dialog.GetEndCode() == uikit::IDOK;
    }

    // Opens the dialog, which `drive` works as the user does; it is to end signed in.
    static void RunSignedIn(uikit::ScriptedPrompter& script, const std::function<void(CDlgLogin&)>& drive)
    {
        script.ExpectDialog([&](uikit::Dialog& d) {
            drive(static_cast<CDlgLogin&>(d));
            return uikit::IDOK;
        });
        CDlgLogin dialog;
        EXPECT_EQ(dialog.DoModal(), uikit::IDOK);
    }

    std::optional<LauncherFiles> m_files;
    CString m_shellCfg;
    CString m_historyFile;
};

TEST_F(LoginDialogTest, AnEmptyHistoryOpensCollapsedWithEmptyFieldsAndTheVersionCheckComesFirst)
{
    MakeHistoryFile();
    uikit::ScriptedPrompter script;
    script.ExpectDialog([&](uikit::Dialog& d) {
        auto& dialog = static_cast<CDlgLogin&>(d);
        EXPECT_TRUE(dialog.IsSettingsCollapsed());
        EXPECT_EQ(dialog.SettingsButton()->GetWindowText(), L"设置↓");
        EXPECT_FALSE(dialog.ServerCombo()->IsWindowVisible());
        EXPECT_TRUE(dialog.UserCombo()->GetWindowText().IsEmpty());
        EXPECT_TRUE(dialog.PasswordEdit()->GetWindowText().IsEmpty());
        EXPECT_EQ(dialog.RememberBox()->GetCheck(), 0);
        dialog.SettingsButton()->Click();
        EXPECT_EQ(dialog.SettingsButton()->GetWindowText(), L"设置↑");
        EXPECT_TRUE(dialog.ServerCombo()->IsWindowVisible());
        // The version check runs (and passes) before the empty name is found.
        SignIn(dialog, L"", L"", Address());
        EXPECT_EQ(uikit::Window::GetFocus(), dialog.UserCombo());
        return uikit::IDCANCEL;
    });
    script.ExpectBox(L"用户名为空，请重新输入!", uikit::IDOK);
    {
        CDlgLogin dialog;
        EXPECT_EQ(dialog.DoModal(), uikit::IDCANCEL);
    }
    EXPECT_TRUE(script.AllAnswered());
    EXPECT_EQ(FailuresOf(script), "");
}

TEST_F(LoginDialogTest, FailedSignInsShowTheirMessageAndKeepTheDialogOpen)
{
    enum Focus { kUser, kPassword, kLoginButton, kUnchanged };
    struct Case {
        const wchar_t* user;
        const wchar_t* password;
        const wchar_t* message;
        bool userEmptied;
        bool passwordEmptied;
        Focus focus;
    };
    const Case cases[] = {
        {L"admin", L"wrong", L"密码错误，请重新输入!", false, true, kPassword},
        {L"nobody", L"nobody123", L"用户名不存在，请重新输入!", true, true, kUser},
        {L"loner", L"loner123", L"该用户没有所属企业", false, false, kUnchanged},
        {L"locked", L"locked123", L"用户没有权限登录!", false, false, kLoginButton},
    };
    MakeHistoryFile();
    uikit::ScriptedPrompter script;
    script.ExpectDialog([&](uikit::Dialog& d) {
        auto& dialog = static_cast<CDlgLogin&>(d);
        for (const Case& c : cases) {
            dialog.UserCombo()->SetFocus();
            SignIn(dialog, c.user, c.password, Address());
            const std::string name = os::text::ToUtf8(c.user);
            EXPECT_FALSE(dialog.IsEnded()) << name;
            EXPECT_EQ(dialog.UserCombo()->GetWindowText().IsEmpty(), c.userEmptied) << name;
            EXPECT_EQ(dialog.PasswordEdit()->GetWindowText().IsEmpty(), c.passwordEmptied) << name;
            uikit::Window* focus[] = {dialog.UserCombo(), dialog.PasswordEdit(), dialog.GetDlgItem(uikit::IDOK),
                                      dialog.UserCombo()};
            EXPECT_EQ(uikit::Window::GetFocus(), focus[c.focus]) << name;
            EXPECT_FALSE(dialog.Progress()->IsWindowVisible()) << name;
        }
        return uikit::IDCANCEL;
    });
    for (const Case& c : cases) script.ExpectBox(c.message, uikit::IDOK);
    {
        CDlgLogin dialog;
        EXPECT_EQ(dialog.DoModal(), uikit::IDCANCEL);
    }
    EXPECT_TRUE(script.AllAnswered());
    EXPECT_EQ(FailuresOf(script), "");
}

TEST_F(LoginDialogTest, AdminSignsInIsRememberedAndSignsInAgainWithTheRememberedCredential)
{
    MakeHistoryFile();
    uikit::ScriptedPrompter script;
    script.ExpectDialog([&](uikit::Dialog& d) {
        auto& dialog = static_cast<CDlgLogin&>(d);
        dialog.RememberBox()->Click();
        EXPECT_TRUE(SignInToTheEnd(dialog, L"admin", L"admin123", Address()));
        return uikit::IDOK;
    });
    {
        CDlgLogin dialog;
        ASSERT_EQ(dialog.DoModal(), uikit::IDOK);
    }
    EXPECT_EQ(os::GetPrivateProfileString(L"wsurl", L"endpoint", L"", GetWaypoints()->GetUrlSettingFile()),
              L"http://" + Address() + L"/");
    EXPECT_EQ(ShellCfg(L"log_serv", L"address1"), Address());
    EXPECT_EQ(ShellCfg(L"log_option", L"savepassword"), L"是");
    EXPECT_EQ(ShellCfg(L"log_option", L"pwdlen"), L"32");
    {
        std::unique_ptr<XmlKit::IXMLTree> tree;
        XmlKit::CXMLTreeCreator::Allocate(tree);
        ASSERT_TRUE(tree->LoadFile(m_historyFile));
        CString name, stored, length;
        ASSERT_TRUE(tree->EnterNode(L"/usersloginfo/user"));
        tree->GetChildText(L"name", name);
        tree->GetChildText(L"password", stored);
        tree->GetChildText(L"pwdlength", length);
        EXPECT_EQ(name, L"admin");
        EXPECT_EQ(length, L"8");
        EXPECT_TRUE(os::protect::LooksProtected(stored));
        std::wstring plain;
        ASSERT_TRUE(os::protect::UnprotectText(stored, plain));
        EXPECT_EQ(CString(plain), Md5Of(L"admin123"));
    }
    GetLoginOperatorObj()->NotifyExit();

    // The next dialog shows the remembered user and signs in with the credential, not the stars.
    script.ExpectDialog([&](uikit::Dialog& d) {
        auto& dialog = static_cast<CDlgLogin&>(d);
        EXPECT_EQ(dialog.UserCombo()->GetWindowText(), L"admin");
        EXPECT_EQ(dialog.PasswordEdit()->GetWindowText(), L"********");
        EXPECT_EQ(dialog.RememberBox()->GetCheck(), 1);
        EXPECT_EQ(dialog.ServerCombo()->GetWindowText(), Address());
        // For a reviewer: the dialog with a remembered user.
        EXPECT_TRUE(dialog.SaveScreenshot(CString(os::text::FromUtf8(KVX_BIN_DIR)) + L"/../KVXClientLogin.png"));
        EXPECT_EQ(TestKit::xwindows::IconSizesOf("用户登录"), TestKit::xwindows::kBigAndSmallIcon);
        EXPECT_TRUE(SignInToTheEnd(dialog, L"", L"", L""));
        return uikit::IDOK;
    });
    {
        CDlgLogin dialog;
        EXPECT_EQ(dialog.DoModal(), uikit::IDOK);
    }
    EXPECT_EQ(FailuresOf(script), "");
}

// A remembered user chosen in the list brings the stars of its credential and the ticked box, and
// signs in with that credential. Typing in the user field empties the password; a password typed
// after a choice is the one digested.
TEST_F(LoginDialogTest, AChosenRememberedUserSignsInWithItsCredentialAndTypingReplacesIt)
{
    ASSERT_TRUE(m_files->MakeHistoryFile(
        "<user><name>editor</name><password></password><pwdlength>0</pwdlength>"
        "<logintime>2026-01-02 08-00-00</logintime></user>"
        "<user><name>admin</name><password>" +
        os::text::ToUtf8(Md5Of(L"admin123")) +
        "</password><pwdlength>8</pwdlength><logintime>2026-01-01 08-00-00</logintime></user>"));
    uikit::ScriptedPrompter script;
    RunSignedIn(script, [&](CDlgLogin& dialog) {
        EXPECT_EQ(dialog.UserCombo()->GetWindowText(), L"editor");
        EXPECT_TRUE(dialog.PasswordEdit()->GetWindowText().IsEmpty());
        EXPECT_EQ(dialog.RememberBox()->GetCheck(), 0);
        EXPECT_EQ(dialog.UserCombo()->GetLBText(1), L"admin");
        dialog.UserCombo()->Choose(1);
        EXPECT_EQ(dialog.PasswordEdit()->GetWindowText(), L"********");
        EXPECT_EQ(dialog.RememberBox()->GetCheck(), 1);
        EXPECT_TRUE(SignInToTheEnd(dialog, L"", L"", Address()));
    });
    GetLoginOperatorObj()->NotifyExit();
    // The remembered credential is out of date now: only the typed password signs in.
    ASSERT_TRUE(m_files->MakeHistoryFile("<user><name>admin</name><password>" + os::text::ToUtf8(Md5Of(L"stale123")) +
                                         "</password><pwdlength>8</pwdlength><logintime>2026-01-03 08-00-00"
                                         "</logintime></user>"));
    RunSignedIn(script, [&](CDlgLogin& dialog) {
        EXPECT_EQ(dialog.PasswordEdit()->GetWindowText(), L"********");
        dialog.UserCombo()->Type(L"admin");
        EXPECT_TRUE(dialog.PasswordEdit()->GetWindowText().IsEmpty());
        dialog.UserCombo()->Choose(0);
        EXPECT_EQ(dialog.PasswordEdit()->GetWindowText(), L"********");
        EXPECT_TRUE(SignInToTheEnd(dialog, L"", L"admin123", L""));
    });
    EXPECT_EQ(FailuresOf(script), "");
}

// The servers signed in to, in turn: the last four are kept, the latest first; the company server's
// display name signs in to its address and is kept as the name. Signing in with "记住密码" unticked
// keeps the user without a credential.
TEST_F(LoginDialogTest, TheLastFourServersAreKeptAndAnUntickedBoxKeepsNoCredential)
{
    MakeHistoryFile();
    ASSERT_TRUE(os::WritePrivateProfileString(L"log_company", L"servname", L"公司服务器", m_shellCfg));
    ASSERT_TRUE(os::WritePrivateProfileString(L"log_company", L"address", Address(), m_shellCfg));
    // Five texts of the one server, each a server of its own for the list.
    const CString typed[] = {Address(), L"http://" + Address(), Address() + L"/", L"HTTP://" + Address() + L"//",
                             L"公司服务器"};
    uikit::ScriptedPrompter script;
    for (size_t i = 0; i < std::size(typed); ++i) {
        const bool last = i + 1 == std::size(typed);
        SCOPED_TRACE(os::text::ToUtf8(typed[i]));
        RunSignedIn(script, [&](CDlgLogin& dialog) {
            if (last && dialog.RememberBox()->GetCheck() == 1) dialog.RememberBox()->Click();
            if (!last && dialog.RememberBox()->GetCheck() == 0) dialog.RememberBox()->Click();
            EXPECT_TRUE(SignInToTheEnd(dialog, L"admin", L"admin123", typed[i]));
        });
        GetLoginOperatorObj()->NotifyExit();
    }
    EXPECT_EQ(FailuresOf(script), "");
    EXPECT_EQ(ShellCfg(L"log_serv", L"address1"), L"公司服务器");
    EXPECT_EQ(ShellCfg(L"log_serv", L"address2"), typed[3]);
    EXPECT_EQ(ShellCfg(L"log_serv", L"address3"), typed[2]);
    EXPECT_EQ(ShellCfg(L"log_serv", L"address4"), typed[1]);
    EXPECT_EQ(ShellCfg(L"log_serv", L"address5"), L"");
    EXPECT_EQ(ShellCfg(L"log_option", L"savepassword"), L"否");
    // The company's name signed in to its address.
    EXPECT_EQ(GetWaypoints()->GetServerName(), Address());
    CLoginHistory history(m_historyFile);
    history.Read();
    ASSERT_EQ(history.Entries().size(), 1u);
    EXPECT_EQ(history.Entries()[0].strUserName, L"admin");
    EXPECT_TRUE(history.Entries()[0].strPassword.IsEmpty());
    EXPECT_EQ(history.Entries()[0].nPwdLength, 0);
}

TEST_F(LoginDialogTest, AWrongPasswordIsEmptiedAndTheRightOneThenSignsIn)
{
    MakeHistoryFile();
    uikit::ScriptedPrompter script;
    script.ExpectDialog([&](uikit::Dialog& d) {
        auto& dialog = static_cast<CDlgLogin&>(d);
        SignIn(dialog, L"admin", L"wrong", Address());
        EXPECT_FALSE(dialog.IsEnded());
        EXPECT_TRUE(dialog.PasswordEdit()->GetWindowText().IsEmpty());
        EXPECT_EQ(uikit::Window::GetFocus(), dialog.PasswordEdit());
        EXPECT_TRUE(SignInToTheEnd(dialog, L"", L"admin123", L""));
        return uikit::IDOK;
    });
    script.ExpectBox(L"密码错误，请重新输入!", uikit::IDOK);
    CDlgLogin dialog;
    EXPECT_EQ(dialog.DoModal(), uikit::IDOK);
    EXPECT_EQ(FailuresOf(script), "");
}

TEST_F(LoginDialogTest, EstimatorChoosesAnEnterpriseInTheChoiceDialog)
{
    MakeHistoryFile();
    uikit::ScriptedPrompter script;
    script.ExpectDialog([&](uikit::Dialog& d) {
        EXPECT_TRUE(SignInToTheEnd(static_cast<CDlgLogin&>(d), L"estimator", L"estimator123", Address()));
        return uikit::IDOK;
    });
    script.ExpectDialog([&](uikit::Dialog& d) {
        auto& choice = static_cast<CDlgChCompany&>(d);
        EXPECT_EQ(choice.Combo()->GetLBText(0), L"演示建设集团有限公司");
        EXPECT_EQ(choice.Combo()->GetLBText(1), L"示范工程咨询有限公司");
        EXPECT_TRUE(choice.SaveScreenshot(CString(os::text::FromUtf8(KVX_BIN_DIR)) + L"/../KVXClientCompany.png"));
        choice.Combo()->Choose(0);
        choice.OnCommand(uikit::IDOK);
        return uikit::IDOK;
    });
    CDlgLogin dialog;
    EXPECT_EQ(dialog.DoModal(), uikit::IDOK);
    EXPECT_EQ(GetLoginOperatorObj()->GetEnterpriseId(), L"1001");
    EXPECT_EQ(FailuresOf(script), "");
}

TEST_F(LoginDialogTest, AnOrganisationWithoutDepartmentsSignsOutAgainWithTimeOutMessage)
{
    MakeHistoryFile();
    uikit::ScriptedPrompter script;
    script.ExpectDialog([&](uikit::Dialog& d) {
        auto& dialog = static_cast<CDlgLogin&>(d);
        SignIn(dialog, L"newcomer", L"newcomer123", Address());
        EXPECT_FALSE(dialog.IsEnded());
        return uikit::IDCANCEL;
    });
    script.ExpectBox(L"登录超时", uikit::IDOK);
    CDlgLogin dialog;
    EXPECT_EQ(dialog.DoModal(), uikit::IDCANCEL);
    EXPECT_NE(GetLoginOperatorObj()->KeepAlive(), 1);
    EXPECT_EQ(FailuresOf(script), "");
}

TEST_F(LoginDialogTest, CancellingTheEnterpriseChoiceShowsNothingAndKeepsTheDialogOpen)
{
    MakeHistoryFile();
    uikit::ScriptedPrompter script;
    script.ExpectDialog([&](uikit::Dialog& d) {
        auto& dialog = static_cast<CDlgLogin&>(d);
        SignIn(dialog, L"estimator", L"estimator123", Address());
        EXPECT_FALSE(dialog.IsEnded());
        return uikit::IDCANCEL;
    });
    script.ExpectDialog([](uikit::Dialog&) { return uikit::IDCANCEL; });
    CDlgLogin dialog;
    EXPECT_EQ(dialog.DoModal(), uikit::IDCANCEL);
    EXPECT_TRUE(script.AllAnswered());
    EXPECT_EQ(FailuresOf(script), "");
}

TEST_F(LoginDialogTest, AServerThatIsDownOrWantsANewerClientStopsBeforeTheSignIn)
{
    MakeHistoryFile();
    ServerTestKit::ServerProcessOptions options;
    options.extraArgs = {"--client-version", "99.0"};
    ServerTestKit::ServerProcess newer(options);
    ASSERT_TRUE(newer.Ok()) << newer.Error();
    TestKit::LoopbackHttpServer relay(newer.Port());
    const CString relayed = CString(L"127.0.0.1:") + CString(std::to_wstring(relay.Port()));
    PointAt(relay.Port());
    const int closed = TestKit::ClosedLoopbackPort();
    const CString down = CString(L"127.0.0.1:") + CString(std::to_wstring(closed));
    PointAt(closed);

    // The call's own warnings reach the boxes as in the client: one box for the server that is down,
    // naming the address tried.
    KVXClient::InstallToolboxHooks({});
    uikit::ScriptedPrompter script;
    script.ExpectDialog([&](uikit::Dialog& d) {
        auto& dialog = static_cast<CDlgLogin&>(d);
        SignIn(dialog, L"admin", L"admin123", down);
        EXPECT_FALSE(dialog.IsEnded());
        SignIn(dialog, L"admin", L"admin123", relayed);
        EXPECT_FALSE(dialog.IsEnded());
        return uikit::IDCANCEL;
    });
    script.ExpectBox(L"无法连接服务器!\nhttp://" + down + L"/", uikit::IDOK);
    script.ExpectDialog([](uikit::Dialog& d) {
        EXPECT_EQ(d.GetTemplateId(), CDlgUpdate::IDD);
        EXPECT_EQ(static_cast<CDlgUpdate&>(d).AddressEdit()->GetWindowText(), L"99.0");
        return uikit::IDOK;
    });
    {
        CDlgLogin dialog;
        EXPECT_EQ(dialog.DoModal(), uikit::IDCANCEL);
    }
    TKVX_TOOLBOX::SetWarningPrompter({});
    EXPECT_TRUE(script.AllAnswered());
    EXPECT_EQ(FailuresOf(script), "");
    for (const std::string& request : relay.Requests()) EXPECT_EQ(request.find("ValidInfo"), std::string::npos);
}

namespace {

wxRect ScreenRectOf(const uikit::Window* control) { return control->GetPeer()->GetScreenRect(); }

void ClickOn(const uikit::Window* control)
{
    const wxRect r = ScreenRectOf(control);
    ASSERT_TRUE(uikit::SimulateMouseClick(uikit::Point{r.x + r.width / 2, r.y + r.height / 2}));
    TestKit::Settle();
}

void TypeKeys(const char* text)
{
    wxUIActionSimulator sim;
    sim.Text(text);
    TestKit::Settle();
}

void PressEnter()
{
    wxUIActionSimulator sim;
    sim.Char(WXK_RETURN);
    uikit::PumpEvents();
}

// Shown on screen and within the dialog's window, not cut off below it.
bool ShownInside(const uikit::Window* control, const uikit::Dialog& dialog)
{
    return control->GetPeer()->IsShownOnScreen() && dialog.GetPeer()->GetScreenRect().Contains(ScreenRectOf(control));
}

}  // namespace

// The dialog on screen, clicked and typed into: "设置↓" grows the dialog until the server field is
// seen, and shrinks it again.
TEST_F(LoginDialogTest, TheSettingsButtonGrowsTheDialogOverTheServerFieldAndShrinksIt)
{
    MakeHistoryFile();
    CDlgLogin dialog;
    dialog.ShowModeless(nullptr);
    TestKit::Settle();
    const int collapsed = dialog.GetPeer()->GetSize().y;
    EXPECT_EQ(TestKit::LayoutFaults(dialog.GetPeer()), "");
    EXPECT_FALSE(dialog.ServerCombo()->GetPeer()->IsShownOnScreen());
    ASSERT_TRUE(ShownInside(dialog.SettingsButton(), dialog));

    ClickOn(dialog.SettingsButton());
    EXPECT_EQ(dialog.SettingsButton()->GetWindowText(), L"设置↑");
    EXPECT_GT(dialog.GetPeer()->GetSize().y, collapsed);
    EXPECT_TRUE(ShownInside(dialog.ServerCombo(), dialog));
    EXPECT_EQ(TestKit::LayoutFaults(dialog.GetPeer()), "");
    EXPECT_TRUE(dialog.SaveScreenshot(TestKit::ShotPath(L"KVXClientLoginSettings.png")));

    ClickOn(dialog.SettingsButton());
    EXPECT_EQ(dialog.SettingsButton()->GetWindowText(), L"设置↓");
    EXPECT_EQ(dialog.GetPeer()->GetSize().y, collapsed);
    dialog.EndDialog(uikit::IDCANCEL);
}

// The dialog opens with the last user's name in the focused user field and the caret after it, nothing
// selected: what the user types goes on the end of the name.
TEST_F(LoginDialogTest, TypingAtOnceGoesOnTheEndOfTheRememberedName)
{
    ASSERT_TRUE(
        m_files->MakeHistoryFile("<user><name>admin</name><password></password><pwdlength>0</pwdlength>"
                                 "<logintime>2026-01-01 10-00-00</logintime></user>"));
    CDlgLogin dialog;
    dialog.ShowModeless(nullptr);
    ASSERT_TRUE(TestKit::PumpWhile([&] { return dialog.GetPeer() && dialog.GetPeer()->IsShownOnScreen(); }));
    TestKit::Settle();
    EXPECT_EQ(dialog.UserCombo()->GetWindowText(), L"admin");
    TypeKeys("2");
    EXPECT_EQ(dialog.UserCombo()->GetWindowText(), L"admin2");
    dialog.EndDialog(uikit::IDCANCEL);
}

// A new user with nothing remembered: Enter in the user field tries to sign in and is told once of
// the empty address (the settings open on it); with an address typed, Enter on "记住密码" signs in.
TEST_F(LoginDialogTest, ANewUserTypesAnAddressAndSignsInWithEnter)
{
    MakeHistoryFile();
    KVXClient::InstallToolboxHooks({});
    uikit::ScriptedPrompter script;
    script.ExpectBox(L"服务地址为空，请重新输入!", uikit::IDOK);
    {
        CDlgLogin dialog;
        dialog.ShowModeless(nullptr);
        TestKit::Settle();
        ClickOn(dialog.UserCombo());
        TypeKeys("admin");
        ClickOn(dialog.PasswordEdit());
        TypeKeys("admin123");
        ClickOn(dialog.UserCombo());
        PressEnter();
        EXPECT_TRUE(PumpUntil([&] { return !script.Shown().empty() && !dialog.IsSigningIn(); }, 10000));
        TestKit::Settle();
        EXPECT_FALSE(dialog.IsSettingsCollapsed());
        EXPECT_TRUE(ShownInside(dialog.ServerCombo(), dialog));

        ClickOn(dialog.ServerCombo());
        TypeKeys(os::text::ToUtf8(Address()).c_str());
        ClickOn(dialog.RememberBox());
        EXPECT_EQ(dialog.RememberBox()->GetCheck(), 1);
        PressEnter();
        EXPECT_TRUE(PumpUntil([&] { return dialog.IsEnded(); }));
        EXPECT_EQ(dialog.GetEndCode(), uikit::IDOK);
    }
    TKVX_TOOLBOX::SetWarningPrompter({});
    EXPECT_EQ(FailuresOf(script), "");
    EXPECT_EQ(ShellCfg(L"log_serv", L"address1"), Address());
    EXPECT_EQ(ShellCfg(L"log_option", L"savepassword"), L"是");
}

// While it signs in, the dialog shows the status and the running progress where "记住密码" stood; the
// buttons below stay where they were.
TEST_F(LoginDialogTest, SigningInShowsTheProgressWhereTheBoxStoodAndMovesNothingBelow)
{
    MakeHistoryFile();
    TestKit::LoopbackHttpServer relay(s_server->Port());
    PointAt(relay.Port());
    relay.HoldFor("compareVersion");
    CDlgLogin dialog;
    dialog.ShowModeless(nullptr);
    ASSERT_TRUE(TestKit::PumpWhile([&] { return dialog.GetPeer() && dialog.GetPeer()->IsShownOnScreen(); }));
    TestKit::Settle();
    const wxPoint signIn = dialog.GetDlgItem(uikit::IDOK)->GetPeer()->GetPosition();
    const wxRect box = ScreenRectOf(dialog.RememberBox());
    dialog.UserCombo()->Type(L"admin");
    dialog.PasswordEdit()->Type(L"admin123");
    dialog.ServerCombo()->Type(CString(L"127.0.0.1:") + CString(std::to_wstring(relay.Port())));
    dialog.OnCommand(uikit::IDOK);
    // The sign-in thread reaches the dialog through the UI thread: it is pumped while the check is held.
    ASSERT_TRUE(PumpUntil([&] { return relay.HeldCount() > 0; }, 10000));
    TestKit::Settle();
    EXPECT_FALSE(dialog.RememberBox()->GetPeer()->IsShownOnScreen());
    for (const uikit::Window* shown : std::initializer_list<const uikit::Window*>{dialog.Status(), dialog.Progress()}) {
        EXPECT_TRUE(ShownInside(shown, dialog));
        const wxRect r = ScreenRectOf(shown);
        EXPECT_TRUE(r.y < box.GetBottom() && box.y < r.GetBottom()) << r.y << " " << box.y;
    }
    // Nothing below moves (the row's height follows its controls: a pixel either way).
    const wxPoint now = dialog.GetDlgItem(uikit::IDOK)->GetPeer()->GetPosition();
    EXPECT_EQ(now.x, signIn.x);
    EXPECT_LE(std::abs(now.y - signIn.y), 2) << signIn.y;
    EXPECT_EQ(TestKit::LayoutFaults(dialog.GetPeer()), "");
    EXPECT_TRUE(dialog.SaveScreenshot(TestKit::ShotPath(L"KVXClientLoginBusy.png")));
    relay.Release();
    EXPECT_TRUE(PumpUntil([&] { return dialog.IsEnded(); }, 20000));
    EXPECT_EQ(dialog.GetEndCode(), uikit::IDOK);
}

// "登录超时" while the server still holds the second step; then another server and user typed and "登录"
// clicked: the abandoned step's late calls stay with its own server, and the new attempt signs in at the
// new one once the step has ended.
TEST_F(LoginDialogTest, AfterATimeOutTheAbandonedStepKeepsItsServerAndTheNextSignInUsesTheNewOne)
{
    MakeHistoryFile();
    TestKit::LoopbackHttpServer first(s_server->Port());
    TestKit::LoopbackHttpServer next(s_server->Port());
    const CString firstAddress = CString(L"127.0.0.1:") + CString(std::to_wstring(first.Port()));
    const CString nextAddress = CString(L"127.0.0.1:") + CString(std::to_wstring(next.Port()));
    GetLoginWorker()->SetWatchdogPeriod(std::chrono::milliseconds(300));
    first.HoldFor("<ns1:login>");
    uikit::ScriptedPrompter script;
    size_t held = 0;
    RunSignedIn(script, [&](CDlgLogin& dialog) {
        script.ExpectBox(L"登录超时", uikit::IDOK);
        SignIn(dialog, L"admin", L"admin123", firstAddress);
        ASSERT_TRUE(first.WaitHeld());
        held = first.RequestCount();
        dialog.UserCombo()->SetWindowText(L"");
        dialog.UserCombo()->Type(L"editor");
        dialog.PasswordEdit()->SetWindowText(L"");
        dialog.PasswordEdit()->Type(L"editor123");
        dialog.ServerCombo()->SetWindowText(nextAddress);
        dialog.OnCommand(uikit::IDOK);
        first.Release();
        EXPECT_TRUE(PumpUntil([&] { return dialog.IsEnded(); }));
    });
    GetLoginWorker()->SetWatchdogPeriod(std::chrono::seconds(40));
    // The abandoned step loaded its initial data from its own server; the new attempt went to the new one.
    EXPECT_GT(first.RequestCount(), held);
    EXPECT_GT(next.RequestCount(), 0u);
    EXPECT_EQ(GetCurUserInfoMngInterface()->GetUserName(), L"editor");
    EXPECT_EQ(os::GetPrivateProfileString(L"wsurl", L"endpoint", L"", GetWaypoints()->GetUrlSettingFile()),
              L"http://" + nextAddress + L"/");
    EXPECT_EQ(FailuresOf(script), "");
}
