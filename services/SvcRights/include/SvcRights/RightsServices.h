#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "os/CString.h"
#include "os/Export.h"

// Input and output interfaces of the rights service add-in, reached by a cross-cast from a service
// object's IInput / IOutput, and the plain records they fill. The order of the operations and of
// the records' fields is shared with callers built separately: append, never reorder.
namespace NORQ_WSNS {

constexpr const wchar_t* kServGetRole = L"GetRole";
constexpr const wchar_t* kServRoleConfig = L"RoleConfig";
constexpr const wchar_t* kServDelRole = L"DelRole";
constexpr const wchar_t* kServAddRole = L"AddRole";
constexpr const wchar_t* kServModfRole = L"ModfRole";
constexpr const wchar_t* kServSetVProjAuthUsr = L"setVProjAuthUsr";
constexpr const wchar_t* kServGetDeptUsrInfo = L"getDeptUsrInfo";
constexpr const wchar_t* kServGetVProjAuthUsr = L"getVProjAuthUsr";
constexpr const wchar_t* kServGetVProjUploader = L"getVProjUploader";
constexpr const wchar_t* kServGetVProjInfo = L"getVProjInfo";
constexpr const wchar_t* kServGetUsableSpace = L"GetUsableSpace";
constexpr const wchar_t* kServGetSLUpdateModel = L"GetSLUpdateModel";
constexpr const wchar_t* kServAddProjProxyKey = L"AddProjProxyKey";
constexpr const wchar_t* kServGetZJUpdateInfo = L"GetZJUpdateInfo";
constexpr const wchar_t* kServGetAllProjUsrs = L"GetAllProjUsrsServ";

// ---- records ----

// A number and its name: a user (id, name) or a proxy model (proxy id, model code).
struct IdNameItem {
    int nId = 0;
    CString strName;
};

// One value of a role's configuration, under the code of its group ("" when the item has none).
struct RoleConfigItem {
    CString strCode;
    CString strValue;
};

// One role. The record owns the entries of vecConfig; the caller deletes both.
struct RoleRecord {
    int nRoleId = 0;
    CString strRoleName;
    CString strPermissions;  // the permissions number as decimal text
    std::vector<RoleConfigItem*> vecConfig;
    CString strRemarks;
};

// What a new proxy key is made of. nDeptID is not sent: the caller files its unit model under it.
struct ProjProxyKeyParam {
    int nDeptID = 0;
    int nParId = 0;
    int nParType = 0;
    CString strProjGuid;
    CString strProjName;
    CString strModelCode;
    CString strProjAttr;
};

// Whether an upload updates a unit project the server holds, and that unit's proxy models.
struct SLUpdateModelRecord {
    bool bIsUpdate = false;
    int nDeptID = 0;
    int nUnitID = 0;
    CString strUnitName;
    std::vector<IdNameItem> vecProxyModels;
};

// Whether an upload updates a cost-estimate project the server holds.
struct ZJUpdateInfoRecord {
    bool bUpdate = false;
    int nDeptID = 0;
    int nProxyID = 0;
    CString strModelAttr;
};

// ---- roles ----

class KVX_API IWSOutBatchGetRoleMsg {
public:
    virtual ~IWSOutBatchGetRoleMsg() = default;
    // Deletes the records `roles` points to, then fills it with the reply's roles; always 1.
    virtual int GetResult(std::vector<RoleRecord*>& roles) = 0;
};

class KVX_API IWSInRoleConfig {
public:
    virtual ~IWSInRoleConfig() = default;
    virtual void SetRoleId(int nRoleId) = 0;
    virtual void SetUpconfig(const std::wstring& strUpconfig) = 0;
};

class KVX_API IWSOutRoleConfig {
public:
    virtual ~IWSOutRoleConfig() = default;
    virtual bool GetResult() = 0;
};

class KVX_API IWSInBatchDelRole {
public:
    virtual ~IWSInBatchDelRole() = default;
    virtual void SetIds(const std::wstring& strIds) = 0;
};

class KVX_API IWSOutBatchDelRole {
public:
    virtual ~IWSOutBatchDelRole() = default;
    // The ids the server answered, and whether it deleted them.
    virtual bool GetResult(CString& strIds) = 0;
};

class KVX_API IWSInAddRole {
public:
    virtual ~IWSInAddRole() = default;
    virtual void SetRoleName(const std::wstring& strName) = 0;
    virtual void SetPermissions(int nPermissions) = 0;
    virtual void SetUpconfig(const std::wstring& strUpconfig) = 0;
    virtual void SetRemarks(const std::wstring& strRemarks) = 0;
};

class KVX_API IWSOutAddRole {
public:
    virtual ~IWSOutAddRole() = default;
    // The server's answer; false for "SAMENAME", "NOTDEF" and "".
    virtual bool GetResult(CString& strResult) = 0;
};

class KVX_API IWSInModfRole {
public:
    virtual ~IWSInModfRole() = default;
    virtual void SetRoleId(int nRoleId) = 0;
    virtual void SetRoleName(const std::wstring& strName) = 0;
    virtual void SetRemarks(const std::wstring& strRemarks) = 0;
};

class KVX_API IWSOutModfRole {
public:
    virtual ~IWSOutModfRole() = default;
    // The server's answer; true only for "TRUE".
    virtual bool GetResult(CString& strResult) = 0;
};

// ---- proxy projects ----

class KVX_API IWSInGetVProjInfo {
public:
    virtual ~IWSInGetVProjInfo() = default;
};

class KVX_API IWSOutGetVProjInfo {
public:
    virtual ~IWSOutGetVProjInfo() = default;
    // Replaces `ids` by the reply's numbers; always true.
    virtual bool GetResult(std::vector<int>& ids) = 0;
};

class KVX_API IWSInGetVProjUploader {
public:
    virtual ~IWSInGetVProjUploader() = default;
    virtual void SetNProxyId(int nProxyId) = 0;
};

class KVX_API IWSOutGetVProjUploader {
public:
    virtual ~IWSOutGetVProjUploader() = default;
    // Appends the reply's users; always true.
    virtual bool GetResult(std::vector<IdNameItem>& users) = 0;
};

class KVX_API IWSIn_getVProjAuthUsr {
public:
    virtual ~IWSIn_getVProjAuthUsr() = default;
    virtual void SetNProxyId(int nProxyId) = 0;
};

class KVX_API IWSOut_getVProjAuthUsr {
public:
    virtual ~IWSOut_getVProjAuthUsr() = default;
    // Appends the reply's users; always 1.
    virtual int GetResult(std::vector<IdNameItem>& users) = 0;
};

class KVX_API IWSIn_setVProjAuthUsr {
public:
    virtual ~IWSIn_setVProjAuthUsr() = default;
    virtual void SetProxyId(int nProxyId) = 0;
    virtual void SetUserIdList(const std::vector<int>& userIds) = 0;
};

class KVX_API IWSOut_setVProjAuthUsr {
public:
    virtual ~IWSOut_setVProjAuthUsr() = default;
    virtual bool GetResult() = 0;
};

class KVX_API IWSOutGetAllProjUsrs {
public:
    virtual ~IWSOutGetAllProjUsrs() = default;
    // Replaces `ids` by the ids of the last successful call; always true.
    virtual bool GetResult(std::set<int>& ids) = 0;
};

class KVX_API IWSInAddProjProxyKey {
public:
    virtual ~IWSInAddProjProxyKey() = default;
    virtual void SetParams(const ProjProxyKeyParam& param) = 0;
};

class KVX_API IWSOutAddProjProxyKey {
public:
    virtual ~IWSOutAddProjProxyKey() = default;
    // The new proxy key's number.
    virtual int GetResultPtr() = 0;
    // The message of the last failed call ("" before any failed).
    virtual CString GetResult() = 0;
};

// ---- department users, update checks, space ----

class KVX_API IWSIn_getDeptUsrInfo {
public:
    virtual ~IWSIn_getDeptUsrInfo() = default;
    virtual void SetDeptId(int nDeptId) = 0;
};

class KVX_API IWSOut_getDeptUsrInfo {
public:
    virtual ~IWSOut_getDeptUsrInfo() = default;
    // Appends the reply's users; always 1.
    virtual int GetResult(std::vector<IdNameItem>& users) = 0;
};

class KVX_API IWSInGetSLUpdateModel {
public:
    virtual ~IWSInGetSLUpdateModel() = default;
    virtual void SetProjGuid(const CString& strGuid) = 0;
    virtual void SetProjName(const CString& strName) = 0;
    virtual void SetProjType(const CString& strType) = 0;
};

class KVX_API IWSOutGetSLUpdateModel {
public:
    virtual ~IWSOutGetSLUpdateModel() = default;
    // False (record unchanged) when the reply holds no answer; the models are appended.
    virtual bool GetResult(SLUpdateModelRecord& record) = 0;
};

class KVX_API IWSInGetZJUpdateInfo {
public:
    virtual ~IWSInGetZJUpdateInfo() = default;
    virtual void SetProjGuid(const CString& strGuid) = 0;
    virtual void SetProjName(const CString& strName) = 0;
    virtual void SetProjAttr(const CString& strAttr) = 0;
};

class KVX_API IWSOutGetZJUpdateInfo {
public:
    virtual ~IWSOutGetZJUpdateInfo() = default;
    // False (record unchanged) when the reply holds no answer.
    virtual bool GetResult(ZJUpdateInfoRecord& record) = 0;
};

// The enterprise's free storage before an upload.
class KVX_API IWSInGetUsableSpace {
public:
    virtual ~IWSInGetUsableSpace() = default;
    // The size of the file to be uploaded, in bytes.
    virtual void SetFileSize(int64_t nFileSize) = 0;
};

class KVX_API IWSOutGetUsableSpace {
public:
    virtual ~IWSOutGetUsableSpace() = default;
    // The space the enterprise has left, in bytes; 0 when the reply holds none.
    virtual int64_t GetSpace() = 0;
    // The server's token for the upload; empty when the reply holds none.
    virtual CString GetMessage() = 0;
};

}  // namespace NORQ_WSNS
