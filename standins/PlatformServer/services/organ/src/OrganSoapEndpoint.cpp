#include "OrgSoapOrgWebServiceServiceSoapBindingService.h"
#include "PlatformServer/OrganService.h"
#include "PlatformServer/ProjectService.h"
#include "PlatformServer/SoapAlloc.h"
#include "PlatformServer/SoapAnswer.h"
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

using platform_server::Answer;
using platform_server::AnswerAnyRequest;
using platform_server::New;
using platform_server::NewString;
using platform_server::OrganService;
using Service = OrgWebServiceServiceSoapBindingService;

std::optional<std::string> Utf8(const std::string* s)
{
    return s ? std::optional<std::string>(platform_server::FromClientUtf8(s)) : std::nullopt;
}

ns1__deptInfo* NewDepartment(struct soap* soap, const OrganService::Department& d)
{
    auto* r = soap_new_ns1__deptInfo(soap);
    r->deptId = New<int>(soap, static_cast<int>(d.id));
    r->deptname = NewString(soap, d.name);
    r->deptparId = New<int>(soap, static_cast<int>(d.organisationId));
    r->hasPlan = New<bool>(soap, d.hasPlan);
    r->local = New<int>(soap, d.local);
    r->manager = NewString(soap, d.manager);
    r->remarks = NewString(soap, d.remarks);
    if (d.start) {
        r->startdate = New<time_t>(soap, *d.start);
        r->startdateStr =
            NewString(soap, platform_server::ToClientAnsi(platform_server::ProjectService::DateText(*d.start)));
    }
    if (d.end) {
        r->enddate = New<time_t>(soap, *d.end);
        r->enddateStr =
            NewString(soap, platform_server::ToClientAnsi(platform_server::ProjectService::DateText(*d.end)));
    }
    return r;
}

}  // namespace

// ---- organisations and departments ----

int Service::getOrganInfo(ns1__getOrganInfo*, ns1__getOrganInfoResponse& rs)
{
    return AnswerAnyRequest<OrganService>(
        soap, [&](OrganService& half, const std::string& sid) { return half.Organisations(sid); },
        [&](auto& organisations) {
            for (const auto& o : organisations) {
                auto* r = soap_new_ns1__organInfo(soap);
                r->orgid = New<int>(soap, static_cast<int>(o.id));
                r->orgname = NewString(soap, o.name);
                r->parentid = New<int>(soap, static_cast<int>(o.parentId));
                rs.return_.push_back(r);
            }
        });
}

int Service::getDeptInfo(ns1__getDeptInfo*, ns1__getDeptInfoResponse& rs)
{
    return AnswerAnyRequest<OrganService>(
        soap, [&](OrganService& half, const std::string& sid) { return half.Departments(sid); },
        [&](auto& departments) {
            for (const auto& d : departments) rs.return_.push_back(NewDepartment(soap, d));
        });
}

int Service::getOrganizationByUserid(ns1__getOrganizationByUserid* rq, ns1__getOrganizationByUseridResponse& rs)
{
    return Answer<OrganService>(
        soap, rq,
        [&](OrganService& half, const std::string& sid) {
            return half.DepartmentsOfUser(sid, platform_server::FromClientAnsi(rq->userId));
        },
        [&](auto& departments) {
            for (const auto& d : departments) rs.return_.push_back(NewDepartment(soap, d));
        });
}

// ---- project-structure items ----

int Service::getSLBDDXInfo(ns1__getSLBDDXInfo* rq, ns1__getSLBDDXInfoResponse& rs)
{
    return Answer<OrganService>(
        soap, rq, [&](OrganService& half, const std::string& sid) { return half.Items(sid, rq->deptIdList); },
        [&](auto& items) {
            for (const auto& item : items) {
                auto* r = soap_new_ns1__bddxNode(soap);
                r->NDeptID = static_cast<int>(item.departmentId);
                r->NNodeID = static_cast<int>(item.id);
                r->NNodeSort = item.sort;
                r->NNodeType = item.type;
                r->NParID = static_cast<int>(item.parentId);
                r->SNodeCode = NewString(soap, item.code);
                r->SNodeName = NewString(soap, item.name);
                r->SProjType = NewString(soap, item.projType);
                rs.return_.push_back(r);
            }
        });
}

