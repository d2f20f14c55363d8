#include "KVXShell/LoginDlg.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "KVXShell/Startup.h"
#include "Nexus/BaseTools.h"
#include "SharedConsts/SignInResult.h"
#include "TlsClient/TlsClient.h"
#include "os/Shell.h"
#include "os/TextCodec.h"
#include "uikit/UiThread.h"

namespace kvxshell {

namespace {

constexpr uikit::Colour kLoginWhite = uikit::Rgb(255, 255, 255);
constexpr uikit::Colour kLoginPromptGrey = uikit::Rgb(153, 153, 153);
constexpr int kLoginWidth = 420;
constexpr int kLoginHeight = 316;
constexpr int kLoginExpandHeight = 70;
constexpr unsigned kLoginProgressMs = 50;
constexpr unsigned kLoginShotDelayMs = 700;
constexpr int kLoginLineChars = 18;
const uikit::Rect kLoginOkRect{90, 244, 90 + 243, 244 + 36};
// The server row, shown while the window is expanded: its label 18 and its list 42 pixels under OK, as wide
// as OK, 18 and 30 high.
const uikit::Rect kLoginServerLabelRect{kLoginOkRect.left, kLoginOkRect.bottom + 18, kLoginOkRect.right,
                                        kLoginOkRect.bottom + 18 + 18};
const uikit::Rect kLoginServerRect{kLoginOkRect.left, kLoginOkRect.bottom + 42, kLoginOkRect.right,
                                   kLoginOkRect.bottom + 42 + 30};
const uikit::Rect kLoginLine1Rect{112, 177, 112 + 218, 177 + 16};
const uikit::Rect kLoginLine2Rect{112, 193, 112 + 218, 193 + 16};
// The status "正在登录,请稍候..." from 162 to the link "找回密码" (345): the design's 262 pixels ran past the
// window's right edge (420) and under the link.
const uikit::Rect kLoginStatusRect{162, 177, 345, 177 + 16};

bool LoginEndsWithNoCase(const CString& text, const wchar_t* tail)
{
    const CString t(tail);
    if (text.GetLength() < t.GetLength()) return false;
    return text.Right(t.GetLength()).CompareNoCase(t) == 0;
}

CString LoginTrimmed(CString text) { return text.Trim(); }

uikit::Rect LoginAt(int x, int y, int cx, int cy) { return uikit::Rect{x, y, x + cx, y + cy}; }

// The text cut to the width with "..." at its end when it is too long.
CString LoginEllipsis(const uikit::ItemPainter& painter, const CString& text, int width)
{
    if (painter.GetTextWidth(text) <= width) return text;
    CString cut = text;
    while (!cut.IsEmpty() && painter.GetTextWidth(cut + L"...") > width) cut = cut.Left(cut.GetLength() - 1);
    return cut + L"...";
}

}  // namespace

void DrawLoginUserItem(uikit::ItemPainter& painter, const uikit::Rect& rect, const CString& text, bool selected,
                       bool last)
{
    constexpr uikit::Colour kTop = uikit::Rgb(121, 179, 216);
    constexpr uikit::Colour kBottom = uikit::Rgb(115, 162, 185);
    const int height = rect.Height();
    if (selected) {
        // The gradient, a row at a time.
        for (int y = 0; y < height; ++y) {
            const auto mix = [&](int shift) {
                const int a = (kTop >> shift) & 0xFF, b = (kBottom >> shift) & 0xFF;
                return height > 1 ? a + (b - a) * y / (height - 1) : a;
            };
            painter.FillRect(uikit::Rect{rect.left, rect.top + y, rect.right, rect.top + y + 1},
                             uikit::Rgb(mix(0), mix(8), mix(16)));
        }
    } else {
        painter.FillRect(rect, uikit::Rgb(247, 247, 250));
    }
    if (!last)
        painter.FillRect(uikit::Rect{rect.left, rect.bottom - 1, rect.right, rect.bottom}, uikit::Rgb(167, 167, 167));
    const uikit::Colour ink = selected                              ? kLoginWhite
                              : text == CKVXLoginDlg::kClearHistory ? uikit::Rgb(0, 0, 0)
                                                                    : uikit::Rgb(68, 68, 68);
    const uikit::Rect textRect{rect.left + 8, rect.top, rect.right, rect.bottom};
    painter.DrawText(textRect, LoginEllipsis(painter, text, textRect.Width()), ink, false);
}

CString NormaliseServerAddress(const CString& text)
{
    CString address = text;
    address.Replace(L"：", L":");
    address.Replace(L"。", L".");
    address.Replace(L"\\", L"/");
    if (address.GetLength() >= 7 && address.Left(7).CompareNoCase(L"http://") == 0) address = address.Mid(7);
    address.Trim(L"/");
    if (LoginEndsWithNoCase(address, L"/kvx")) address = address.Left(address.GetLength() - 4) + L"/kvx";
    return address;
}

std::pair<CString, CString> SplitLoginMessage(const CString& text)
{
    if (text.GetLength() <= kLoginLineChars) return {text, L""};
    return {text.Left(kLoginLineChars), text.Mid(kLoginLineChars)};
}

CString LoginResultMessage(int code, const CString& loginErrorInfo)
{
    switch (code) {
    case KVX_CONST::kLoginCallFailed: return L"服务器连接失败,请重试!";
    case KVX_CONST::kLoginInitialDataFailed: return L"初始化数据获取失败!";
    case KVX_CONST::kLoginNoConnection: return L"连接失败,请检查网络连接服务器地址!";
    case KVX_CONST::kLoginNoRight: return L"用户没有权限登录!";
    case KVX_CONST::kLoginNoSuchUser: return L"用户名不存在,请重新输入!";
    case KVX_CONST::kLoginWrongPassword: return L"密码错误,请重新输入!";
    case KVX_CONST::kLoginNoEnterprise: return L"该用户没有所属企业";
    case KVX_CONST::kLoginWrongNameOrPassword: return L"用户名或密码错误,请重新输入!";
    case KVX_CONST::kLoginUpgradeFailed: return L"自动升级失败!";
    case KVX_CONST::kLoginTimedOut: return L"登录超时";
    case KVX_CONST::kLoginNoClientVersion: return L"不能获取客户端版本信息";
    case KVX_CONST::kLoginNoOrganisation: return L"当前账号无项目授权，请联系管理员。";
    case KVX_CONST::kLoginAddressMismatch: return CString(L"登陆地址不匹配，请输入") + loginErrorInfo + L"的地址！";
    default: return L"";
    }
}

CKVXLoginDlg::CKVXLoginDlg(ILoginOb& observer, const CShellWaypoints& paths, const CShellSettings& settings,
                           const CServerList& servers, CShellLoginHistory& history, int initialCode)
    : uikit::Dialog(kTemplateId, L"用户登录"), m_observer(observer), m_paths(paths), m_settings(settings),
      m_servers(servers), m_history(history), m_initialCode(initialCode), m_tipColour(settings.TipColor())
{
    SetCaption(false);
    SetResizable(false);
    SetCentreOnScreen(true);
    SetInitialSize(uikit::Size{kLoginWidth, kLoginHeight});
    const CString skin = paths.GetSkinDir();
    SetBackgroundPicture(uikit::Picture::Load(skin + settings.LoginBackgroundPic()));

    // Every control at its pixel place; a missing picture leaves its control without one.
    const auto add = [this](auto control, const uikit::Rect& rect) {
        auto* raw = control.get();
        raw->Create(this);
        raw->MoveWindow(rect);
        m_controls.push_back(std::move(control));
        return raw;
    };
    const auto picture = [&skin](const CString& name) { return uikit::Picture::Load(skin + name); };
    const auto imageButton = [&](int id, const CString& name, bool hand) {
        auto button = std::make_unique<uikit::BitmapButton>(id);
        button->SetPicture(picture(name));
        button->SetHandCursor(hand);
        return button;
    };
    const auto whiteText = [](auto text) {
        text->SetColours(kLoginWhite, uikit::CLR_DEFAULT);
        text->SetFont(L"宋体", 12, 400);
        return text;
    };

    m_ok = add(imageButton(uikit::IDOK, settings.LoginButtonPic(), true), kLoginOkRect);
    m_user = add(std::make_unique<uikit::ComboBox>(kUser, true), uikit::Rect{90, 80, 330, 116});
    m_user->SetCueText(L"用户名", kLoginPromptGrey);
    m_user->SetItemDraw([this](uikit::ItemPainter& painter, int index, const uikit::Rect& rect, bool selected) {
        DrawLoginUserItem(painter, rect, m_user->GetLBText(index), selected, index == m_user->GetCount() - 1);
    });
    m_password = add(std::make_unique<uikit::Edit>(kPassword, false, true), uikit::Rect{90, 136, 330, 172});
    m_password->SetCueText(L"密码", kLoginPromptGrey);
    m_password->DisableContextMenu();
    m_setButton = add(imageButton(kSettings, settings.SetButtonPic(), true), LoginAt(345, 250, 24, 36));
    const uikit::Picture product = picture(settings.ProductPic());
    m_product = add(std::make_unique<uikit::StaticPicture>(kProduct),
                    LoginAt((kLoginWidth - product.width) / 2, 0, product.width, product.height));
    m_product->SetPicture(product);
    m_serverLabel =
        add(whiteText(std::make_unique<uikit::StaticText>(kServerLabel, L"服务器地址")), kLoginServerLabelRect);
    m_serverLabel->ShowWindow(false);
    m_server = add(std::make_unique<uikit::ComboBox>(kServer, true), kLoginServerRect);
    m_server->ShowWindow(false);
    // The skin's check-box strip: four 15-pixel states on magenta.
    uikit::ImageList checkStates(uikit::Size{15, 15});
    checkStates.SetTransparentColor(uikit::Rgb(255, 0, 255));
    checkStates.Load(skin + settings.CheckBoxPic());
    const auto skinnedBox = [&](int id, const wchar_t* text) {
        auto box = whiteText(std::make_unique<uikit::CheckBox>(id, text));
        box->SetStatePictures(checkStates);
        return box;
    };
    m_remember = add(skinnedBox(kRemember, L"记住密码"), LoginAt(90, 208, 82, 36));
    m_autoLogin = add(skinnedBox(kAutoLogin, L"自动登录"), LoginAt(187, 208, 110, 36));
    m_progress = add(std::make_unique<uikit::ProgressBar>(kProgress), LoginAt(90, 220, 240, 16));
    m_progress->ShowWindow(false);
    m_register = add(whiteText(std::make_unique<uikit::LinkText>(kRegister, L"注册账号")), LoginAt(345, 90, 75, 36));
    m_reset = add(whiteText(std::make_unique<uikit::LinkText>(kReset, L"找回密码")), LoginAt(345, 146, 75, 36));
    const uikit::Picture close = picture(settings.CloseButtonPic());
    m_close = add(imageButton(kClose, settings.CloseButtonPic(), false),
                  LoginAt(kLoginWidth - close.width - 3, 3, close.width, close.height));
    const uikit::Picture wrong = picture(settings.WrongPic());
    m_wrong = add(std::make_unique<uikit::StaticPicture>(kWrong), LoginAt(90, 172 + 4, wrong.width, wrong.height));
    m_wrong->SetPicture(wrong);
    m_wrong->ShowWindow(false);
    m_line1 = add(std::make_unique<uikit::StaticText>(kLine1), kLoginLine1Rect);
    m_line2 = add(std::make_unique<uikit::StaticText>(kLine2), kLoginLine2Rect);
    m_line1->ShowWindow(false);
    m_line2->ShowWindow(false);

    SetCommandHandler(kSettings, [this](int) { ToggleServerRow(); });
    SetCommandHandler(kPassword, [this](int) { m_typed = true; });
    m_user->SetEditChangeHandler([this] {
        if (!m_picked.IsEmpty() && m_user->GetWindowText() == m_picked) return;
        m_picked.clear();
        m_password->SetWindowText(L"");
        m_typed = true;
    });
    SetCommandHandler(kUser, [this](int) { PickUser(); });
    SetCommandHandler(kAutoLogin, [this](int) {
        if (m_autoLogin->GetCheck()) m_remember->SetCheck(1);
    });
    SetCommandHandler(kRemember, [this](int) {
        if (!m_remember->GetCheck()) m_autoLogin->SetCheck(0);
    });
    SetCommandHandler(kClose, [this](int) { m_observer.Quit(); });
    SetCommandHandler(kRegister, [this](int) { OpenAccountPage(L"/register.htm"); });
    SetCommandHandler(kReset, [this](int) { OpenAccountPage(L"/resetPwd.htm"); });
    SetMessageHandler(kEndMessage, [this](uintptr_t, intptr_t) {
        EndDialog(uikit::IDCANCEL);
        return 0;
    });
}

CKVXLoginDlg::~CKVXLoginDlg()
{
    JoinWorker();
    m_history.Save();
}

void CKVXLoginDlg::JoinWorker()
{
    if (m_worker.joinable()) m_worker.join();
}

bool CKVXLoginDlg::OnInitDialog()
{
    m_line1->SetColours(m_tipColour, uikit::CLR_DEFAULT);
    m_line2->SetColours(m_tipColour, uikit::CLR_DEFAULT);
    FillFromHistory();
    for (const CString& address : m_servers.ReadServers()) m_server->AddString(address);
    if (m_server->GetCount() > 0) m_server->SetCurSel(0);
    if (!m_settings.AddressEditable()) m_server->EnableWindow(false);
    m_defaultName = m_servers.GetDefaultServerName();
    m_defaultAddress = m_servers.GetDefaultServerAddress();
    m_typed = false;
    const char* shot = std::getenv(kLoginShotVariable);
    if (shot && *shot) {
        // The picture first, then what the dialog would have done at once.
        // Once the dialog is on screen and painted.
        SetTimer(kShotTimer, kLoginShotDelayMs, [this, path = os::text::FromUtf8(shot)] {
            KillTimer(kShotTimer);
            SaveScreenshot(path);
            if (!m_observer.IsStartedByClient() && m_autoLogin->GetCheck()) SignIn();
            if (m_initialCode != 0) OnLoginResult(m_initialCode);
        });
        return true;
    }
    if (!m_observer.IsStartedByClient() && m_autoLogin->GetCheck()) SignIn();
    if (m_initialCode != 0) OnLoginResult(m_initialCode);
    return true;
}

void CKVXLoginDlg::FillFromHistory()
{
    m_entries = m_history.Entries();
    m_user->ResetContent();
    for (const ShellLoginEntry& entry : m_entries) m_user->AddString(entry.user);
    m_user->AddString(kClearHistory);
    if (!m_entries.empty()) {
        const ShellLoginEntry& newest = m_entries.front();
        m_picked = newest.user;
        m_user->SetWindowText(newest.user);
        const bool remembered = !newest.digest.IsEmpty() && newest.passwordLength > 0;
        m_password->SetWindowText(
            newest.digest.IsEmpty()
                ? CString()
                : CString(std::wstring(static_cast<size_t>(std::max(newest.passwordLength, 0)), L'1')));
        m_remember->SetCheck(remembered ? 1 : 0);
        if (!remembered) m_password->SetWindowText(L"");
        m_autoLogin->SetCheck(newest.autoLogin ? 1 : 0);
    }
    // The caret waits where the user types first: the password of the remembered user, else the name.
    m_user->SetFocus();
    if (!m_user->GetWindowText().IsEmpty()) m_password->SetFocus();
}

const ShellLoginEntry* CKVXLoginDlg::FindEntry(const CString& user) const
{
    for (const ShellLoginEntry& entry : m_entries)
        if (entry.user == user) return &entry;
    return nullptr;
}

void CKVXLoginDlg::PickUser()
{
    const int sel = m_user->GetCurSel();
    const CString name = sel >= 0 ? m_user->GetLBText(sel) : m_user->GetWindowText();
    m_picked = name;
    if (name == kClearHistory) {
        m_history.Clear();
        m_entries.clear();
        m_user->ResetContent();
        m_user->AddString(kClearHistory);
        m_picked.clear();
        m_user->SetWindowText(L"");
        m_password->SetWindowText(L"");
        m_typed = true;
        return;
    }
    const ShellLoginEntry* entry = FindEntry(name);
    if (entry && !entry->digest.IsEmpty()) {
        if (entry->passwordLength > 0) {
            m_password->SetWindowText(CString(std::wstring(static_cast<size_t>(entry->passwordLength), L'1')));
            m_remember->SetCheck(1);
        } else {
            m_remember->SetCheck(0);
            m_password->SetWindowText(L"");
        }
        m_autoLogin->SetCheck(entry->autoLogin ? 1 : 0);
    } else if (entry) {
        m_remember->SetCheck(0);
        m_autoLogin->SetCheck(0);
        m_password->SetWindowText(L"");
    } else {
        m_password->SetWindowText(L"");
    }
    m_password->SetFocus();
    m_typed = false;
    if (m_autoLogin->GetCheck()) SignIn();
}

void CKVXLoginDlg::SignIn()
{
    CString user = m_user->GetWindowText();
    user.Trim();
    CString server = m_server->GetWindowText();
    server.Trim();
    if (user.IsEmpty()) {
        ShowMessage(L"用户名为空，请重新输入!");
        EndSigningIn();
        m_user->SetFocus();
        return;
    }
    if (m_password->GetWindowText().IsEmpty()) {
        ShowMessage(L"密码为空，请重新输入!");
        EndSigningIn();
        m_password->SetFocus();
        return;
    }
    if (server.IsEmpty()) {
        ShowMessage(L"服务地址为空，请重新输入!");
        EndSigningIn();
        m_server->SetFocus();
        return;
    }
    CString address = NormaliseServerAddress(server);
    address.Trim();
    if (address == m_defaultName && !m_defaultAddress.IsEmpty()) address = m_defaultAddress;
    if (m_signingIn) return;
    // The worker of an earlier sign-in has reported by now.
    JoinWorker();

    EnableInputs(false);
    ShowStatus(L"正在登录,请稍候...");
    m_wrong->ShowWindow(false);
    m_signingIn = true;
    SetTimer(kProgressTimer, kLoginProgressMs, [this] { ProgressStep(); });

    if (m_typed) {
        std::wstring digest;
        BASETOOLS::BuildMd5Code(std::wstring(m_password->GetWindowText()), digest);
        m_digest = digest;
    } else {
        const ShellLoginEntry* entry = FindEntry(user);
        m_digest = entry ? entry->digest : CString();
    }
    LoginData data;
    data.user = user;
    data.digest = m_digest;
    data.serviceHost = address;
    data.serverAddress = address;
    data.passwordLength = m_password->GetWindowText().GetLength();
    CLoginDataMng::Get().SetData(data);
    m_workerRunning = true;
    m_worker = std::thread([this] {
        m_observer.DoLogin();
        m_workerRunning = false;
    });
}

void CKVXLoginDlg::ProgressStep()
{
    m_position += 5;
    if (m_position > 160) m_position = 0;
    m_progress->SetPos(m_position);
}

void CKVXLoginDlg::ShowStatus(const CString& text)
{
    m_line1->SetWindowText(L"");
    m_line2->SetWindowText(L"");
    m_line1->SetColours(kLoginWhite, uikit::CLR_DEFAULT);
    m_line1->SetFont(L"宋体", 12, 400);
    m_line1->SetWindowText(text);
    m_line1->MoveWindow(kLoginStatusRect);
    m_line1->ShowWindow(true);
    m_linesMoved = true;
    m_remember->ShowWindow(false);
    m_autoLogin->ShowWindow(false);
    m_progress->SetPos(0);
    m_progress->ShowWindow(true);
}

void CKVXLoginDlg::ShowMessage(const CString& text)
{
    if (const char* shot = std::getenv(kLoginShotVariable); shot && *shot)
        std::fprintf(stderr, "KVXShell: %s\n", os::text::ToUtf8(text).c_str());
    const auto [first, second] = SplitLoginMessage(text);
    for (uikit::StaticText* line : {m_line1, m_line2}) {
        line->SetColours(m_tipColour, uikit::CLR_DEFAULT);
        line->SetFont(L"宋体", 12, 400);
    }
    m_line1->SetWindowText(first);
    m_line2->SetWindowText(second);
    if (m_linesMoved) {
        m_line1->MoveWindow(kLoginLine1Rect);
        m_line2->MoveWindow(kLoginLine2Rect);
    }
    m_line1->ShowWindow(true);
    m_line2->ShowWindow(true);
    m_wrong->ShowWindow(true);
}

void CKVXLoginDlg::HideMessage()
{
    m_line1->SetWindowText(L"");
    m_line1->ShowWindow(false);
    m_line2->ShowWindow(false);
    m_wrong->ShowWindow(false);
}

void CKVXLoginDlg::EndSigningIn()
{
    m_signingIn = false;
    m_position = 0;
    EnableInputs(true);
    m_progress->ShowWindow(false);
    m_remember->ShowWindow(true);
    m_autoLogin->ShowWindow(true);
}

void CKVXLoginDlg::EnableInputs(bool enable)
{
    for (uikit::Window* w :
         std::initializer_list<uikit::Window*>{m_ok, m_server, m_remember, m_autoLogin, m_password, m_user})
        w->EnableWindow(enable);
    if (enable && !m_settings.AddressEditable()) m_server->EnableWindow(false);
}

void CKVXLoginDlg::OnLoginResult(int code)
{
    const CString message = LoginResultMessage(code, m_settings.LoginErrorInfo());
    switch (code) {
    case KVX_CONST::kLoginSuccess:
        EndSigningIn();
        RecordSuccess();
        break;
    case KVX_CONST::kLoginNoSuchUser:
        ShowMessage(message);
        EndSigningIn();
        m_user->SetWindowText(L"");
        m_password->SetWindowText(L"");
        m_user->SetFocus();
        break;
    case KVX_CONST::kLoginWrongPassword:
    case KVX_CONST::kLoginWrongNameOrPassword:
        ShowMessage(message);
        EndSigningIn();
        m_password->SetWindowText(L"");
        m_password->SetFocus();
        break;
    case KVX_CONST::kLoginNoEnterprise:
        ShowMessage(message);
        EndSigningIn();
        break;
    case KVX_CONST::kLoginEnterpriseNotChosen:
        EndSigningIn();
        HideMessage();
        m_ok->SetFocus();
        break;
    default:
        if (!message.IsEmpty()) {
            ShowMessage(message);
            EndSigningIn();
            m_ok->SetFocus();
        } else {
            // No word for this code: the inputs come back and the "正在登录" status goes.
            EndSigningIn();
            HideMessage();
        }
        break;
    }
    m_signingIn = false;
    KillTimer(kProgressTimer);
}

void CKVXLoginDlg::ShowError(const CString& text)
{
    ShowMessage(text);
    EndSigningIn();
    KillTimer(kProgressTimer);
}

void CKVXLoginDlg::RecordSuccess()
{
    ShellLoginEntry entry;
    if (const ShellLoginEntry* known = FindEntry(LoginTrimmed(m_user->GetWindowText())))
        entry = *known;  // the client's fields stay
    entry.user = LoginTrimmed(m_user->GetWindowText());
    const bool remember = m_remember->GetCheck() != 0;
    entry.digest = remember ? m_digest : CString();
    entry.passwordLength = remember ? m_password->GetWindowText().GetLength() : 0;
    entry.autoLogin = m_autoLogin->GetCheck() != 0;
    entry.loginTime = LoginTimeNow();
    m_history.Update(entry);

    const CString shown = m_server->GetWindowText();
    const CString normalised = NormaliseServerAddress(shown);
    std::vector<CString> list = m_servers.ReadServers();
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (NormaliseServerAddress(*it).CompareNoCase(normalised) == 0) {
            list.erase(it);
            break;
        }
    }
    list.insert(list.begin(), shown);
    m_servers.SaveServers(list);
}

