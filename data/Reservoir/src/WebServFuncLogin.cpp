#include "CommonKit/Digest.h"
#include "CommonKit/EndPoint.h"
#include "CommonKit/HardwareCode.h"
#include "LocalAddress.h"
#include "Reservoir/ILoginDataOper.h"
#include "Reservoir/ServCall.h"
#include "ServiceCore/BuiltinServices.h"
#include "SvcRights/RightsServices.h"
#include "SvcUser/SignInServices.h"
#include "SvcUser/UserAdminServices.h"
#include "WebServFunc.h"

namespace {

// The client version the sign-in reports.
constexpr const wchar_t* kProductFile = L"Product.ini";
constexpr const wchar_t* kProductSection = L"Product";
constexpr const wchar_t* kProductVersionKey = L"CURVERSION_QX";

// Statuses of a refused validation or sign-in.
constexpr int kStatusNoSuchUser = 1;
constexpr int kStatusWrongPassword = 2;
constexpr int kStatusNoRight = 3;

// The answer of "ValidInfo" or "Login" as a kLogin* result. Only a reader's 1 is success: a reply
// without its answer (the reader's "no result") is a failed call, not a sign-in.
int SignInResult(int nReaderResult, int nStatus)
{
    if (nReaderResult == 1) return kLoginSuccess;
    switch (nStatus) {
    case kStatusNoSuchUser: return kLoginNoSuchUser;
    case kStatusWrongPassword: return kLoginWrongPassword;
    case kStatusNoRight: return kLoginNoRight;
    default: return kLoginCallFailed;
    }
}

// Blanks around the name are the dialog's, not the user's.
void PrepareRequest(StLoginRequest& req)
{
    req.strUserName.Trim(L' ');
    if (req.nDigested == 0) {
        CString strDigest;
        TKVX_TOOLBOX::Md5EnCode(req.strPassword, strDigest);
        req.strPassword = strDigest;
    }
}

// "Login" and "ValidInfo" also count the add-ins' -1 as a failed call.
bool SignInRunFailed(int nRun) { return nRun == 0 || nRun == -1; }

}  // namespace

int CWebServFunc::ValidInfo(StLoginRequest& req, EnterpriseList& lstEnterprise)
{
    PrepareRequest(req);
    CServCall<NORQ_WSNS::IWSInValidInfo, NORQ_WSNS::IWSOutValidInfo> call(NORQ_WSNS::kServValidInfo);
    if (!call.Input()) return kLoginServiceMissing;
    call.Input()->SetUserName(req.strUserName);
    call.Input()->SetPassword(req.strPassword);
    if (SignInRunFailed(call.Run())) return kLoginCallFailed;

    NORQ_WSNS::IWSOutValidInfo* out = call.Output();
    if (!out) return kLoginServiceMissing;
    int nStatus = 0;
    std::vector<NORQ_WSNS::EnterprisePair> vecEnterprise;
    const int nReader = out->GetValidResult(&nStatus, &vecEnterprise);
    const int nResult = SignInResult(nReader, nStatus);
    if (nResult == kLoginSuccess) lstEnterprise.assign(vecEnterprise.begin(), vecEnterprise.end());
    return nResult;
}

int CWebServFunc::Login(StLoginRequest& req, StLoginResult& res)
{
    PrepareRequest(req);
    CServCall<NORQ_WSNS::IWSInLogin, NORQ_WSNS::IWSOutLogin> call(NORQ_WSNS::kServLogin);
    if (!call.Input()) return kLoginServiceMissing;

    CString strMachineCode;
    bool bMachineFlag = false;
    TKVX_TOOLBOX::GetHardwareCode(strMachineCode, bMachineFlag);
    CString strVersion;
    TKVX_TOOLBOX::GetValueFromConfigINI(kProductFile, kProductSection, kProductVersionKey, strVersion);

    call.Input()->SetUserName(req.strUserName);
    call.Input()->SetPassword(req.strPassword);
    call.Input()->SetInnetIp(FindInnerNetIp());
    call.Input()->SetEnterpriseId(req.strEnterpriseId);
    call.Input()->SetHardwareCodes(strMachineCode, bMachineFlag);
    call.Input()->SetVersion(strVersion);
    if (SignInRunFailed(call.Run())) return kLoginCallFailed;

    NORQ_WSNS::IWSOutLogin* out = call.Output();
    if (!out) return kLoginServiceMissing;
    int nStatus = 0;
    StLoginResult got;
    const int nReader =
        out->GetLoginResult(&got.nUserId, &got.nSessionTimeout, &got.strRoleName, &got.strRightsText, &nStatus);
    const int nResult = SignInResult(nReader, nStatus);
    if (nResult != kLoginSuccess) return nResult;
    got.strInnerNetIp = FindInnerNetIp();
    res = got;
    return nResult;
}

