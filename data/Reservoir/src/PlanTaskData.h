#pragma once

#include <map>
#include <vector>

#include "Reservoir/IPlanTaskReservoir.h"
#include "SvcXKB/XKBServices.h"

// The plan data: one plan-service call per operation; the rebar structure records that name the time
// dimensions of rebar projects are kept per proxy project for the life of the object.
class CPlanTaskDataImpl : public PLAN_TASK_SERV::IPlanTaskReservoir {
public:
    bool GetDeptPlans(int nDeptId, std::vector<PLAN_TASK_SERV::StPlanInfo>& plans) override;
    void NotImplemented(int) override {}
    bool DelPlan(const std::vector<int>& planIds) override;
    bool AddPlan(const PLAN_TASK_SERV::StNewPlan& plan, PLAN_TASK_SERV::StPlanInfo& info, int& nStatus,
                 std::vector<int>& failProxyProjIds) override;
    bool UpdatePlan(const PLAN_TASK_SERV::StPlanUpdate& update, int& nStatus,
                    std::vector<int>& failProxyProjIds) override;
    bool GetPlanModelsByDeptId(int nDeptId, std::vector<PLAN_TASK_SERV::StIdPair>& models) override;
    bool CheckOutDeptPlan(int nPlanId, PLAN_TASK_SERV::StCheckOutResult& result) override;
    bool GetDeptPlanTaskDetail(int nPlanId, std::vector<PLAN_TASK_SERV::StTaskDetail>& tasks) override;
    bool GetTaskRelationInfo(int nPlanId, std::vector<PLAN_TASK_SERV::StTaskRelation>& relations) override;
    bool GetProxyProjTimeDim(int nProxyProjId, const CString* pProjType,
                             std::vector<PLAN_TASK_SERV::StTimeDimInfo>& dims) override;
    bool SavePlanTasks(const PLAN_TASK_SERV::StPlanModifyInfo* pInfo, CString& strUser, CString& strTime) override;
    bool StartPlanTaskTimeSyn(int nPlanId) override;
    bool GetPlanInfoByProxyId(CString strProxyId, int& nPlanId) override;

private:
    // The rebar path of a time dimension: "component type\component" of its structure record.
    void SetRebarPath(int nProxyProjId, PLAN_TASK_SERV::StTimeDimInfo& dim);

    std::map<int, std::vector<GJStructRecord>> m_gjStructs;
};
