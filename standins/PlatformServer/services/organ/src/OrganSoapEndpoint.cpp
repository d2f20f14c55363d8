#include "OrgSoapOrgWebServiceServiceSoapBindingService.h"
#include "PlatformServer/OrganService.h"
#include "PlatformServer/ProjectService.h"
#include "PlatformServer/SoapCall.h"
#include "PlatformServer/WireText.h"

namespace platform_server {

std::shared_ptr<void> StartOrganService(const ServiceContext& context)
{
    return StartSoapService<OrgSoap::OrgWebServiceServiceSoapBindingService, OrganService>(context, kOrganServicePath);
}

}  // namespace platform_server

// The operations of the generated skeleton, implemented on OrganService. The client writes the
// user id of getOrganizationByUserid in its ANSI code page and reads the department date texts
// in it; every other text is UTF-8.
namespace OrgSoap {

namespace {

using platform_server::OrganService;
using Fault = OrganService::Fault;
using Service = OrgWebServiceServiceSoapBindingService;

OrganService& ServiceOf(struct soap* soap) { return platform_server::LogicOf<OrganService>(soap); }
const std::string& Sid(struct soap* soap) { return platform_server::CallOf(soap).sessionId; }
int Refuse(struct soap* soap, const platform_server::ServiceFault& fault) { return platform_server::AnswerFault(soap, fault); }
int MissingRequest(struct soap* soap) { return soap_sender_fault(soap, "Missing request", nullptr); }

std::string* Text(struct soap* soap, const std::string& value)
{
    std::string* s = soap_new_std__string(soap);
    *s = value;
    return s;
}

template <class T>
T* Value(struct soap* soap, const T& value)
{
    T* p = static_cast<T*>(soap_malloc(soap, sizeof(T)));
    *p = value;
    return p;
}

std::optional<std::string> Utf8(const std::string* s)
{
    return s ? std::optional<std::string>(platform_server::FromClientUtf8(s)) : std::nullopt;
}

ns1__deptInfo* NewDepartment(struct soap* soap, const OrganService::Department& d)
{
    auto* r = soap_new_ns1__deptInfo(soap);
    r->deptId = Value<int>(soap, static_cast<int>(d.id));
    r->deptname = Text(soap, d.name);
    r->deptparId = Value<int>(soap, static_cast<int>(d.organisationId));
    r->hasPlan = Value<bool>(soap, d.hasPlan);
    r->local = Value<int>(soap, d.local);
    r->manager = Text(soap, d.manager);
    r->remarks = Text(soap, d.remarks);
    if (d.start) {
        r->startdate = Value<time_t>(soap, *d.start);
        r->startdateStr = Text(soap, platform_server::ToClientAnsi(platform_server::ProjectService::DateText(*d.start)));
    }
    if (d.end) {
        r->enddate = Value<time_t>(soap, *d.end);
        r->enddateStr = Text(soap, platform_server::ToClientAnsi(platform_server::ProjectService::DateText(*d.end)));
    }
    return r;
}

}  // namespace

// ---- organisations and departments ----

int Service::getOrganInfo(ns1__getOrganInfo*, ns1__getOrganInfoResponse& rs)
{
    Fault fault;
    const auto organisations = ServiceOf(soap).Organisations(Sid(soap), fault);
    if (fault) return Refuse(soap, *fault);
    for (const auto& o : organisations) {
        auto* r = soap_new_ns1__organInfo(soap);
        r->orgid = Value<int>(soap, static_cast<int>(o.id));
        r->orgname = Text(soap, o.name);
        r->parentid = Value<int>(soap, static_cast<int>(o.parentId));
        rs.return_.push_back(r);
    }
    return SOAP_OK;
}

int Service::getDeptInfo(ns1__getDeptInfo*, ns1__getDeptInfoResponse& rs)
{
    Fault fault;
    const auto departments = ServiceOf(soap).Departments(Sid(soap), fault);
    if (fault) return Refuse(soap, *fault);
    for (const auto& d : departments) rs.return_.push_back(NewDepartment(soap, d));
    return SOAP_OK;
}

int Service::getOrganizationByUserid(ns1__getOrganizationByUserid* rq, ns1__getOrganizationByUseridResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    const auto departments = ServiceOf(soap).DepartmentsOfUser(Sid(soap), platform_server::FromClientAnsi(rq->userId), fault);
    if (fault) return Refuse(soap, *fault);
    for (const auto& d : departments) rs.return_.push_back(NewDepartment(soap, d));
    return SOAP_OK;
}

// ---- project-structure items ----

int Service::getSLBDDXInfo(ns1__getSLBDDXInfo* rq, ns1__getSLBDDXInfoResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    const auto items = ServiceOf(soap).Items(Sid(soap), rq->deptIdList, fault);
    if (fault) return Refuse(soap, *fault);
    for (const auto& item : items) {
        auto* r = soap_new_ns1__bddxNode(soap);
        r->NDeptID = static_cast<int>(item.departmentId);
        r->NNodeID = static_cast<int>(item.id);
        r->NNodeSort = item.sort;
        r->NNodeType = item.type;
        r->NParID = static_cast<int>(item.parentId);
        r->SNodeCode = Text(soap, item.code);
        r->SNodeName = Text(soap, item.name);
        r->SProjType = Text(soap, item.projType);
        rs.return_.push_back(r);
    }
    return SOAP_OK;
}

int Service::getSLUnitModelList(ns1__getSLUnitModelList* rq, ns1__getSLUnitModelListResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    const auto models = ServiceOf(soap).UnitModels(Sid(soap), rq->deptIdList, fault);
    if (fault) return Refuse(soap, *fault);
    for (const auto& m : models) {
        auto* r = soap_new_ns1__unitNode(soap);
        r->hasVedivov = Value<bool>(soap, m.hasVedivov);
        r->hasPlan = Value<bool>(soap, m.hasPlan);
        r->NDeptID = static_cast<int>(m.departmentId);
        r->NProxyID = static_cast<int>(m.proxyId);
        r->NUnitID = static_cast<int>(m.unitId);
        r->SModelCode = Text(soap, m.code);
        rs.return_.push_back(r);
    }
    return SOAP_OK;
}

int Service::addSLItemNode(ns1__addSLItemNode* rq, ns1__addSLItemNodeResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    OrganService::NewItem item;
    item.parentId = rq->parId;
    item.departmentId = rq->deptId;
    item.type = rq->addNodeType;
    item.code = Utf8(rq->addNodeCode).value_or("");
    item.name = Utf8(rq->addNodeName).value_or("");
    item.projType = Utf8(rq->sProjType).value_or("");
    Fault fault;
    const auto added = ServiceOf(soap).AddItem(Sid(soap), item, fault);
    if (fault) return Refuse(soap, *fault);
    rs.return_ = soap_new_ns1__addSLItemRes(soap);
    rs.return_->NNodeID = static_cast<int>(added.id);
    rs.return_->STipInfo = Text(soap, added.tip);
    return SOAP_OK;
}

int Service::updateSLItemInfo(ns1__updateSLItemInfo* rq, ns1__updateSLItemInfoResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    const std::string answer =
        ServiceOf(soap).UpdateItem(Sid(soap), rq->nodeId, Utf8(rq->nodeCode), Utf8(rq->nodeName), fault);
    if (fault) return Refuse(soap, *fault);
    rs.return_ = Text(soap, answer);
    return SOAP_OK;
}

int Service::updateSLItemSort(ns1__updateSLItemSort* rq, ns1__updateSLItemSortResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    std::vector<OrganService::Position> positions;
    for (const ns1__nodeSort* s : rq->nodeSortList)
        if (s) positions.push_back({s->NNodeID, s->NNodeSort});
    Fault fault;
    rs.return_ = ServiceOf(soap).SortItems(Sid(soap), positions, fault);
    return fault ? Refuse(soap, *fault) : SOAP_OK;
}

int Service::deleteSLItem(ns1__deleteSLItem* rq, ns1__deleteSLItemResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    const std::string answer = ServiceOf(soap).DeleteItem(Sid(soap), rq->nodeId, fault);
    if (fault) return Refuse(soap, *fault);
    rs.return_ = Text(soap, answer);
    return SOAP_OK;
}

int Service::isSLNodeHasUnitProj(ns1__isSLNodeHasUnitProj* rq, ns1__isSLNodeHasUnitProjResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    rs.return_ = ServiceOf(soap).HasUnitProject(Sid(soap), rq->nodeId, fault);
    return fault ? Refuse(soap, *fault) : SOAP_OK;
}

// ---- item locks ----

int Service::isSLItemLock(ns1__isSLItemLock* rq, ns1__isSLItemLockResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    const auto state = ServiceOf(soap).LockOf(Sid(soap), rq->deptId, fault);
    if (fault) return Refuse(soap, *fault);
    rs.return_ = soap_new_ns1__isSLItemRes(soap);
    rs.return_->BLock = state.locked;
    if (state.locked) rs.return_->SLockUser = Text(soap, state.holder);
    return SOAP_OK;
}

int Service::lockSLItem(ns1__lockSLItem* rq, ns1__lockSLItemResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    rs.return_ = ServiceOf(soap).Lock(Sid(soap), rq->deptId, fault);
    return fault ? Refuse(soap, *fault) : SOAP_OK;
}

int Service::unLockSLItem(ns1__unLockSLItem* rq, ns1__unLockSLItemResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    rs.return_ = ServiceOf(soap).Unlock(Sid(soap), rq->deptId, fault);
    return fault ? Refuse(soap, *fault) : SOAP_OK;
}

}  // namespace OrgSoap
