#include "TimelineDataImpl.h"

#include "Reservoir/IActionLog.h"
#include "Reservoir/IProjTreeData.h"
#include "Reservoir/Reservoir.h"

namespace PlanModule {

using namespace TavrelKVX_TP;

StTPLPlanInfo CTimelineDataImpl::ToPlan(const PLAN_TASK_SERV::StPlanInfo& info)
{
    StTPLPlanInfo plan;
    plan.planId = info.planId;
    plan.state = info.planStatus;
    plan.planName = info.planName;
    plan.text1 = info.createUsr;
    plan.text2 = info.createTime;
    plan.modifier = info.updateUsr;
    plan.modifyTime = info.updateTime;
    return plan;
}

StTPLTask CTimelineDataImpl::ToTask(const PLAN_TASK_SERV::StTaskDetail& detail)
{
    StTPLTask task;
    task.detailId = detail.detailId;
    task.parNodeId = detail.parNodeId;
    task.taskName = detail.taskName;
    task.planBeginDate = detail.planBegin;
    task.planEndDate = detail.planEnd;
    task.factBeginDate = detail.factBegin;
    task.factEndDate = detail.factEnd;
    task.itemOrder = detail.itemOrder;
    task.nodeType = detail.nodeType;
    // The durations are the timing plan's own: 0 as read.
    return task;
}

PLAN_TASK_SERV::StTaskDetail CTimelineDataImpl::FromTask(const StTPLTask& task, int planId)
{
    PLAN_TASK_SERV::StTaskDetail detail;
    detail.planId = planId;
    detail.deptId = 0;
    detail.detailId = task.detailId;
    detail.parNodeId = task.parNodeId;
    detail.taskName = task.taskName;
    detail.planBegin = task.planBeginDate;
    detail.planEnd = task.planEndDate;
    detail.factBegin = task.factBeginDate;
    detail.factEnd = task.factEndDate;
    detail.itemOrder = task.itemOrder;
    detail.nodeType = task.nodeType;
    return detail;
}

NodeHolder& CTimelineDataImpl::GetProjTree(NodeHolder& holder)
{
    if (TavrelQX_Tree::IProjTreeData* tree = GetProjTreeDataObj()) holder = tree->GetOrgTree(2, 3);
    return holder;
}

NodeHolder& CTimelineDataImpl::GetTreeChildren(NodeHolder& holder, int deptId)
{
    if (TavrelQX_Tree::IProjTreeData* tree = GetProjTreeDataObj()) holder = tree->GetDeptProxyProjects(deptId);
    return holder;
}

bool CTimelineDataImpl::AddPlan(const StTPLNewPlan& plan, StTPLPlanInfo& created, int& result,
                                std::vector<int>& modelIds)
{
    if (!m_plan) return false;
    PLAN_TASK_SERV::StNewPlan request;
    request.planName = plan.planName;
    request.deptId = plan.deptId;
    request.proxyProjIds = plan.modelIds;
    PLAN_TASK_SERV::StPlanInfo info;
    if (!m_plan->AddPlan(request, info, result, modelIds)) return false;
    created = ToPlan(info);
    return true;
}

bool CTimelineDataImpl::DeletePlan(int planId) { return m_plan && m_plan->DelPlan(std::vector<int>{planId}); }

bool CTimelineDataImpl::UpdatePlan(const StTPLPlanUpdate& update, int& result, std::vector<int>& modelIds)
{
    if (!m_plan) return false;
    PLAN_TASK_SERV::StPlanUpdate request;
    request.planId = update.planId;
    request.planName = update.planName;
    request.addProxyProjIds = update.addModelIds;
    request.delModelIds = update.delModelIds;
    return m_plan->UpdatePlan(request, result, modelIds);
}

bool CTimelineDataImpl::CheckOutPlan(int planId, bool& granted, CString& holder, CString& since)
{
    PLAN_TASK_SERV::StCheckOutResult outcome;
    const bool ok = m_plan && m_plan->CheckOutDeptPlan(planId, outcome);
    // Written whatever the call gave: false and empty after a failure.
    granted = outcome.status;
    holder = outcome.checkOutUsr;
    since = outcome.checkOutTime;
    return ok;
}

bool CTimelineDataImpl::GetDeptPlans(int deptId, std::vector<StTPLPlanInfo>& plans)
{
    std::vector<PLAN_TASK_SERV::StPlanInfo> read;
    if (!m_plan || !m_plan->GetDeptPlans(deptId, read)) return false;
    for (const auto& info : read) plans.push_back(ToPlan(info));
    return true;
}

bool CTimelineDataImpl::GetPlanTaskDetail(int planId, std::vector<StTPLTask>& tasks)
{
    std::vector<PLAN_TASK_SERV::StTaskDetail> read;
    if (!m_plan || !m_plan->GetDeptPlanTaskDetail(planId, read)) return false;
    for (const auto& detail : read) tasks.push_back(ToTask(detail));
    return true;
}

bool CTimelineDataImpl::GetPlanModels(int deptId, std::vector<StTPLPlanModel>& links)
{
    std::vector<PLAN_TASK_SERV::StIdPair> read;
    if (!m_plan || !m_plan->GetPlanModelsByDeptId(deptId, read)) return false;
    for (const auto& pair : read) links.push_back(StTPLPlanModel{pair.first, pair.second});
    return true;
}

bool CTimelineDataImpl::GetProxyProjTimeDim(int modelId, const CString& discipline, std::vector<StTPLTimeDim>& dims)
{
    std::vector<PLAN_TASK_SERV::StTimeDimInfo> read;
    if (!m_plan || !m_plan->GetProxyProjTimeDim(modelId, &discipline, read)) return false;
    for (const auto& info : read)
        dims.push_back(StTPLTimeDim{info.timeDimKey, info.floor, info.region, info.regionType, info.displayName});
    return true;
}

bool CTimelineDataImpl::GetTaskRelationInfo(int planId, std::vector<StTPLTaskRelation>& relations)
{
    std::vector<PLAN_TASK_SERV::StTaskRelation> read;
    if (!m_plan || !m_plan->GetTaskRelationInfo(planId, read)) return false;
    for (const auto& r : read)
        relations.push_back(StTPLTaskRelation{r.id, r.proxyProjId, r.planId, r.timeDimKey, r.detailId});
    return true;
}

bool CTimelineDataImpl::SavePlanTasks(int planId, const StTPLTaskChanges& changes, CString& modifier,
                                      CString& modifyTime)
{
    if (!m_plan) return false;
    PLAN_TASK_SERV::StPlanModifyInfo info;
    info.planId = planId;
    info.delDetailIds = changes.delDetailIds;
    info.delRelationIds = changes.delRelaIds;
    for (const StTPLTask& task : changes.addDetails) info.addDetails.push_back(FromTask(task, planId));
    for (const StTPLTask& task : changes.modifyDetails) info.modifyDetails.push_back(FromTask(task, planId));
    for (const StTPLTaskRelation& link : changes.addRelas) {
        PLAN_TASK_SERV::StTaskRelation relation;
        relation.id = link.relationId;
        relation.proxyProjId = link.modelId;
        relation.planId = planId;  // the plan saved, whatever the link holds
        relation.timeDimKey = link.timeDimKey;
        relation.detailId = link.taskId;
        info.addRelations.push_back(relation);
    }
    return m_plan->SavePlanTasks(&info, modifier, modifyTime);
}

bool CTimelineDataImpl::StartPlanTaskTimeSyn(int planId) { return m_plan && m_plan->StartPlanTaskTimeSyn(planId); }

bool CTimelineDataImpl::AddOperLog(int deptId, const CString& detail, const CString& operation)
{
    IActionLog* log = GetActionLog();
    return log && log->AddOperLogByProjectDetail(deptId, detail, operation);
}

int CTimelineDataImpl::GetPlanInfoByProxyId(const CString& id)
{
    int planId = -1;
    if (m_plan) m_plan->GetPlanInfoByProxyId(id, planId);
    return planId;
}

}  // namespace PlanModule
