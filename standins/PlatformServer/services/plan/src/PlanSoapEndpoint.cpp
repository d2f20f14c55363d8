#include "PlanSoapScheduledPlanWebServiceServiceSoapBindingService.h"
#include "PlatformServer/PlanService.h"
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

using platform_server::PlanService;
using Fault = PlanService::Fault;
using Service = ScheduledPlanWebServiceServiceSoapBindingService;

PlanService& ServiceOf(struct soap* soap) { return platform_server::LogicOf<PlanService>(soap); }
const std::string& Sid(struct soap* soap) { return platform_server::CallOf(soap).sessionId; }

std::string* Text(struct soap* soap, const std::string& value)
{
    std::string* s = soap_new_std__string(soap);
    *s = value;
    return s;
}
std::string* Ansi(struct soap* soap, const std::string& utf8) { return Text(soap, platform_server::ToClientAnsi(utf8)); }

template <class T>
T* New(struct soap* soap, const T& value)
{
    T* p = static_cast<T*>(soap_malloc(soap, sizeof(T)));
    *p = value;
    return p;
}
// A stored date; none (0) stays absent.
time_t* Date(struct soap* soap, std::time_t when) { return when ? New<time_t>(soap, when) : nullptr; }

std::string Utf8(const std::string* s) { return platform_server::FromClientUtf8(s); }
int Id(const int* v) { return v ? *v : 0; }
std::time_t When(const time_t* t) { return t ? *t : 0; }
int Answer(struct soap* soap, const Fault& fault) { return fault ? platform_server::AnswerFault(soap, *fault) : SOAP_OK; }
int MissingRequest(struct soap* soap) { return soap_sender_fault(soap, "Missing request", nullptr); }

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
    task.detailId = Utf8(t.detailId);
    task.parentId = Utf8(t.parNodeId);
    task.name = Utf8(t.taskName);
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
    if (!rq || !rq->addParam) return MissingRequest(soap);
    Fault fault;
    const auto r = ServiceOf(soap).AddPlan(Sid(soap), Id(rq->addParam->deptId), Utf8(rq->addParam->planName),
                                           rq->addParam->proxyProjIds, fault);
    if (!fault) rs.return_ = ShortInfo(soap, r);
    return Answer(soap, fault);
}

int Service::updatePlan(ns1__updatePlan* rq, ns1__updatePlanResponse& rs)
{
    if (!rq || !rq->planId) return MissingRequest(soap);
    const ns1__updatePlanParam& p = *rq->planId;
    Fault fault;
    const auto r = ServiceOf(soap).UpdatePlan(Sid(soap), Id(p.planId), Utf8(p.planName), p.addProxyProjIds, p.delModelIds, fault);
    if (!fault) rs.return_ = ShortInfo(soap, r);
    return Answer(soap, fault);
}

int Service::delPlan(ns1__delPlan* rq, ns1__delPlanResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    rs.return_ = ServiceOf(soap).DeletePlans(Sid(soap), rq->planIds, fault);
    return Answer(soap, fault);
}

int Service::checkOutDeptPlan(ns1__checkOutDeptPlan* rq, ns1__checkOutDeptPlanResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    const auto r = ServiceOf(soap).CheckOutPlan(Sid(soap), Id(rq->planId), fault);
    if (fault) return Answer(soap, fault);
    rs.return_ = soap_new_ns1__planCheckOutResult(soap);
    rs.return_->status = r.granted;
    if (!r.granted) {
        rs.return_->checkOutUsr = Text(soap, r.holder);
        rs.return_->checkOutTime = New<time_t>(soap, r.time);
    }
    return SOAP_OK;
}

int Service::savePlanTasks(ns1__savePlanTasks* rq, ns1__savePlanTasksResponse& rs)
{
    if (!rq || !rq->planModifyInfo) return MissingRequest(soap);
    const ns1__planModifyInfo& info = *rq->planModifyInfo;
    PlanService::Changes changes;
    changes.planId = Id(info.planId);
    for (const ns1__taskDetailInfo* t : info.addDetails)
        if (t) changes.added.push_back(TaskOf(*t));
    for (const ns1__taskDetailInfo* t : info.modifyDetails)
        if (t) changes.modified.push_back(TaskOf(*t));
    for (const ns1__taskDetailRelaInfo* l : info.addRelats)
        if (l) changes.links.push_back({Utf8(l->id), Utf8(l->detailId), Utf8(l->timeDimKey), l->proxyId, changes.planId});
    for (const std::string& id : info.delDetailIds) changes.deletedTasks.push_back(Utf8(&id));
    for (const std::string& id : info.delRelatIds) changes.deletedLinks.push_back(Utf8(&id));
    Fault fault;
    rs.return_ = ServiceOf(soap).SaveTasks(Sid(soap), changes, fault);
    return Answer(soap, fault);
}

