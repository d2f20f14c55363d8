#include "CurUserInfoMng.h"

#include "CommonKit/EndPoint.h"
#include "Waypoints/Waypoints.h"
#include "os/Profile.h"

namespace {

// Longest endpoint value read, in characters.
constexpr int kEndpointChars = 260;

}  // namespace

CString CCurUserInfoMng::GetServiceEndpoint()
{
    return os::GetPrivateProfileString(TKVX_TOOLBOX::kUrlSection, TKVX_TOOLBOX::kUrlEndpointKey, L"",
                                       GetWaypoints()->GetUrlSettingFile(), kEndpointChars);
}

void CCurUserInfoMng::Reset()
{
    m_nUserId = 0;
    m_nUserValue2 = 0;
    m_nSessionTimeout = 0;
    m_strUserName.Empty();
    m_strPassword.Empty();
    m_strEnterpriseId.Empty();
    m_strInnerNetIp.Empty();
    m_strOuterIp.Empty();
    m_strRoleName.Empty();
}

void CCurUserInfoMng::StoreValidation(const EnterpriseList& lstEnterprise)
{
    Reset();
    m_lstEnterprise = lstEnterprise;
}

void CCurUserInfoMng::StoreSignIn(const StSignInRecord& rec)
{
    Reset();
    m_strUserName = rec.strUserName;
    m_strPassword = rec.strPassword;
    m_strInnerNetIp = rec.strInnerNetIp;
    m_strOuterIp = kOuterIp;
    m_nUserValue2 = 0;
    m_nSessionTimeout = rec.nSessionTimeout;
    m_strRoleName = rec.strRoleName;
    m_permission.Rebuild(rec.strRightsText);
    m_nUserId = rec.nUserId;
    SetEnterpriseId(rec.strEnterpriseId);
}
