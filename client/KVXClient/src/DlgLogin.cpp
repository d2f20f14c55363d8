#include "KVXClient/DlgLogin.h"

#include <thread>

#include <ctime>
#include <cwchar>
#include "CommonKit/Digest.h"
#include "CommonKit/EndPoint.h"
#include "KVXClient/AboutDlg.h"
#include "KVXClient/ChkVersion.h"
#include "KVXClient/LoginWorker.h"
#include "Waypoints/Waypoints.h"
#include "os/Profile.h"
#include "uikit/Bitmaps.h"
#include "uikit/Prompter.h"
#include "uikit/UiThread.h"

namespace {

constexpr unsigned kProgressTimer = 1;
constexpr const wchar_t* kShellCfg = L"shellcfg.ini";
constexpr int kRememberedServers = 4;

// What the dialog does after a failed attempt: the message and where the focus goes.
struct ResultMessage {
    int result;
    const wchar_t* text;
    int action;
};
constexpr ResultMessage kResultMessages[] = {
    {KVX_CONST::kLoginCallFailed, L"服务器连接失败,请重试!", 5},
    {KVX_CONST::kLoginInitialDataFailed, L"初始化数据获取失败!", 6},
    {KVX_CONST::kLoginNoRight, L"用户没有权限登录!", 10},
    {KVX_CONST::kLoginNoSuchUser, L"用户名不存在，请重新输入!", 1},
    {KVX_CONST::kLoginWrongPassword, L"密码错误，请重新输入!", 3},
    {KVX_CONST::kLoginNoEnterprise, L"该用户没有所属企业", 15},
    {KVX_CONST::kLoginEnterpriseNotChosen, L"", 12},
    {KVX_CONST::kLoginAlreadySignedIn, L"该用户已经登录!", 6},
    {KVX_CONST::kLoginTimedOut, L"登录超时", 6},
    {KVX_CONST::kLoginConnectionReset, L"网络连接失败,请检查网络并重新登录!", 4},
};
constexpr ResultMessage kOtherResult = {KVX_CONST::kLoginServiceMissing, L"登录超时", 6};

const ResultMessage& MessageFor(int result)
{
    for (const ResultMessage& m : kResultMessages)
        if (m.result == result) return m;
    return kOtherResult;
}

CString Stars(int count) { return CString(static_cast<size_t>(count > 0 ? count : 0), L'*'); }

CString NowText()
{
    const time_t now = time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    wchar_t buffer[32];
    wcsftime(buffer, 32, L"%Y-%m-%d %H-%M-%S", &local);
    return buffer;
}

}  // namespace

// What one sign-in thread shares with the dialog: the dialog while it exists (null after), and
// the signing-in flag.
struct CDlgLogin::Attempt {
    std::shared_ptr<CDlgLogin*> dialog;
    std::shared_ptr<std::atomic<bool>> signingIn;

    // Runs fn on the UI thread with the dialog; false when the dialog is gone.
    template <typename Fn>
    bool OnDialog(Fn fn)
    {
        bool alive = false;
        uikit::RunOnUiThread([&] {
            if (CDlgLogin* d = *dialog) {
                alive = true;
                fn(*d);
            }
        });
        return alive;
    }
};

