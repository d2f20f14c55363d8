#include "KVXClient/ChkVersion.h"

#include <memory>

#include "CommonKit/EndPoint.h"
#include "CommonKit/SoapFault.h"
#include "Reservoir/ILoginDataOper.h"
#include "Reservoir/Reservoir.h"
#include "os/TextCodec.h"
#include "uikit/LinkText.h"
#include "uikit/Prompter.h"
#include "uikit/UiThread.h"

namespace {
// Shown until the caller names the address the server gave.
constexpr const wchar_t* kMakerSite = L"http://www.tavrelsoft.com/";
}  // namespace

CDlgUpdate::CDlgUpdate() : uikit::Dialog(IDD, L"客户端版本检查"), m_address(kMakerSite)
{
    AddControl(std::make_unique<uikit::StaticText>(
                   IDC_TEXT, L"        检测到您的版本和当前服务端不一致,请从以下地址获取正确版本:"),
               0);
    m_edit = AddControl(std::make_unique<uikit::Edit>(IDC_ADDRESS), 1, 1);
    m_edit->SetReadOnly(true);
    // The kit's link, as in the about box; the notice keeps it hidden and disabled.
    auto* link = AddControl(std::make_unique<uikit::LinkText>(IDC_LINK), 1);
    link->ShowWindow(false);
    link->EnableWindow(false);
    m_ok = AddControl(std::make_unique<uikit::Button>(uikit::IDOK, L"确定"), 2);
}

bool CDlgUpdate::OnInitDialog()
{
    m_edit->SetWindowText(m_address);
    // The focus stays off the address, as on the notice's text, which cannot take it here.
    m_ok->SetFocus();
    return false;
}

CChkVersion::CChkVersion() : m_pLoginOper(GetLoginOperatorObj()) {}

int CChkVersion::Check()
{
    CString version;
    TKVX_TOOLBOX::GetValueFromConfigINI(L"Product.ini", L"Product", L"CURVERSION_QX", version);
    int newer = 0;
    bool answered = false;
    {
        // One box for the failure, naming the address tried, instead of the call's own and this one.
        TKVX_TOOLBOX::HeldWarnings held;
        answered = m_pLoginOper->CompareVersion(version, newer, m_strText) != 0;
    }
    if (!answered) {
        const CString tried(os::text::FromGbk(TKVX_TOOLBOX::GetEndPoint(L"")));
        uikit::MessageBox(tried.IsEmpty() ? CString(L"无法连接服务器!") : CString(L"无法连接服务器!\n") + tried,
                          L"提示", uikit::MB_OK | uikit::MB_ICONWARNING);
        return 2;
    }
    return newer ? 1 : 0;
}

void CChkVersion::ShowUpdate()
{
    uikit::RunOnUiThread([this] {
        CDlgUpdate dialog;
        dialog.SetAddress(m_strText);
        dialog.DoModal();
    });
}
