#pragma once

#include <vector>

#include "SvcPlan/PlanServices.h"
#include "os/CString.h"
#include "os/Export.h"

// The plan data: department plans, their tasks and task links, check-out, saving task edits and the
// time dimensions of proxy projects, each one call of the plan service. The records are the plan
// add-in's; a failure answers false and leaves the outputs as they were.
namespace PLAN_TASK_SERV {

// The request of AddPlan.
struct StNewPlan {
    CString planName;
    int deptId = 0;
    std::vector<int> proxyProjIds;
};

// The request of UpdatePlan.
struct StPlanUpdate {
    int planId = 0;
    CString planName;
    std::vector<int> addProxyProjIds;
    std::vector<int> delModelIds;
};

class KVX_API IPlanTaskReservoir {
public:
    virtual ~IPlanTaskReservoir() = default;
    virtual bool GetDeptPlans(int nDeptId, std::vector<StPlanInfo>& plans) = 0;
    // Kept for the slot order; does nothing.
    virtual void NotImplemented(int nUnused) = 0;
    virtual bool DelPlan(const std::vector<int>& planIds) = 0;
    // On success the plan record is complete: id and creation time from the answer, the signed-in
    // user as creator and updater, the requested name, update time = creation time, status 0.
    virtual bool AddPlan(const StNewPlan& plan, StPlanInfo& info, int& nStatus, std::vector<int>& failProxyProjIds) = 0;
    virtual bool UpdatePlan(const StPlanUpdate& update, int& nStatus, std::vector<int>& failProxyProjIds) = 0;
    virtual bool GetPlanModelsByDeptId(int nDeptId, std::vector<StIdPair>& models) = 0;
    virtual bool CheckOutDeptPlan(int nPlanId, StCheckOutResult& result) = 0;
    virtual bool GetDeptPlanTaskDetail(int nPlanId, std::vector<StTaskDetail>& tasks) = 0;
    virtual bool GetTaskRelationInfo(int nPlanId, std::vector<StTaskRelation>& relations) = 0;
    // On success each record's displayName is its classification path for the project type
    // ("土建预算", "安装预算", "钢筋预算"; other types keep it as it came).
    virtual bool GetProxyProjTimeDim(int nProxyProjId, const CString* pProjType, std::vector<StTimeDimInfo>& dims) = 0;
    // On success the user and time ("%Y-%m-%d %H:%M:%S", local) of the save.
    virtual bool SavePlanTasks(const StPlanModifyInfo* pInfo, CString& strUser, CString& strTime) = 0;
    virtual bool StartPlanTaskTimeSyn(int nPlanId) = 0;
    // The plan of the proxy project given as decimal text (a text that is no number asks for 0).
    virtual bool GetPlanInfoByProxyId(CString strProxyId, int& nPlanId) = 0;
};

}  // namespace PLAN_TASK_SERV

KVX_API PLAN_TASK_SERV::IPlanTaskReservoir* GetPlanTaskDataInterface();
