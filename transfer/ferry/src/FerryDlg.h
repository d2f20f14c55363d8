#pragma once

#include <memory>
#include <string>
#include <thread>

#include "FerryDlgBase.h"
#include "ProjXReply.h"
#include "Startup.h"
#include "os/MessageBus.h"
#include "os/NamedEvent.h"
#include "uikit/TrayIcon.h"

namespace Ferry {

// The window's title once it is ready; the client side finds Ferry by it.
constexpr const wchar_t* kFerryTitle = L"上传下载管理器";
// The ready event the client side waits for.
constexpr const wchar_t* kReadyEventName = L"FERRY_DLGINITEVENT";
constexpr unsigned kRefreshTimer = 1;
constexpr unsigned kRefreshMs = 1000;
constexpr unsigned kPressTimer = 2;
constexpr unsigned kPlaceTimer = 3;
// The tray icon: its id, the small icon's picture, the tip; the menu's one entry.
constexpr int kTrayIconId = 128;
constexpr int kSmallIcon = 127;
// The window's big icon.
constexpr int kBigIcon = 128;
constexpr const wchar_t* kTrayTip = L"TavrelProjX";
constexpr int kTrayCloseId = 0xE141;  // the standard application-exit command

// Ferry's main window: loads the transfer libraries and the task list, fills the grid, takes the
// task messages on the bus, refreshes the rows every second, runs the three commands, minimises into
// the tray and closes itself once its last task is gone.
class CFerryDlg : public CFerryDlgBase, public IGridPar {
public:
    explicit CFerryDlg(const StartupPlaces& places = DefaultStartupPlaces());
    ~CFerryDlg() override;

    // IGridPar: from any thread; the buttons change on the UI thread.
    void OnSelectionChanged() override;

    // A task message (WM_COPYDATA): TRUE (1) unless closing.
    intptr_t OnCopyData(const os::COPYDATASTRUCT& data);
    // Test switch: once the window is on screen, its rows go to standard error and each button of
    // `ids` (';'-separated) is clicked on screen with the first row selected.
    void PressOnScreen(const std::string& ids) { m_pressIds = ids; }
    // The close procedure (the window's close, the auto-close test).
    void CloseProcedure();
    bool IsClosing() const { return m_closing; }
    CProjXReply* Reply() { return m_reply.get(); }
    CProjXMng& Tasks() { return m_tasks; }
    uikit::TrayIcon& Tray() { return m_tray; }
    // Shown and raised (a client's request, the tray): clear of the window the user works in.
    void ShowAndActivate() override;

protected:
    bool OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override { CloseProcedure(); }

private:
    void MakeReply();
    void FillTaskGrid();
    void OnTick();
    void OnButton(int id);
    void UpdateButtons();
    void ShutdownTransfers();
    bool MinimizeToTray();
    void OnTrayMenu();
    void PressButtons();
    // Beside the window of the program that handed Ferry its task (the desk whose download it is) rather
    // than over it, the list shorter where the screen's room is: once the window manager has framed Ferry.
    void StandClearOf(const uikit::Rect& starter);
    void StandClearWhenFramed(const uikit::Rect& starter);

    StartupPlaces m_places;
    CProjXMng m_tasks;
    TransferLibraries m_libraries;
    std::unique_ptr<CProjXReply> m_reply;
    std::unique_ptr<os::NamedEvent> m_ready;
    uikit::TrayIcon m_tray;
    bool m_closing = false;
    std::thread m_shutdown;
    std::string m_pressIds;
};

}  // namespace Ferry
