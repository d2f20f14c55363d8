#include "PlatformServer/RightsModule.h"
#include "PlatformServer/SoapAlloc.h"
#include "PlatformServer/SoapAnswer.h"
#include "PlatformServer/SoapCall.h"
#include "PlatformServer/WireText.h"
#include "RightsSoapAuthWebServiceServiceSoapBindingService.h"

namespace platform_server {

std::shared_ptr<void> StartRightsService(const ServiceContext& context)
{
    return StartSoapService<RightsSoap::AuthWebServiceServiceSoapBindingService, RightsService>(context,
                                                                                                kRightsServicePath);
}

}  // namespace platform_server

// The operations of the generated skeleton, implemented on RightsService. The role texts come in
// the client's ANSI code page and the answers of addRole, editRole and batDelRole go back in it;
// the role list and every other text are UTF-8.
namespace RightsSoap {

namespace {

using platform_server::Answer;
using platform_server::FromClientAnsi;
using platform_server::FromClientUtf8;
using platform_server::NewInt;
using platform_server::NewString;
using platform_server::RightsService;
using platform_server::ToClientAnsi;
using Service = AuthWebServiceServiceSoapBindingService;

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
    return Answer<RightsService>(
        soap, rq, [&](RightsService& half, const std::string& sid) { return half.Roles(sid); },
        [&](auto& roles) {
            for (const auto& role : roles) {
                auto* r = soap_new_ns1__roleInfo(soap);
                r->permissions = NewInt(soap, role.permissions);
                r->remarks = NewString(soap, role.remarks);
                r->roleid = NewInt(soap, role.id);
                r->rolename = NewString(soap, role.name);
                r->upconfig = NewString(soap, role.rights);
                rs.return_.push_back(r);
            }
        });
}

int Service::editAuthOfRole(ns1__editAuthOfRole* rq, ns1__editAuthOfRoleResponse& rs)
{
    return Answer<RightsService>(
        soap, rq,
        [&](RightsService& half, const std::string& sid) {
            return half.SetRoleRights(sid, rq->roleid, FromClientAnsi(rq->upconfig));
        },
        rs.return_);
}

int Service::batDelRole(ns1__batDelRole* rq, ns1__batDelRoleResponse& rs)
{
    std::string deleted;
    return Answer<RightsService>(
        soap, rq,
        [&](RightsService& half, const std::string& sid) {
            return half.DeleteRoles(sid, FromClientAnsi(rq->ids), deleted);
        },
        [&](auto& all) {
            rs.return_ = soap_new_ns1__batDelRoleInfo(soap);
            rs.return_->ids = NewString(soap, ToClientAnsi(deleted));
            rs.return_->operateStatus = all;
        });
}

int Service::addRole(ns1__addRole* rq, ns1__addRoleResponse& rs)
{
    return Answer<RightsService>(
        soap, rq,
        [&](RightsService& half, const std::string& sid) {
            RightsService::Role role;
            role.name = FromClientAnsi(rq->rolename);
            role.permissions = rq->permissions;
            role.rights = FromClientAnsi(rq->upconfig);
            role.remarks = FromClientAnsi(rq->remarks);
            return half.AddRole(sid, role);
        },
        [&](auto& answer) { rs.return_ = NewString(soap, ToClientAnsi(answer)); });
}

int Service::editRole(ns1__editRole* rq, ns1__editRoleResponse& rs)
{
    return Answer<RightsService>(
        soap, rq,
        [&](RightsService& half, const std::string& sid) {
            return half.EditRole(sid, rq->roleid, FromClientAnsi(rq->rolename), FromClientAnsi(rq->remarks));
        },
        [&](auto& answer) { rs.return_ = NewString(soap, ToClientAnsi(answer)); });
}

int Service::setVProjAuthUsr(ns1__setVProjAuthUsr* rq, ns1__setVProjAuthUsrResponse& rs)
{
    return Answer<RightsService>(
        soap, rq && rq->vprojAuth ? rq : nullptr,
        [&](RightsService& half, const std::string& sid) {
            return half.SetAuthorisedUsers(sid, rq->vprojAuth->proxyId, rq->vprojAuth->userIdList);
        },
        rs.return_);
}

int Service::getVProjAuthUsr(ns1__getVProjAuthUsr* rq, ns1__getVProjAuthUsrResponse& rs)
{
    return Answer<RightsService>(
        soap, rq, [&](RightsService& half, const std::string& sid) { return half.AuthorisedUsers(sid, rq->nProxyId); },
        [&](auto& users) { PutUsers(soap, users, rs.return_); });
}

int Service::getVProjUploader(ns1__getVProjUploader* rq, ns1__getVProjUploaderResponse& rs)
{
    return Answer<RightsService>(
        soap, rq, [&](RightsService& half, const std::string& sid) { return half.Uploaders(sid, rq->nProxyId); },
        [&](auto& users) { PutUsers(soap, users, rs.return_); });
}

int Service::getDeptUsrInfo(ns1__getDeptUsrInfo* rq, ns1__getDeptUsrInfoResponse& rs)
{
    return Answer<RightsService>(
        soap, rq, [&](RightsService& half, const std::string& sid) { return half.DepartmentUsers(sid, rq->deptId); },
        [&](auto& users) { PutUsers(soap, users, rs.return_); });
}

int Service::getVProjInfo(ns1__getVProjInfo* rq, ns1__getVProjInfoResponse& rs)
{
    return Answer<RightsService>(
        soap, rq, [&](RightsService& half, const std::string& sid) { return half.VisibleSeries(sid); },
        [&](auto& ids) { PutIds(ids, rs.return_); });
}

int Service::getAllProjUsrs(ns1__getAllProjUsrs* rq, ns1__getAllProjUsrsResponse& rs)
{
    return Answer<RightsService>(
        soap, rq, [&](RightsService& half, const std::string& sid) { return half.AllProjectUsers(sid); },
        [&](auto& ids) { PutIds(ids, rs.return_); });
}

int Service::getEnterpriseLiveAvailableSpace(ns1__getEnterpriseLiveAvailableSpace* rq,
                                             ns1__getEnterpriseLiveAvailableSpaceResponse& rs)
{
    return Answer<RightsService>(
        soap, rq, [&](RightsService& half, const std::string& sid) { return half.FreeSpace(sid, rq->fileSize); },
        [&](auto& space) {
            rs.return_ = soap_new_ns1__enterpriseSpaceInfo(soap);
            rs.return_->surplusSize = space.surplus;
            rs.return_->uuid = NewString(soap, space.token);
        });
}

int Service::getZJUpdateInfo(ns1__getZJUpdateInfo* rq, ns1__getZJUpdateInfoResponse& rs)
{
    return Answer<RightsService>(
        soap, rq,
        [&](RightsService& half, const std::string& sid) { return half.ZjUpdateOf(sid, FromClientUtf8(rq->projGuid)); },
        [&](auto& answer) {
            rs.return_ = soap_new_ns1__zjUpdateRes(soap);
            rs.return_->update = answer.update;
            rs.return_->deptId = static_cast<int>(answer.deptId);
            rs.return_->proxyId = static_cast<int>(answer.proxyId);
            rs.return_->modelAttr = NewString(soap, answer.modelAttr);
        });
}

int Service::getSLUpdateModelList(ns1__getSLUpdateModelList* rq, ns1__getSLUpdateModelListResponse& rs)
{
    return Answer<RightsService>(
        soap, rq,
        [&](RightsService& half, const std::string& sid) {
            return half.SlUpdateOf(sid, FromClientUtf8(rq->sProjGuid));
        },
        [&](auto& answer) {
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
        });
}

int Service::addProjProxyKey(ns1__addProjProxyKey* rq, ns1__addProjProxyKeyResponse& rs)
{
    return Answer<RightsService>(
        soap, rq,
        [&](RightsService& half, const std::string& sid) {
            RightsService::ProxyKey key;
            key.parentId = rq->nParId;
            key.parentType = rq->nParType;
            key.guid = FromClientUtf8(rq->sProjGuid);
            key.name = FromClientUtf8(rq->sProjName);
            key.modelCode = FromClientUtf8(rq->sModelCode);
            key.attr = FromClientUtf8(rq->projattr);
            return half.AddProxyKey(sid, key);
        },
        [&](auto& id) { rs.return_ = static_cast<int>(id); });
}

}  // namespace RightsSoap
