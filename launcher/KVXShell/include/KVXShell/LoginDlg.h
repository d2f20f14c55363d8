#pragma once

#include <atomic>
#include <thread>
#include <utility>
#include <vector>

#include "KVXShell/LoginHistory.h"
#include "KVXShell/Settings.h"
#include "KVXShell/Waypoints.h"
#include "uikit/BitmapButton.h"
#include "uikit/Controls.h"
#include "uikit/Dialog.h"
#include "uikit/LinkText.h"

namespace kvxshell {

// What the login dialog asks of the launcher's frame.
class ILoginOb {
public:
    virtual ~ILoginOb() = default;
    // The sign-in chain over the values the dialog stored (CLoginDataMng); on the dialog's worker.
    virtual void DoLogin() = 0;
    // The dialog's close action: a started client ends and the waiter wakes.
    virtual void Cancel() = 0;
    // The close button: the launcher ends at once with status 0.
    virtual void Quit() = 0;
    virtual bool IsStartedByClient() const = 0;
};

// The server text as the sign-in uses it: "：" and "。" made ASCII, "\" made "/", a leading
// "http://" (any case) dropped, "/" trimmed at both ends, a last "/kvx" (any case) in lower case.
CString NormaliseServerAddress(const CString& text);
// A message on the dialog's two lines: up to 18 characters on the first, the rest on the second.
std::pair<CString, CString> SplitLoginMessage(const CString& text);
// The message of a result code (empty for codes that show none); 26 names `loginErrorInfo`.
CString LoginResultMessage(int code, const CString& loginErrorInfo);

// One item of the user list: selected in a blue gradient with white text, else on near-white in dark
// grey ("清除历史记录..." in black); a grey separator as the last row of every item but the last; the
// text from 8 pixels in, cut with "..." when too long.
void DrawLoginUserItem(uikit::ItemPainter& painter, const uikit::Rect& rect, const CString& text, bool selected,
                       bool last);

// The sign-in window (dialog 161 "用户登录", 420 x 316 pixels, controls placed in pixels on the
// skin's background picture). It lives on the UI thread; the sign-in chain runs on a worker it
// starts, whose results come back as `OnLoginResult` / `ShowError` calls on the UI thread.
class CKVXLoginDlg : public uikit::Dialog {
public:
    enum { kTemplateId = 161, kProgressTimer = 1, kShotTimer = 2 };
    // The private message that ends the dialog.
    static constexpr unsigned kEndMessage = 0x0B08;
    enum ControlId {
        kProduct = 1003,
        kServerLabel = 1005,
        kLine1 = 1007,
        kRegister = 1008,
        kReset = 1009,
        kWrong = 1010,
        kLine2 = 1011,
        kRemember = 1048,
        kAutoLogin = 1049,
        kProgress = 1089,
        kSettings = 1100,
        kClose = 1101,
        kPassword = 12306,
        kUser = 12308,
        kServer = 12310
    };
    static constexpr const wchar_t* kClearHistory = L"清除历史记录...";

    CKVXLoginDlg(ILoginOb& observer, const CShellWaypoints& paths, const CShellSettings& settings,
                 const CServerList& servers, CShellLoginHistory& history, int initialCode = 0);
    ~CKVXLoginDlg() override;

    // The dialog's result table: the message, the focus, the end of the signing-in state; 1 records
    // the sign-in (history and server list).
    void OnLoginResult(int code);
    // A text of the sign-on shown as a message; the signing-in state ends.
    void ShowError(const CString& text);
    // The user's sign-in (the OK button, Enter, the automatic sign-in).
    void SignIn();

    bool IsSigningIn() const { return m_signingIn; }
    bool IsExpanded() const { return m_expanded; }
    int GetProgressPosition() const { return m_position; }
    // The digest the current sign-in sent.
    const CString& GetSignInDigest() const { return m_digest; }
    uikit::ComboBox& UserBox() { return *m_user; }
    uikit::Edit& PasswordBox() { return *m_password; }
    uikit::ComboBox& ServerBox() { return *m_server; }
    uikit::CheckBox& RememberBox() { return *m_remember; }
    uikit::CheckBox& AutoLoginBox() { return *m_autoLogin; }
    uikit::StaticText& Line1() { return *m_line1; }
    uikit::StaticText& Line2() { return *m_line2; }
    uikit::StaticPicture& WrongIcon() { return *m_wrong; }
    uikit::StaticPicture& ProductPicture() { return *m_product; }
    uikit::ProgressBar& Progress() { return *m_progress; }
    uikit::Button& OkButton() { return *m_ok; }
    uikit::Button& SettingsButton() { return *m_setButton; }
    uikit::LinkText& RegisterLink() { return *m_register; }
    // The worker of the last sign-in: still running, and the wait for its end.
    bool IsWorkerRunning() const { return m_workerRunning; }
    void JoinWorker();

protected:
    bool OnInitDialog() override;
    void OnOK() override { SignIn(); }
    void OnCancel() override;

private:
    void FillFromHistory();
    void PickUser();
    void ToggleServerRow();
    void ProgressStep();
    void ShowStatus(const CString& text);
    void ShowMessage(const CString& text);
    void HideMessage();
    void EndSigningIn();
    void EnableInputs(bool enable);
    void RecordSuccess();
    void OpenAccountPage(const wchar_t* page);
    const ShellLoginEntry* FindEntry(const CString& user) const;
    void TestShot();

    ILoginOb& m_observer;
    const CShellWaypoints& m_paths;
    const CShellSettings& m_settings;
    const CServerList& m_servers;
    CShellLoginHistory& m_history;
    std::vector<ShellLoginEntry> m_entries;  // the dialog's copy, newest first
    int m_initialCode;
    uikit::Colour m_tipColour;
    CString m_defaultName;
    CString m_defaultAddress;
    CString m_digest;
    CString m_picked;  // the name last picked: the combo's own text change for it is no typing
    bool m_signingIn = false;
    bool m_typed = false;
    bool m_linesMoved = false;
    bool m_expanded = false;
    int m_position = 0;
    std::thread m_worker;
    std::atomic<bool> m_workerRunning{false};

    uikit::ComboBox* m_user = nullptr;
    uikit::Edit* m_password = nullptr;
    uikit::Button* m_ok = nullptr;
    uikit::Button* m_setButton = nullptr;
    uikit::StaticText* m_serverLabel = nullptr;
    uikit::ComboBox* m_server = nullptr;
    uikit::CheckBox* m_remember = nullptr;
    uikit::CheckBox* m_autoLogin = nullptr;
    uikit::LinkText* m_register = nullptr;
    uikit::LinkText* m_reset = nullptr;
    uikit::StaticPicture* m_product = nullptr;
    uikit::StaticPicture* m_wrong = nullptr;
    uikit::StaticText* m_line1 = nullptr;
    uikit::StaticText* m_line2 = nullptr;
    uikit::ProgressBar* m_progress = nullptr;
    uikit::Button* m_close = nullptr;
    std::vector<std::unique_ptr<uikit::Window>> m_controls;
};

// Test switch: the login dialog saves its picture to this PNG file once it is filled, before its
// automatic sign-in.
constexpr const char* kLoginShotVariable = "KVX_SHELL_TEST_LOGIN_SHOT";

}  // namespace kvxshell
