#include "PlatformServer/HttpServer.h"
#include "PlatformServer/ServerUrls.h"
#include "PlatformServer/SoapAlloc.h"
#include "PlatformServer/SoapAnswer.h"
#include "PlatformServer/SoapCall.h"
#include "PlatformServer/SysService.h"
#include "PlatformServer/WireText.h"
#include "SysSoapPlatformServiceSoapBindingService.h"

namespace platform_server {

void RegisterSysSoapEndpoint(HttpServer& server, SysService& service)
{
    RouteSoap<SysSoap::PlatformServiceSoapBindingService>(server, &service, {kSysServicePath});
}

}  // namespace platform_server

// The operations of the generated skeleton, on SysService.
namespace SysSoap {

namespace {

using platform_server::Answer;
using platform_server::AnswerAnyRequest;
using platform_server::CallOf;
using platform_server::FromClientUtf8;
using platform_server::kNothingToPut;
using platform_server::LogicOf;
using platform_server::NewString;
using platform_server::Optional;
using platform_server::SysService;
using Service = PlatformServiceSoapBindingService;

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
    return Answer<SysService>(
        soap, rq,
        [&](SysService& half, const std::string&) { return half.CompareVersion(FromClientUtf8(rq->version)); },
        [&](int newer) {
            rs.result = newer;
            rs.clientVersion = NewString(soap, LogicOf<SysService>(soap).ClientVersion());
        });
}

int Service::downLoad(ns1__downLoad* rq, ns1__downLoadResponse&)
{
    return Answer<SysService>(
        soap, rq,
        [&](SysService& half, const std::string& sid) {
            return half.NoteDownload(sid, FromClientUtf8(rq->text1), FromClientUtf8(rq->text2),
                                     FromClientUtf8(rq->text3), rq->number);
        },
        kNothingToPut);
}

int Service::getServUrl(ns1__getServUrl* rq, ns1__getServUrlResponse& rs)
{
    return Answer<SysService>(
        soap, rq, [&](SysService& half, const std::string& sid) { return half.CheckSession(sid); },
        [&] {
            std::vector<std::string> names;
            for (const auto& n : rq->serverNames) names.push_back(FromClientUtf8(&n));
            for (const auto& [name, url] : platform_server::ServerUrls(*CallOf(soap).request, names)) {
                auto* r = soap_new_ns1__serverURL(soap);
                r->serverName = NewString(soap, name);
                r->serverURL = NewString(soap, url);
                rs.return_.push_back(r);
            }
        });
}

int Service::getErrInfo(ns1__getErrInfo*, ns1__getErrInfoResponse& rs)
{
    return AnswerAnyRequest<SysService>(
        soap, [&](SysService& half, const std::string& sid) { return half.ErrInfos(sid); },
        [&](auto& infos) {
            for (const auto& i : infos) {
                auto* r = soap_new_ns1__errInfo(soap);
                r->key = NewString(soap, i.key);
                r->title = NewString(soap, i.title);
                r->description = NewString(soap, i.description);
                r->advice = NewString(soap, i.advice);
                rs.return_.push_back(r);
            }
        });
}

int Service::startPlanTaskTimeSyn(ns1__startPlanTaskTimeSyn* rq, ns1__startPlanTaskTimeSynResponse& rs)
{
    return Answer<SysService>(
        soap, rq,
        [&](SysService& half, const std::string& sid) {
            return half.StartPlanTimeSyn(sid, rq->planId, FromClientUtf8(rq->extractUrl));
        },
        rs.return_);
}

int Service::getConsumItemCount(ns1__getConsumItemCount* rq, ns1__getConsumItemCountResponse& rs)
{
    return Answer<SysService>(
        soap, rq,
        [&](SysService& half, const std::string& sid) { return half.ConsumItems(sid, rq->ppids, Optional(rq->type)); },
        [&](auto& items) { rs.return_ = static_cast<int>(items.size()); });
}

int Service::getAttachItemCount(ns1__getAttachItemCount* rq, ns1__getAttachItemCountResponse& rs)
{
    return Answer<SysService>(
        soap, rq, [&](SysService& half, const std::string& sid) { return half.AttachItems(sid, rq->ppids); },
        [&](auto& items) { rs.return_ = static_cast<int>(items.size()); });
}

int Service::getConsumProfList(ns1__getConsumProfList* rq, ns1__getConsumProfListResponse& rs)
{
    return Answer<SysService>(
        soap, rq,
        [&](SysService& half, const std::string& sid) { return half.ConsumItems(sid, rq->ppids, Optional(rq->type)); },
        [&](auto& items) { rs.return_ = SysService::Professions(items); });
}

int Service::getAttachProfList(ns1__getAttachProfList* rq, ns1__getAttachProfListResponse& rs)
{
    return Answer<SysService>(
        soap, rq, [&](SysService& half, const std::string& sid) { return half.AttachItems(sid, rq->ppids); },
        [&](auto& items) { rs.return_ = SysService::Professions(items); });
}

int Service::getConsumSubItem(ns1__getConsumSubItem* rq, ns1__getConsumSubItemResponse& rs)
{
    return Answer<SysService>(
        soap, rq,
        [&](SysService& half, const std::string& sid) {
            return half.ConsumSubItems(sid, FromClientUtf8(rq->item), rq->type);
        },
        [&](auto& items) { PutConsumItems(soap, items, rs.return_); });
}

int Service::getAttachSubItem(ns1__getAttachSubItem* rq, ns1__getAttachSubItemResponse& rs)
{
    return Answer<SysService>(
        soap, rq,
        [&](SysService& half, const std::string& sid) { return half.AttachSubItems(sid, FromClientUtf8(rq->item)); },
        [&](auto& items) { PutAttachItems(soap, items, rs.return_); });
}

}  // namespace SysSoap
