// The login dialog without a display: its controls driven as the user's input drives them, the
// frame replaced by an observer that records what the dialog asks of it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "KVXShell/DoLogin.h"
#include "KVXShell/LoginDlg.h"
#include "KVXShell/Startup.h"
#include "Nexus/BaseTools.h"
#include "TestKit/TempFolder.h"
#include "os/Files.h"
#include "os/Profile.h"
#include "os/TextCodec.h"
#include "uikit/Prompter.h"

using namespace kvxshell;

namespace {

class RecordingObserver : public ILoginOb {
public:
    void DoLogin() override { signIns.push_back(CLoginDataMng::Get().GetData()); }
    void Cancel() override { ++cancels; }
    void Quit() override { ++quits; }
    bool IsStartedByClient() const override { return startedByClient; }

    std::vector<LoginData> signIns;
    int cancels = 0;
    int quits = 0;
    bool startedByClient = false;
};

std::wstring Digest(const wchar_t* password)
{
    std::wstring digest;
    BASETOOLS::BuildMd5Code(password, digest);
    return digest;
}

class LoginDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.Ok());
        std::filesystem::create_directories(temp.Path() + "shell/shconfig");
        ASSERT_TRUE(
            os::WriteFile(paths.GetHistoryPath(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<usersloginfo/>\n"));
        os::WritePrivateProfileString(L"log_serv", L"address1", L"127.0.0.1:8080", settings.File());
    }
    // A remembered user: the digest of `password` and its length, newest first when the time is newest.
    void Remember(const wchar_t* user, const wchar_t* password, int length, bool autoLogin, const wchar_t* time)
    {
        ShellLoginEntry e;
        e.user = user;
        e.digest = password ? Digest(password) : std::wstring();
        e.passwordLength = length;
        e.autoLogin = autoLogin;
        e.loginTime = time;
        history.Update(e);
    }
    // The dialog as it opens on screen (the prompter's run initialises it).
    std::unique_ptr<CKVXLoginDlg> Open(int initialCode = 0)
    {
        auto dialog = std::make_unique<CKVXLoginDlg>(observer, paths, settings, servers, history, initialCode);
        dialog->BeginRun();
        dialog->JoinWorker();
        return dialog;
    }
    static CString Shown(CKVXLoginDlg& d) { return d.Line1().GetWindowText() + d.Line2().GetWindowText(); }

    TestKit::TempFolder temp{"kvx-shell-login-dlg"};
    CShellWaypoints paths{CString(os::text::FromUtf8(temp.Path())) + L"shell"};
    CShellSettings settings{paths.GetSettingsFile()};
    CServerList servers{paths.GetSettingsFile()};
    CShellLoginHistory history{paths.GetHistoryPath()};
    RecordingObserver observer;
};

}  // namespace

