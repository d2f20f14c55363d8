// QVLiveUpgrade, the live upgrader stand-in: takes the launcher's hand-off, shows its window
// "登陆器升级" (on the bus, with a status line), downloads the new launcher package, waits for the
// launcher to end and swaps its folder for the upgraded copy in one step, then starts the new
// launcher. Any failure before the swap keeps the old folder and restarts the old launcher.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

#include "LiveUpgrade.h"
#include "os/MessageBus.h"
#include "os/Module.h"
#include "os/Profile.h"
#include "os/TextCodec.h"
#include "os/ToolOptions.h"
#include "uikit/Application.h"
#include "uikit/Controls.h"
#include "uikit/Dialog.h"
#include "uikit/Prompter.h"
#include "uikit/UiThread.h"

namespace {

const wchar_t* const kTitle = L"登陆器升级";
const os::ProgramUsage kUsage{
    "QVLiveUpgrade",
    "usage: QVLiveUpgrade KVXShell.exe:PID:INFO-BLOCK:RESERVED-BLOCK:BITS\n"
    "  the launcher's live upgrader: the launcher starts it with its process id and the names of the two\n"
    "  blocks that hand the new version over; it downloads the launcher package and swaps the launcher folder\n"};
constexpr auto kFailureHold = std::chrono::milliseconds(1500);

class UpgradeWindow : public uikit::Dialog {
public:
    UpgradeWindow() : uikit::Dialog(0, kTitle)
    {
        SetResizable(false);
        SetInitialSize(uikit::DialogUnitsToPixels(200, 40));
        m_status = AddControl(std::make_unique<uikit::StaticText>(1000, L"正在准备升级..."), 0, 1);
    }
    void SetStatus(const CString& text) { m_status->SetWindowText(text); }

private:
    uikit::StaticText* m_status;
};

// The steps, on a thread of their own; `status` shows a text. True once the new launcher runs.
bool Upgrade(liveupgrade::Install install)
{
    CString reason;
    install.status(L"正在下载新版本登陆器...");
    const CString package = liveupgrade::DownloadPackage(install, reason);
    if (!package.IsEmpty() && liveupgrade::InstallPackage(install, package, reason)) {
        install.status(L"升级完成，正在启动登陆器...");
        liveupgrade::StartLauncher(install.folder);
        return true;
    }
    install.status(L"升级失败：" + reason);
    std::this_thread::sleep_for(kFailureHold);
    // The old launcher, whose folder is as it was.
    if (!os::process::IsRunning(install.handOff.launcherPid)) liveupgrade::StartLauncher(install.folder);
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    if (os::AsksOnlyForHelp(argc, argv)) return kUsage.Help();
    liveupgrade::Install install;
    CString reason;
    // Both blocks are opened before the window shows: the launcher lets them go once it sees it.
    if (!liveupgrade::ReadHandOff(argc, argv, install.handOff, reason)) {
        if (reason == liveupgrade::kBadCommandLine) return kUsage.Refuse(os::text::ToUtf8(reason));
        uikit::MessageBox(reason, kTitle, uikit::MB_OK | uikit::MB_ICONWARNING);
        return 1;
    }
    install.folder = os::GetProgramFolder();
    install.clientType =
        os::GetPrivateProfileString(L"shell", L"clienttype", L"ERROR", install.folder + L"shconfig/shellcfg.ini", 20);

    if (!uikit::InitUi(1, argv)) {
        install.status = [](const CString& text) {
            std::fprintf(stderr, "QVLiveUpgrade: %s\n", os::text::ToUtf8(text).c_str());
        };
        os::bus::BusWindow bus(kTitle, [](const os::COPYDATASTRUCT&) -> std::intptr_t { return 0; });
        return Upgrade(install) ? 0 : 2;
    }
    UpgradeWindow window;
    os::bus::BusWindow bus(kTitle, [](const os::COPYDATASTRUCT&) -> std::intptr_t { return 0; });
    const char* shot = std::getenv("KVX_LIVEUPGRADE_SHOT");
    bool upgraded = false;
    std::thread work;
    window.SetTimer(1, 100, [&] {
        window.KillTimer(1);
        if (shot) window.SaveScreenshot(os::text::FromUtf8(shot));
        install.status = [&](const CString& text) {
            std::fprintf(stderr, "QVLiveUpgrade: %s\n", os::text::ToUtf8(text).c_str());
            uikit::RunOnUiThread([&window, text] { window.SetStatus(text); });
        };
        work = std::thread([&] {
            upgraded = Upgrade(install);
            uikit::PostToUiThread([&window] { window.EndDialog(uikit::IDOK); });
        });
    });
    window.DoModal();
    if (work.joinable()) work.join();
    uikit::ShutdownUi();
    return upgraded ? 0 : 2;
}
