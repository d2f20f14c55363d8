#include "PlanServs.h"

#include "AddinKit/ReplyLists.h"
#include "CommonKit/SoapText.h"
#include "PlanDates.h"
#include "os/TextCodec.h"

namespace svcplan {

namespace {

using AddinKit::ForEachEntry;
using TKVX_TOOLBOX::FromReplyAnsi;
using TKVX_TOOLBOX::FromReplyUtf8;
using TKVX_TOOLBOX::KeepUtf8;

// A task date from the wire: the local day at 00:00; no date reads as NoDate().
COleDateTime TaskDate(const time_t* when) { return ParseDateText(FormatLocalTime(when)); }

}  // namespace

// ---- addPlan ----

bool CWSInAddPlan::Build()
{
    m_param = ns::ns1__addPlanParam();
    m_param.deptId = &m_nDeptId;
    KeepUtf8(m_strName, m_strNameUtf8, m_param.planName);
    m_param.proxyProjIds = m_ids;
    addParam = &m_param;
    return true;
}

// Emptied before every call: a reply without the new plan's id must not leave the id of the plan
// made before, which the caller would then rename and delete in its place.
void CWSOutAddPlan::Start()
{
    m_nPlanId = 0;
    m_strCreateTime.Empty();
    m_nStatus = 0;
    m_failIds.clear();
}

int CWSOutAddPlan::Take(const CWSInAddPlan&)
{
    if (!return_) return 1;
    if (return_->planId) m_nPlanId = *return_->planId;
    m_nStatus = return_->status;
    m_failIds = return_->failProxyProjIds;
    m_strCreateTime = FormatLocalTime(return_->createTime);
    return 1;
}

bool CWSOutAddPlan::GetResult(int* planId, CString* createTime, int* status, std::vector<int>* failProxyProjIds)
{
    if (planId) *planId = m_nPlanId;
    if (createTime) *createTime = m_strCreateTime;
    if (status) *status = m_nStatus;
    if (failProxyProjIds) *failProxyProjIds = m_failIds;
    return true;
}

// ---- updatePlan ----

bool CWSInUpdatePlan::Build()
{
    m_param = ns::ns1__updatePlanParam();
    m_param.addProxyProjIds = m_addIds;
    m_param.delModelIds = m_delIds;
    m_param.planId = &m_nPlanId;
    KeepUtf8(m_strName, m_strNameUtf8, m_param.planName);
    planId = &m_param;  // the child is named planId but carries the whole record
    return true;
}

int CWSOutUpdatePlan::Take(const CWSInUpdatePlan&)
{
    if (!return_) return 0;
    m_nStatus = return_->status;
    m_failIds = return_->failProxyProjIds;
    return 1;
}

bool CWSOutUpdatePlan::GetResult(int* status, std::vector<int>* failProxyProjIds)
{
    if (status) *status = m_nStatus;
    if (failProxyProjIds) *failProxyProjIds = m_failIds;
    return true;
}

// ---- checkOutDeptPlan ----

// A reply without its result says nothing of the check-out, so the call fails: the caller must
// not take the plan as its own. The holder and time change only with a refusal.
int CWSOutCheckOutDeptPlan::Take(const CWSInCheckOutDeptPlan&)
{
    if (!return_) return 0;
    m_result.status = return_->status;
    if (!return_->status) {
        m_result.checkOutTime = FormatLocalTime(return_->checkOutTime);
        m_result.checkOutUsr = FromReplyUtf8(return_->checkOutUsr);
    }
    return 1;
}

bool CWSOutCheckOutDeptPlan::GetResult(pts::StCheckOutResult* out)
{
    if (out) *out = m_result;
    return true;
}

// ---- the pair lists ----

int CWSOutGetPlanIDByModel::Take(const CWSInGetPlanIDByModel&)
{
    m_pairs.clear();
    for (const ns::ns1__modelPlanInfo* entry : return_) {
        if (!entry) continue;
        m_pairs.push_back({entry->proxyProjId, entry->planId});
        break;
    }
    return 1;
}

bool CWSOutGetPlanIDByModel::GetResult(std::vector<pts::StIdPair>* out)
{
    if (out) *out = m_pairs;
    return true;
}

int CWSOutGetPlanModelsByDeptId::Take(const CWSInGetPlanModelsByDeptId&)
{
    m_pairs.clear();
    ForEachEntry(return_, [&](const ns::ns1__planModelInfo& e) { m_pairs.push_back({e.planId, e.proxyProjId}); });
    return 1;
}

bool CWSOutGetPlanModelsByDeptId::GetResult(std::vector<pts::StIdPair>* out)
{
    if (out) *out = m_pairs;
    return true;
}

// ---- getDeptAllProxyProj ----

int CWSOutGetDeptAllProxyProj::Take(const CWSInGetDeptAllProxyProj&)
{
    m_projs.clear();
    ForEachEntry(return_, [&](const ns::ns1__planProxyProjInfo& e) {
        pts::StProxyProjInfo info;
        info.proxyProjId = e.proxyProjId;
        info.unitProjId = e.unitProjId;
        info.unitProjName = FromReplyUtf8(e.unitProjName);
        info.modelCode = FromReplyUtf8(e.modelCode);
        m_projs.push_back(info);
    });
    return 1;
}

bool CWSOutGetDeptAllProxyProj::GetResult(std::vector<pts::StProxyProjInfo>* out)
{
    if (out) *out = m_projs;
    return true;
}

// ---- getProxyProjTimeDim ----

bool CWSInGetProxyProjTimeDim::Build()
{
    m_info = ns::ns1__proxyProjInfo();
    KeepUtf8(m_strType, m_strTypeUtf8, m_info.projType);
    m_info.proxyProjId = &m_nId;
    proxyProjInfos.assign(1, &m_info);
    return true;
}

int CWSOutGetProxyProjTimeDim::Take(const CWSInGetProxyProjTimeDim&)
{
    m_dims.clear();
    ForEachEntry(return_, [&](const ns::ns1__tjTimeDimInfo& e) {
        pts::StTimeDimInfo dim;
        dim.timeDimKey = FromReplyUtf8(e.timeDimkey);
        dim.compDimKey = FromReplyUtf8(e.compDimkey);
        dim.floor = FromReplyUtf8(e.floor);
        dim.region = FromReplyUtf8(e.region);
        dim.regionType = FromReplyUtf8(e.regionType);
        dim.calItemName = FromReplyUtf8(e.calItemName);
        if (!dim.compDimKey.IsEmpty() && !dim.calItemName.IsEmpty()) m_dims.push_back(dim);
    });
    return 1;
}

bool CWSOutGetProxyProjTimeDim::GetResult(std::vector<pts::StTimeDimInfo>* out)
{
    if (out) *out = m_dims;
    return true;
}

// ---- getDeptPlans ----

int CWSOutGetDeptPlans::Take(const CWSInGetDeptPlans&)
{
    m_plans.clear();
    ForEachEntry(return_, [&](const ns::ns1__planInfo& e) {
        pts::StPlanInfo plan;
        plan.planId = e.planId;
        plan.planStatus = e.planStatus ? *e.planStatus : 0;
        plan.planName = FromReplyUtf8(e.planName);
        plan.createUsr = FromReplyUtf8(e.createUsr);
        plan.createTime = FormatLocalTime(e.createTime);
        plan.updateTime = e.updateTime ? FormatLocalTime(e.updateTime) : plan.createTime;
        plan.updateUsr = FromReplyUtf8(e.updateUsr);
        m_plans.push_back(plan);
    });
    return 1;
}

bool CWSOutGetDeptPlans::GetResult(std::vector<pts::StPlanInfo>* out)
{
    if (out) *out = m_plans;
    return true;
}

// ---- getDeptPlanTasksDetail ----

// The ids are read in the ANSI code page, the code page the service answers them in, so an id
// read and saved back (as UTF-8, which the service takes) names the same task.
int CWSOutGetDeptPlanTaskDetail::Take(const CWSInGetDeptPlanTaskDetail& in)
{
    m_tasks.clear();
    ForEachEntry(return_, [&](const ns::ns1__planTaskDetailInfo& e) {
        pts::StTaskDetail task;
        task.planId = in.PlanId();
        task.deptId = e.deptId;
        task.itemOrder = e.itemOrder;
        task.nodeType = e.nodeType;
        task.detailId = FromReplyAnsi(e.detailId);
        task.taskName = FromReplyUtf8(e.taskName);
        task.planBegin = TaskDate(e.planBeginDate);
        task.planEnd = TaskDate(e.planEndDate);
        task.factBegin = TaskDate(e.factBeginDate);
        task.factEnd = TaskDate(e.factEndDate);
        task.parNodeId = FromReplyAnsi(e.parNodeId);
        m_tasks.push_back(task);
    });
    return 1;
}

bool CWSOutGetDeptPlanTaskDetail::GetResult(std::vector<pts::StTaskDetail>* out)
{
    if (out) *out = m_tasks;
    return true;
}

// ---- getTaskRelationInfo ----

int CWSOutGetTaskRelationInfo::Take(const CWSInGetTaskRelationInfo&)
{
    m_links.clear();
    ForEachEntry(return_, [&](const ns::ns1__planTaskDetailRelationInfo& e) {
        pts::StTaskRelation link;
        link.id = FromReplyUtf8(e.id);
        link.proxyProjId = e.proxyProjId;
        link.planId = e.planId;
        link.detailId = FromReplyAnsi(e.detailId);
        link.timeDimKey = FromReplyAnsi(e.timeDimKey);
        m_links.push_back(link);
    });
    return 1;
}

bool CWSOutGetTaskRelationInfo::GetResult(std::vector<pts::StTaskRelation>* out)
{
    if (out) *out = m_links;
    return true;
}

// ---- savePlanTasks ----

bool CWSInSavePlanTasks::AddTask(const pts::StTaskDetail& task, std::vector<ns::ns1__taskDetailInfo*>& list)
{
    auto t = std::make_unique<Task>();
    if (!DateToTime(task.planBegin, t->planBegin) || !DateToTime(task.planEnd, t->planEnd) ||
        !DateToTime(task.factBegin, t->factBegin) || !DateToTime(task.factEnd, t->factEnd))
        return false;
    KeepUtf8(task.detailId, t->id, t->detailId);
    KeepUtf8(task.taskName, t->name, t->taskName);
    KeepUtf8(task.parNodeId, t->parent, t->parNodeId);
    t->order = task.itemOrder;
    t->type = task.nodeType;
    t->itemOrder = &t->order;
    t->nodeType = &t->type;
    t->planBeginDate = &t->planBegin;
    t->planEndDate = &t->planEnd;
    t->factBeginDate = &t->factBegin;
    t->factEndDate = &t->factEnd;
    list.push_back(t.get());
    m_tasks.push_back(std::move(t));
    return true;
}

bool CWSInSavePlanTasks::Build()
{
    planModifyInfo = nullptr;
    m_record = ns::ns1__planModifyInfo();
    m_tasks.clear();
    m_links.clear();
    for (const pts::StTaskDetail& task : m_info.addDetails)
        if (!AddTask(task, m_record.addDetails)) return false;
    for (const pts::StTaskDetail& task : m_info.modifyDetails)
        if (!AddTask(task, m_record.modifyDetails)) return false;
    for (const pts::StTaskRelation& relation : m_info.addRelations) {
        auto link = std::make_unique<Link>();
        KeepUtf8(relation.detailId, link->detail, link->detailId);
        KeepUtf8(relation.timeDimKey, link->dim, link->timeDimKey);
        KeepUtf8(relation.id, link->linkId, link->id);
        link->proxyId = relation.proxyProjId;
        m_record.addRelats.push_back(link.get());
        m_links.push_back(std::move(link));
    }
    m_record.planId = &m_info.planId;
    for (const CString& id : m_info.delDetailIds) m_record.delDetailIds.push_back(os::text::ToUtf8(id));
    for (const CString& id : m_info.delRelationIds) m_record.delRelatIds.push_back(os::text::ToUtf8(id));
    planModifyInfo = &m_record;
    return true;
}

// ---- the manager ----

CSvcPlanMng::CSvcPlanMng()
{
    AddServ<CAddPlanServ>();
    AddServ<CCheckOutDeptPlanServ>();
    AddServ<CDelPlanServ>();
    AddServ<CGetDeptAllProxyProjServ>();
    AddServ<CGetDeptPlansServ>();
    AddServ<CGetDeptPlanTaskDetailServ>();
    AddServ<CGetPlanModelsByDeptIdServ>();
    AddServ<CGetTaskRelationInfoServ>();
    AddServ<CGetProxyProjTimeDimServ>();
    AddServ<CSavePlanTasksServ>();
    AddServ<CUpdatePlanServ>();
    AddServ<CGetPlanIDByModelServ>();
}

}  // namespace svcplan

// The manager lives until the library is unloaded (or the process ends).
KVX_EXTERN_C NORQ_WSNS::IWSAddin* GetWSAddin()
{
    static std::unique_ptr<svcplan::CSvcPlanMng> s_pMng(new svcplan::CSvcPlanMng);
    return s_pMng.get();
}
