// The launcher's windows on screen with the skin of the build's launcher folder: the login dialog
// with its server row open and a message on two lines, and the upgrade question with its own buttons.
#include <gtest/gtest.h>

#include <wx/msgdlg.h>
#include <wx/toplevel.h>

#include <wx/generic/msgdlgg.h>  // after msgdlg.h, which declares its base

#include <filesystem>
#include <string>

#include "KVXShell/DoLogin.h"
#include "KVXShell/LoginDlg.h"
#include "TestKit/InstallTree.h"
#include "TestKit/ScreenTestEnv.h"
#include "TestKit/TempFolder.h"
#include "os/Profile.h"
#include "os/TextCodec.h"
#include "uikit/Application.h"
#include "uikit/Prompter.h"
#include "uikit/UiThread.h"

using namespace kvxshell;
namespace fs = std::filesystem;

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new TestKit::ScreenTestEnvironment("KVXShellGuiTests"));

class QuietObserver : public ILoginOb {
public:
    void DoLogin() override {}
    void Cancel() override {}
    void Quit() override {}
    bool IsStartedByClient() const override { return false; }
};

std::string Shot(const char* name) { return TestKit::InstallTree::BuildDir() + "../" + name; }

}  // namespace

TEST(LoginDlgOnScreen, TheServerRowOpenWithATwoLineMessage)
{
    TestKit::TempFolder temp("kvx-shell-login-screen");
    ASSERT_TRUE(temp.Ok());
    fs::create_directories(temp.Path() + "shell");
    fs::copy(fs::path(KVX_BIN_DIR).parent_path().parent_path() / "shell" / "skin", temp.Path() + "shell/skin",
             fs::copy_options::recursive);
    const CShellWaypoints paths(os::text::FromUtf8(temp.Path() + "shell"));
    const CShellSettings settings(paths.GetSettingsFile());
    os::WritePrivateProfileString(L"log_serv", L"address1", L"127.0.0.1:8080/kvx", settings.File());
    os::WritePrivateProfileString(L"shell", L"loginerrorinfo", L"华东区域总部", settings.File());
    const CServerList servers(paths.GetSettingsFile());
    CShellLoginHistory history(paths.GetHistoryPath());
    QuietObserver observer;
    CKVXLoginDlg dialog(observer, paths, settings, servers, history);
    const std::string shot = Shot("KVXShellLoginServer.png");
    fs::remove(shot);

    uikit::ScriptedPrompter script;
    script.ExpectDialog([&](uikit::Dialog&) {
        dialog.UserBox().Type(L"admin");
        dialog.SettingsButton().Click();
        dialog.OnLoginResult(26);
        EXPECT_TRUE(dialog.SaveScreenshot(os::text::FromUtf8(shot)));
        return uikit::IDCANCEL;
    });
    dialog.DoModal();
    EXPECT_TRUE(dialog.IsExpanded());
    EXPECT_TRUE(dialog.RememberBox().HasStatePictures());  // the skin's strip
    EXPECT_EQ(dialog.Line1().GetWindowText() + dialog.Line2().GetWindowText(),
              CString(L"登陆地址不匹配，请输入华东区域总部的地址！"));
    EXPECT_FALSE(dialog.Line2().GetWindowText().IsEmpty());
    EXPECT_TRUE(dialog.WrongIcon().IsWindowVisible());
    EXPECT_TRUE(fs::exists(shot));
}

// The box on screen: pictured, then its first button, "现在升级", answers.
TEST(LoginDlgOnScreen, TheUpgradeQuestionWithItsOwnButtons)
{
    const std::string shot = Shot("KVXShellAskUpgrade.png");
    fs::remove(shot);
    bool pictured = false;
    uikit::PostToUiThread([&] {
        wxGenericMessageDialog* box = nullptr;
        for (int i = 0; i < 200 && !(box && box->IsShownOnScreen()); ++i) {
            uikit::PumpEvents();
            for (wxWindow* w : wxTopLevelWindows)
                if (auto* b = dynamic_cast<wxGenericMessageDialog*>(w)) box = b;
        }
        if (!box) return;
        box->Update();
        const wxRect r = box->GetScreenRect();
        pictured =
            uikit::SaveScreenArea(uikit::Rect{r.x, r.y, r.GetRight() + 1, r.GetBottom() + 1}, os::text::FromUtf8(shot));
        box->EndModal(wxID_YES);  // the first button
    });
    EXPECT_TRUE(AskUpgrade());
    EXPECT_TRUE(pictured);
    EXPECT_TRUE(fs::exists(shot));
}
