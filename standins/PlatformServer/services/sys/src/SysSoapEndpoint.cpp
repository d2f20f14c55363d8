#include "PlatformServer/HttpServer.h"
#include "PlatformServer/ServerUrls.h"
#include "PlatformServer/SoapCall.h"
#include "PlatformServer/SysService.h"
#include "PlatformServer/WireText.h"
#include "SysSoapPlatformServiceSoapBindingService.h"

namespace platform_server {

void RegisterSysSoapEndpoint(HttpServer& server, SysService& service)
{
    server.Route("POST", kSysServicePath, [&service](const HttpRequest& request) {
        return ServeSoap<SysSoap::PlatformServiceSoapBindingService>(request, &service);
    });
}

}  // namespace platform_server

// The operations of the generated skeleton, on SysService.
namespace SysSoap {

namespace {

using platform_server::SysService;
using Fault = SysService::Fault;
using Service = PlatformServiceSoapBindingService;

SysService& ServiceOf(struct soap* soap) { return platform_server::LogicOf<SysService>(soap); }
const std::string& Sid(struct soap* soap) { return platform_server::CallOf(soap).sessionId; }
std::string Utf8(const std::string* s) { return platform_server::FromClientUtf8(s); }
int Refuse(struct soap* soap, const platform_server::ServiceFault& fault) { return platform_server::AnswerFault(soap, fault); }
int MissingRequest(struct soap* soap) { return soap_sender_fault(soap, "Missing request", nullptr); }

std::string* NewString(struct soap* soap, const std::string& value)
{
    std::string* s = soap_new_std__string(soap);
    *s = value;
    return s;
}

std::optional<int> Optional(const int* v) { return v ? std::optional<int>(*v) : std::nullopt; }

void PutConsumItems(struct soap* soap, const std::vector<SysService::Item>& items, std::vector<ns1__consumItem*>& out)
{
    for (const auto& i : items) {
        auto* r = soap_new_ns1__consumItem(soap);
        r->prof = NewString(soap, i.prof);
        r->comClass = NewString(soap, i.comClass);
        r->metaClass = NewString(soap, i.metaClass);
        r->name = NewString(soap, i.name);
        r->unit = NewString(soap, i.unit);
        out.push_back(r);
    }
}

void PutAttachItems(struct soap* soap, const std::vector<SysService::Item>& items, std::vector<ns1__attachItem*>& out)
{
    for (const auto& i : items) {
        auto* r = soap_new_ns1__attachItem(soap);
        r->prof = NewString(soap, i.prof);
        r->type = NewString(soap, i.type);
        r->name = NewString(soap, i.name);
        r->unit = NewString(soap, i.unit);
        out.push_back(r);
    }
}

}  // namespace

// The client asks before it signs in: no session needed.
int Service::compareVersion(ns1__compareVersion* rq, ns1__compareVersionResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    rs.result = ServiceOf(soap).CompareVersion(Utf8(rq->version));
    rs.clientVersion = NewString(soap, ServiceOf(soap).ClientVersion());
    return SOAP_OK;
}

int Service::downLoad(ns1__downLoad* rq, ns1__downLoadResponse&)
{
    if (!rq) return MissingRequest(soap);
    if (Fault fault = ServiceOf(soap).NoteDownload(Sid(soap), Utf8(rq->text1), Utf8(rq->text2), Utf8(rq->text3),
                                                   rq->number))
        return Refuse(soap, *fault);
    return SOAP_OK;
}

int Service::getServUrl(ns1__getServUrl* rq, ns1__getServUrlResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    if (Fault fault = ServiceOf(soap).CheckSession(Sid(soap))) return Refuse(soap, *fault);
    std::vector<std::string> names;
    for (const auto& n : rq->serverNames) names.push_back(Utf8(&n));
    for (const auto& [name, url] : platform_server::ServerUrls(*platform_server::CallOf(soap).request, names)) {
        auto* r = soap_new_ns1__serverURL(soap);
        r->serverName = NewString(soap, name);
        r->serverURL = NewString(soap, url);
        rs.return_.push_back(r);
    }
    return SOAP_OK;
}

int Service::getErrInfo(ns1__getErrInfo*, ns1__getErrInfoResponse& rs)
{
    Fault fault;
    const auto infos = ServiceOf(soap).ErrInfos(Sid(soap), fault);
    if (fault) return Refuse(soap, *fault);
    for (const auto& i : infos) {
        auto* r = soap_new_ns1__errInfo(soap);
        r->key = NewString(soap, i.key);
        r->title = NewString(soap, i.title);
        r->description = NewString(soap, i.description);
        r->advice = NewString(soap, i.advice);
        rs.return_.push_back(r);
    }
    return SOAP_OK;
}

int Service::startPlanTaskTimeSyn(ns1__startPlanTaskTimeSyn* rq, ns1__startPlanTaskTimeSynResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    rs.return_ = ServiceOf(soap).StartPlanTimeSyn(Sid(soap), rq->planId, Utf8(rq->extractUrl), fault);
    if (fault) return Refuse(soap, *fault);
    return SOAP_OK;
}

int Service::getConsumItemCount(ns1__getConsumItemCount* rq, ns1__getConsumItemCountResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    rs.return_ = static_cast<int>(ServiceOf(soap).ConsumItems(Sid(soap), rq->ppids, Optional(rq->type), fault).size());
    if (fault) return Refuse(soap, *fault);
    return SOAP_OK;
}

int Service::getAttachItemCount(ns1__getAttachItemCount* rq, ns1__getAttachItemCountResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    rs.return_ = static_cast<int>(ServiceOf(soap).AttachItems(Sid(soap), rq->ppids, fault).size());
    if (fault) return Refuse(soap, *fault);
    return SOAP_OK;
}

int Service::getConsumProfList(ns1__getConsumProfList* rq, ns1__getConsumProfListResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    rs.return_ = SysService::Professions(ServiceOf(soap).ConsumItems(Sid(soap), rq->ppids, Optional(rq->type), fault));
    if (fault) return Refuse(soap, *fault);
    return SOAP_OK;
}

int Service::getAttachProfList(ns1__getAttachProfList* rq, ns1__getAttachProfListResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    rs.return_ = SysService::Professions(ServiceOf(soap).AttachItems(Sid(soap), rq->ppids, fault));
    if (fault) return Refuse(soap, *fault);
    return SOAP_OK;
}

int Service::getConsumSubItem(ns1__getConsumSubItem* rq, ns1__getConsumSubItemResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    const auto items = ServiceOf(soap).ConsumSubItems(Sid(soap), Utf8(rq->item), rq->type, fault);
    if (fault) return Refuse(soap, *fault);
    PutConsumItems(soap, items, rs.return_);
    return SOAP_OK;
}

int Service::getAttachSubItem(ns1__getAttachSubItem* rq, ns1__getAttachSubItemResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    const auto items = ServiceOf(soap).AttachSubItems(Sid(soap), Utf8(rq->item), fault);
    if (fault) return Refuse(soap, *fault);
    PutAttachItems(soap, items, rs.return_);
    return SOAP_OK;
}

}  // namespace SysSoap
