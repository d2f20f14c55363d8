#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "LoginHistory/LoginHistory.h"
#include "uikit/Controls.h"
#include "uikit/Dialog.h"

// The client's edit box: a plain edit without the context menu.
class CMyEditCtrl : public uikit::Edit {
public:
    explicit CMyEditCtrl(int id, bool password = false) : uikit::Edit(id, false, password) { DisableContextMenu(); }
};

// The sign-in dialog the client shows when the launcher handed over no sign-in values. It
// remembers users (userloginfo.xml) and servers (shellcfg.ini), checks the client version and signs
// in on a thread of its own; it ends with IDOK once signed in.
class CDlgLogin : public uikit::Dialog {
public:
    static constexpr int IDD = 161;
    static constexpr int IDC_USER = 1046;
    static constexpr int IDC_PASSWORD = 1047;
    static constexpr int IDC_REMEMBER = 1048;
    static constexpr int IDC_SETTINGS = 1100;
    static constexpr int IDC_SERVER = 1101;
    static constexpr int IDC_LINE = 1102;
    static constexpr int IDC_PROGRESS = 1089;
    static constexpr int IDC_STATUS = 1090;
    static constexpr unsigned WM_LOGIN_OK = 2080;
    static constexpr unsigned WM_LOGIN_CANCEL = 2276;

    CDlgLogin();
    ~CDlgLogin() override;

    // The sign-in action (button 1, or Enter on the "记住密码" box).
    void OnLogin();
    // True from the sign-in action until its result has been shown (or the dialog closed).
    bool IsSigningIn() const { return m_signingIn->load(); }
    bool IsSettingsCollapsed() const { return m_collapsed; }

    uikit::ComboBox* UserCombo() const { return m_user; }
    CMyEditCtrl* PasswordEdit() const { return m_password; }
    uikit::CheckBox* RememberBox() const { return m_remember; }
    uikit::ComboBox* ServerCombo() const { return m_server; }
    uikit::Button* SettingsButton() const { return m_settings; }
    uikit::ProgressBar* Progress() const { return m_progress; }
    uikit::StaticText* Status() const { return m_status; }

protected:
    bool OnInitDialog() override;
    void OnOK() override { OnLogin(); }

private:
    struct Attempt;
    void ToggleSettings();
    void OnUserChosen();
    void IdleLook();
    void BusyLook();
    // The sign-in thread's steps that touch the dialog run on the UI thread, and only while the
    // dialog still exists.
    static void SignInThread(std::shared_ptr<Attempt> attempt);
    void ShowResultMessage(const CString& text, int action);
    void SaveAfterSuccess(const CString& credential);
    void WriteServerList();

    uikit::ComboBox* m_user = nullptr;
    CMyEditCtrl* m_password = nullptr;
    uikit::CheckBox* m_remember = nullptr;
    uikit::Button* m_settings = nullptr;
    uikit::ComboBox* m_server = nullptr;
    uikit::StaticText* m_serverGroup = nullptr;
    uikit::StaticText* m_line = nullptr;
    uikit::ProgressBar* m_progress = nullptr;
    uikit::StaticText* m_status = nullptr;

    CString m_strUserName;
    CString m_strPassword;
    int m_nProgress = 0;
    int m_nPasswordTyped = 0;
    std::shared_ptr<std::atomic<bool>> m_signingIn;
    bool m_collapsed = false;
    CString m_strServer;
    std::vector<CString> m_servers;
    CString m_strShellCfg;
    CString m_strFirstServer;
    CString m_strCompanyAddress;
    CString m_strCompanyName;
    CString m_strEffectiveServer;
    CLoginHistory m_history;
    std::vector<LoginHistoryEntry> m_entries;
    // Cleared when the dialog goes: a sign-in thread still running then leaves it alone.
    std::shared_ptr<CDlgLogin*> m_self;
};
