#include "PlanSoapScheduledPlanWebServiceServiceSoapBindingService.h"
#include "PlatformServer/PlanService.h"
#include "PlatformServer/SoapAlloc.h"
#include "PlatformServer/SoapAnswer.h"
#include "PlatformServer/SoapCall.h"
#include "PlatformServer/WireText.h"

namespace platform_server {

// The service's logic on the store and sessions, answering its path.
std::shared_ptr<void> StartPlanSoapService(const ServiceContext& context)
{
    return StartSoapService<PlanSoap::ScheduledPlanWebServiceServiceSoapBindingService, PlanService>(context,
                                                                                                     kPlanServicePath);
}

}  // namespace platform_server

// The operations of the generated skeleton, implemented on PlanService. Task and link ids and
// time-dimension keys go back in the ANSI code page, as the client reads them; every other text
// in UTF-8.
namespace PlanSoap {

namespace {

using platform_server::Answer;
using platform_server::AnswerAnyRequest;
using platform_server::FromClientUtf8;
using platform_server::New;
using platform_server::NewAnsi;
using platform_server::NewString;
using platform_server::PlanService;
using Service = ScheduledPlanWebServiceServiceSoapBindingService;

// A stored date; none (0) stays absent.
time_t* Date(struct soap* soap, std::time_t when) { return when ? New<time_t>(soap, when) : nullptr; }

int Id(const int* v) { return v ? *v : 0; }
std::time_t When(const time_t* t) { return t ? *t : 0; }
ns1__planShortInfo* ShortInfo(struct soap* soap, const PlanService::Result& r)
{
    auto* info = soap_new_ns1__planShortInfo(soap);
    info->status = r.status;
    info->failProxyProjIds = r.failed;
    if (r.planId) info->planId = New<int>(soap, static_cast<int>(r.planId));
    info->createTime = Date(soap, r.createTime);
    return info;
}

PlanService::Task TaskOf(const ns1__taskDetailInfo& t)
{
    PlanService::Task task;
    task.detailId = FromClientUtf8(t.detailId);
    task.parentId = FromClientUtf8(t.parNodeId);
    task.name = FromClientUtf8(t.taskName);
    task.order = Id(t.itemOrder);
    task.nodeType = Id(t.nodeType);
    task.planBegin = When(t.planBeginDate);
    task.planEnd = When(t.planEndDate);
    task.factBegin = When(t.factBeginDate);
    task.factEnd = When(t.factEndDate);
    return task;
}

}  // namespace

int Service::addPlan(ns1__addPlan* rq, ns1__addPlanResponse& rs)
{
    return Answer<PlanService>(
        soap, rq && rq->addParam ? rq : nullptr,
        [&](PlanService& half, const std::string& sid) {
            return half.AddPlan(sid, Id(rq->addParam->deptId), FromClientUtf8(rq->addParam->planName),
                                rq->addParam->proxyProjIds);
        },
        [&](auto& r) { rs.return_ = ShortInfo(soap, r); });
}

int Service::updatePlan(ns1__updatePlan* rq, ns1__updatePlanResponse& rs)
{
    return Answer<PlanService>(
        soap, rq && rq->planId ? rq : nullptr,
        [&](PlanService& half, const std::string& sid) {
            const ns1__updatePlanParam& p = *rq->planId;
            return half.UpdatePlan(sid, Id(p.planId), FromClientUtf8(p.planName), p.addProxyProjIds, p.delModelIds);
        },
        [&](auto& r) { rs.return_ = ShortInfo(soap, r); });
}

int Service::delPlan(ns1__delPlan* rq, ns1__delPlanResponse& rs)
{
    return Answer<PlanService>(
        soap, rq, [&](PlanService& half, const std::string& sid) { return half.DeletePlans(sid, rq->planIds); },
        rs.return_);
}

int Service::checkOutDeptPlan(ns1__checkOutDeptPlan* rq, ns1__checkOutDeptPlanResponse& rs)
{
    return Answer<PlanService>(
        soap, rq, [&](PlanService& half, const std::string& sid) { return half.CheckOutPlan(sid, Id(rq->planId)); },
        [&](auto& r) {
            rs.return_ = soap_new_ns1__planCheckOutResult(soap);
            rs.return_->status = r.granted;
            if (!r.granted) {
                rs.return_->checkOutUsr = NewString(soap, r.holder);
                rs.return_->checkOutTime = New<time_t>(soap, r.time);
            }
        });
}

int Service::savePlanTasks(ns1__savePlanTasks* rq, ns1__savePlanTasksResponse& rs)
{
    return Answer<PlanService>(
        soap, rq && rq->planModifyInfo ? rq : nullptr,
        [&](PlanService& half, const std::string& sid) {
            const ns1__planModifyInfo& info = *rq->planModifyInfo;
            PlanService::Changes changes;
            changes.planId = Id(info.planId);
            for (const ns1__taskDetailInfo* t : info.addDetails)
                if (t) changes.added.push_back(TaskOf(*t));
            for (const ns1__taskDetailInfo* t : info.modifyDetails)
                if (t) changes.modified.push_back(TaskOf(*t));
            for (const ns1__taskDetailRelaInfo* l : info.addRelats)
                if (l)
                    changes.links.push_back({FromClientUtf8(l->id), FromClientUtf8(l->detailId),
                                             FromClientUtf8(l->timeDimKey), l->proxyId, changes.planId});
            for (const std::string& id : info.delDetailIds) changes.deletedTasks.push_back(FromClientUtf8(&id));
            for (const std::string& id : info.delRelatIds) changes.deletedLinks.push_back(FromClientUtf8(&id));
            return half.SaveTasks(sid, changes);
        },
        rs.return_);
}

int Service::getDeptPlans(ns1__getDeptPlans* rq, ns1__getDeptPlansResponse& rs)
{
    return Answer<PlanService>(
        soap, rq, [&](PlanService& half, const std::string& sid) { return half.PlansOf(sid, Id(rq->deptId)); },
        [&](auto& rows) {
            for (const auto& p : rows) {
                auto* r = soap_new_ns1__planInfo(soap);
                r->planId = static_cast<int>(p.id);
                r->enterpriseId = static_cast<int>(p.enterpriseId);
                r->planName = NewString(soap, p.name);
                r->planStatus = New<int>(soap, p.status);
                r->createUsr = NewString(soap, p.createUser);
                r->createTime = Date(soap, p.createTime);
                r->updateUsr = NewString(soap, p.updateUser);
                r->updateTime = Date(soap, p.updateTime);
                rs.return_.push_back(r);
            }
        });
}

int Service::getDeptPlanTasksDetail(ns1__getDeptPlanTasksDetail* rq, ns1__getDeptPlanTasksDetailResponse& rs)
{
    return Answer<PlanService>(
        soap, rq, [&](PlanService& half, const std::string& sid) { return half.TasksOf(sid, Id(rq->planId)); },
        [&](auto& rows) {
            for (const auto& t : rows) {
                auto* r = soap_new_ns1__planTaskDetailInfo(soap);
                r->deptId = t.deptId;
                r->detailId = NewAnsi(soap, t.detailId);
                r->parNodeId = NewAnsi(soap, t.parentId);
                r->taskName = NewString(soap, t.name);
                r->itemOrder = t.order;
                r->nodeType = t.nodeType;
                r->planBeginDate = Date(soap, t.planBegin);
                r->planEndDate = Date(soap, t.planEnd);
                r->factBeginDate = Date(soap, t.factBegin);
                r->factEndDate = Date(soap, t.factEnd);
                rs.return_.push_back(r);
            }
        });
}

int Service::getTaskRelationInfo(ns1__getTaskRelationInfo* rq, ns1__getTaskRelationInfoResponse& rs)
{
    return Answer<PlanService>(
        soap, rq, [&](PlanService& half, const std::string& sid) { return half.LinksOf(sid, Id(rq->planId)); },
        [&](auto& rows) {
            for (const auto& l : rows) {
                auto* r = soap_new_ns1__planTaskDetailRelationInfo(soap);
                r->id = NewString(soap, l.id);
                r->detailId = NewAnsi(soap, l.detailId);
                r->timeDimKey = NewAnsi(soap, l.timeDimKey);
                r->planId = l.planId;
                r->proxyProjId = l.proxyId;
                rs.return_.push_back(r);
            }
        });
}

int Service::getPlanModelsByDeptId(ns1__getPlanModelsByDeptId* rq, ns1__getPlanModelsByDeptIdResponse& rs)
{
    return Answer<PlanService>(
        soap, rq, [&](PlanService& half, const std::string& sid) { return half.PairsOfDept(sid, Id(rq->deptId)); },
        [&](auto& rows) {
            for (const auto& p : rows) {
                auto* r = soap_new_ns1__planModelInfo(soap);
                r->planId = p.planId;
                r->proxyProjId = p.proxyId;
                rs.return_.push_back(r);
            }
        });
}

int Service::getPlanInfoByProxyId(ns1__getPlanInfoByProxyId* rq, ns1__getPlanInfoByProxyIdResponse& rs)
{
    return Answer<PlanService>(
        soap, rq, [&](PlanService& half, const std::string& sid) { return half.PairsOfSeries(sid, rq->proxyIds); },
        [&](auto& rows) {
            for (const auto& p : rows) {
                auto* r = soap_new_ns1__modelPlanInfo(soap);
                r->planId = p.planId;
                r->proxyProjId = p.proxyId;
                rs.return_.push_back(r);
            }
        });
}

int Service::getDeptAllProxyProj(ns1__getDeptAllProxyProj* rq, ns1__getDeptAllProxyProjResponse& rs)
{
    return Answer<PlanService>(
        soap, rq, [&](PlanService& half, const std::string& sid) { return half.ModelsOf(sid, Id(rq->deptId)); },
        [&](auto& rows) {
            for (const auto& m : rows) {
                auto* r = soap_new_ns1__planProxyProjInfo(soap);
                r->proxyProjId = m.proxyId;
                r->unitProjId = m.unitId;
                r->unitProjName = NewString(soap, m.unitName);
                r->modelCode = NewString(soap, m.code);
                rs.return_.push_back(r);
            }
        });
}

int Service::getProxyProjTimeDim(ns1__getProxyProjTimeDim* rq, ns1__getProxyProjTimeDimResponse& rs)
{
    return Answer<PlanService>(
        soap, rq,
        [&](PlanService& half, const std::string& sid) {
            std::vector<int> series;
            for (const ns1__proxyProjInfo* p : rq->proxyProjInfos)
                if (p && p->proxyProjId) series.push_back(*p->proxyProjId);
            return half.TimeDimsOf(sid, series);
        },
        [&](auto& rows) {
            for (const auto& d : rows) {
                auto* r = soap_new_ns1__tjTimeDimInfo(soap);
                r->proxyProjId = New<int>(soap, d.proxyId);
                r->timeDimkey = NewString(soap, d.key);
                r->compDimkey = NewString(soap, d.compKey);
                r->floor = NewString(soap, d.floor);
                r->region = NewString(soap, d.region);
                r->regionType = NewString(soap, d.regionType);
                r->calItemName = NewString(soap, d.itemName);
                rs.return_.push_back(r);
            }
        });
}

int Service::getAttrTimeType(ns1__getAttrTimeType*, ns1__getAttrTimeTypeResponse& rs)
{
    return AnswerAnyRequest<PlanService>(
        soap, [&](PlanService& half, const std::string& sid) { return half.AttrTimes(sid); },
        [&](auto& rows) {
            for (const auto& a : rows) {
                auto* r = soap_new_ns1__projAttrTime(soap);
                r->attr = NewString(soap, a.attr);
                r->timeType = New<int>(soap, a.timeType);
                rs.return_.push_back(r);
            }
        });
}

}  // namespace PlanSoap
