#include "ModfUserPwdServ.h"

#include "CommonKit/SoapText.h"

namespace svcuser {

void CWSInModfUserPwd::SetOldPassword(const std::wstring& s)
{
    TKVX_TOOLBOX::KeepAnsi(s, m_strOldPassword, oldPassword);
}
void CWSInModfUserPwd::SetNewPassword(const std::wstring& s)
{
    TKVX_TOOLBOX::KeepAnsi(s, m_strNewPassword, newPassword);
}

bool CWSOutModfUserPwd::GetResult(CString* pText)
{
    *pText = TKVX_TOOLBOX::FromReplyAnsi(return_);
    return !pText->IsEmpty() && *pText != L"INVALPWD" && *pText != L"NOTDEF";
}

}  // namespace svcuser