int Service::getDeptPlans(ns1__getDeptPlans* rq, ns1__getDeptPlansResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    for (const auto& p : ServiceOf(soap).PlansOf(Sid(soap), Id(rq->deptId), fault)) {
        auto* r = soap_new_ns1__planInfo(soap);
        r->planId = static_cast<int>(p.id);
        r->enterpriseId = static_cast<int>(p.enterpriseId);
        r->planName = Text(soap, p.name);
        r->planStatus = New<int>(soap, p.status);
        r->createUsr = Text(soap, p.createUser);
        r->createTime = Date(soap, p.createTime);
        r->updateUsr = Text(soap, p.updateUser);
        r->updateTime = Date(soap, p.updateTime);
        rs.return_.push_back(r);
    }
    return Answer(soap, fault);
}

int Service::getDeptPlanTasksDetail(ns1__getDeptPlanTasksDetail* rq, ns1__getDeptPlanTasksDetailResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    for (const auto& t : ServiceOf(soap).TasksOf(Sid(soap), Id(rq->planId), fault)) {
        auto* r = soap_new_ns1__planTaskDetailInfo(soap);
        r->deptId = t.deptId;
        r->detailId = Ansi(soap, t.detailId);
        r->parNodeId = Ansi(soap, t.parentId);
        r->taskName = Text(soap, t.name);
        r->itemOrder = t.order;
        r->nodeType = t.nodeType;
        r->planBeginDate = Date(soap, t.planBegin);
        r->planEndDate = Date(soap, t.planEnd);
        r->factBeginDate = Date(soap, t.factBegin);
        r->factEndDate = Date(soap, t.factEnd);
        rs.return_.push_back(r);
    }
    return Answer(soap, fault);
}

int Service::getTaskRelationInfo(ns1__getTaskRelationInfo* rq, ns1__getTaskRelationInfoResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    for (const auto& l : ServiceOf(soap).LinksOf(Sid(soap), Id(rq->planId), fault)) {
        auto* r = soap_new_ns1__planTaskDetailRelationInfo(soap);
        r->id = Text(soap, l.id);
        r->detailId = Ansi(soap, l.detailId);
        r->timeDimKey = Ansi(soap, l.timeDimKey);
        r->planId = l.planId;
        r->proxyProjId = l.proxyId;
        rs.return_.push_back(r);
    }
    return Answer(soap, fault);
}

int Service::getPlanModelsByDeptId(ns1__getPlanModelsByDeptId* rq, ns1__getPlanModelsByDeptIdResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    for (const auto& p : ServiceOf(soap).PairsOfDept(Sid(soap), Id(rq->deptId), fault)) {
        auto* r = soap_new_ns1__planModelInfo(soap);
        r->planId = p.planId;
        r->proxyProjId = p.proxyId;
        rs.return_.push_back(r);
    }
    return Answer(soap, fault);
}

int Service::getPlanInfoByProxyId(ns1__getPlanInfoByProxyId* rq, ns1__getPlanInfoByProxyIdResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    for (const auto& p : ServiceOf(soap).PairsOfSeries(Sid(soap), rq->proxyIds, fault)) {
        auto* r = soap_new_ns1__modelPlanInfo(soap);
        r->planId = p.planId;
        r->proxyProjId = p.proxyId;
        rs.return_.push_back(r);
    }
    return Answer(soap, fault);
}

int Service::getDeptAllProxyProj(ns1__getDeptAllProxyProj* rq, ns1__getDeptAllProxyProjResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    for (const auto& m : ServiceOf(soap).ModelsOf(Sid(soap), Id(rq->deptId), fault)) {
        auto* r = soap_new_ns1__planProxyProjInfo(soap);
        r->proxyProjId = m.proxyId;
        r->unitProjId = m.unitId;
        r->unitProjName = Text(soap, m.unitName);
        r->modelCode = Text(soap, m.code);
        rs.return_.push_back(r);
    }
    return Answer(soap, fault);
}

int Service::getProxyProjTimeDim(ns1__getProxyProjTimeDim* rq, ns1__getProxyProjTimeDimResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    std::vector<int> series;
    for (const ns1__proxyProjInfo* p : rq->proxyProjInfos)
        if (p && p->proxyProjId) series.push_back(*p->proxyProjId);
    Fault fault;
    for (const auto& d : ServiceOf(soap).TimeDimsOf(Sid(soap), series, fault)) {
        auto* r = soap_new_ns1__tjTimeDimInfo(soap);
        r->proxyProjId = New<int>(soap, d.proxyId);
        r->timeDimkey = Text(soap, d.key);
        r->compDimkey = Text(soap, d.compKey);
        r->floor = Text(soap, d.floor);
        r->region = Text(soap, d.region);
        r->regionType = Text(soap, d.regionType);
        r->calItemName = Text(soap, d.itemName);
        rs.return_.push_back(r);
    }
    return Answer(soap, fault);
}

int Service::getAttrTimeType(ns1__getAttrTimeType*, ns1__getAttrTimeTypeResponse& rs)
{
    Fault fault;
    for (const auto& a : ServiceOf(soap).AttrTimes(Sid(soap), fault)) {
        auto* r = soap_new_ns1__projAttrTime(soap);
        r->attr = Text(soap, a.attr);
        r->timeType = New<int>(soap, a.timeType);
        rs.return_.push_back(r);
    }
    return Answer(soap, fault);
}

}  // namespace PlanSoap
