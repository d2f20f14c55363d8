#pragma once

#include <string>
#include <vector>

#include "ServiceCore/WSAddin.h"
#include "os/CString.h"
#include "os/Export.h"

// The services of the dispatch add-in: the dispatch tree of a project with its work teams and
// dispatch bills, the bills' items, the project's dispatch lock. Callers get the service object
// from the web-service core by key, cross-cast its input and output to these interfaces, set, Run,
// and read only after Run gave 1. An input keeps what its setters wrote until they are called again.
// The order of each interface's operations is part of the contract with the dispatch data model.

// One node of the dispatch tree: the project or a work team.
struct StDispNode {
    int id = 0;
    std::wstring name;
    std::wstring reportHead;
    std::wstring reportDesc;
};

// One dispatch bill of the tree; the time is local "%Y-%m-%d %H:%M:%S" ("Invalid DateTime" when it
// cannot be shown).
struct StDispBillNode {
    int id = 0;
    std::wstring name;
    std::wstring reportHead;
    std::wstring reportDesc;
    int teamId = 0;
    std::wstring userName;
    std::wstring dispatchTime;
};

// A bill-of-quantities item with its planned and adjusted quantities.
struct StDispItem {
    std::wstring qdDimKey;
    double planQty = 0.0;
    double adjustQty = 0.0;
};

// One item of an adjusted bill: only the adjusted quantity changes.
struct StDispAdjustItem {
    std::wstring qdDimKey;
    double adjustQty = 0.0;
};

// The share of one bill-of-quantities item in one bill.
struct StDispQDInfo {
    int dispBillId = 0;
    int dispTeamId = 0;
    double planQty = 0.0;
    double adjustQty = 0.0;
};

