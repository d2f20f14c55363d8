// The launcher's windows on screen with the skin of the build's launcher folder: the login dialog
// with its server row open and a message on two lines, and the upgrade question with its own buttons.
#include <gtest/gtest.h>

#include <wx/image.h>
#include <wx/msgdlg.h>
#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <wx/generic/msgdlgg.h>  // after msgdlg.h, which declares its base

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include "KVXShell/DoLogin.h"
#include "KVXShell/LoginDlg.h"
#include "PaintKit/ImageCompare.h"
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

// A launcher folder of the test's own with the build's skin: the login dialog's paths and settings.
struct LauncherFolder {
    TestKit::TempFolder temp;
    explicit LauncherFolder(const char* name) : temp(name)
    {
        if (!temp.Ok()) return;
        fs::create_directories(temp.Path() + "shell");
        fs::copy(fs::path(KVX_BIN_DIR).parent_path().parent_path() / "shell" / "skin", temp.Path() + "shell/skin",
                 fs::copy_options::recursive);
    }
    bool Ok() const { return temp.Ok(); }
    CShellWaypoints Paths() const { return CShellWaypoints(os::text::FromUtf8(temp.Path() + "shell")); }
};

// What a login dialog is made of, in a launcher folder of the test's own.
struct LoginParts {
    explicit LoginParts(const char* name)
        : folder(name), paths(folder.Paths()), settings(paths.GetSettingsFile()), servers(paths.GetSettingsFile()),
          history(paths.GetHistoryPath())
    {}
    LauncherFolder folder;
    CShellWaypoints paths;
    CShellSettings settings;
    CServerList servers;
    CShellLoginHistory history;
    QuietObserver observer;
};

// Runs the dialog modally on the screen and `drive` once, when it stands placed and painted there (drive
// ends the dialog); true when it was driven.
bool DriveOnScreen(CKVXLoginDlg& dialog, const std::function<void()>& drive)
{
    bool driven = false;
    dialog.SetTimer(1, 100, [&] {
        if (driven || !dialog.GetPeer() || !dialog.GetPeer()->IsShownOnScreen()) return;
        driven = true;
        dialog.KillTimer(1);
        uikit::WaitUntilPlaced(dialog);
        TestKit::PumpUntilPainted(dialog);
        drive();
    });
    dialog.DoModal();
    return driven;
}

}  // namespace