CDlgLogin::CDlgLogin()
    : uikit::Dialog(IDD, L"用户登录"), m_signingIn(std::make_shared<std::atomic<bool>>(false)),
      m_history(GetWaypoints()->GetShellConfigDir() + L"userloginfo.xml"), m_self(std::make_shared<CDlgLogin*>(this))
{
    m_strShellCfg = GetWaypoints()->GetShellConfigDir() + kShellCfg;
    uikit::SetWindowIcon(*this, CAboutDlg::kProgramIcon);
    AddControl(std::make_unique<uikit::StaticText>(0, L"用户名："), 0);
    m_user = AddControl(std::make_unique<uikit::ComboBox>(IDC_USER, true), 0, 1);
    AddControl(std::make_unique<uikit::StaticText>(0, L"密  码："), 1);
    m_password = AddControl(std::make_unique<CMyEditCtrl>(IDC_PASSWORD, true), 1, 1);
    m_remember = AddControl(std::make_unique<uikit::CheckBox>(IDC_REMEMBER, L"记住密码"), 2);
    // Signing in, the status and the progress take the row of "记住密码", which is hidden meanwhile.
    m_status = AddControl(std::make_unique<uikit::StaticText>(IDC_STATUS, L"正在登录，请稍候..."), 2);
    m_progress = AddControl(std::make_unique<uikit::ProgressBar>(IDC_PROGRESS), 2, 1);
    AddControl(std::make_unique<uikit::Button>(uikit::IDOK, L"登录"), 3);
    m_settings = AddControl(std::make_unique<uikit::Button>(IDC_SETTINGS, L"设置↓"), 3);
    m_line = AddControl(std::make_unique<uikit::StaticText>(IDC_LINE, L""), 4, 1);
    m_serverGroup = AddControl(std::make_unique<uikit::StaticText>(0, L"服务器设置"), 5);
    m_server = AddControl(std::make_unique<uikit::ComboBox>(IDC_SERVER, true), 5, 1);
    // As wide as the server addresses need; the height follows the rows shown.
    SetInitialSize({360, 0});
    SetCentreOnScreen(true);

    SetCommandHandler(IDC_PASSWORD, [this](int) { m_nPasswordTyped = 1; });
    SetCommandHandler(IDC_SETTINGS, [this](int) { ToggleSettings(); });
    SetCommandHandler(IDC_USER, [this](int) { OnUserChosen(); });
    m_user->SetEditChangeHandler([this] {
        m_password->SetWindowText(L"");
        m_strPassword.clear();
        m_nPasswordTyped = 1;
    });
    SetMessageHandler(WM_LOGIN_OK, [this](uintptr_t, intptr_t) {
        EndDialog(uikit::IDOK);
        return 0;
    });
    SetMessageHandler(WM_LOGIN_CANCEL, [this](uintptr_t, intptr_t) {
        EndDialog(uikit::IDCANCEL);
        return 0;
    });
}

CDlgLogin::~CDlgLogin()
{
    // A sign-in thread that still runs finds the dialog gone and leaves it alone.
    *m_self = nullptr;
    m_signingIn->store(false);
    m_history.Write();
}

bool CDlgLogin::OnInitDialog()
{
    m_history.Read();
    m_entries = m_history.Entries();
    m_user->ResetContent();
    for (const LoginHistoryEntry& entry : m_entries) m_user->AddString(entry.strUserName);
    m_nPasswordTyped = 0;
    if (!m_entries.empty()) {
        const LoginHistoryEntry& last = m_entries.front();
        m_strUserName = last.strUserName;
        m_user->SetWindowText(m_strUserName);
        const bool remembered = !last.strPassword.IsEmpty() && last.nPwdLength > 0;
        m_strPassword = remembered ? Stars(last.nPwdLength) : CString();
        m_password->SetWindowText(m_strPassword);
        m_remember->SetCheck(remembered ? 1 : 0);
    }
    IdleLook();
    m_progress->SetRange(0, 100);
    m_collapsed = false;
    ToggleSettings();

    m_servers.clear();
    m_server->ResetContent();
    for (int i = 1; i <= kRememberedServers; ++i) {
        const CString address =
            os::GetPrivateProfileString(L"log_serv", CString::Formatted(L"address%d", i), L"", m_strShellCfg);
        if (address.IsEmpty()) continue;
        m_servers.push_back(address);
        m_server->AddString(address);
    }
    if (!m_servers.empty()) {
        m_strServer = m_strFirstServer = m_servers.front();
        m_server->SetWindowText(m_strServer);
    }
    m_strCompanyName = os::GetPrivateProfileString(L"log_company", L"servname", L"", m_strShellCfg);
    m_strCompanyAddress = os::GetPrivateProfileString(L"log_company", L"address", L"", m_strShellCfg);
    // What the user types at once goes on the end of the remembered name.
    m_user->MoveCaretToEnd();
    m_user->SetFocus();
    return false;
}

