#pragma once

#include <memory>

#include "KVXClient/BackgroundCall.h"
#include "KVXClient/CmdAssists.h"
#include "os/CString.h"
#include "os/MessageBus.h"
#include "uikit/Frame.h"

class CAuthFreeModule;
class CKVXClientView;
class CSliderButton;
class CWorkSpaceBar;
namespace uikit {
class StatusBar;
}
namespace GUI {
class CGUIRibbon;
}
namespace KVX_AUTHMNG {
class IUIAddinMng;
}

// The client's main window: the module add-ins through the add-in host, the ribbon with the
// user's rights, the keep-alive timer of the server session, the forced sign-out and the close.
class CMainFrame : public uikit::Frame {
public:
    static constexpr unsigned WM_TERMINATE = 2047;
    static constexpr unsigned WM_FORCED_SIGN_OUT = 2048;
    static constexpr unsigned WM_KEEP_ALIVE = 2084;
    static constexpr unsigned WM_RELOAD = 2086;
    static constexpr unsigned WM_TREE_TAB_CHANGED = 2227;
    static constexpr unsigned WM_ANALYSIS_SAVED = 2228;
    static constexpr unsigned WM_SHOW_LAST_REPORT = 4024;
    static constexpr unsigned WM_SELECT_TREE_NODES = 7024;
    // The program's own (WM_APP + 1): the frame's picture to the PNG file lParam names (a test switch).
    static constexpr unsigned WM_SAVE_SCREENSHOT = 0x8001;
    static constexpr unsigned kKeepAliveTimer = 1;
    static constexpr int kMinWidth = 500;
    static constexpr int kMinHeight = 600;
    static constexpr int kMinTrackWidth = 820;
    static constexpr int kMinTrackHeight = 700;
    static constexpr int IDW_STATUS_BAR = 59393;
    static constexpr int ID_USER_PANE = 59145;
    static constexpr int ID_VERSION_PANE = 59146;
    // The enterprise signed in to, before the user: the next free id of the status bar's panes.
    static constexpr int ID_ENTERPRISE_PANE = 59147;
    static constexpr int kSliderWidth = 6;

    CMainFrame();
    ~CMainFrame() override;

    // Reads the stored size and builds the window; false when it cannot be built.
    bool Create();
    // Whether the stored size asks for a maximised window (no stored width: maximised).
    static bool StartsMaximised();

    void OnChangePassword();
    void OnAbout();
    // "<caption>尚未安装，暂不能使用。" for a command whose part is not installed.
    void ShowNotInstalled(const CString& caption);
    // Stops the neighbours, signs out and stores the window size (the orderly end).
    void ExitSequence();
    // Reloads what depends on the signed-in user (message 2086).
    void Reload();
    // The launcher with "-C" for a new sign-in (forced sign-out); a missing launcher is logged.
    void StartLauncherForNewSignIn();
    // The project desk, the transfer manager and the local processing tasks, or the notice that
    // their part is not installed.
    void OnProjectDesk(const CString& caption);
    // "01000014": the property dialog of the one unit project checked in the quantity tree.
    void OnProjectProperties(const CString& caption);
    void OnTransferManager();
    void OnProcessTasks(const CString& caption);
    // "01000001": asks, then the launcher for a new sign-in, the exit sequence and the end (2047).
    void OnChangeUser();
    // "01000005": the folder dialog on the download folder; the chosen folder becomes it.
    void OnDownloadFolder();
    // "01000008" and F1: the help file of the help folder, with the desktop's opener.
    void OnHelp();
    // The function-use record ("会员中心", `function`), then the address of "MemberCentre.ini"
    // [MemberCentre] `addressKey` with the desktop's opener (OpenConfiguredAddress).
    void OnWebPage(const wchar_t* function, const wchar_t* addressKey);
    // "01000012": the function-use record, then the member-centre link.
    void OnMemberCentre();
    // The web address "MemberCentre.ini" [MemberCentre] `addressKey` names: the user's settings folder's
    // file first (os::UserConfigFolder), then the installation's; blanks trimmed, empty when neither has one.
    static CString ConfiguredAddress(const wchar_t* addressKey);
    // Opens ConfiguredAddress(`addressKey`) with the desktop's opener; an empty address opens nothing,
    // writes one log line and tells the user that `what` has no address.
    static void OpenConfiguredAddress(const wchar_t* addressKey, const wchar_t* what);
    // The address or file with the desktop's opener; an empty one, or an opener that cannot be started,
    // is told to the user in a box naming `what` (the log alone told nobody). The box and the log name the
    // address without its query, which may carry the user's sign-in (我的Tavrel's token). True when it was
    // handed on.
    static bool OpenForUser(const CString& target, const wchar_t* what);
    // "01000011": the management system's address as the server names it; a box when it names none.
    void OnManagementSystem();
    // "QX_FEEDBACK_CMD": the open feedback window raised, else the feedback tool started.
    void OnFeedback();
    // The feedback tool's one argument: JSON with '$' for every double quote, values unescaped.
    static CString FeedbackArgument();
    // A WM_COPYDATA message from another program (or the result poll): 7008 to the poll alone (0 when
    // unreadable), every other code to the local store's two receivers, the toasts and the processing
    // monitor; 1.
    intptr_t OnCopyData(const os::COPYDATASTRUCT& data);
    // A size change: raised to 500 × 600 at least and kept as the last size.
    void OnSize(int width, int height);
    // The workspace pane's command (its bar id, as a frame's bar check): a pane closed by its close box
    // or collapsed on its slider comes back at its width; an open one is closed. The ribbon's tab row
    // reaches it by the command name kWorkspaceCommand.
    static constexpr const wchar_t* kWorkspaceCommand = L"ID_VIEW_WORKSPACE";
    void OnWorkspaceCommand();

