#include "PlatformServer/SoapCall.h"
#include "PlatformServer/VedivovService.h"
#include "PlatformServer/WireText.h"
#include "VedivovSoapVedivovWebServiceServiceSoapBindingService.h"

namespace platform_server {

std::shared_ptr<void> StartVedivovService(const ServiceContext& context)
{
    return StartSoapService<VedivovSoap::VedivovWebServiceServiceSoapBindingService, VedivovService>(
        context, kVedivovServicePath);
}

}  // namespace platform_server

// The operations of the generated skeleton, implemented on VedivovService. Every text travels
// as UTF-8 both ways.
namespace VedivovSoap {

namespace {

using platform_server::VedivovService;
using Fault = VedivovService::Fault;
using Kind = VedivovService::Kind;
using Service = VedivovWebServiceServiceSoapBindingService;

VedivovService& ServiceOf(struct soap* soap) { return platform_server::LogicOf<VedivovService>(soap); }
const std::string& Sid(struct soap* soap) { return platform_server::CallOf(soap).sessionId; }
int Refuse(struct soap* soap, const platform_server::ServiceFault& fault) { return platform_server::AnswerFault(soap, fault); }
int MissingRequest(struct soap* soap) { return soap_sender_fault(soap, "Missing request", nullptr); }

std::string* NewString(struct soap* soap, const std::string& value)
{
    std::string* s = soap_new_std__string(soap);
    *s = value;
    return s;
}

time_t* NewDate(struct soap* soap, const VedivovService::Date& when)
{
    if (!when) return nullptr;
    auto* p = static_cast<time_t*>(soap_malloc(soap, sizeof(time_t)));
    *p = *when;
    return p;
}

std::vector<VedivovService::Filter> FiltersOf(const std::vector<ns1__dimFilter*>& list)
{
    std::vector<VedivovService::Filter> filters;
    for (const ns1__dimFilter* f : list) {
        if (!f) continue;
        VedivovService::Filter filter{platform_server::FromClientUtf8(f->SDimName),
                                      platform_server::FromClientUtf8(f->SFilterMode), {}};
        for (const std::string& value : f->contraintList) filter.values.push_back(platform_server::FromClientUtf8(&value));
        filters.push_back(std::move(filter));
    }
    return filters;
}

template <class Row>
Row* NewSummaryRow(struct soap* soap, const VedivovService::Summary& s, Row* row)
{
    row->factTimeEd = NewDate(soap, s.factEnd);
    row->factTimeSt = NewDate(soap, s.factStart);
    row->floor = NewString(soap, s.floor);
    row->planTimeEd = NewDate(soap, s.planEnd);
    row->planTimeSt = NewDate(soap, s.planStart);
    return row;
}

std::string DayText(const VedivovService::Date& when)
{
    if (!when) return "";
    std::tm tm{};
    localtime_r(&*when, &tm);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &tm);
    return text;
}

template <class Row>
void FillDetail(struct soap* soap, const VedivovService::Detail& d, Row* row)
{
    row->begintime = NewDate(soap, d.begin);
    row->begintimeStr = NewString(soap, DayText(d.begin));
    row->endtime = NewDate(soap, d.end);
    row->endtimeStr = NewString(soap, DayText(d.end));
    row->projAttr = NewString(soap, d.attr);
    row->quantities = d.quantity;
    row->unitprice = d.unitPrice;
}

int AnswerCosts(struct soap* soap, Kind kind, int proxyId, const std::string* projType,
                std::vector<ns1__evChartZJInfo*>& out)
{
    Fault fault;
    const auto items =
        ServiceOf(soap).Costs(Sid(soap), kind, proxyId, platform_server::FromClientUtf8(projType), fault);
    if (fault) return Refuse(soap, *fault);
    for (const auto& item : items) {
        auto* r = soap_new_ns1__evChartZJInfo(soap);
        r->beginDate = NewDate(soap, item.begin);
        r->endDate = NewDate(soap, item.end);
        r->price = item.price;
        r->projAttr = NewString(soap, item.attr);
        r->timeType = static_cast<int*>(soap_malloc(soap, sizeof(int)));
        *r->timeType = item.timeType;
        out.push_back(r);
    }
    return SOAP_OK;
}

}  // namespace

int Service::getQDSummary(ns1__getQDSummary* rq, ns1__getQDSummaryResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    const auto rows = ServiceOf(soap).Summaries(Sid(soap), Kind::QD, rq->proxyId, FiltersOf(rq->vDimFilters), fault);
    if (fault) return Refuse(soap, *fault);
    for (const auto& s : rows) {
        auto* r = NewSummaryRow(soap, s, soap_new_ns1__qdSummary(soap));
        r->projqdlabel = NewString(soap, s.label);
        r->projqdname = NewString(soap, s.name);
        r->qdlevelinfo = NewString(soap, s.levelInfo);
        rs.return_.push_back(r);
    }
    return SOAP_OK;
}

