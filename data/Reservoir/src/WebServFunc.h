#pragma once

#include <cstdint>
#include <vector>

#include "Reservoir/ICurUserInfoMng.h"
#include "SvcProject/ProjectRecords.h"
#include "SvcSLCommon/CommonServices.h"
#include "os/CString.h"

// A sign-in or validation request as the operator builds it from its arguments. The calls trim
// the user name and replace a typed password by its digest, so afterwards the record holds what
// went to the server.
struct StLoginRequest {
    int nDigested = 0;
    CString strUserName;
    CString strPassword;
    CString strEnterpriseId;
};

// What a successful sign-in hands back.
struct StLoginResult {
    int nUserId = 0;
    int nReserved = 0;
    int nSessionTimeout = 0;
    CString strRoleName;
    CString strRightsText;
    CString strInnerNetIp;
};

// The service calls of the data layer, one method per service, each in the four steps of
// CServCall. No state: one instance lives in the data-object registry.
class CWebServFunc {
public:
    // "ValidInfo": a kLogin* result; on success the user's enterprises.
    int ValidInfo(StLoginRequest& req, EnterpriseList& lstEnterprise);
    // "Login": a kLogin* result; on success the user's session values.
    int Login(StLoginRequest& req, StLoginResult& res);
    // "ExitOrOnLine" with a status text: 1 done, 2 the call failed, 0 no service.
    int ExitOrOnLine(const wchar_t* szStatus);
    // "ExitByUserName": 1 when the server ended the session.
    int ExitByUserName(const CString& strUserName);
    // "ModfUserPwd": nonzero when changed; strError holds the server's word.
    int ModfUserPwd(int nUserId, const CString& strOld, const CString& strNew, CString& strError);
    // "DownLoad": 1 done, 2 the call failed, 0 no service.
    int DownLoadNotify(const CString& strA, const CString& strB, const CString& strC, int n);
    // "CompareVersion": 1 with the answer, 0 on failure.
    int CompareVersion(const CString& strVersion, int& nResult, CString& strText);
    // "GetUsableSpace": 1 with the answer, 0 on failure.
    int GetUsableSpace(int64_t nFileSize, int64_t& nSpace, CString& strText);
    // The data every later view needs after a sign-in: 1 loaded, kLoadNoDepartment, 0 failed.
    int LoadInitialData();

    // "UpdateProjQDPrice" or "UpdateProjDEPrice": the server's flag; false when the call failed.
    bool UpdateProjItemPrice(const wchar_t* szKey, const std::vector<StProjPriceItem>& items);
    // "getLastestProjInfo" for one series and attribute: appends new records the caller frees.
    bool GetLastestProjInfo(int nSerialId, const CString& strProjAttr, std::vector<StProjInfo*>& projects);
    // The common add-in's import status and data types; lists are appended to, untouched on failure.
    bool SetSLProjInverseStatus(const StProjInverseStatus& status, bool& bResult);
    bool GetSLProjInverseStatus(const std::vector<int>& projIds, std::vector<StProjInverseStatus>& statuses);
    bool GetSLProjDataType(int nProjId, const CString& strAttr, std::vector<CString>& codes);
    bool GetProjInverseStatus(int nProjId, const CString& strAttr, const CString& strDataType,
                              std::vector<StProjInverseStatus>& statuses);
};

// The instance of the data-object registry.
CWebServFunc* GetWebServFunc();