void CDlgLogin::IdleLook()
{
    m_status->ShowWindow(false);
    m_progress->ShowWindow(false);
    m_remember->ShowWindow(true);
    FitToContents();
}

void CDlgLogin::BusyLook()
{
    m_status->SetWindowText(L"正在登录，请稍候...");
    m_status->ShowWindow(true);
    m_remember->ShowWindow(false);
    m_progress->SetPos(0);
    m_progress->ShowWindow(true);
    FitToContents();
}

void CDlgLogin::ToggleSettings()
{
    m_settings->SetWindowText(m_collapsed ? L"设置↑" : L"设置↓");
    // Collapsed, the dialog ends at the line above the server settings.
    m_serverGroup->ShowWindow(m_collapsed);
    m_server->ShowWindow(m_collapsed);
    m_collapsed = !m_collapsed;
    FitToContents();
}

void CDlgLogin::OnUserChosen()
{
    const int index = m_user->GetCurSel();
    if (index < 0) return;
    const CString name = m_user->GetLBText(index);
    for (const LoginHistoryEntry& entry : m_entries) {
        if (entry.strUserName != name) continue;
        m_strPassword.clear();
        if (!entry.strPassword.IsEmpty() && entry.nPwdLength > 0) {
            m_strPassword = Stars(entry.nPwdLength);
            m_remember->SetCheck(1);
            m_nPasswordTyped = 0;
        } else {
            m_remember->SetCheck(0);
        }
        m_password->SetWindowText(m_strPassword);
        break;
    }
}

void CDlgLogin::OnLogin()
{
    m_strUserName = m_user->GetWindowText();
    m_strPassword = m_password->GetWindowText();
    m_strServer = m_server->GetWindowText();
    m_strServer.Trim();
    m_strUserName.Trim();
    m_strEffectiveServer =
        m_strServer == m_strCompanyName && !m_strCompanyName.IsEmpty() ? m_strCompanyAddress : m_strServer;
    // (After a second step an earlier attempt abandoned, once it has ended.)
    GetLoginWorker()->UseServer(m_strEffectiveServer, !m_strServer.IsEmpty());

    if (!m_signingIn->load()) {
        m_nProgress = 0;
        SetTimer(kProgressTimer, 50, [this] {
            m_nProgress += 5;
            if (m_nProgress > 100) m_nProgress = 0;
            m_progress->SetPos(m_nProgress);
        });
        BusyLook();
        m_signingIn->store(true);
        auto attempt = std::make_shared<Attempt>();
        attempt->dialog = m_self;
        attempt->signingIn = m_signingIn;
        std::thread(&CDlgLogin::SignInThread, attempt).detach();
    }
    if (!m_strServer.IsEmpty()) {
        for (size_t i = 0; i < m_servers.size(); ++i) {
            if (m_servers[i].CompareNoCase(m_strServer) == 0) {
                m_servers.erase(m_servers.begin() + static_cast<long>(i));
                break;
            }
        }
        m_servers.insert(m_servers.begin(), m_strServer);
    }
}

