#include "PlatformServer/RightsModule.h"
#include "PlatformServer/SoapCall.h"
#include "PlatformServer/WireText.h"
#include "RightsSoapAuthWebServiceServiceSoapBindingService.h"

namespace platform_server {

std::shared_ptr<void> StartRightsService(const ServiceContext& context)
{
    return StartSoapService<RightsSoap::AuthWebServiceServiceSoapBindingService, RightsService>(context, kRightsServicePath);
}

}  // namespace platform_server

// The operations of the generated skeleton, implemented on RightsService. The role texts come in
// the client's ANSI code page and the answers of addRole, editRole and batDelRole go back in it;
// the role list and every other text are UTF-8.
namespace RightsSoap {

namespace {

using platform_server::FromClientAnsi;
using platform_server::FromClientUtf8;
using platform_server::RightsService;
using platform_server::ToClientAnsi;
using Fault = RightsService::Fault;
using Service = AuthWebServiceServiceSoapBindingService;

RightsService& ServiceOf(struct soap* soap) { return platform_server::LogicOf<RightsService>(soap); }
const std::string& Sid(struct soap* soap) { return platform_server::CallOf(soap).sessionId; }
int Refuse(struct soap* soap, const platform_server::ServiceFault& fault) { return platform_server::AnswerFault(soap, fault); }
int MissingRequest(struct soap* soap) { return soap_sender_fault(soap, "Missing request", nullptr); }

std::string* NewString(struct soap* soap, const std::string& value)
{
    std::string* s = soap_new_std__string(soap);
    *s = value;
    return s;
}

int* NewInt(struct soap* soap, std::int64_t value)
{
    int* p = static_cast<int*>(soap_malloc(soap, sizeof(int)));
    *p = static_cast<int>(value);
    return p;
}

void PutUsers(struct soap* soap, const std::vector<RightsService::User>& users, std::vector<ns1__userSimpleInfo*>& out)
{
    for (const auto& u : users) {
        auto* r = soap_new_ns1__userSimpleInfo(soap);
        r->userId = static_cast<int>(u.id);
        r->userName = NewString(soap, u.name);
        out.push_back(r);
    }
}

void PutIds(const std::vector<std::int64_t>& ids, std::vector<int>& out)
{
    for (std::int64_t id : ids) out.push_back(static_cast<int>(id));
}

}  // namespace

int Service::getRoleInfo(ns1__getRoleInfo* rq, ns1__getRoleInfoResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    const auto roles = ServiceOf(soap).Roles(Sid(soap), fault);
    if (fault) return Refuse(soap, *fault);
    for (const auto& role : roles) {
        auto* r = soap_new_ns1__roleInfo(soap);
        r->permissions = NewInt(soap, role.permissions);
        r->remarks = NewString(soap, role.remarks);
        r->roleid = NewInt(soap, role.id);
        r->rolename = NewString(soap, role.name);
        r->upconfig = NewString(soap, role.rights);
        rs.return_.push_back(r);
    }
    return SOAP_OK;
}

int Service::editAuthOfRole(ns1__editAuthOfRole* rq, ns1__editAuthOfRoleResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    rs.return_ = ServiceOf(soap).SetRoleRights(Sid(soap), rq->roleid, FromClientAnsi(rq->upconfig), fault);
    return fault ? Refuse(soap, *fault) : SOAP_OK;
}

int Service::batDelRole(ns1__batDelRole* rq, ns1__batDelRoleResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    std::string deleted;
    const bool all = ServiceOf(soap).DeleteRoles(Sid(soap), FromClientAnsi(rq->ids), deleted, fault);
    if (fault) return Refuse(soap, *fault);
    rs.return_ = soap_new_ns1__batDelRoleInfo(soap);
    rs.return_->ids = NewString(soap, ToClientAnsi(deleted));
    rs.return_->operateStatus = all;
    return SOAP_OK;
}

int Service::addRole(ns1__addRole* rq, ns1__addRoleResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    RightsService::Role role;
    role.name = FromClientAnsi(rq->rolename);
    role.permissions = rq->permissions;
    role.rights = FromClientAnsi(rq->upconfig);
    role.remarks = FromClientAnsi(rq->remarks);
    Fault fault;
    const std::string answer = ServiceOf(soap).AddRole(Sid(soap), role, fault);
    if (fault) return Refuse(soap, *fault);
    rs.return_ = NewString(soap, ToClientAnsi(answer));
    return SOAP_OK;
}

int Service::editRole(ns1__editRole* rq, ns1__editRoleResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    const std::string answer =
        ServiceOf(soap).EditRole(Sid(soap), rq->roleid, FromClientAnsi(rq->rolename), FromClientAnsi(rq->remarks), fault);
    if (fault) return Refuse(soap, *fault);
    rs.return_ = NewString(soap, ToClientAnsi(answer));
    return SOAP_OK;
}

int Service::setVProjAuthUsr(ns1__setVProjAuthUsr* rq, ns1__setVProjAuthUsrResponse& rs)
{
    if (!rq || !rq->vprojAuth) return MissingRequest(soap);
    Fault fault;
    rs.return_ = ServiceOf(soap).SetAuthorisedUsers(Sid(soap), rq->vprojAuth->proxyId, rq->vprojAuth->userIdList, fault);
    return fault ? Refuse(soap, *fault) : SOAP_OK;
}

int Service::getVProjAuthUsr(ns1__getVProjAuthUsr* rq, ns1__getVProjAuthUsrResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    const auto users = ServiceOf(soap).AuthorisedUsers(Sid(soap), rq->nProxyId, fault);
    if (fault) return Refuse(soap, *fault);
    PutUsers(soap, users, rs.return_);
    return SOAP_OK;
}

int Service::getVProjUploader(ns1__getVProjUploader* rq, ns1__getVProjUploaderResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    const auto users = ServiceOf(soap).Uploaders(Sid(soap), rq->nProxyId, fault);
    if (fault) return Refuse(soap, *fault);
    PutUsers(soap, users, rs.return_);
    return SOAP_OK;
}

int Service::getDeptUsrInfo(ns1__getDeptUsrInfo* rq, ns1__getDeptUsrInfoResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    const auto users = ServiceOf(soap).DepartmentUsers(Sid(soap), rq->deptId, fault);
    if (fault) return Refuse(soap, *fault);
    PutUsers(soap, users, rs.return_);
    return SOAP_OK;
}

int Service::getVProjInfo(ns1__getVProjInfo* rq, ns1__getVProjInfoResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    const auto ids = ServiceOf(soap).VisibleSeries(Sid(soap), fault);
    if (fault) return Refuse(soap, *fault);
    PutIds(ids, rs.return_);
    return SOAP_OK;
}

int Service::getAllProjUsrs(ns1__getAllProjUsrs* rq, ns1__getAllProjUsrsResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    const auto ids = ServiceOf(soap).AllProjectUsers(Sid(soap), fault);
    if (fault) return Refuse(soap, *fault);
    PutIds(ids, rs.return_);
    return SOAP_OK;
}

int Service::getEnterpriseLiveAvailableSpace(ns1__getEnterpriseLiveAvailableSpace* rq,
                                             ns1__getEnterpriseLiveAvailableSpaceResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    const auto space = ServiceOf(soap).FreeSpace(Sid(soap), rq->fileSize, fault);
    if (fault) return Refuse(soap, *fault);
    rs.return_ = soap_new_ns1__enterpriseSpaceInfo(soap);
    rs.return_->surplusSize = space.surplus;
    rs.return_->uuid = NewString(soap, space.token);
    return SOAP_OK;
}

int Service::getZJUpdateInfo(ns1__getZJUpdateInfo* rq, ns1__getZJUpdateInfoResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    const auto answer = ServiceOf(soap).ZjUpdateOf(Sid(soap), FromClientUtf8(rq->projGuid), fault);
    if (fault) return Refuse(soap, *fault);
    rs.return_ = soap_new_ns1__zjUpdateRes(soap);
    rs.return_->update = answer.update;
    rs.return_->deptId = static_cast<int>(answer.deptId);
    rs.return_->proxyId = static_cast<int>(answer.proxyId);
    rs.return_->modelAttr = NewString(soap, answer.modelAttr);
    return SOAP_OK;
}

int Service::getSLUpdateModelList(ns1__getSLUpdateModelList* rq, ns1__getSLUpdateModelListResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    const auto answer = ServiceOf(soap).SlUpdateOf(Sid(soap), FromClientUtf8(rq->sProjGuid), fault);
    if (fault) return Refuse(soap, *fault);
    rs.return_ = soap_new_ns1__slUpdateRes(soap);
    rs.return_->BIsUpdate = answer.update;
    rs.return_->NDeptId = static_cast<int>(answer.deptId);
    rs.return_->NUnitId = static_cast<int>(answer.unitId);
    rs.return_->SUnitName = NewString(soap, answer.unitName);
    for (const auto& [proxy, code] : answer.models) {
        auto* m = soap_new_ns1__projProxyInfo(soap);
        m->NProxyId = static_cast<int>(proxy);
        m->SModelCode = NewString(soap, code);
        rs.return_->projProxyList.push_back(m);
    }
    return SOAP_OK;
}

int Service::addProjProxyKey(ns1__addProjProxyKey* rq, ns1__addProjProxyKeyResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    RightsService::ProxyKey key;
    key.parentId = rq->nParId;
    key.parentType = rq->nParType;
    key.guid = FromClientUtf8(rq->sProjGuid);
    key.name = FromClientUtf8(rq->sProjName);
    key.modelCode = FromClientUtf8(rq->sModelCode);
    key.attr = FromClientUtf8(rq->projattr);
    Fault fault;
    const std::int64_t id = ServiceOf(soap).AddProxyKey(Sid(soap), key, fault);
    if (fault) return Refuse(soap, *fault);
    rs.return_ = static_cast<int>(id);
    return SOAP_OK;
}

}  // namespace RightsSoap
