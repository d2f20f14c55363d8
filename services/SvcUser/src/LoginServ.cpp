#include "LoginServ.h"

#include "CommonKit/SoapCall.h"
#include "CommonKit/SoapText.h"

namespace svcuser {

CWSInLogin::CWSInLogin() { loginParm = &m_param; }

// Password, address and enterprise go out in the ANSI code page, the other texts as UTF-8.
void CWSInLogin::SetUserName(const std::wstring& s) { TKVX_TOOLBOX::KeepUtf8(s, m_strUserName, m_param.username); }
void CWSInLogin::SetPassword(const std::wstring& s) { TKVX_TOOLBOX::KeepAnsi(s, m_strPassword, m_param.password); }
void CWSInLogin::SetInnetIp(const std::wstring& s) { TKVX_TOOLBOX::KeepAnsi(s, m_strInnetIp, m_param.innetIp); }
void CWSInLogin::SetEnterpriseId(const std::wstring& s)
{
    TKVX_TOOLBOX::KeepAnsi(s, m_strEnterpriseId, m_param.enterpriseId);
}
void CWSInLogin::SetVersion(const std::wstring& s) { TKVX_TOOLBOX::KeepUtf8(s, m_strVersion, m_param.version); }

void CWSInLogin::SetHardwareCodes(const std::wstring& s, bool bAdmin)
{
    TKVX_TOOLBOX::KeepUtf8(s, m_strHardwareCodes, m_param.hardwareCodes);
    m_param.admin = bAdmin;
}

int CWSOutLogin::GetLoginResult(int* pUserId, int* pSessionTimeout, CString* pRoleName, CString* pUpConfig,
                                int* pStatus)
{
    // A reply without a status is no answer to the sign-in.
    if (!return_ || !return_->status) return NORQ_WSNS::kNoResult;
    *pStatus = TKVX_TOOLBOX::ReplyInt(return_->status);
    if (*pStatus != 0) return 0;
    *pUserId = TKVX_TOOLBOX::ReplyInt(return_->userId);
    *pSessionTimeout = return_->sessionTimeout ? *return_->sessionTimeout : 0;
    TKVX_TOOLBOX::KeepWebCookies(soap);
    if (return_->rolename) *pRoleName = TKVX_TOOLBOX::FromReplyUtf8(return_->rolename);
    *pUpConfig = TKVX_TOOLBOX::FromReplyUtf8(return_->upconfig);
    return 1;
}

int CLoginServ::Run()
{
    // A sign-in never sends the cookies of an earlier session.
    TKVX_TOOLBOX::ClearSoapCookies(m_pProxy->soap);
    if (Call(false) == SOAP_OK) return 1;
    return Report(true);
}

}  // namespace svcuser
