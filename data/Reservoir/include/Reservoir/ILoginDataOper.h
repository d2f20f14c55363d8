#pragma once

#include <cstdint>
#include <string>

#include "SharedConsts/SignInResult.h"
#include "os/CString.h"
#include "os/Export.h"

// Results of ILoginDataOper::ValidateUser and ILoginDataOper::Login (the shared sign-in results).
using KVX_CONST::kLoginCallFailed;
using KVX_CONST::kLoginNoRight;
using KVX_CONST::kLoginNoSuchUser;
using KVX_CONST::kLoginServiceMissing;
using KVX_CONST::kLoginSuccess;
using KVX_CONST::kLoginWrongPassword;

// ILoginDataOper::LoadInitialData: the user's organisation has no departments.
constexpr int kLoadNoDepartment = 101;

// The client's one entry to signing in and out. Passwords travel as the lower-case MD5 hex digest
// of their ANSI bytes: a caller that passes a typed password sets the flag to 0 and it is digested
// here; a nonzero flag says the text already is the digest.
class KVX_API ILoginDataOper {
public:
    virtual ~ILoginDataOper() = default;
    // Checks name and password and keeps the user's enterprises for
    // ICurUserInfoMng::GetEnterpriseList. One of the kLogin* results.
    virtual int ValidateUser(const std::wstring& strUserName, const std::wstring& strPassword, int nDigested) = 0;
    // Signs in to one enterprise; on success fills the current user record and the path manager's
    // sign-in context. One of the kLogin* results.
    virtual int Login(const std::wstring& strUserName, const std::wstring& strPassword, int nDigested,
                      const std::wstring& strEnterpriseId) = 0;
    // The data every later view needs: 1 loaded, kLoadNoDepartment (the organisation has no departments,
    // nothing logged), 0 failed (a line in "local.log" names the step).
    virtual int LoadInitialData() = 0;
    // Signs out: 1 done, 2 the call failed, 0 the service is missing.
    virtual int NotifyExit() = 0;
    // Ends the named user's session on the server: 1 when the server says it did.
    virtual int ExitByUserName(const CString& strUserName) = 0;
    // Both passwords as digests. Nonzero when changed; otherwise strError holds the server's word
    // ("INVALPWD" for a wrong old password).
    virtual int ModifyPassword(const CString& strOldPassword, const CString& strNewPassword, CString& strError) = 0;
    // Keeps the server session alive; results as NotifyExit.
    virtual int KeepAlive() = 0;
    virtual int GetUserId() = 0;
    virtual std::wstring GetUserName() = 0;
    virtual std::wstring GetRoleName() = 0;
    virtual int GetSessionTimeout() = 0;
    // Tells the server of a download: 1 done, 2 the call failed, 0 the service is missing.
    virtual int NotifyDownload(const CString& strA, const CString& strB, const CString& strC, int n) = 0;
    // Asks whether a newer client exists: 1 with the answer in nResult and strText, 0 on failure.
    virtual int CompareVersion(const CString& strVersion, int& nResult, CString& strText) = 0;
    virtual CString GetEnterpriseId() = 0;
    // The enterprise's usable storage space for a file of the size, and the server's text (the
    // upload id): 1 answered, 0 on failure.
    virtual int GetUsableSpace(int64_t nFileSize, int64_t& nSpace, CString& strText) = 0;
};
