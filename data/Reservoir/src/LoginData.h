#pragma once

#include "Reservoir/ILoginDataOper.h"

// The sign-in operator. It keeps no state of its own: the session lives in the current user record
// and the path manager's sign-in context, which it fills only after a successful call, so a failed
// validation or sign-in leaves both as they were.
class CLoginData : public ILoginDataOper {
public:
    int ValidateUser(const std::wstring& strUserName, const std::wstring& strPassword, int nDigested) override;
    int Login(const std::wstring& strUserName, const std::wstring& strPassword, int nDigested,
              const std::wstring& strEnterpriseId) override;
    int LoadInitialData() override;
    int NotifyExit() override;
    int ExitByUserName(const CString& strUserName) override;
    int ModifyPassword(const CString& strOldPassword, const CString& strNewPassword, CString& strError) override;
    int KeepAlive() override;
    int GetUserId() override;
    std::wstring GetUserName() override;
    std::wstring GetRoleName() override;
    int GetSessionTimeout() override;
    int NotifyDownload(const CString& strA, const CString& strB, const CString& strC, int n) override;
    int CompareVersion(const CString& strVersion, int& nResult, CString& strText) override;
    CString GetEnterpriseId() override;
    int GetUsableSpace(int64_t nFileSize, int64_t& nSpace, CString& strText) override;
};
