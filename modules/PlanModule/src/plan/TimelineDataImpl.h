#pragma once

#include "Reservoir/IPlanTaskReservoir.h"
#include "Timeline/TimelineData.h"

namespace PlanModule {

// The timing plan's data over the data layer: each operation one call of the plan data, the project
// tree or the operation log, the records converted both ways. Lists are appended to, never cleared.
class CTimelineDataImpl : public TavrelKVX_TP::ITimelineData {
public:
    explicit CTimelineDataImpl(PLAN_TASK_SERV::IPlanTaskReservoir* plan = GetPlanTaskDataInterface()) : m_plan(plan) {}

    TavrelKVX_TP::NodeHolder& GetProjTree(TavrelKVX_TP::NodeHolder& holder) override;
    TavrelKVX_TP::NodeHolder& GetTreeChildren(TavrelKVX_TP::NodeHolder& holder, int deptId) override;
    bool AddPlan(const TavrelKVX_TP::StTPLNewPlan& plan, TavrelKVX_TP::StTPLPlanInfo& created, int& result,
                 std::vector<int>& modelIds) override;
    bool DeletePlan(int planId) override;
    bool UpdatePlan(const TavrelKVX_TP::StTPLPlanUpdate& update, int& result, std::vector<int>& modelIds) override;
    bool CheckOutPlan(int planId, bool& granted, CString& holder, CString& since) override;
    bool GetDeptPlans(int deptId, std::vector<TavrelKVX_TP::StTPLPlanInfo>& plans) override;
    bool GetPlanTaskDetail(int planId, std::vector<TavrelKVX_TP::StTPLTask>& tasks) override;
    bool GetPlanModels(int deptId, std::vector<TavrelKVX_TP::StTPLPlanModel>& links) override;
    bool GetProxyProjTimeDim(int modelId, const CString& discipline,
                             std::vector<TavrelKVX_TP::StTPLTimeDim>& dims) override;
    bool GetTaskRelationInfo(int planId, std::vector<TavrelKVX_TP::StTPLTaskRelation>& relations) override;
    bool SavePlanTasks(int planId, const TavrelKVX_TP::StTPLTaskChanges& changes, CString& modifier,
                       CString& modifyTime) override;
    bool StartPlanTaskTimeSyn(int planId) override;
    bool AddOperLog(int deptId, const CString& detail, const CString& operation) override;
    int GetPlanInfoByProxyId(const CString& id) override;

    // The conversions.
    static TavrelKVX_TP::StTPLPlanInfo ToPlan(const PLAN_TASK_SERV::StPlanInfo& info);
    static TavrelKVX_TP::StTPLTask ToTask(const PLAN_TASK_SERV::StTaskDetail& detail);
    static PLAN_TASK_SERV::StTaskDetail FromTask(const TavrelKVX_TP::StTPLTask& task, int planId);

private:
    PLAN_TASK_SERV::IPlanTaskReservoir* m_plan;
};

}  // namespace PlanModule