TEST(LoginDlgText, ServerAddressesAreNormalised)
{
    const struct {
        const wchar_t* typed;
        const wchar_t* address;
    } cases[] = {
        {L"HTTP://host\\Path\\", L"host/Path"},
        {L"127.0.0.1：8080。x", L"127.0.0.1:8080.x"},
        {L"host:80/KvX", L"host:80/kvx"},
        {L"//host//", L"host"},
        {L"http:/", L"http:"},
        {L"", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NormaliseServerAddress(c.typed), CString(c.address)) << os::text::ToUtf8(c.typed);
}

TEST(LoginDlgText, MessagesOfNineteenCharactersOrMoreGoOnTwoLines)
{
    const CString eighteen(L'字', 18);
    EXPECT_EQ(SplitLoginMessage(eighteen), std::make_pair(eighteen, CString()));
    EXPECT_EQ(SplitLoginMessage(eighteen + L"尾"), std::make_pair(eighteen, CString(L"尾")));
    EXPECT_EQ(LoginResultMessage(26, L"总部"), CString(L"登陆地址不匹配，请输入总部的地址！"));
    EXPECT_EQ(LoginResultMessage(19, L""), CString());
}

TEST_F(LoginDlgTest, ARememberedPasswordSendsItsStoredDigestUntilTheUserTypes)
{
    Remember(L"admin", L"admin123", 6, false, L"2026-01-02 10-00-00");
    Remember(L"old", L"x", 1, false, L"2026-01-01 10-00-00");
    auto dialog = Open();
    EXPECT_EQ(dialog->UserBox().GetWindowText(), CString(L"admin"));
    EXPECT_EQ(dialog->PasswordBox().GetWindowText(), CString(L"111111"));  // the placeholder
    EXPECT_EQ(dialog->PasswordBox().GetShownText(), CString(L"●●●●●●"));
    EXPECT_EQ(dialog->RememberBox().GetCheck(), 1);
    EXPECT_EQ(dialog->AutoLoginBox().GetCheck(), 0);
    ASSERT_EQ(dialog->UserBox().GetCount(), 3);
    EXPECT_EQ(dialog->UserBox().GetLBText(2), CString(CKVXLoginDlg::kClearHistory));

    dialog->OkButton().Click();
    dialog->JoinWorker();
    ASSERT_EQ(observer.signIns.size(), 1u);
    EXPECT_EQ(observer.signIns[0].digest, CString(Digest(L"admin123")));
    EXPECT_EQ(observer.signIns[0].serverAddress, CString(L"127.0.0.1:8080"));
    EXPECT_EQ(observer.signIns[0].passwordLength, 6);
    EXPECT_TRUE(dialog->IsSigningIn());
    EXPECT_FALSE(dialog->PasswordBox().IsWindowEnabled());
    EXPECT_EQ(dialog->Line1().GetWindowText(), CString(L"正在登录,请稍候..."));
    // A second request while one runs starts nothing.
    dialog->PressKey(uikit::VK_RETURN);
    dialog->JoinWorker();
    EXPECT_EQ(observer.signIns.size(), 1u);
    dialog->OnLoginResult(8);

    // Picking a remembered user and typing: the typed text is digested.
    dialog->UserBox().Choose(1);
    EXPECT_EQ(dialog->PasswordBox().GetWindowText(), CString(L"1"));
    dialog->PasswordBox().Type(L"secret");
    dialog->OkButton().Click();
    dialog->JoinWorker();
    ASSERT_EQ(observer.signIns.size(), 2u);
    EXPECT_EQ(observer.signIns[1].user, CString(L"old"));
    EXPECT_EQ(observer.signIns[1].digest, CString(Digest(L"secret")));
}

TEST_F(LoginDlgTest, AutomaticSignInUnlessTheClientStartedTheLauncher)
{
    Remember(L"admin", L"admin123", 8, true, L"2026-01-02 10-00-00");
    for (const bool byClient : {false, true}) {
        observer = RecordingObserver();
        observer.startedByClient = byClient;
        auto dialog = Open();
        EXPECT_EQ(dialog->AutoLoginBox().GetCheck(), 1);
        EXPECT_EQ(observer.signIns.size(), byClient ? 0u : 1u) << byClient;
    }
}

TEST_F(LoginDlgTest, ValidationNamesTheFirstEmptyInput)
{
    os::WritePrivateProfileString(L"log_serv", L"address1", L"", settings.File());
    auto dialog = Open();
    const struct {
        const wchar_t* user;
        const wchar_t* password;
        const wchar_t* message;
        uikit::Window* focus;
    } cases[] = {
        {L"  ", L"", L"用户名为空，请重新输入!", &dialog->UserBox()},
        {L"admin", L"", L"密码为空，请重新输入!", &dialog->PasswordBox()},
        {L"admin", L" ", L"服务地址为空，请重新输入!", &dialog->ServerBox()},
    };
    for (const auto& c : cases) {
        dialog->UserBox().Type(c.user);
        dialog->PasswordBox().Type(c.password);
        dialog->OkButton().Click();
        EXPECT_EQ(Shown(*dialog), CString(c.message));
        EXPECT_EQ(uikit::Window::GetFocus(), c.focus) << os::text::ToUtf8(c.message);
        EXPECT_FALSE(dialog->IsSigningIn());
    }
    EXPECT_TRUE(observer.signIns.empty());
}

TEST_F(LoginDlgTest, EveryResultCodeShowsItsMessageAndFocus)
{
    os::WritePrivateProfileString(L"shell", L"loginerrorinfo", L"总部", settings.File());
    enum Focus { Ok, User, Password, Kept };
    const struct {
        int code;
        const wchar_t* message;
        Focus focus;
        bool userEmptied;
        bool passwordEmptied;
    } cases[] = {
        {2, L"服务器连接失败,请重试!", Ok, false, false},
        {3, L"初始化数据获取失败!", Ok, false, false},
        {4, L"连接失败,请检查网络连接服务器地址!", Ok, false, false},
        {5, L"用户没有权限登录!", Ok, false, false},
        {7, L"用户名不存在,请重新输入!", User, true, true},
        {8, L"密码错误,请重新输入!", Password, false, true},
        {16, L"该用户没有所属企业", Kept, false, false},
        {17, L"用户名或密码错误,请重新输入!", Password, false, true},
        {18, L"自动升级失败!", Ok, false, false},
        {19, L"", Ok, false, false},
        {21, L"登录超时", Ok, false, false},
        {24, L"不能获取客户端版本信息", Ok, false, false},
        {25, L"当前账号无项目授权，请联系管理员。", Ok, false, false},
        {26, L"登陆地址不匹配，请输入总部的地址！", Ok, false, false},
        {99, L"", Kept, false, false},  // a code of no meaning here: no message, the inputs back
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        auto dialog = Open();
        dialog->UserBox().Type(L"admin");
        dialog->PasswordBox().Type(L"pw");
        dialog->OkButton().Click();
        dialog->JoinWorker();
        ASSERT_TRUE(dialog->IsSigningIn());
        dialog->RegisterLink().SetFocus();  // where the focus stands before the result
        dialog->OnLoginResult(c.code);
        EXPECT_FALSE(dialog->IsSigningIn());
        EXPECT_FALSE(dialog->HasTimer(CKVXLoginDlg::kProgressTimer));
        EXPECT_TRUE(dialog->PasswordBox().IsWindowEnabled());
        EXPECT_EQ(Shown(*dialog), CString(c.message));
        EXPECT_EQ(dialog->Line1().IsWindowVisible(), *c.message != 0);
        EXPECT_EQ(dialog->WrongIcon().IsWindowVisible(), *c.message != 0);
        EXPECT_EQ(dialog->UserBox().GetWindowText().IsEmpty(), c.userEmptied);
        EXPECT_EQ(dialog->PasswordBox().GetWindowText().IsEmpty(), c.passwordEmptied);
        uikit::Window* focus[] = {&dialog->OkButton(), &dialog->UserBox(), &dialog->PasswordBox(),
                                  &dialog->RegisterLink()};
        EXPECT_EQ(uikit::Window::GetFocus(), focus[c.focus]);
    }
}

TEST_F(LoginDlgTest, ASignInIsRememberedAndItsServerPutFirst)
{
    os::WritePrivateProfileString(L"log_serv", L"address2", L"other:1", settings.File());
    Remember(L"admin", L"admin123", 8, false, L"2026-01-02 10-00-00");
    auto dialog = Open();
    dialog->ServerBox().Choose(1);
    dialog->AutoLoginBox().Click();  // ticks "记住密码" with it
    EXPECT_EQ(dialog->RememberBox().GetCheck(), 1);
    dialog->OkButton().Click();
    dialog->JoinWorker();
    dialog->OnLoginResult(1);
    dialog.reset();  // the history is written when the dialog goes

    EXPECT_EQ(servers.ReadServers(), (std::vector<CString>{L"other:1", L"127.0.0.1:8080"}));
    CShellLoginHistory saved(paths.GetHistoryPath());
    ASSERT_TRUE(saved.Load());
    ASSERT_EQ(saved.Entries().size(), 1u);
    EXPECT_TRUE(saved.Entries()[0].autoLogin);
    EXPECT_EQ(saved.Entries()[0].digest, CString(Digest(L"admin123")));
    EXPECT_NE(saved.Entries()[0].loginTime, CString(L"2026-01-02 10-00-00"));

    // "记住密码" cleared (and "自动登录" with it): the next sign-in forgets the password.
    CShellLoginHistory again(paths.GetHistoryPath());
    again.Load();
    CKVXLoginDlg second(observer, paths, settings, servers, again);
    second.BeginRun();
    second.JoinWorker();  // the automatic sign-in's
    second.OnLoginResult(4);
    second.RememberBox().Click();
    EXPECT_EQ(second.AutoLoginBox().GetCheck(), 0);
    second.OkButton().Click();
    second.JoinWorker();
    second.OnLoginResult(1);
    ASSERT_EQ(again.Entries().size(), 1u);
    EXPECT_TRUE(again.Entries()[0].digest.IsEmpty());
    EXPECT_EQ(again.Entries()[0].passwordLength, 0);
}

TEST_F(LoginDlgTest, ClearingTheHistoryLeavesAnEmptyFile)
{
    Remember(L"admin", L"admin123", 8, false, L"2026-01-02 10-00-00");
    auto dialog = Open();
    dialog->UserBox().Choose(1);  // "清除历史记录..."
    EXPECT_EQ(dialog->UserBox().GetCount(), 1);
    EXPECT_TRUE(dialog->UserBox().GetWindowText().IsEmpty());
    EXPECT_TRUE(dialog->PasswordBox().GetWindowText().IsEmpty());
    EXPECT_TRUE(observer.signIns.empty());
    dialog.reset();
    std::string file;
    os::ReadFile(paths.GetHistoryPath(), file);
    EXPECT_EQ(file.find("<user>"), std::string::npos) << file;
    EXPECT_NE(file.find("usersloginfo"), std::string::npos) << file;
}

TEST_F(LoginDlgTest, TheProgressRunsToOneHundredSixtyAndTheServerRowToggles)
{
    auto dialog = Open();
    dialog->UserBox().Type(L"admin");
    dialog->PasswordBox().Type(L"pw");
    dialog->OkButton().Click();
    dialog->JoinWorker();
    for (int i = 0; i < 32; ++i) dialog->FireTimer(CKVXLoginDlg::kProgressTimer);
    EXPECT_EQ(dialog->GetProgressPosition(), 160);
    EXPECT_EQ(dialog->Progress().GetPos(), 160);
    dialog->FireTimer(CKVXLoginDlg::kProgressTimer);
    EXPECT_EQ(dialog->GetProgressPosition(), 0);
    dialog->OnLoginResult(2);

    EXPECT_FALSE(dialog->ServerBox().IsWindowVisible());
    dialog->SettingsButton().Click();
    EXPECT_TRUE(dialog->IsExpanded());
    EXPECT_TRUE(dialog->ServerBox().IsWindowVisible());
    EXPECT_EQ(dialog->GetWindowRect().Height(), 316 + 70);
    EXPECT_EQ(dialog->ServerBox().GetWindowRect().top, 244 + 36 + 42);
    dialog->SettingsButton().Click();
    EXPECT_FALSE(dialog->ServerBox().IsWindowVisible());
    EXPECT_EQ(dialog->GetWindowRect().Height(), 316);
}

// "发现更新版本,是否升级?" answers with its own buttons: "现在升级" upgrades, "以后再说" does not.
TEST(ShellAskUpgrade, TheBoxHasItsOwnButtons)
{
    uikit::ScriptedPrompter script;
    script.ExpectBox(L"发现更新版本,是否升级?", 6).ExpectBox(L"发现更新版本,是否升级?", 5);
    EXPECT_TRUE(AskUpgrade());
    EXPECT_FALSE(AskUpgrade());
    EXPECT_TRUE(script.Failures().empty());
    EXPECT_EQ(script.Shown().front(), CString(L"box:Tavrel软件:发现更新版本,是否升级?"));
}

// The user list's items: the selected one in the gradient with white text, the others on near-white
// (the "清除历史记录..." item in black), separators but under the last, long names cut with "...".
TEST_F(LoginDlgTest, TheUserListDrawsItsItems)
{
    Remember(L"admin", L"admin123", 8, false, L"2026-01-02 10-00-00");
    Remember(L"一个非常非常非常非常非常非常长的用户名字", nullptr, 0, false, L"2026-01-01 10-00-00");
    auto dialog = Open();
    uikit::ComboBox& users = dialog->UserBox();
    ASSERT_TRUE(users.IsOwnerDrawn());
    ASSERT_EQ(users.GetCount(), 3);
    const uikit::Size size{240, 24};

    const auto selected = users.PaintItem(0, size, true);
    ASSERT_GE(selected.size(), 26u);  // 24 gradient rows, the separator, the text
    EXPECT_EQ(selected.front().colour, uikit::Rgb(121, 179, 216));
    EXPECT_EQ(selected[23].colour, uikit::Rgb(115, 162, 185));
    EXPECT_EQ(selected[24].rect.top, 23);
    EXPECT_EQ(selected[24].rect.bottom, 24);
    EXPECT_EQ(selected[24].colour, uikit::Rgb(167, 167, 167));
    EXPECT_EQ(selected.back().kind, uikit::PaintOp::Text);
    EXPECT_EQ(selected.back().text, CString(L"admin"));
    EXPECT_EQ(selected.back().colour, uikit::Rgb(255, 255, 255));
    EXPECT_EQ(selected.back().rect.left, 8);

    const auto plain = users.PaintItem(1, size, false);
    ASSERT_EQ(plain.size(), 3u);
    EXPECT_EQ(plain[0].colour, uikit::Rgb(247, 247, 250));
    EXPECT_EQ(plain[2].colour, uikit::Rgb(68, 68, 68));
    EXPECT_EQ(plain[2].text.Right(3), CString(L"..."));
    EXPECT_LE(uikit::PlainTextWidth(plain[2].text), 232);

    const auto clear = users.PaintItem(2, size, false);
    ASSERT_EQ(clear.size(), 2u);  // the last item: no separator
    EXPECT_EQ(clear[1].text, CString(CKVXLoginDlg::kClearHistory));
    EXPECT_EQ(clear[1].colour, uikit::Rgb(0, 0, 0));
}
