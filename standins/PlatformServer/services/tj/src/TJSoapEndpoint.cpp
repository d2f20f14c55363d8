// The operations of the generated skeleton, implemented on TJService. The client writes the
// attributes of the item list and of both analyses in its ANSI code page, everything else in
// UTF-8; the bill analysis' key, attributes, differences and price attributes go back in the ANSI
// code page, which is how the client reads them.
#include "PlatformServer/SoapCall.h"
#include "PlatformServer/TJService.h"
#include "PlatformServer/WireText.h"
#include "TJSoapTJWebServiceServiceSoapBindingService.h"

namespace platform_server {

std::shared_ptr<void> StartTJService(const ServiceContext& context)
{
    return StartSoapService<TJSoap::TJWebServiceServiceSoapBindingService, TJService>(context, kTJServicePath);
}

}  // namespace platform_server

namespace TJSoap {

namespace {

using platform_server::FromClientAnsi;
using platform_server::FromClientUtf8;
using platform_server::ToClientAnsi;
using platform_server::TJService;
using Fault = TJService::Fault;
using Service = TJWebServiceServiceSoapBindingService;

TJService& ServiceOf(struct soap* soap) { return platform_server::LogicOf<TJService>(soap); }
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
double Number(platform_server::E4 value) { return static_cast<double>(value) / 10000.0; }

std::optional<std::string> OptionalUtf8(const std::string* s)
{
    return s ? std::optional<std::string>(FromClientUtf8(s)) : std::nullopt;
}

std::vector<std::string> AnsiList(const std::vector<std::string>& values)
{
    std::vector<std::string> texts;
    for (const std::string& v : values) texts.push_back(FromClientAnsi(&v));
    return texts;
}

std::vector<TJService::Filter> FiltersOf(const std::vector<ns1__dimFilter*>& list)
{
    std::vector<TJService::Filter> filters;
    for (const ns1__dimFilter* f : list) {
        if (!f) continue;
        TJService::Filter filter{FromClientUtf8(f->SDimName), FromClientUtf8(f->SFilterMode), {}};
        for (const std::string& value : f->contraintList) filter.values.push_back(FromClientUtf8(&value));
        filters.push_back(std::move(filter));
    }
    return filters;
}

// The periods as the reply's "timeType" map.
template <class Map, class Entry>
void FillTimeTypes(struct soap* soap, const TJService::Analysis& analysis, Map& map, Entry* (*newEntries)(struct soap*, int))
{
    map.__sizeentry = static_cast<int>(analysis.periods.size());
    map.entry = map.__sizeentry ? newEntries(soap, map.__sizeentry) : nullptr;
    for (int i = 0; i < map.__sizeentry; ++i) {
        map.entry[i].key = NewString(soap, analysis.periods[i].first);
        map.entry[i].value = NewInt(soap, analysis.periods[i].second);
    }
}

}  // namespace

int Service::getTJStructList(ns1__getTJStructList* rq, ns1__getTJStructListResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    const auto rows = ServiceOf(soap).StructList(Sid(soap), rq->nProxyId, fault);
    if (fault) return Refuse(soap, *fault);
    for (const auto& row : rows) {
        auto* r = soap_new_ns1__stTJStruct(soap);
        r->SFloor = NewString(soap, row.floor);
        r->SZone = NewString(soap, row.zone);
        r->regionType = NewString(soap, row.regionType);
        r->SCompKey = NewString(soap, row.compKey);
        rs.return_.push_back(r);
    }
    return SOAP_OK;
}

int Service::getTJComponentList(ns1__getTJComponentList*, ns1__getTJComponentListResponse& rs)
{
    Fault fault;
    const auto comps = ServiceOf(soap).Components(Sid(soap), fault);
    if (fault) return Refuse(soap, *fault);
    for (const auto& c : comps) {
        auto* r = soap_new_ns1__tjComponent(soap);
        r->SCompKey = NewString(soap, c.compKey);
        r->SBigComp = NewString(soap, c.bigComp);
        r->SSubComp = NewString(soap, c.subComp);
        r->SChildComp = NewString(soap, c.childComp);
        rs.return_.push_back(r);
    }
    return SOAP_OK;
}

int Service::getTJProjInfo(ns1__getTJProjInfo* rq, ns1__getTJProjInfoResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    const auto infos = ServiceOf(soap).ProjInfos(Sid(soap), rq->projid, fault);
    if (fault) return Refuse(soap, *fault);
    for (const auto& info : infos) {
        auto* r = soap_new_ns1__slProjStructInfo(soap);
        r->comId = info.comId;
        r->comName = NewString(soap, info.comName);
        r->floor = NewString(soap, info.floor);
        r->metaComId = info.metaComId;
        r->metaComName = NewString(soap, info.metaComName);
        rs.return_.push_back(r);
    }
    return SOAP_OK;
}

int Service::getTJProjLibInfo(ns1__getTJProjLibInfo* rq, ns1__getTJProjLibInfoResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    rs.return_ = ServiceOf(soap).Libraries(Sid(soap), rq->ppids, OptionalUtf8(rq->libType), fault);
    return fault ? Refuse(soap, *fault) : SOAP_OK;
}

int Service::getQDDEItemList(ns1__getQDDEItemList* rq, ns1__getQDDEItemListResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    const auto items = ServiceOf(soap).Items(Sid(soap), rq->ppids, OptionalUtf8(rq->type), OptionalUtf8(rq->LibName), fault);
    if (fault) return Refuse(soap, *fault);
    for (const auto& item : items) {
        auto* r = soap_new_ns1__qddeItemInfo(soap);
        r->chapterCode = NewString(soap, item.chapterCode);
        r->chapterName = NewString(soap, item.chapterName);
        r->characterist = NewString(soap, item.characterist);
        r->dimensionKey = NewString(soap, item.dimensionKey);
        r->projCode = NewString(soap, item.projCode);
        r->projName = NewString(soap, item.projName);
        r->projUnit = NewString(soap, item.projUnit);
        r->standardCode = NewString(soap, item.standardCode);
        r->standardName = NewString(soap, item.standardName);
        r->standardUnit = NewString(soap, item.standardUnit);
        rs.return_.push_back(r);
    }
    return SOAP_OK;
}

int Service::getGCLItemList(ns1__getGCLItemList* rq, ns1__getGCLItemListResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    const auto items = ServiceOf(soap).GclItems(Sid(soap), rq->ppids, OptionalUtf8(rq->typeName), fault);
    if (fault) return Refuse(soap, *fault);
    for (const auto& item : items) {
        auto* r = soap_new_ns1__gclItem(soap);
        r->name = NewString(soap, item.name);
        r->spec = NewString(soap, item.spec);
        r->unit = NewString(soap, item.unit);
        rs.return_.push_back(r);
    }
    return SOAP_OK;
}

int Service::StartTJQDDEAnalysis(ns1__StartTJQDDEAnalysis* rq, ns1__StartTJQDDEAnalysisResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    const auto analysis = ServiceOf(soap).QDDEAnalysis(Sid(soap), FiltersOf(rq->vDimFilter), FromClientUtf8(rq->strType),
                                                       AnsiList(rq->projAttr), fault);
    if (fault) return Refuse(soap, *fault);
    rs.return_ = soap_new_ns1__tjqddeInfoWrap(soap);
    for (const auto& g : analysis.groups) {
        auto* r = soap_new_ns1__tjqddeInfo(soap);
        r->dimKey = NewString(soap, ToClientAnsi(g.key[0]));
        r->ppid = NewInt(soap, g.ppid);
        r->dbUnitPrice = Number(g.unitPrice);
        r->dbQuantitiesPlan = Number(g.plan);
        r->dbQuantitiesFact = Number(g.fact);
        r->newAdd = g.isNew;
        for (const auto& d : g.diffs) {
            auto* q = soap_new_ns1__quantitesDifference(soap);
            q->projAttr = NewString(soap, ToClientAnsi(d.attr));
            q->difference = NewString(soap, platform_server::FormatE4(d.value));
            r->attrQuanList.push_back(q);
        }
        for (const auto& p : g.prices) {
            auto* a = soap_new_ns1__attrPrice(soap);
            a->attr = NewString(soap, ToClientAnsi(p.attr));
            a->price = Number(p.value);
            r->attrPriceList.push_back(a);
        }
        rs.return_->infoList.push_back(r);
    }
    FillTimeTypes(soap, analysis, rs.return_->timeType, &soap_new__ns1__tjqddeInfoWrap_timeType_entry);
    return SOAP_OK;
}

int Service::StartTJConsumptionAnalysis(ns1__StartTJConsumptionAnalysis* rq, ns1__StartTJConsumptionAnalysisResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    const auto analysis = ServiceOf(soap).ConsumptionAnalysis(Sid(soap), FiltersOf(rq->vDimFilter),
                                                              FromClientUtf8(rq->strType), AnsiList(rq->projAttrs), fault);
    if (fault) return Refuse(soap, *fault);
    rs.return_ = soap_new_ns1__tjConsumptionInfoWrap(soap);
    for (const auto& g : analysis.groups) {
        auto* r = soap_new_ns1__tjConsumptionInfo(soap);
        r->strName = NewString(soap, g.key[0]);
        r->strCharacterist = NewString(soap, g.key[1]);
        r->strUnit = NewString(soap, g.key[2]);
        r->nProjID = NewInt(soap, g.ppid);
        r->dbQuantitiesPlan = Number(g.plan);
        r->dbQuantitiesFact = Number(g.fact);
        r->new_ = g.isNew;
        for (const auto& d : g.diffs) {
            auto* q = soap_new_ns1__quantitesDifference(soap);
            q->projAttr = NewString(soap, d.attr);
            q->difference = NewString(soap, platform_server::FormatE4(d.value));
            r->diffList.push_back(q);
        }
        rs.return_->infoList.push_back(r);
    }
    FillTimeTypes(soap, analysis, rs.return_->timeType, &soap_new__ns1__tjConsumptionInfoWrap_timeType_entry);
    return SOAP_OK;
}

}  // namespace TJSoap
