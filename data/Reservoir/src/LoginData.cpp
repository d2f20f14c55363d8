#include "LoginData.h"

#include "CurUserInfoMng.h"
#include "SvcUser/SignInServices.h"
#include "Waypoints/Waypoints.h"
#include "WebServFunc.h"

int CLoginData::ValidateUser(const std::wstring& strUserName, const std::wstring& strPassword, int nDigested)
{
    StLoginRequest req{nDigested, strUserName, strPassword, CString()};
    EnterpriseList lstEnterprise;
    const int nResult = GetWebServFunc()->ValidInfo(req, lstEnterprise);
    if (nResult != kLoginSuccess) return nResult;
    GetWaypointsInit()->SetUserName(strUserName);
    GetCurUserInfoMng()->StoreValidation(lstEnterprise);
    return nResult;
}

int CLoginData::Login(const std::wstring& strUserName, const std::wstring& strPassword, int nDigested,
                      const std::wstring& strEnterpriseId)
{
    StLoginRequest req{nDigested, strUserName, strPassword, strEnterpriseId};
    StLoginResult res;
    const int nResult = GetWebServFunc()->Login(req, res);
    if (nResult != kLoginSuccess) return nResult;

    // The path manager first: the user's folders follow from these values.
    TavrelKVX_Waypoints::IWaypointsInit* init = GetWaypointsInit();
    init->SetUserName(strUserName);
    init->SetUserId(res.nUserId);
    init->SetEnterpriseId(strEnterpriseId);

    StSignInRecord rec;
    rec.strUserName = strUserName;
    rec.strPassword = req.strPassword;
    rec.strEnterpriseId = strEnterpriseId;
    rec.strInnerNetIp = res.strInnerNetIp;
    rec.nUserId = res.nUserId;
    rec.nSessionTimeout = res.nSessionTimeout;
    rec.strRoleName = res.strRoleName;
    rec.strRightsText = res.strRightsText;
    GetCurUserInfoMng()->StoreSignIn(rec);
    return nResult;
}

int CLoginData::LoadInitialData() { return GetWebServFunc()->LoadInitialData(); }

int CLoginData::NotifyExit() { return GetWebServFunc()->ExitOrOnLine(NORQ_WSNS::kStatusSignOut); }

int CLoginData::ExitByUserName(const CString& strUserName) { return GetWebServFunc()->ExitByUserName(strUserName); }

int CLoginData::ModifyPassword(const CString& strOldPassword, const CString& strNewPassword, CString& strError)
{
    CCurUserInfoMng* user = GetCurUserInfoMng();
    if (!GetWebServFunc()->ModfUserPwd(user->GetUserId(), strOldPassword, strNewPassword, strError)) return 0;
    user->SetPassword(strNewPassword);
    return 1;
}

int CLoginData::KeepAlive() { return GetWebServFunc()->ExitOrOnLine(NORQ_WSNS::kStatusKeepAlive); }

int CLoginData::GetUserId() { return GetCurUserInfoMng()->GetUserId(); }
std::wstring CLoginData::GetUserName() { return GetCurUserInfoMng()->GetUserName(); }
std::wstring CLoginData::GetRoleName() { return GetCurUserInfoMng()->GetRoleName(); }
int CLoginData::GetSessionTimeout() { return GetCurUserInfoMng()->GetSessionTimeout(); }
CString CLoginData::GetEnterpriseId() { return GetCurUserInfoMng()->GetEnterpriseId(); }

int CLoginData::NotifyDownload(const CString& strA, const CString& strB, const CString& strC, int n)
{
    return GetWebServFunc()->DownLoadNotify(strA, strB, strC, n);
}

int CLoginData::CompareVersion(const CString& strVersion, int& nResult, CString& strText)
{
    return GetWebServFunc()->CompareVersion(strVersion, nResult, strText);
}

int CLoginData::GetUsableSpace(int64_t nFileSize, int64_t& nSpace, CString& strText)
{
    return GetWebServFunc()->GetUsableSpace(nFileSize, nSpace, strText);
}
