#pragma once

#include <string>
#include <vector>

#include "os/CString.h"

// The services of the organisation add-in: organisations and departments, the project-structure
// items (bid sections and single items) with their unit models, and the departments' item locks.
// Callers get the service object from the web-service core by key, cross-cast its input and output
// to these interfaces, set, Run, and read only after Run gave 1. The records are shared with the
// data layer: their fields and order are a contract.
namespace NORQ_WSNS {

constexpr const wchar_t* kServGetDept = L"GetDept";
constexpr const wchar_t* kServGetOrgByUsrID = L"GetOrgByUsrID";
constexpr const wchar_t* kServGetOrg = L"GetOrg";
constexpr const wchar_t* kServGetSLBDDX = L"GetSLBDDX";
constexpr const wchar_t* kServGetSLUnitModel = L"GetSLUnitModel";
constexpr const wchar_t* kServAddSLItemNode = L"AddSLItemNode";
constexpr const wchar_t* kServIsSLItemLock = L"IsSLItemLock";
constexpr const wchar_t* kServLockSLItem = L"LockSLItem";
constexpr const wchar_t* kServUnLockSLItem = L"UnLockSLItem";
constexpr const wchar_t* kServUpdateSLItemInfo = L"UpdateSLItemInfo";
constexpr const wchar_t* kServUpdateSLItemSort = L"UpdateSLItemSort";
constexpr const wchar_t* kServDeleteSLItem = L"DeleteSLItem";
constexpr const wchar_t* kServIsSLNodeHasUnitProj = L"IsSLNodeHasUnitProj";

// ---- organisations and departments ----

struct OrgRecord {
    int nOrgID = 0;
    CString strOrgName;
    int nParentID = 0;
    int nReserved = 0;
    CString strReserved;
};

struct DeptRecord {
    int nDeptID = 0;
    CString strDeptName;
    int nParentID = 0;  // the department's organisation
    int nLocal = 0;
    CString strManager;
    CString strStartDate;
    CString strEndDate;
    CString strRemarks;
};

struct UserDeptRecord {
    int nDeptID = 0;
    std::wstring strDeptName;
    int nParentID = 0;
    bool bHasPlan = false;
};

class IWSInBatchGetOrgMsg {
public:
    virtual ~IWSInBatchGetOrgMsg() = default;
};

class IWSOutBatchGetOrgMsg {
public:
    virtual ~IWSOutBatchGetOrgMsg() = default;
    // Deletes the records `list` points to, then fills it with new ones (the caller deletes them).
    virtual int GetResult(std::vector<OrgRecord*>& list) = 0;
};

class IWSInBatchGetDeptMsg {
public:
    virtual ~IWSInBatchGetDeptMsg() = default;
};

class IWSOutBatchGetDeptMsg {
public:
    virtual ~IWSOutBatchGetDeptMsg() = default;
    // As IWSOutBatchGetOrgMsg::GetResult, with departments.
    virtual int GetResult(std::vector<DeptRecord*>& list) = 0;
};

class IWSInGetOrgByUsrID {
public:
    virtual ~IWSInGetOrgByUsrID() = default;
    // Sent in the ANSI code page, always (empty when empty).
    virtual void SetUserId(const std::wstring& strUserId) = 0;
};

class IWSOutGetOrgByUsrID {
public:
    virtual ~IWSOutGetOrgByUsrID() = default;
    virtual int GetCount() = 0;
    // Copies entry `index` into `record`; throws std::out_of_range at or past the count.
    virtual void GetItem(UserDeptRecord* record, unsigned index) = 0;
};

// ---- project-structure items ----

struct SLBDDXNode {
    int nNodeID = 0;
    int nNodeType = 0;
    int nParID = 0;
    int nDeptID = 0;
    int nNodeSort = 0;
    CString strNodeCode;
    CString strNodeName;
    CString strProjType;
};

struct SLUnitModel {
    virtual ~SLUnitModel() = default;
    int nDeptID;
    int nUnitID;
    int nProxyID;
    CString strModelCode;
    bool bHasPlan = false;
    bool bHasVedivov = false;
};

struct SLItemNodeParam {
    int nParID = 0;
    int nDeptID = 0;
    int nNodeType = 0;
    CString strNodeCode;
    CString strNodeName;
    CString strProjType;
};

struct SLItemNodeResult {
    int nNodeID = 0;
    CString strTipInfo;
};

struct SLNodeSort {
    int nNodeID = 0;
    int nNodeSort = 0;
};

class IWSInGetSLBDDX {
public:
    virtual ~IWSInGetSLBDDX() = default;
    virtual void SetDeptIdList(const std::vector<int>& ids) = 0;
};

class IWSOutGetSLBDDX {
public:
    virtual ~IWSOutGetSLBDDX() = default;
    // Replaces the caller's items with the reply's, in reply order.
    virtual void GetResult(std::vector<SLBDDXNode>& items) = 0;
};

class IWSInGetSLUnitModel {
public:
    virtual ~IWSInGetSLUnitModel() = default;
    virtual void SetDeptIdList(const std::vector<int>& ids) = 0;
};

class IWSOutGetSLUnitModel {
public:
    virtual ~IWSOutGetSLUnitModel() = default;
    virtual void GetResult(std::vector<SLUnitModel>& models) = 0;
};

class IWSInAddSLItemNode {
public:
    virtual ~IWSInAddSLItemNode() = default;
    virtual void SetParams(const SLItemNodeParam* param) = 0;
};

class IWSOutAddSLItemNode {
public:
    virtual ~IWSOutAddSLItemNode() = default;
    // False, leaving `result` alone, when the reply carries no result.
    virtual bool GetResult(SLItemNodeResult* result) = 0;
    // The fault text of the last failed Run; "" before any failure. A success does not clear it.
    virtual CString GetMessage() = 0;
};

class IWSInUpdateSLItemInfo {
public:
    virtual ~IWSInUpdateSLItemInfo() = default;
    virtual void SetParams(int nNodeId, const CString& strCode, const CString& strName) = 0;
};

class IWSOutUpdateSLItemInfo {
public:
    virtual ~IWSOutUpdateSLItemInfo() = default;
    // True when the server answered "true", in any case.
    virtual bool GetResult() = 0;
};

class IWSInUpdateSLItemSort {
public:
    virtual ~IWSInUpdateSLItemSort() = default;
    virtual void SetNodeSortList(const std::vector<SLNodeSort>& list) = 0;
};

class IWSOutUpdateSLItemSort {
public:
    virtual ~IWSOutUpdateSLItemSort() = default;
    virtual bool GetResult() = 0;
};

class IWSInDeleteSLItem {
public:
    virtual ~IWSInDeleteSLItem() = default;
    virtual void SetNodeId(int nNodeId) = 0;
};

class IWSOutDeleteSLItem {
public:
    virtual ~IWSOutDeleteSLItem() = default;
    // The server's answer: "true", or why the item was not deleted.
    virtual void GetResult(CString& strResult) = 0;
};

class IWSInIsSLNodeHasUnitProj {
public:
    virtual ~IWSInIsSLNodeHasUnitProj() = default;
    virtual void SetNodeId(int nNodeId) = 0;
};

class IWSOutIsSLNodeHasUnitProj {
public:
    virtual ~IWSOutIsSLNodeHasUnitProj() = default;
    virtual bool GetResult() = 0;
};

// ---- item locks ----

class IWSInIsSLItemLock {
public:
    virtual ~IWSInIsSLItemLock() = default;
    virtual void SetDeptId(int nDeptId) = 0;
};

class IWSOutIsSLItemLock {
public:
    virtual ~IWSOutIsSLItemLock() = default;
    // Locked flag and, when locked, the holder's name; false and "" without an answer.
    virtual void GetResult(bool* pLocked, CString* pHolder) = 0;
};

class IWSInLockSLItem {
public:
    virtual ~IWSInLockSLItem() = default;
    virtual void SetDeptId(int nDeptId) = 0;
};

// The server's answer: a lock held by another user reads false, though Run gave 1.
class IWSOutLockSLItem {
public:
    virtual ~IWSOutLockSLItem() = default;
    virtual bool GetResult() = 0;
};

class IWSInUnLockSLItem {
public:
    virtual ~IWSInUnLockSLItem() = default;
    virtual void SetDeptId(int nDeptId) = 0;
};

class IWSOutUnLockSLItem {
public:
    virtual ~IWSOutUnLockSLItem() = default;
    virtual bool GetResult() = 0;
};

}  // namespace NORQ_WSNS
