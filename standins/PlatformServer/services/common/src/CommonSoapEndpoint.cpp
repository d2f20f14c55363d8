#include "PlatformServer/CommonService.h"
#include "PlatformServer/HttpServer.h"
#include "PlatformServer/SoapCall.h"
#include "PlatformServer/WireText.h"
#include "SLCommonSoapSLCommonWebServiceServiceSoapBindingService.h"

namespace platform_server {

void RegisterCommonSoapEndpoint(HttpServer& server, CommonService& service)
{
    server.Route("POST", kCommonServicePath, [&service](const HttpRequest& request) {
        return ServeSoap<SLCommonSoap::SLCommonWebServiceServiceSoapBindingService>(request, &service);
    });
}

}  // namespace platform_server

// The operations of the generated skeleton, implemented on CommonService. Fields the client writes
// in the ANSI code page are decoded as such; the analysis attribute and the deletion message go
// back in it.
namespace SLCommonSoap {

namespace {

using platform_server::CommonService;
using platform_server::FromClientAnsi;
using platform_server::ToClientAnsi;
using Fault = CommonService::Fault;
using Service = SLCommonWebServiceServiceSoapBindingService;

CommonService& ServiceOf(struct soap* soap) { return platform_server::LogicOf<CommonService>(soap); }
const std::string& Sid(struct soap* soap) { return platform_server::CallOf(soap).sessionId; }

std::string* NewString(struct soap* soap, const std::string& value)
{
    std::string* s = soap_new_std__string(soap);
    *s = value;
    return s;
}

template <class T>
T* New(struct soap* soap, const T& value)
{
    T* p = static_cast<T*>(soap_malloc(soap, sizeof(T)));
    *p = value;
    return p;
}

std::string Utf8(const std::string* s) { return platform_server::FromClientUtf8(s); }
std::optional<int> Optional(const int* v) { return v ? std::optional<int>(*v) : std::nullopt; }
int Refuse(struct soap* soap, const platform_server::ServiceFault& fault) { return platform_server::AnswerFault(soap, fault); }
int MissingRequest(struct soap* soap) { return soap_sender_fault(soap, "Missing request", nullptr); }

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
    if (!rq) return MissingRequest(soap);
    std::vector<CommonService::Filter> filters;
    for (const ns1__dimFilter* f : rq->vDimFilter) {
        if (!f) continue;
        CommonService::Filter filter{FromClientAnsi(f->SDimName), FromClientAnsi(f->SFilterMode), {}};
        for (const std::string& value : f->contraintList) filter.values.push_back(Utf8(&value));
        filters.push_back(filter);
    }
    Fault fault;
    const auto areas = ServiceOf(soap).Areas(Sid(soap), filters, fault);
    if (fault) return Refuse(soap, *fault);
    for (const auto& a : areas) {
        auto* r = soap_new_ns1__slProjAreaInfo(soap);
        r->ppid = static_cast<int>(a.ppid);
        r->projArea = NewString(soap, a.area);
        rs.return_.push_back(r);
    }
    return SOAP_OK;
}

int Service::getSLProjDataType(ns1__getSLProjDataType* rq, ns1__getSLProjDataTypeResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    rs.return_ = ServiceOf(soap).DataTypes(Sid(soap), Optional(rq->ppid), FromClientAnsi(rq->projAttr), fault);
    return fault ? Refuse(soap, *fault) : SOAP_OK;
}

int Service::getSLProjAnalysisInfo(ns1__getSLProjAnalysisInfo* rq, ns1__getSLProjAnalysisInfoResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    const auto types = ServiceOf(soap).AnalysisInfo(Sid(soap), rq->ppidList, fault);
    if (fault) return Refuse(soap, *fault);
    for (const auto& t : types) {
        auto* r = soap_new_ns1__projAttr(soap);
        r->dataType = NewString(soap, t.code);
        r->projAttr = NewString(soap, ToClientAnsi(t.attribute));
        r->projxyId = New<int>(soap, static_cast<int>(t.ppid));
        rs.return_.push_back(r);
    }
    return SOAP_OK;
}

int Service::getSLProjInverseStatus(ns1__getSLProjInverseStatus* rq, ns1__getSLProjInverseStatusResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    const auto statuses = ServiceOf(soap).StatusesOf(Sid(soap), rq->projxyIdList, fault);
    if (fault) return Refuse(soap, *fault);
    for (const auto& st : statuses) rs.return_.push_back(NewStatus(soap, st));
    return SOAP_OK;
}

int Service::setSLProjInverseStatus(ns1__setSLProjInverseStatus* rq, ns1__setSLProjInverseStatusResponse& rs)
{
    if (!rq || !rq->inverseStatus) return MissingRequest(soap);
    const ns1__projInverseStatus& st = *rq->inverseStatus;
    Fault fault;
    rs.return_ = ServiceOf(soap).SetStatus(Sid(soap), Optional(st.projxyId), Utf8(st.projAttr), Utf8(st.dataType),
                                           st.status ? *st.status : 0, fault);
    return fault ? Refuse(soap, *fault) : SOAP_OK;
}

int Service::getProjInverseStatus(ns1__getProjInverseStatus* rq, ns1__getProjInverseStatusResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    const auto st = ServiceOf(soap).StatusOf(Sid(soap), Optional(rq->ppid), FromClientAnsi(rq->attr),
                                             FromClientAnsi(rq->dataType), fault);
    if (fault) return Refuse(soap, *fault);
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
    return SOAP_OK;
}

int Service::delProjectAttr(ns1__delProjectAttr* rq, ns1__delProjectAttrResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    std::vector<std::string> attributes;
    for (const std::string& attr : rq->attrArrays) attributes.push_back(Utf8(&attr));
    Fault fault;
    const auto result = ServiceOf(soap).DeleteAttributes(Sid(soap), Optional(rq->ppid), attributes, fault);
    if (fault) return Refuse(soap, *fault);
    rs.return_ = soap_new_ns1__attrDeleteResult(soap);
    rs.return_->success = New<bool>(soap, result.success);
    rs.return_->message = NewString(soap, ToClientAnsi(result.message));
    return SOAP_OK;
}

}  // namespace SLCommonSoap