    CString GetUserPaneText() const;
    CString GetEnterprisePaneText() const;
    // The name of the enterprise signed in to, as the sign-in listed it (empty when it listed none).
    static CString SignedInEnterpriseName();
    CString GetVersionPaneText() const;
    uikit::StatusBar* GetStatusBar() const { return m_statusBar.get(); }
    CWorkSpaceBar* GetWorkSpaceBar() const { return m_workspace.get(); }
    CSliderButton* GetSliderButton() const { return m_sliderButton.get(); }
    CKVXClientView* GetClientView() const { return m_view.get(); }
    GUI::CGUIRibbon* GetRibbon() const { return m_ribbon.get(); }
    CAuthFreeModule* GetAuthFreeModule() const { return m_module.get(); }
    // The id the add-in host gave a command code (the ribbon's button id); 0 for none.
    unsigned CommandIdOf(const CString& code) const;
    CCmdAssist_Scrutiny& GetScrutinyAssist() { return m_scrutinyAssist; }
    CCmdAssist_Vedivov& GetVedivovAssist() { return m_vedivovAssist; }
    int GetLastWidth() const { return m_lastWidth; }
    int GetLastHeight() const { return m_lastHeight; }

    // The process ends at once (2047): the size into the client's size file, no more fault boxes.
    // Tests replace the end of the process.
    static void SetProcessEnd(void (*end)(int status));
    // Tests: the keep-alive period of frames made from now on (0: from the session time-out).
    static void SetKeepAlivePeriod(unsigned milliseconds);

protected:
    bool OnClose() override;

private:
    void BuildRibbon();
    void CreateSliderButton();
    void PlaceSliderButton();
    // Ribbon buttons of codes that no loaded module registered (id 0) cannot be pressed.
    void DisableUnregisteredButtons();
    void ShowUserPane();
    void WireNeighbourMessages();
    void ForcedSignOut(intptr_t code);
    void Terminate();

    bool m_joinedBus = false;
    // The keep-alive's call, off the UI thread.
    KVXClient::CBackgroundCall m_keepAlive;
    // The exit sequence has begun: no keep-alive starts any more (the sign-out goes on the same service
    // object, which serves one call at a time).
    bool m_exiting = false;
    // A forced sign-out is under way: the calls in flight that fail with it ask for it again.
    bool m_signingOut = false;
    // The frame's command assists, registered from its construction (before the add-ins load).
    CCmdAssist_Uploader m_uploadAssist;
    CCmdAssist_Scrutiny m_scrutinyAssist;
    CCmdAssist_Vedivov m_vedivovAssist;
    CCmdAssist_PlanTask m_planTaskAssist;
    int m_lastWidth = 1024;
    int m_lastHeight = 768;
    KVX_AUTHMNG::IUIAddinMng* m_addins = nullptr;
    std::unique_ptr<CAuthFreeModule> m_module;
    std::unique_ptr<GUI::CGUIRibbon> m_ribbon;
    std::unique_ptr<CKVXClientView> m_view;
    std::unique_ptr<uikit::StatusBar> m_statusBar;
    std::unique_ptr<CWorkSpaceBar> m_workspace;
    std::unique_ptr<CSliderButton> m_sliderButton;
};
