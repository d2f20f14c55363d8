#include "ModfUserPwdServ.h"

#include "CommonKit/SoapCall.h"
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

int CModfUserPwdServ::Run()
{
    const int rc = CallService(*m_pProxy, *m_pOutput, true, [&](const char* endpoint) {
        return m_pProxy->editPassword(endpoint, nullptr, m_pInput.get(), *m_pOutput);
    });
    if (rc == SOAP_OK) return 1;
    TKVX_TOOLBOX::ReportSoapFault(m_pProxy->soap, L"editPassword", true, m_strEndPoint.c_str());
    return 0;
}

}  // namespace svcuser