namespace NORQ_WSNS {

constexpr const wchar_t* kServGetDispatchTreeInfo = L"GetDispatchTreeInfo";
constexpr const wchar_t* kServLockDispatch = L"LockDispatch";
constexpr const wchar_t* kServUnlockDispatch = L"UnlockDispatch";
constexpr const wchar_t* kServSendLiveMsg = L"SendLiveMsg";
constexpr const wchar_t* kServAddWorkOrders = L"AddWorkOrders";
constexpr const wchar_t* kServAddDispbTeam = L"AddDispbTeam";
constexpr const wchar_t* kServGetWorkOrdersItems = L"GetWorkOrdersItems";
constexpr const wchar_t* kServGetTeamDispItems = L"GetTeamDispItems";
constexpr const wchar_t* kServGetProjDispItems = L"GetProjDispItems";
constexpr const wchar_t* kServAdjustDispBill = L"AdjustDispBill";
constexpr const wchar_t* kServDelDispBill = L"DelDispBill";
constexpr const wchar_t* kServDelDispTeam = L"DelDispTeam";
constexpr const wchar_t* kServSetDispProjRptInfo = L"SetDispProjRptInfo";
constexpr const wchar_t* kServSetDispTeamRptInfo = L"SetDispTeamRptInfo";
constexpr const wchar_t* kServSetDispBillRptInfo = L"SetDispBillRptInfo";
constexpr const wchar_t* kServGetDispatchedQDInfo = L"GetDispatchedQDInfo";

// The answer of the services whose reply is one yes or no: 0 when the reply had none (result
// untouched), else 1 with the server's answer in `result`.
class KVX_API IWSOut_YesNo {
public:
    virtual ~IWSOut_YesNo() = default;
    virtual int GetResult(bool& result) = 0;
};

// ---- LockDispatch ----
class KVX_API IWSIn_LockDispatch {
public:
    virtual ~IWSIn_LockDispatch() = default;
    // From the first call on, the request carries the project's id.
    virtual void SetProxyId(int proxyId) = 0;
};
class KVX_API IWSOut_LockDispatch {
public:
    virtual ~IWSOut_LockDispatch() = default;
    // 0 when the reply had no lock record (nothing touched); else whether the caller holds the lock,
    // the holder ("" when not named) and when the lock was taken ("" when not told).
    virtual int GetResult(bool& success, CString& userName, CString& lockTime) = 0;
};

// ---- UnlockDispatch, SendLiveMsg: no input ----
class KVX_API IWSIn_UnlockDispatch {
public:
    virtual ~IWSIn_UnlockDispatch() = default;
};
class KVX_API IWSOut_UnlockDispatch : public IWSOut_YesNo {};
class KVX_API IWSIn_SendLiveMsg {
public:
    virtual ~IWSIn_SendLiveMsg() = default;
};
class KVX_API IWSOut_SendLiveMsg : public IWSOut_YesNo {};

// ---- report texts of a bill, the project and a team ----
class KVX_API IWSIn_SetBillRptInfo {
public:
    virtual ~IWSIn_SetBillRptInfo() = default;
    virtual void SetDispBillId(int id) = 0;
    virtual void SetReportInfo(const CString& head, const CString& desc) = 0;
};
class KVX_API IWSOut_SetBillRptInfo : public IWSOut_YesNo {};
class KVX_API IWSIn_SetProjRptInfo {
public:
    virtual ~IWSIn_SetProjRptInfo() = default;
    virtual void SetDispProjId(int id) = 0;
    virtual void SetReportInfo(const CString& head, const CString& desc) = 0;
};
class KVX_API IWSOut_SetProjRptInfo : public IWSOut_YesNo {};
class KVX_API IWSIn_SetTeamRptInfo {
public:
    virtual ~IWSIn_SetTeamRptInfo() = default;
    virtual void SetDispTeamId(int id) = 0;
    virtual void SetReportInfo(const CString& head, const CString& desc) = 0;
};
class KVX_API IWSOut_SetTeamRptInfo : public IWSOut_YesNo {};

// ---- deletions ----
class KVX_API IWSIn_DelTeam {
public:
    virtual ~IWSIn_DelTeam() = default;
    virtual void SetDispTeamId(int id) = 0;
};
class KVX_API IWSOut_DelTeam : public IWSOut_YesNo {};
class KVX_API IWSIn_DelDispBill {
public:
    virtual ~IWSIn_DelDispBill() = default;
    virtual void SetDispBillId(int id) = 0;
};
class KVX_API IWSOut_DelDispBill : public IWSOut_YesNo {};

// ---- AddDispbTeam ----
class KVX_API IWSIn_AddTeam {
public:
    virtual ~IWSIn_AddTeam() = default;
    virtual void SetTeamInfo(const CString& name, int proxyId) = 0;
};
class KVX_API IWSOut_AddTeam {
public:
    virtual ~IWSOut_AddTeam() = default;
    // 0 when the reply had no result (nothing touched); else whether the team was added and its id
    // (false and 0 where the reply is silent).
    virtual int GetResult(bool& success, int& nodeId) = 0;
};

// ---- GetDispatchTreeInfo ----
class KVX_API IWSIn_GetDispatchTreeInfo {
public:
    virtual ~IWSIn_GetDispatchTreeInfo() = default;
    virtual void SetProxyId(int proxyId) = 0;
};
class KVX_API IWSOut_GetDispatchTreeInfo {
public:
    virtual ~IWSOut_GetDispatchTreeInfo() = default;
    // 0 when the reply has no tree, no project or a project without id or name; report texts the
    // reply lacks leave the node's fields as they were.
    virtual int GetProjectInfo(StDispNode& node) = 0;
    // Append the teams and the bills, in reply order; 0 only when the reply has no tree.
    virtual int GetTeamList(std::vector<StDispNode>& teams) = 0;
    virtual int GetDispBillList(std::vector<StDispBillNode>& bills) = 0;
};

// ---- item lists of a team, the project and a bill: append, always 1 ----
class KVX_API IWSOut_DispItems {
public:
    virtual ~IWSOut_DispItems() = default;
    virtual int GetResult(std::vector<StDispItem>& items) = 0;
};
class KVX_API IWSIn_GetTeamDispItems {
public:
    virtual ~IWSIn_GetTeamDispItems() = default;
    virtual void SetDispTeamId(int id) = 0;
};
class KVX_API IWSOut_GetTeamDispItems : public IWSOut_DispItems {};
class KVX_API IWSIn_GetProjDispItems {
public:
    virtual ~IWSIn_GetProjDispItems() = default;
    virtual void SetProxyId(int proxyId) = 0;
};
class KVX_API IWSOut_GetProjDispItems : public IWSOut_DispItems {};
class KVX_API IWSIn_GetWorkOrdersItems {
public:
    virtual ~IWSIn_GetWorkOrdersItems() = default;
    virtual void SetDispBillId(int id) = 0;
};
class KVX_API IWSOut_GetWorkOrdersItems : public IWSOut_DispItems {};

// ---- GetDispatchedQDInfo ----
class KVX_API IWSIn_GetDispatchedQDInfo {
public:
    virtual ~IWSIn_GetDispatchedQDInfo() = default;
    virtual void SetProjqddimkey(const CString& key) = 0;
};
class KVX_API IWSOut_GetDispatchedQDInfo {
public:
    virtual ~IWSOut_GetDispatchedQDInfo() = default;
    // Appends one record per bill of the reply; always 1.
    virtual int GetResult(std::vector<StDispQDInfo>& infos) = 0;
};

// ---- AddWorkOrders ----
class KVX_API IWSIn_AddWorkOrders {
public:
    virtual ~IWSIn_AddWorkOrders() = default;
    virtual void SetDispBillInfo(int teamId, int proxyId, const CString& desc) = 0;
    // Replaces the items; each goes with its key and both quantities.
    virtual void SetDispItemInfoList(const std::vector<StDispItem>& items) = 0;
};
class KVX_API IWSOut_AddWorkOrders {
public:
    virtual ~IWSOut_AddWorkOrders() = default;
    // 0 when the reply had no result (nothing touched); else whether the bill was added, its id
    // and its name (false, 0 and "" where the reply is silent).
    virtual int GetResult(bool& success, int& nodeId, CString& nodeName) = 0;
};

// ---- AdjustDispBill ----
class KVX_API IWSIn_AdjustDispBill {
public:
    virtual ~IWSIn_AdjustDispBill() = default;
    virtual void SetDispBillId(int id) = 0;
    // Replaces the items; each goes with its key and adjusted quantity, never a planned one.
    virtual void SetDispItemInfoList(const std::vector<StDispAdjustItem>& items) = 0;
};
class KVX_API IWSOut_AdjustDispBill : public IWSOut_YesNo {};

}  // namespace NORQ_WSNS