void CKVXLoginDlg::ToggleServerRow()
{
    uikit::Rect r = GetWindowRect();
    if (r.Height() <= 0) r = uikit::Rect{0, 0, GetInitialSize().cx, GetInitialSize().cy};  // not placed yet
    if (m_expanded) {
        r.bottom -= kLoginExpandHeight;
        m_serverLabel->ShowWindow(false);
        m_server->ShowWindow(false);
    } else {
        r.bottom += kLoginExpandHeight;
        m_serverLabel->MoveWindow(kLoginServerLabelRect);
        m_server->MoveWindow(kLoginServerRect);
        m_serverLabel->ShowWindow(true);
        m_server->ShowWindow(true);
    }
    SetInitialSize(uikit::Size{r.Width(), r.Height()});
    MoveWindow(r);
    m_expanded = !m_expanded;
    RedrawWindow();
}

// The account site is the sign-in server: the page under its address.
void CKVXLoginDlg::OpenAccountPage(const wchar_t* page)
{
    CString server = NormaliseServerAddress(LoginTrimmed(m_server->GetWindowText()));
    if (server.IsEmpty()) return;
    os::shell::Open(tls_client::WithScheme(std::wstring_view(server.c_str(), server.GetLength())) + page);
}

void CKVXLoginDlg::OnCancel()
{
    // The close action: the messages go, then the launcher's cancel.
    m_line1->SetWindowText(L"");
    m_line2->SetWindowText(L"");
    m_line1->ShowWindow(false);
    m_line2->ShowWindow(false);
    m_wrong->ShowWindow(false);
    m_observer.Cancel();
}

}  // namespace kvxshell