int CWebServFunc::ExitOrOnLine(const wchar_t* szStatus)
{
    CServCall<NORQ_WSNS::IWSInExitOrOnLine, NORQ_WSNS::IWSOutExitOrOnLine> call(NORQ_WSNS::kServExitOrOnLine);
    if (!call.Input()) return 0;
    call.Input()->SetStatus(szStatus);
    return call.Run() == 0 ? 2 : 1;
}

int CWebServFunc::ExitByUserName(const CString& strUserName)
{
    CServCall<NORQ_WSNS::IWSInExitByUserName, NORQ_WSNS::IWSOutExitByUserName> call(NORQ_WSNS::kServExitByUserName);
    if (!call.Input()) return 0;
    call.Input()->SetUserName(strUserName);
    if (call.Run() == 0) return 0;
    NORQ_WSNS::IWSOutExitByUserName* out = call.Output();
    return out && out->GetResult() ? 1 : 0;
}

int CWebServFunc::ModfUserPwd(int nUserId, const CString& strOld, const CString& strNew, CString& strError)
{
    CServCall<NORQ_WSNS::IWSInModfUserPwd, NORQ_WSNS::IWSOutModfUserPwd> call(NORQ_WSNS::kServModfUserPwd);
    if (!call.Input()) return 0;
    call.Input()->SetUserId(nUserId);
    call.Input()->SetOldPassword(strOld);
    call.Input()->SetNewPassword(strNew);
    if (call.Run() == 0) return 0;
    NORQ_WSNS::IWSOutModfUserPwd* out = call.Output();
    return out && out->GetResult(&strError) ? 1 : 0;
}

int CWebServFunc::DownLoadNotify(const CString& strA, const CString& strB, const CString& strC, int n)
{
    CServCall<NORQ_WSNS::IWSInDownLoadNotify, NORQ_WSNS::IOutput> call(NORQ_WSNS::kServDownLoad);
    if (!call.Input()) return 0;
    call.Input()->SetText1(strB);
    call.Input()->SetText2(strA);
    call.Input()->SetText3(strC);
    call.Input()->SetNumber(n);
    return call.Run() == 0 ? 2 : 1;
}

int CWebServFunc::CompareVersion(const CString& strVersion, int& nResult, CString& strText)
{
    CServCall<NORQ_WSNS::IWSIn_compareVersion, NORQ_WSNS::IWSOut_compareVersion> call(NORQ_WSNS::kServCompareVersion);
    if (!call.Input()) return 0;
    call.Input()->SetVersion(strVersion);
    if (call.Run() == 0) return 0;
    NORQ_WSNS::IWSOut_compareVersion* out = call.Output();
    if (!out) return 0;
    nResult = out->GetResult(&strText);
    return 1;
}

int CWebServFunc::GetUsableSpace(int64_t nFileSize, int64_t& nSpace, CString& strText)
{
    nSpace = 0;
    strText.Empty();
    CServCall<NORQ_WSNS::IWSInGetUsableSpace, NORQ_WSNS::IWSOutGetUsableSpace> call(NORQ_WSNS::kServGetUsableSpace);
    if (!call.Input()) return 0;
    call.Input()->SetFileSize(nFileSize);
    if (call.Run() == 0) return 0;
    NORQ_WSNS::IWSOutGetUsableSpace* out = call.Output();
    if (!out) return 0;
    nSpace = out->GetSpace();
    strText = out->GetMessage();
    return 1;
}