void CDlgLogin::SignInThread(std::shared_ptr<Attempt> attempt)
{
    // Without an address the version check has nobody to ask: the empty address is told first.
    bool noServer = false;
    if (!attempt->OnDialog([&](CDlgLogin& d) {
            noServer = d.m_strServer.IsEmpty();
            if (noServer) d.ShowResultMessage(L"服务地址为空，请重新输入!", 11);
        }) ||
        noServer)
        return;

    // The address of the click is written once an abandoned second step has ended: the version check
    // asks the server it names.
    GetLoginWorker()->WaitForAbandonedStep();
    CChkVersion check;
    const int version = check.Check();
    if (version != 0) {
        attempt->OnDialog([&](CDlgLogin& d) {
            d.KillTimer(kProgressTimer);
            d.m_nProgress = 0;
            d.IdleLook();
            if (version == 1) check.ShowUpdate();
            d.m_signingIn->store(false);
        });
        return;
    }

    CString user, password, server, credential;
    int typed = 0;
    bool ended = false;  // a field check ended the attempt: told on the dialog's thread, before another click
    if (!attempt->OnDialog([&](CDlgLogin& d) {
            user = d.m_strUserName;
            password = d.m_strPassword;
            server = d.m_strEffectiveServer;
            typed = d.m_nPasswordTyped;
            if (user.IsEmpty()) d.ShowResultMessage(L"用户名为空，请重新输入!", 0);
            else if (password.IsEmpty()) d.ShowResultMessage(L"密码为空，请重新输入!", 2);
            else if (typed == 1) TKVX_TOOLBOX::Md5EnCode(password, credential);
            else {
                for (const LoginHistoryEntry& entry : d.m_entries) {
                    if (entry.strUserName == user) {
                        credential = entry.strPassword;
                        break;
                    }
                }
            }
            ended = !d.m_signingIn->load();
        }) ||
        ended)
        return;

    CString lower = user;
    lower.MakeLower();
    const int result = GetLoginWorker()->Login(lower, credential, server, 1);
    attempt->OnDialog([&](CDlgLogin& d) {
        if (result != 1) {
            const ResultMessage& message = MessageFor(result);
            d.ShowResultMessage(message.text, message.action);
            return;
        }
        d.KillTimer(kProgressTimer);
        d.IdleLook();
        d.SaveAfterSuccess(credential);
        d.WriteServerList();
        GetWaypointsInit()->SetServerName(d.m_strEffectiveServer);
        d.m_signingIn->store(false);
        d.PostMessage(WM_LOGIN_OK);
    });
}

void CDlgLogin::ShowResultMessage(const CString& text, int action)
{
    KillTimer(kProgressTimer);
    if (action != 7 && action != 9 && action != 12)
        uikit::MessageBox(text, L"提示", uikit::MB_OK | uikit::MB_ICONWARNING);
    m_signingIn->store(false);
    m_nProgress = 0;
    switch (action) {
    case 0: m_user->SetFocus(); break;
    case 1:
        m_user->SetWindowText(L"");
        m_password->SetWindowText(L"");
        m_user->SetFocus();
        break;
    case 2: m_password->SetFocus(); break;
    case 3:
        m_password->SetWindowText(L"");
        m_password->SetFocus();
        break;
    case 4:
    case 5:
    case 6:
    case 9:
    case 10:
        if (uikit::Window* ok = GetDlgItem(uikit::IDOK)) ok->SetFocus();
        break;
    case 11:
        if (m_collapsed) ToggleSettings();
        m_server->SetFocus();
        break;
    default: break;
    }
    IdleLook();
}

void CDlgLogin::SaveAfterSuccess(const CString& credential)
{
    TKVX_TOOLBOX::WriteValueToINI(kShellCfg, L"pwdlen", CString::Formatted(L"%d", credential.GetLength()));
    const bool save = m_remember->GetCheck() == 1;
    TKVX_TOOLBOX::WriteValueToINI(kShellCfg, L"savepassword", save ? L"是" : L"否");
    LoginHistoryEntry entry;
    entry.strUserName = m_strUserName;
    if (save) {
        entry.strPassword = credential;
        entry.nPwdLength = m_strPassword.GetLength();
    }
    entry.strLoginTime = NowText();
    m_history.AddOrUpdate(entry);
}

void CDlgLogin::WriteServerList()
{
    for (size_t j = 0; j < m_servers.size() && j < static_cast<size_t>(kRememberedServers); ++j)
        os::WritePrivateProfileString(L"log_serv", CString::Formatted(L"address%d", static_cast<int>(j + 1)),
                                      m_servers[j], m_strShellCfg);
}
