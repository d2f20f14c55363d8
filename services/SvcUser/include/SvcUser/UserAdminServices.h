#pragma once

#include <string>
#include <vector>

#include "os/CString.h"
#include "os/Export.h"

// The user administration services of the user service add-in. The 8-bit text setters keep the
// caller's pointer: the string must live, unchanged by other threads, until Run has returned, and
// its bytes go out as they are (UTF-8).
namespace NORQ_WSNS {

constexpr const wchar_t* kServAddUser = L"AddUser";
constexpr const wchar_t* kServModfUser = L"ModfUser";
constexpr const wchar_t* kServModfUserPwd = L"ModfUserPwd";
constexpr const wchar_t* kServGetUser = L"GetUser";
constexpr const wchar_t* kServDelUser = L"DelUser";

// One user of a GetUser page; created by GetUserList, deleted by the caller.
struct KVX_API UserMsgRecord {
    int nUserId = 0;
    CString strName;
    CString strPassword;
    int nRoleId = 0;
    int nUserProperty = 0;
    std::vector<int> vecDeptIds;
    CString strRemarks;
};

class KVX_API IWSInAddUser {
public:
    virtual ~IWSInAddUser() = default;
    virtual void SetName(const std::string* pName) = 0;
    virtual void SetRoleId(int nRoleId) = 0;
    virtual void SetPassword(const std::string* pPassword) = 0;
    virtual void SetUserProperty(int nUserProperty) = 0;
    virtual void SetDeptId(const std::string* pDeptId) = 0;
    virtual void SetRemarks(const std::string* pRemarks) = 0;
};

class KVX_API IWSOutAddUser {
public:
    virtual ~IWSOutAddUser() = default;
    // False for "SAMENAME", "NOTDEF" and an empty answer; the answer is handed out in every case.
    virtual bool GetResult(CString* pText) = 0;
};

class KVX_API IWSInModfUser {
public:
    virtual ~IWSInModfUser() = default;
    virtual void SetUserId(int nUserId) = 0;
    virtual void SetName(const std::string* pName) = 0;
    virtual void SetRoleId(int nRoleId) = 0;
    virtual void SetPassword(const std::string* pPassword) = 0;
    virtual void SetUserProperty(int nUserProperty) = 0;
    virtual void SetDeptId(const std::string* pDeptId) = 0;
    virtual void SetRemarks(const std::string* pRemarks) = 0;
};

class KVX_API IWSOutModfUser {
public:
    virtual ~IWSOutModfUser() = default;
    // True only for the answer "TRUE".
    virtual bool GetResult(CString* pText) = 0;
};

class KVX_API IWSInModfUserPwd {
public:
    virtual ~IWSInModfUserPwd() = default;
    virtual void SetUserId(int nUserId) = 0;
    virtual void SetOldPassword(const std::wstring& strOld) = 0;
    virtual void SetNewPassword(const std::wstring& strNew) = 0;
};

class KVX_API IWSOutModfUserPwd {
public:
    virtual ~IWSOutModfUserPwd() = default;
    // False for "INVALPWD", "NOTDEF" and an empty answer.
    virtual bool GetResult(CString* pText) = 0;
};

class KVX_API IWSInBatchGetUserMsg {
public:
    virtual ~IWSInBatchGetUserMsg() = default;
    virtual void SetPage(int nPage) = 0;
    virtual void SetPageSize(int nPageSize) = 0;
};

class KVX_API IWSOutBatchGetUserMsg {
public:
    virtual ~IWSOutBatchGetUserMsg() = default;
    // Appends the page's users (the list is not cleared first) and sets the page count.
    virtual void GetUserList(std::vector<UserMsgRecord*>* pUsers, int* pPageCount) = 0;
};

class KVX_API IWSInBatchDelUser {
public:
    virtual ~IWSInBatchDelUser() = default;
    virtual void SetIds(const std::string* pIds) = 0;
};

class KVX_API IWSOutBatchDelUser {
public:
    virtual ~IWSOutBatchDelUser() = default;
    virtual bool GetResult(CString* pIds) = 0;
};

}  // namespace NORQ_WSNS
