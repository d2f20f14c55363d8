#include "KVXClient/DlgModPsw.h"

#include <iterator>
#include <memory>

#include "CommonKit/Digest.h"
#include "LoginHistory/LoginHistory.h"
#include "Reservoir/ILoginDataOper.h"
#include "Reservoir/Reservoir.h"
#include "Waypoints/Waypoints.h"
#include "uikit/Prompter.h"

namespace {

CString g_lastChanged;  // UI thread only

void Warn(const CString& text) { uikit::MessageBox(text, L"提示", uikit::MB_OK | uikit::MB_ICONWARNING); }

CString Digest(const CString& text)
{
    CString digest;
    TKVX_TOOLBOX::Md5EnCode(text, digest);
    return digest;
}

CString HistoryPath() { return GetWaypoints()->GetShellConfigDir() + L"userloginfo.xml"; }

}  // namespace

CDlgModPsw::CDlgModPsw() : uikit::Dialog(IDD, L"修改密码")
{
    // The three labels take the width of the longest, so the three fields are one width.
    const wchar_t* const labels[] = {L"原密码：", L"新密码：", L"确认新密码："};
    CMyEditCtrl** const fields[] = {&m_old, &m_new, &m_repeat};
    const int ids[] = {IDC_OLD, IDC_NEW, IDC_REPEAT};
    for (int row = 0; row < static_cast<int>(std::size(labels)); ++row) {
        auto* label = AddControl(std::make_unique<uikit::StaticText>(0, labels[row]), row);
        label->SetWidthOf(labels[2]);
        *fields[row] = AddControl(std::make_unique<CMyEditCtrl>(ids[row], true), row, 1);
    }
    AddControl(std::make_unique<uikit::Button>(uikit::IDOK, L"修改"), 3);
    AddControl(std::make_unique<uikit::Button>(uikit::IDCANCEL, L"取消"), 3);
}

CString CDlgModPsw::GetLastChangedCredential() { return g_lastChanged; }

void CDlgModPsw::RetypeNew(const CString& message)
{
    Warn(message);
    m_new->SetWindowText(L"");
    m_repeat->SetWindowText(L"");
    m_new->SetFocus();
}

void CDlgModPsw::OnOK()
{
    const CString oldText = m_old->GetWindowText();
    const CString newText = m_new->GetWindowText();
    const CString repeat = m_repeat->GetWindowText();
    if (oldText.IsEmpty()) {
        Warn(L"原密码为空,请重新输入!");
        m_old->SetFocus();
        return;
    }
    if (newText.IsEmpty()) {
        Warn(L"新密码为空，请重新输入!");
        m_new->SetFocus();
        return;
    }
    if (newText != repeat) return RetypeNew(L"新密码两次输入不一致,请重新输入!");
    if (newText.GetLength() < 6 || newText.GetLength() > 12) return RetypeNew(L"请输入一个6-12位的密码!");

    ILoginDataOper* oper = GetLoginOperatorObj();
    const CString user = oper->GetUserName();
    CLoginHistory history(HistoryPath());
    history.Read();
    CString known = g_lastChanged;
    if (known.IsEmpty()) {
        for (const LoginHistoryEntry& entry : history.Entries()) {
            if (entry.strUserName == user) {
                known = entry.strPassword;
                break;
            }
        }
    }
    const CString oldDigest = Digest(oldText);
    if (!known.IsEmpty() && known != oldDigest) {
        Warn(L"原始密码不正确,请重新输入!");
        return;
    }
    const CString newDigest = Digest(newText);
    CString answer;
    if (!oper->ModifyPassword(oldDigest, newDigest, answer)) {
        Warn(answer == L"INVALPWD" ? L"原始密码不正确,请重新输入!" : L"修改密码失败!");
        return;
    }
    // A success is news, not a warning: the information icon.
    uikit::MessageBox(L"密码修改成功!", L"提示", uikit::MB_OK | uikit::MB_ICONINFORMATION);
    g_lastChanged = newDigest;
    // A remembered credential follows the change, or the next remembered sign-in would fail.
    bool remembered = false;
    for (const LoginHistoryEntry& entry : history.Entries()) {
        if (entry.strUserName == user && !entry.strPassword.IsEmpty()) {
            LoginHistoryEntry changed = entry;
            changed.strPassword = newDigest;
            changed.nPwdLength = newText.GetLength();
            history.AddOrUpdate(changed);
            remembered = true;
            break;
        }
    }
    if (remembered) history.Write();
    EndDialog(uikit::IDOK);
}