int Service::getDESummary(ns1__getDESummary* rq, ns1__getDESummaryResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    const auto rows = ServiceOf(soap).Summaries(Sid(soap), Kind::DE, rq->proxyId, FiltersOf(rq->vDimFilters), fault);
    if (fault) return Refuse(soap, *fault);
    for (const auto& s : rows) {
        auto* r = NewSummaryRow(soap, s, soap_new_ns1__deSummary(soap));
        r->delevelinfo = NewString(soap, s.levelInfo);
        r->projdelabel = NewString(soap, s.label);
        r->projdename = NewString(soap, s.name);
        rs.return_.push_back(r);
    }
    return SOAP_OK;
}

int Service::getQDDetail(ns1__getQDDetail* rq, ns1__getQDDetailResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    const auto rows = ServiceOf(soap).Details(Sid(soap), Kind::QD, rq->proxyId, FiltersOf(rq->vDimFilters), fault);
    if (fault) return Refuse(soap, *fault);
    for (const auto& d : rows) {
        auto* r = soap_new_ns1__qdDetail(soap);
        FillDetail(soap, d, r);
        r->characterist = NewString(soap, d.characteristic);
        r->projqdunit = NewString(soap, d.unit);
        rs.return_.push_back(r);
    }
    return SOAP_OK;
}

int Service::getDEDetail(ns1__getDEDetail* rq, ns1__getDEDetailResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    const auto rows = ServiceOf(soap).Details(Sid(soap), Kind::DE, rq->proxyId, FiltersOf(rq->vDimFilters), fault);
    if (fault) return Refuse(soap, *fault);
    for (const auto& d : rows) {
        auto* r = soap_new_ns1__deDetail(soap);
        FillDetail(soap, d, r);
        r->projdeunit = NewString(soap, d.unit);
        rs.return_.push_back(r);
    }
    return SOAP_OK;
}

int Service::getQDCostInfo(ns1__getQDCostInfo* rq, ns1__getQDCostInfoResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    return AnswerCosts(soap, Kind::QD, rq->proxyId, rq->projType, rs.return_);
}

int Service::getDECostInfo(ns1__getDECostInfo* rq, ns1__getDECostInfoResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    return AnswerCosts(soap, Kind::DE, rq->proxyId, rq->projType, rs.return_);
}

int Service::isQDInfoExist(ns1__isQDInfoExist* rq, ns1__isQDInfoExistResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    rs.return_ = ServiceOf(soap).HasItems(Sid(soap), Kind::QD, rq->proxyId, fault);
    return fault ? Refuse(soap, *fault) : SOAP_OK;
}

int Service::isDEInfoExist(ns1__isDEInfoExist* rq, ns1__isDEInfoExistResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    rs.return_ = ServiceOf(soap).HasItems(Sid(soap), Kind::DE, rq->proxyId, fault);
    return fault ? Refuse(soap, *fault) : SOAP_OK;
}

int Service::getEntirePeriod(ns1__getEntirePeriod* rq, ns1__getEntirePeriodResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    const auto period = ServiceOf(soap).EntirePeriod(Sid(soap), rq->proxyId, fault);
    if (fault) return Refuse(soap, *fault);
    if (period) {
        rs.return_ = soap_new_ns1__timeScope(soap);
        rs.return_->factTimeEd = NewDate(soap, period->factEnd);
        rs.return_->factTimeSt = NewDate(soap, period->factStart);
        rs.return_->planTimeEd = NewDate(soap, period->planEnd);
        rs.return_->planTimeSt = NewDate(soap, period->planStart);
    }
    return SOAP_OK;
}

int Service::getEntityInfo(ns1__getEntityInfo* rq, ns1__getEntityInfoResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    const std::string text = ServiceOf(soap).Entities(Sid(soap), rq->proxyId, FiltersOf(rq->vDimFilters), fault);
    if (fault) return Refuse(soap, *fault);
    rs.return_ = NewString(soap, text);
    return SOAP_OK;
}

int Service::getProj3DFileRec_USCORESL(ns1__getProj3DFileRec_USCORESL* rq, ns1__getProj3DFileRec_USCORESLResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    rs.return_ = ServiceOf(soap).With3DFiles(Sid(soap), rq->nProjIDs, fault);
    return fault ? Refuse(soap, *fault) : SOAP_OK;
}

}  // namespace VedivovSoap
