#include "PlatformServer/SoapAlloc.h"
#include "PlatformServer/SoapAnswer.h"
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

using platform_server::Answer;
using platform_server::FromClientUtf8;
using platform_server::New;
using platform_server::NewString;
using platform_server::VedivovService;
using Kind = VedivovService::Kind;
using Service = VedivovWebServiceServiceSoapBindingService;

time_t* NewDate(struct soap* soap, const VedivovService::Date& when)
{
    return when ? New<time_t>(soap, *when) : nullptr;
}

std::vector<VedivovService::Filter> FiltersOf(const std::vector<ns1__dimFilter*>& list)
{
    std::vector<VedivovService::Filter> filters;
    for (const ns1__dimFilter* f : list) {
        if (!f) continue;
        VedivovService::Filter filter{
            platform_server::FromClientUtf8(f->SDimName), platform_server::FromClientUtf8(f->SFilterMode), {}};
        for (const std::string& value : f->contraintList)
            filter.values.push_back(platform_server::FromClientUtf8(&value));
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

// The cost items of the series, plan and fact, as getQDCostInfo and getDECostInfo answer them.
void PutCosts(struct soap* soap, const std::vector<VedivovService::CostItem>& items,
              std::vector<ns1__evChartZJInfo*>& out)
{
    for (const auto& item : items) {
        auto* r = soap_new_ns1__evChartZJInfo(soap);
        r->beginDate = NewDate(soap, item.begin);
        r->endDate = NewDate(soap, item.end);
        r->price = item.price;
        r->projAttr = NewString(soap, item.attr);
        r->timeType = New<int>(soap, item.timeType);
        out.push_back(r);
    }
}

}  // namespace

int Service::getQDSummary(ns1__getQDSummary* rq, ns1__getQDSummaryResponse& rs)
{
    return Answer<VedivovService>(
        soap, rq,
        [&](VedivovService& half, const std::string& sid) {
            return half.Summaries(sid, Kind::QD, rq->proxyId, FiltersOf(rq->vDimFilters));
        },
        [&](auto& rows) {
            for (const auto& s : rows) {
                auto* r = NewSummaryRow(soap, s, soap_new_ns1__qdSummary(soap));
                r->projqdlabel = NewString(soap, s.label);
                r->projqdname = NewString(soap, s.name);
                r->qdlevelinfo = NewString(soap, s.levelInfo);
                rs.return_.push_back(r);
            }
        });
}

int Service::getDESummary(ns1__getDESummary* rq, ns1__getDESummaryResponse& rs)
{
    return Answer<VedivovService>(
        soap, rq,
        [&](VedivovService& half, const std::string& sid) {
            return half.Summaries(sid, Kind::DE, rq->proxyId, FiltersOf(rq->vDimFilters));
        },
        [&](auto& rows) {
            for (const auto& s : rows) {
                auto* r = NewSummaryRow(soap, s, soap_new_ns1__deSummary(soap));
                r->delevelinfo = NewString(soap, s.levelInfo);
                r->projdelabel = NewString(soap, s.label);
                r->projdename = NewString(soap, s.name);
                rs.return_.push_back(r);
            }
        });
}

int Service::getQDDetail(ns1__getQDDetail* rq, ns1__getQDDetailResponse& rs)
{
    return Answer<VedivovService>(
        soap, rq,
        [&](VedivovService& half, const std::string& sid) {
            return half.Details(sid, Kind::QD, rq->proxyId, FiltersOf(rq->vDimFilters));
        },
        [&](auto& rows) {
            for (const auto& d : rows) {
                auto* r = soap_new_ns1__qdDetail(soap);
                FillDetail(soap, d, r);
                r->characterist = NewString(soap, d.characteristic);
                r->projqdunit = NewString(soap, d.unit);
                rs.return_.push_back(r);
            }
        });
}

int Service::getDEDetail(ns1__getDEDetail* rq, ns1__getDEDetailResponse& rs)
{
    return Answer<VedivovService>(
        soap, rq,
        [&](VedivovService& half, const std::string& sid) {
            return half.Details(sid, Kind::DE, rq->proxyId, FiltersOf(rq->vDimFilters));
        },
        [&](auto& rows) {
            for (const auto& d : rows) {
                auto* r = soap_new_ns1__deDetail(soap);
                FillDetail(soap, d, r);
                r->projdeunit = NewString(soap, d.unit);
                rs.return_.push_back(r);
            }
        });
}

int Service::getQDCostInfo(ns1__getQDCostInfo* rq, ns1__getQDCostInfoResponse& rs)
{
    return Answer<VedivovService>(
        soap, rq,
        [&](VedivovService& half, const std::string& sid) {
            return half.Costs(sid, Kind::QD, rq->proxyId, FromClientUtf8(rq->projType));
        },
        [&](auto& items) { PutCosts(soap, items, rs.return_); });
}

int Service::getDECostInfo(ns1__getDECostInfo* rq, ns1__getDECostInfoResponse& rs)
{
    return Answer<VedivovService>(
        soap, rq,
        [&](VedivovService& half, const std::string& sid) {
            return half.Costs(sid, Kind::DE, rq->proxyId, FromClientUtf8(rq->projType));
        },
        [&](auto& items) { PutCosts(soap, items, rs.return_); });
}

int Service::isQDInfoExist(ns1__isQDInfoExist* rq, ns1__isQDInfoExistResponse& rs)
{
    return Answer<VedivovService>(
        soap, rq,
        [&](VedivovService& half, const std::string& sid) { return half.HasItems(sid, Kind::QD, rq->proxyId); },
        rs.return_);
}

int Service::isDEInfoExist(ns1__isDEInfoExist* rq, ns1__isDEInfoExistResponse& rs)
{
    return Answer<VedivovService>(
        soap, rq,
        [&](VedivovService& half, const std::string& sid) { return half.HasItems(sid, Kind::DE, rq->proxyId); },
        rs.return_);
}

int Service::getEntirePeriod(ns1__getEntirePeriod* rq, ns1__getEntirePeriodResponse& rs)
{
    return Answer<VedivovService>(
        soap, rq, [&](VedivovService& half, const std::string& sid) { return half.EntirePeriod(sid, rq->proxyId); },
        [&](auto& period) {
            if (period) {
                rs.return_ = soap_new_ns1__timeScope(soap);
                rs.return_->factTimeEd = NewDate(soap, period->factEnd);
                rs.return_->factTimeSt = NewDate(soap, period->factStart);
                rs.return_->planTimeEd = NewDate(soap, period->planEnd);
                rs.return_->planTimeSt = NewDate(soap, period->planStart);
            }
        });
}

int Service::getEntityInfo(ns1__getEntityInfo* rq, ns1__getEntityInfoResponse& rs)
{
    return Answer<VedivovService>(
        soap, rq,
        [&](VedivovService& half, const std::string& sid) {
            return half.Entities(sid, rq->proxyId, FiltersOf(rq->vDimFilters));
        },
        [&](auto& text) { rs.return_ = NewString(soap, text); });
}

int Service::getProj3DFileRec_USCORESL(ns1__getProj3DFileRec_USCORESL* rq, ns1__getProj3DFileRec_USCORESLResponse& rs)
{
    return Answer<VedivovService>(
        soap, rq, [&](VedivovService& half, const std::string& sid) { return half.With3DFiles(sid, rq->nProjIDs); },
        rs.return_);
}

}  // namespace VedivovSoap