TEST(LoginDlgOnScreen, TheServerRowOpenWithATwoLineMessage)
{
    const LauncherFolder folder("kvx-shell-login-screen");
    ASSERT_TRUE(folder.Ok());
    const CShellWaypoints paths = folder.Paths();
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

// The settings gear stays its picture on the dialog's background while the pointer rests on it, before and
// after a press (the toolkit's theme drew a light block behind it under the pointer).
TEST(LoginDlgOnScreen, TheGearStaysItsPictureUnderThePointer)
{
    LoginParts parts("kvx-shell-login-gear");
    ASSERT_TRUE(parts.folder.Ok());
    const LauncherFolder& folder = parts.folder;
    CKVXLoginDlg dialog(parts.observer, parts.paths, parts.settings, parts.servers, parts.history);
    const auto GearOnScreen = [&] {
        const wxRect r = dialog.SettingsButton().GetPeer()->GetScreenRect();
        return uikit::Rect{r.x, r.y, r.GetRight() + 1, r.GetBottom() + 1};
    };
    const auto shot = [&](const char* look) {
        const std::string file = folder.temp.Path() + look + ".png";
        const uikit::Rect gear = GearOnScreen();
        uikit::PumpEvents();
        wxMilliSleep(250);  // past the theme's fade between looks
        uikit::PumpEvents();
        uikit::SaveScreenArea(gear, os::text::FromUtf8(file));
        return file;
    };
    EXPECT_TRUE(DriveOnScreen(dialog, [&] {
        const uikit::Rect gear = GearOnScreen();
        const uikit::Point centre{(gear.left + gear.right) / 2, (gear.top + gear.bottom) / 2};
        uikit::SimulateMouseMove(uikit::Point{gear.left - 60, gear.top - 60});
        const std::string plain = shot("plain");
        uikit::SimulateMouseMove(centre);
        const std::string hovered = shot("hovered");
        EXPECT_LT(paint::DifferingShare(plain, hovered), 0.02) << "under the pointer";
        // Pressed (it opens the server row, and the dialog grows under its stretched picture), then left and
        // met again.
        uikit::SimulateMouseClick(centre);
        TestKit::PumpWhile([&] { return dialog.IsExpanded(); });
        const uikit::Rect moved = GearOnScreen();
        uikit::SimulateMouseMove(uikit::Point{moved.left - 60, moved.top - 60});
        const std::string left = shot("left");
        uikit::SimulateMouseMove(uikit::Point{(moved.left + moved.right) / 2, (moved.top + moved.bottom) / 2});
        EXPECT_LT(paint::DifferingShare(left, shot("again")), 0.02) << "under the pointer after the press";
        std::error_code ignored;
        fs::copy_file(hovered, Shot("KVXShellLoginGearHovered.png"), fs::copy_options::overwrite_existing, ignored);
        dialog.EndDialog(uikit::IDCANCEL);
    }));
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

// The dialog as a user first meets it, typed into at once: without a remembered user the caret waits in
// the user name (what the user types goes there, the password stays empty), with one it waits in the
// password. Under the logo the product's name stands, letters along the band (before, one white bar).
TEST(LoginDlgOnScreen, TheCaretWaitsWhereTheUserTypesFirstUnderTheProductsName)
{
    const struct {
        const char* remembered;  // nullptr: the first start, no history
        const char* typedInto;   // "user" or "password"
    } cases[] = {{nullptr, "user"}, {"estimator", "password"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.remembered ? c.remembered : "first start");
        LoginParts parts("kvx-shell-login-caret");
        ASSERT_TRUE(parts.folder.Ok());
        const LauncherFolder& folder = parts.folder;
        if (c.remembered) {
            ShellLoginEntry entry;
            entry.user = os::text::FromUtf8(c.remembered);
            parts.history.Update(entry);
        }
        CKVXLoginDlg dialog(parts.observer, parts.paths, parts.settings, parts.servers, parts.history);
        int letterRuns = 0;
        const bool driven = DriveOnScreen(dialog, [&] {
            ASSERT_TRUE(uikit::SimulateTyping(L"qx"));
            TestKit::PumpWhile([&] {
                return dialog.UserBox().GetWindowText().Right(2) == L"qx" ||
                       dialog.PasswordBox().GetWindowText() == L"qx";
            });
            // The band: the lower quarter of the product picture, where the name stands.
            const uikit::Rect mark = dialog.ProductPicture().GetWindowRect();
            const std::string file = folder.temp.Path() + "mark.png";
            ASSERT_TRUE(uikit::SaveScreenArea(mark, os::text::FromUtf8(file)));
            wxImage shot(wxString::FromUTF8(file), wxBITMAP_TYPE_PNG);
            ASSERT_TRUE(shot.IsOk());
            for (int y = shot.GetHeight() * 3 / 4; y < shot.GetHeight(); ++y) {
                int runs = 0;
                bool lit = false;
                for (int x = 0; x < shot.GetWidth(); ++x) {
                    const bool white = shot.GetRed(x, y) > 230 && shot.GetGreen(x, y) > 230 && shot.GetBlue(x, y) > 230;
                    if (white && !lit) ++runs;
                    lit = white;
                }
                letterRuns = std::max(letterRuns, runs);
            }
            dialog.EndDialog(uikit::IDCANCEL);
        });
        ASSERT_TRUE(driven);
        const CString user = dialog.UserBox().GetWindowText();
        const CString password = dialog.PasswordBox().GetWindowText();
        if (std::string(c.typedInto) == "user") {
            EXPECT_EQ(user, CString(L"qx"));
            EXPECT_EQ(password, CString());
        } else {
            EXPECT_EQ(user, os::text::FromUtf8(c.remembered));
            EXPECT_EQ(password, CString(L"qx"));
        }
        EXPECT_GE(letterRuns, 10) << "the band under the logo holds no letters";
    }
}
