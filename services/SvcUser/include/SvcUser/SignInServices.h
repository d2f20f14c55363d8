#pragma once

#include <string>
#include <utility>
#include <vector>

#include "os/CString.h"
#include "os/Export.h"

// The sign-in services of the user service add-in. Callers get the service object from the
// web-service core by key, cross-cast its input and output to these interfaces, set, Run, read.
namespace NORQ_WSNS {

constexpr const wchar_t* kServValidInfo = L"ValidInfo";
constexpr const wchar_t* kServLogin = L"Login";
constexpr const wchar_t* kServExitOrOnLine = L"ExitOrOnLine";
constexpr const wchar_t* kServExitByUserName = L"ExitByUserName";

// ExitOrOnLine status texts.
constexpr const wchar_t* kStatusSignOut = L"1";
constexpr const wchar_t* kStatusKeepAlive = L"2";

// GetValidResult / GetLoginResult when the reply carried no result at all (or the call failed).
constexpr int kNoResult = 2;

class KVX_API IWSInValidInfo {
public:
    virtual ~IWSInValidInfo() = default;
    virtual void SetUserName(const std::wstring& strUserName) = 0;
    // The password's digest, as the caller gives it.
    virtual void SetPassword(const std::wstring& strPassword) = 0;
};

// Enterprise id and name.
using EnterprisePair = std::pair<CString, CString>;

class KVX_API IWSOutValidInfo {
public:
    virtual ~IWSOutValidInfo() = default;
    // kNoResult without a result; 0 when the status is not 0 (stored in *pStatus); otherwise 1,
    // and the user's enterprises are appended in reply order.
    virtual int GetValidResult(int* pStatus, std::vector<EnterprisePair>* pEnterprises) = 0;
};

class KVX_API IWSInLogin {
public:
    virtual ~IWSInLogin() = default;
    virtual void SetUserName(const std::wstring& strUserName) = 0;
    virtual void SetPassword(const std::wstring& strPassword) = 0;
    virtual void SetInnetIp(const std::wstring& strIp) = 0;
    virtual void SetEnterpriseId(const std::wstring& strEnterpriseId) = 0;
    virtual void SetHardwareCodes(const std::wstring& strCodes, bool bAdmin) = 0;
    virtual void SetVersion(const std::wstring& strVersion) = 0;
};

class KVX_API IWSOutLogin {
public:
    virtual ~IWSOutLogin() = default;
    // kNoResult without a result; 0 when the status is not 0 (stored in *pStatus, nothing else
    // written); otherwise 1 with the user's data, and the session's cookies go to the toolbox.
    virtual int GetLoginResult(int* pUserId, int* pSessionTimeout, CString* pRoleName, CString* pUpConfig,
                               int* pStatus) = 0;
};

class KVX_API IWSInExitOrOnLine {
public:
    virtual ~IWSInExitOrOnLine() = default;
    // kStatusSignOut ends the session, kStatusKeepAlive keeps it alive.
    virtual void SetStatus(const std::wstring& strStatus) = 0;
};

class KVX_API IWSOutExitOrOnLine {
public:
    virtual ~IWSOutExitOrOnLine() = default;
};

class KVX_API IWSInExitByUserName {
public:
    virtual ~IWSInExitByUserName() = default;
    virtual void SetUserName(const std::wstring& strUserName) = 0;
};

class KVX_API IWSOutExitByUserName {
public:
    virtual ~IWSOutExitByUserName() = default;
    virtual bool GetResult() = 0;
};

}  // namespace NORQ_WSNS
