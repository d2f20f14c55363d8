#pragma once

#include <vector>

#include "os/CString.h"
#include "os/Export.h"
#include "os/OleDateTime.h"

// The plan add-in: plans of a department, their proxy projects and time dimensions, the task tree
// of a plan and its links to time dimensions. Callers get the service object from the web-service
// core by key, cross-cast its input and output to these interfaces, set, Run, and read only after
// Run gave 1. Setters only store (a setter not called keeps its last value); Run builds the request
// and, on success, keeps what the reply gave; a failed Run leaves the previous outputs.
namespace PLAN_TASK_SERV {

constexpr const wchar_t* kServAddPlan = L"AddPlanServ";
constexpr const wchar_t* kServCheckOutDeptPlan = L"CheckOutDeptPlanServ";
constexpr const wchar_t* kServDelPlan = L"DelPlanServ";
constexpr const wchar_t* kServGetDeptAllProxyProj = L"GetDeptAllProxyProjServ";
constexpr const wchar_t* kServGetDeptPlans = L"GetDeptPlansServ";
constexpr const wchar_t* kServGetDeptPlanTaskDetail = L"GetDeptPlanTaskDetailServ";
constexpr const wchar_t* kServGetPlanModelsByDeptId = L"GetPlanModelsByDeptIdServ";
constexpr const wchar_t* kServGetTaskRelationInfo = L"GetTaskRelationInfoServ";
constexpr const wchar_t* kServGetProxyProjTimeDim = L"GetProxyProjTimeDimServ";
constexpr const wchar_t* kServSavePlanTasks = L"SavePlanTasksServ";
constexpr const wchar_t* kServUpdatePlan = L"UpdatePlanServ";
constexpr const wchar_t* kServGetPlanIDByModel = L"getPlanInfoByProxyId";

// A pair of ids. GetPlanModelsByDeptId gives (plan, proxy project); getPlanInfoByProxyId gives
// (proxy project, plan): callers read the plan of a proxy project from `second`.
struct StIdPair {
    int first = 0;
    int second = 0;
};

struct StCheckOutResult {
    bool status = false;  // true: the plan is checked out to the caller
    CString checkOutUsr;  // who holds it, when status is false
    CString checkOutTime;
};

struct StProxyProjInfo {
    int proxyProjId = 0;
    int unitProjId = 0;
    CString unitProjName;
    CString reserved1;
    CString modelCode;
    CString reserved2;
};

struct StTimeDimInfo {
    CString timeDimKey;
    CString compDimKey;
    CString floor;
    CString region;
    CString regionType;
    CString calItemName;
    CString displayName;  // left empty: the data layer composes it
};

struct StPlanInfo {
    int planId = 0;
    int planStatus = 0;
    CString planName;
    CString createUsr;
    CString createTime;  // local "YYYY-MM-DD hh:mm:ss"
    CString updateTime;
    CString updateUsr;
};

// One task. Dates read back as their local day at 00:00; an unset date reads 2200-01-01.
struct StTaskDetail {
    int planId = 0;
    int deptId = 0;
    int itemOrder = 0;
    int nodeType = 0;
    CString detailId;
    CString taskName;
    COleDateTime planBegin;
    COleDateTime planEnd;
    COleDateTime factBegin;
    COleDateTime factEnd;
    CString parNodeId;
};

struct StTaskRelation {
    CString id;
    int proxyProjId = 0;
    int planId = 0;
    CString detailId;
    CString timeDimKey;
};

struct StPlanModifyInfo {
    int planId = 0;
    std::vector<StTaskDetail> addDetails;
    std::vector<StTaskDetail> modifyDetails;
    std::vector<StTaskRelation> addRelations;
    std::vector<CString> delDetailIds;
    std::vector<CString> delRelationIds;
};

class KVX_API IWSInAddPlan {
public:
    virtual ~IWSInAddPlan() = default;
    virtual void SetPlanName(const CString& strName) = 0;
    virtual void SetProxyProjIds(const std::vector<int>& ids) = 0;
    virtual void SetDeptId(int nDeptId) = 0;
};
class KVX_API IWSOutAddPlan {
public:
    virtual ~IWSOutAddPlan() = default;
    // status 0 made, 1 the name is taken, 2 some proxy projects are in another plan (listed).
    virtual bool GetResult(int* planId, CString* createTime, int* status, std::vector<int>* failProxyProjIds) = 0;
};

class KVX_API IWSInDelPlan {
public:
    virtual ~IWSInDelPlan() = default;
    virtual void SetPlanIds(std::vector<int> ids) = 0;
};
class KVX_API IWSOutDelPlan {
public:
    virtual ~IWSOutDelPlan() = default;
    virtual bool GetResult() = 0;
};

class KVX_API IWSInUpdatePlan {
public:
    virtual ~IWSInUpdatePlan() = default;
    virtual void SetPlanId(int nPlanId) = 0;
    virtual void SetAddProxyProjIds(const std::vector<int>& ids) = 0;
    virtual void SetDelModelIds(const std::vector<int>& ids) = 0;
    virtual void SetPlanName(const CString& strName) = 0;
};
class KVX_API IWSOutUpdatePlan {
public:
    virtual ~IWSOutUpdatePlan() = default;
    virtual bool GetResult(int* status, std::vector<int>* failProxyProjIds) = 0;
};

class KVX_API IWSInCheckOutDeptPlan {
public:
    virtual ~IWSInCheckOutDeptPlan() = default;
    virtual void SetPlanId(int nPlanId) = 0;
};
class KVX_API IWSOutCheckOutDeptPlan {
public:
    virtual ~IWSOutCheckOutDeptPlan() = default;
    virtual bool GetResult(StCheckOutResult* out) = 0;
};

class KVX_API IWSInGetPlanIDByModel {
public:
    virtual ~IWSInGetPlanIDByModel() = default;
    virtual void SetProxyIds(const std::vector<int>& ids) = 0;
};
class KVX_API IWSOutGetPlanIDByModel {
public:
    virtual ~IWSOutGetPlanIDByModel() = default;
    virtual bool GetResult(std::vector<StIdPair>* out) = 0;
};

class KVX_API IWSInGetPlanModelsByDeptId {
public:
    virtual ~IWSInGetPlanModelsByDeptId() = default;
    virtual void SetDeptId(int nDeptId) = 0;
};
class KVX_API IWSOutGetPlanModelsByDeptId {
public:
    virtual ~IWSOutGetPlanModelsByDeptId() = default;
    virtual bool GetResult(std::vector<StIdPair>* out) = 0;
};

class KVX_API IWSInGetDeptAllProxyProj {
public:
    virtual ~IWSInGetDeptAllProxyProj() = default;
    virtual void SetDeptId(int nDeptId) = 0;
};
class KVX_API IWSOutGetDeptAllProxyProj {
public:
    virtual ~IWSOutGetDeptAllProxyProj() = default;
    virtual bool GetResult(std::vector<StProxyProjInfo>* out) = 0;
};

class KVX_API IWSInGetProxyProjTimeDim {
public:
    virtual ~IWSInGetProxyProjTimeDim() = default;
    virtual void SetProxyProjId(int nId) = 0;
    virtual void SetProjType(const CString& strType) = 0;
};
class KVX_API IWSOutGetProxyProjTimeDim {
public:
    virtual ~IWSOutGetProxyProjTimeDim() = default;
    virtual bool GetResult(std::vector<StTimeDimInfo>* out) = 0;
};

class KVX_API IWSInGetDeptPlans {
public:
    virtual ~IWSInGetDeptPlans() = default;
    virtual void SetDeptId(int nDeptId) = 0;
};
class KVX_API IWSOutGetDeptPlans {
public:
    virtual ~IWSOutGetDeptPlans() = default;
    virtual bool GetResult(std::vector<StPlanInfo>* out) = 0;
};

class KVX_API IWSInGetDeptPlanTaskDetail {
public:
    virtual ~IWSInGetDeptPlanTaskDetail() = default;
    virtual void SetPlanId(int nPlanId) = 0;
};
class KVX_API IWSOutGetDeptPlanTaskDetail {
public:
    virtual ~IWSOutGetDeptPlanTaskDetail() = default;
    virtual bool GetResult(std::vector<StTaskDetail>* out) = 0;
};

class KVX_API IWSInGetTaskRelationInfo {
public:
    virtual ~IWSInGetTaskRelationInfo() = default;
    virtual void SetPlanId(int nPlanId) = 0;
};
class KVX_API IWSOutGetTaskRelationInfo {
public:
    virtual ~IWSOutGetTaskRelationInfo() = default;
    virtual bool GetResult(std::vector<StTaskRelation>* out) = 0;
};

class KVX_API IWSInSavePlanTasks {
public:
    virtual ~IWSInSavePlanTasks() = default;
    virtual void SetPlanModifyInfo(const StPlanModifyInfo& info) = 0;
};
class KVX_API IWSOutSavePlanTasks {
public:
    virtual ~IWSOutSavePlanTasks() = default;
    virtual bool GetResult() = 0;
};

}  // namespace PLAN_TASK_SERV
