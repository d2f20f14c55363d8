#include "PlatformServer/CommonService.h"
#include "PlatformServer/HttpServer.h"
#include "PlatformServer/SoapAlloc.h"
#include "PlatformServer/SoapAnswer.h"
#include "PlatformServer/SoapCall.h"
#include "PlatformServer/WireText.h"
#include "SLCommonSoapSLCommonWebServiceServiceSoapBindingService.h"

namespace platform_server {

void RegisterCommonSoapEndpoint(HttpServer& server, CommonService& service)
{
    RouteSoap<SLCommonSoap::SLCommonWebServiceServiceSoapBindingService>(server, &service, {kCommonServicePath});
}

}  // namespace platform_server

// The operations of the generated skeleton, implemented on CommonService. Fields the client writes
// in the ANSI code page are decoded as such; the analysis attribute and the deletion message go
// back in it.
namespace SLCommonSoap {

namespace {

using platform_server::Answer;
using platform_server::CommonService;
using platform_server::FromClientAnsi;
using platform_server::FromClientUtf8;
using platform_server::New;
using platform_server::NewString;
using platform_server::Optional;
using platform_server::ToClientAnsi;
using Service = SLCommonWebServiceServiceSoapBindingService;

ns1__projInverseStatus* NewStatus(struct soap* soap, const CommonService::Status& st)
{
    auto* r = soap_new_ns1__projInverseStatus(soap);
    r->dataType = NewString(soap, st.dataType);
    r->projAttr = NewString(soap, st.attribute);
    r->projxyId = New<int>(soap, static_cast<int>(st.ppid));
    r->status = New<int>(soap, st.status);
    r->username = NewString(soap, st.userName);
    return r;
}

}  // namespace

int Service::getSLProjAreaInfo(ns1__getSLProjAreaInfo* rq, ns1__getSLProjAreaInfoResponse& rs)
{
    return Answer<CommonService>(
        soap, rq,
        [&](CommonService& half, const std::string& sid) {
            std::vector<CommonService::Filter> filters;
            for (const ns1__dimFilter* f : rq->vDimFilter) {
                if (!f) continue;
                CommonService::Filter filter{FromClientAnsi(f->SDimName), FromClientAnsi(f->SFilterMode), {}};
                for (const std::string& value : f->contraintList) filter.values.push_back(FromClientUtf8(&value));
                filters.push_back(filter);
            }
            return half.Areas(sid, filters);
        },
        [&](auto& areas) {
            for (const auto& a : areas) {
                auto* r = soap_new_ns1__slProjAreaInfo(soap);
                r->ppid = static_cast<int>(a.ppid);
                r->projArea = NewString(soap, a.area);
                rs.return_.push_back(r);
            }
        });
}

int Service::getSLProjDataType(ns1__getSLProjDataType* rq, ns1__getSLProjDataTypeResponse& rs)
{
    return Answer<CommonService>(
        soap, rq,
        [&](CommonService& half, const std::string& sid) {
            return half.DataTypes(sid, Optional(rq->ppid), FromClientAnsi(rq->projAttr));
        },
        rs.return_);
}

int Service::getSLProjAnalysisInfo(ns1__getSLProjAnalysisInfo* rq, ns1__getSLProjAnalysisInfoResponse& rs)
{
    return Answer<CommonService>(
        soap, rq, [&](CommonService& half, const std::string& sid) { return half.AnalysisInfo(sid, rq->ppidList); },
        [&](auto& types) {
            for (const auto& t : types) {
                auto* r = soap_new_ns1__projAttr(soap);
                r->dataType = NewString(soap, t.code);
                r->projAttr = NewString(soap, ToClientAnsi(t.attribute));
                r->projxyId = New<int>(soap, static_cast<int>(t.ppid));
                rs.return_.push_back(r);
            }
        });
}

int Service::getSLProjInverseStatus(ns1__getSLProjInverseStatus* rq, ns1__getSLProjInverseStatusResponse& rs)
{
    return Answer<CommonService>(
        soap, rq, [&](CommonService& half, const std::string& sid) { return half.StatusesOf(sid, rq->projxyIdList); },
        [&](auto& statuses) {
            for (const auto& st : statuses) rs.return_.push_back(NewStatus(soap, st));
        });
}

int Service::setSLProjInverseStatus(ns1__setSLProjInverseStatus* rq, ns1__setSLProjInverseStatusResponse& rs)
{
    return Answer<CommonService>(
        soap, rq && rq->inverseStatus ? rq : nullptr,
        [&](CommonService& half, const std::string& sid) {
            const ns1__projInverseStatus& st = *rq->inverseStatus;
            return half.SetStatus(sid, Optional(st.projxyId), FromClientUtf8(st.projAttr), FromClientUtf8(st.dataType),
                                  st.status ? *st.status : 0);
        },
        rs.return_);
}

int Service::getProjInverseStatus(ns1__getProjInverseStatus* rq, ns1__getProjInverseStatusResponse& rs)
{
    return Answer<CommonService>(
        soap, rq,
        [&](CommonService& half, const std::string& sid) {
            return half.StatusOf(sid, Optional(rq->ppid), FromClientAnsi(rq->attr), FromClientAnsi(rq->dataType));
        },
        [&](auto& st) {
            if (st) {
                auto* r = soap_new_ns1__importIcstatus(soap);
                r->attr = NewString(soap, st->attribute);
                r->dataType = NewString(soap, st->dataType);
                r->id = New<int>(soap, static_cast<int>(st->id));
                r->ppid = New<int>(soap, static_cast<int>(st->ppid));
                r->rectime = New<time_t>(soap, st->rectime);
                r->status = New<int>(soap, st->status);
                r->username = NewString(soap, st->userName);
                rs.return_ = r;
            }
        });
}

int Service::delProjectAttr(ns1__delProjectAttr* rq, ns1__delProjectAttrResponse& rs)
{
    return Answer<CommonService>(
        soap, rq,
        [&](CommonService& half, const std::string& sid) {
            std::vector<std::string> attributes;
            for (const std::string& attr : rq->attrArrays) attributes.push_back(FromClientUtf8(&attr));
            return half.DeleteAttributes(sid, Optional(rq->ppid), attributes);
        },
        [&](auto& result) {
            rs.return_ = soap_new_ns1__attrDeleteResult(soap);
            rs.return_->success = New<bool>(soap, result.success);
            rs.return_->message = NewString(soap, ToClientAnsi(result.message));
        });
}

}  // namespace SLCommonSoap