int Service::getSLUnitModelList(ns1__getSLUnitModelList* rq, ns1__getSLUnitModelListResponse& rs)
{
    return Answer<OrganService>(
        soap, rq, [&](OrganService& half, const std::string& sid) { return half.UnitModels(sid, rq->deptIdList); },
        [&](auto& models) {
            for (const auto& m : models) {
                auto* r = soap_new_ns1__unitNode(soap);
                r->hasVedivov = New<bool>(soap, m.hasVedivov);
                r->hasPlan = New<bool>(soap, m.hasPlan);
                r->NDeptID = static_cast<int>(m.departmentId);
                r->NProxyID = static_cast<int>(m.proxyId);
                r->NUnitID = static_cast<int>(m.unitId);
                r->SModelCode = NewString(soap, m.code);
                rs.return_.push_back(r);
            }
        });
}

int Service::addSLItemNode(ns1__addSLItemNode* rq, ns1__addSLItemNodeResponse& rs)
{
    return Answer<OrganService>(
        soap, rq,
        [&](OrganService& half, const std::string& sid) {
            OrganService::NewItem item;
            item.parentId = rq->parId;
            item.departmentId = rq->deptId;
            item.type = rq->addNodeType;
            item.code = Utf8(rq->addNodeCode).value_or("");
            item.name = Utf8(rq->addNodeName).value_or("");
            item.projType = Utf8(rq->sProjType).value_or("");
            return half.AddItem(sid, item);
        },
        [&](auto& added) {
            rs.return_ = soap_new_ns1__addSLItemRes(soap);
            rs.return_->NNodeID = static_cast<int>(added.id);
            rs.return_->STipInfo = NewString(soap, added.tip);
        });
}

int Service::updateSLItemInfo(ns1__updateSLItemInfo* rq, ns1__updateSLItemInfoResponse& rs)
{
    return Answer<OrganService>(
        soap, rq,
        [&](OrganService& half, const std::string& sid) {
            return half.UpdateItem(sid, rq->nodeId, Utf8(rq->nodeCode), Utf8(rq->nodeName));
        },
        [&](auto& answer) { rs.return_ = NewString(soap, answer); });
}

int Service::updateSLItemSort(ns1__updateSLItemSort* rq, ns1__updateSLItemSortResponse& rs)
{
    return Answer<OrganService>(
        soap, rq,
        [&](OrganService& half, const std::string& sid) {
            std::vector<OrganService::Position> positions;
            for (const ns1__nodeSort* s : rq->nodeSortList)
                if (s) positions.push_back({s->NNodeID, s->NNodeSort});
            return half.SortItems(sid, positions);
        },
        rs.return_);
}

int Service::deleteSLItem(ns1__deleteSLItem* rq, ns1__deleteSLItemResponse& rs)
{
    return Answer<OrganService>(
        soap, rq, [&](OrganService& half, const std::string& sid) { return half.DeleteItem(sid, rq->nodeId); },
        [&](auto& answer) { rs.return_ = NewString(soap, answer); });
}

int Service::isSLNodeHasUnitProj(ns1__isSLNodeHasUnitProj* rq, ns1__isSLNodeHasUnitProjResponse& rs)
{
    return Answer<OrganService>(
        soap, rq, [&](OrganService& half, const std::string& sid) { return half.HasUnitProject(sid, rq->nodeId); },
        rs.return_);
}

// ---- item locks ----

int Service::isSLItemLock(ns1__isSLItemLock* rq, ns1__isSLItemLockResponse& rs)
{
    return Answer<OrganService>(
        soap, rq, [&](OrganService& half, const std::string& sid) { return half.LockOf(sid, rq->deptId); },
        [&](auto& state) {
            rs.return_ = soap_new_ns1__isSLItemRes(soap);
            rs.return_->BLock = state.locked;
            if (state.locked) rs.return_->SLockUser = NewString(soap, state.holder);
        });
}

int Service::lockSLItem(ns1__lockSLItem* rq, ns1__lockSLItemResponse& rs)
{
    return Answer<OrganService>(
        soap, rq, [&](OrganService& half, const std::string& sid) { return half.Lock(sid, rq->deptId); }, rs.return_);
}

int Service::unLockSLItem(ns1__unLockSLItem* rq, ns1__unLockSLItemResponse& rs)
{
    return Answer<OrganService>(
        soap, rq, [&](OrganService& half, const std::string& sid) { return half.Unlock(sid, rq->deptId); }, rs.return_);
}

}  // namespace OrgSoap
