// The operations of the generated skeleton, implemented on GjService. Requests are UTF-8; the
// analyses' attribute, difference, item key and price attribute go back in the ANSI code page,
// the client's reading of them, and every other text in UTF-8.
#include "GjSoapGJWebServiceServiceSoapBindingService.h"
#include "PlatformServer/GjModule.h"
#include "PlatformServer/SoapCall.h"
#include "PlatformServer/WireText.h"

namespace platform_server {

std::shared_ptr<void> StartGjService(const ServiceContext& context)
{
    return StartSoapService<GjSoap::GJWebServiceServiceSoapBindingService, GjService>(context, kGjServicePath);
}

}  // namespace platform_server

namespace GjSoap {

namespace {

using platform_server::GjService;
using platform_server::ToClientAnsi;
using Fault = GjService::Fault;
using Service = GJWebServiceServiceSoapBindingService;

GjService& ServiceOf(struct soap* soap) { return platform_server::LogicOf<GjService>(soap); }
const std::string& Sid(struct soap* soap) { return platform_server::CallOf(soap).sessionId; }
int Refuse(struct soap* soap, const platform_server::ServiceFault& fault) { return platform_server::AnswerFault(soap, fault); }
int MissingRequest(struct soap* soap) { return soap_sender_fault(soap, "Missing request", nullptr); }
std::string Utf8(const std::string* s) { return platform_server::FromClientUtf8(s); }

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

std::vector<platform_server::GjFilter> FiltersOf(const std::vector<ns1__dimFilter*>& list)
{
    std::vector<platform_server::GjFilter> filters;
    for (const ns1__dimFilter* f : list) {
        if (!f) continue;
        platform_server::GjFilter filter{Utf8(f->SDimName), Utf8(f->SFilterMode), {}};
        for (const std::string& value : f->contraintList) filter.values.push_back(Utf8(&value));
        filters.push_back(std::move(filter));
    }
    return filters;
}

std::vector<std::string> TextsOf(const std::vector<std::string>& list)
{
    std::vector<std::string> texts;
    for (const std::string& text : list) texts.push_back(Utf8(&text));
    return texts;
}

std::vector<ns1__quantitesDifference*> DiffsOf(struct soap* soap, const std::vector<platform_server::GjAttrFigure>& figures)
{
    std::vector<ns1__quantitesDifference*> list;
    for (const auto& f : figures) {
        auto* d = soap_new_ns1__quantitesDifference(soap);
        d->difference = NewString(soap, f.difference);
        d->projAttr = NewString(soap, ToClientAnsi(f.attr));
        list.push_back(d);
    }
    return list;
}

// The time keys as the wrapper's map: one block of entries, ascending.
template <class Map, class Entry>
void FillTimeType(struct soap* soap, const platform_server::GjTimeTypes& times, Map& map,
                  Entry* (*newEntries)(struct soap*, int))
{
    map.__sizeentry = static_cast<int>(times.size());
    map.entry = times.empty() ? nullptr : newEntries(soap, static_cast<int>(times.size()));
    int i = 0;
    for (const auto& [key, count] : times) {
        map.entry[i].key = NewString(soap, key);
        map.entry[i].value = New<int>(soap, count);
        ++i;
    }
}

}  // namespace

int Service::getGJStructList(ns1__getGJStructList* rq, ns1__getGJStructListResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    const auto rows = ServiceOf(soap).StructList(Sid(soap), rq->ppid ? *rq->ppid : 0, fault);
    if (fault) return Refuse(soap, *fault);
    for (const auto& r : rows) {
        auto* e = soap_new_ns1__stGJStruct(soap);
        e->comptreeKey = NewString(soap, r.comptreeKey);
        e->firstLevel = NewString(soap, r.floor);
        e->secondLevel = NewString(soap, r.compType);
        e->threeLevel = NewString(soap, r.component);
        rs.return_.push_back(e);
    }
    return SOAP_OK;
}

int Service::getGJRegionList(ns1__getGJRegionList* rq, ns1__getGJRegionListResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    const auto rows = ServiceOf(soap).RegionList(Sid(soap), rq->ppid ? *rq->ppid : 0, fault);
    if (fault) return Refuse(soap, *fault);
    for (const auto& r : rows) {
        auto* e = soap_new_ns1__stGJRegion(soap);
        e->regionKey = NewString(soap, r.key);
        e->regionName = NewString(soap, r.name);
        e->regionType = NewString(soap, r.type);
        rs.return_.push_back(e);
    }
    return SOAP_OK;
}

int Service::getGJComponentList(ns1__getGJComponentList* rq, ns1__getGJComponentListResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    const auto rows = ServiceOf(soap).Components(Sid(soap), fault);
    if (fault) return Refuse(soap, *fault);
    for (const auto& c : rows) {
        auto* e = soap_new_ns1__stGjComponent(soap);
        e->comnComName = NewString(soap, c.comnName);
        e->comnCompAbbr = NewString(soap, c.comnAbbr);
        e->comnMetaComAbbr = NewString(soap, c.comnMetaAbbr);
        e->comnMetaComName = NewString(soap, c.comnMetaName);
        e->compKey = NewString(soap, c.key);
        e->compName = NewString(soap, c.name);
        e->compSysCode = NewString(soap, c.sysCode);
        e->metaComName = NewString(soap, c.metaName);
        rs.return_.push_back(e);
    }
    return SOAP_OK;
}

int Service::getXKBCollList(ns1__getXKBCollList* rq, ns1__getXKBCollListResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    const auto specs = ServiceOf(soap).Specs(Sid(soap), rq->ppids, fault);
    if (fault) return Refuse(soap, *fault);
    for (const auto& spec : specs) {
        auto* e = soap_new_ns1__gjswlInfo(soap);
        e->diameter = New<double>(soap, spec.diameter);
        e->grade = New<int>(soap, spec.grade);
        rs.return_.push_back(e);
    }
    return SOAP_OK;
}

int Service::getXKBTieList(ns1__getXKBTieList* rq, ns1__getXKBTieListResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    rs.return_ = ServiceOf(soap).LapTypes(Sid(soap), rq->ppids, fault);
    return fault ? Refuse(soap, *fault) : SOAP_OK;
}

int Service::getXKBLibList(ns1__getXKBLibList* rq, ns1__getXKBLibListResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    rs.return_ = ServiceOf(soap).Libraries(Sid(soap), rq->ppids, Utf8(rq->libType), fault);
    return fault ? Refuse(soap, *fault) : SOAP_OK;
}

int Service::getXKBQDDEList(ns1__getXKBQDDEList* rq, ns1__getXKBQDDEListResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    const auto items = ServiceOf(soap).Items(Sid(soap), rq->ppidList, Utf8(rq->type), Utf8(rq->LibName), fault);
    if (fault) return Refuse(soap, *fault);
    for (const auto& i : items) {
        auto* e = soap_new_ns1__qddeItemInfo(soap);
        e->chapterCode = NewString(soap, i.chapterCode);
        e->chapterName = NewString(soap, i.chapterName);
        e->characterist = NewString(soap, i.characterist);
        e->dimensionKey = NewString(soap, i.dimKey);
        e->projCode = NewString(soap, i.projCode);
        e->projName = NewString(soap, i.projName);
        e->projUnit = NewString(soap, i.projUnit);
        e->standardCode = NewString(soap, i.standardCode);
        e->standardName = NewString(soap, i.standardName);
        e->standardUnit = NewString(soap, i.standardUnit);
        rs.return_.push_back(e);
    }
    return SOAP_OK;
}

int Service::startXKBCollAnalysis(ns1__startXKBCollAnalysis* rq, ns1__startXKBCollAnalysisResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    platform_server::GjTimeTypes times;
    const auto rows = ServiceOf(soap).Collection(Sid(soap), FiltersOf(rq->vDimFilter), TextsOf(rq->attrList), times, fault);
    if (fault) return Refuse(soap, *fault);
    rs.return_ = soap_new_ns1__gjConsumReportInfoWrap(soap);
    for (const auto& r : rows) {
        auto* e = soap_new_ns1__gjConsumReportInfo(soap);
        e->attrHoopingList = DiffsOf(soap, r.hoopingDiffs);
        e->attrQuanList = DiffsOf(soap, r.diffs);
        e->dbQuantitiesFact = r.fact;
        e->dbQuantitiesPlan = r.plan;
        e->diameter = New<double>(soap, r.diameter);
        e->firstLevel = NewString(soap, r.firstLevel);
        e->grade = New<int>(soap, r.grade);
        e->hoopingFact = r.hoopingFact;
        e->hoopingPlan = r.hoopingPlan;
        e->ppid = New<int>(soap, static_cast<int>(r.ppid));
        e->secondLevel = NewString(soap, r.secondLevel);
        rs.return_->infoList.push_back(e);
    }
    FillTimeType(soap, times, rs.return_->timeType, &soap_new__ns1__gjConsumReportInfoWrap_timeType_entry);
    return SOAP_OK;
}

int Service::startXKBJoinAnalysis(ns1__startXKBJoinAnalysis* rq, ns1__startXKBJoinAnalysisResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    platform_server::GjTimeTypes times;
    const auto rows = ServiceOf(soap).Joints(Sid(soap), FiltersOf(rq->vDimFilter), TextsOf(rq->attrList), times, fault);
    if (fault) return Refuse(soap, *fault);
    rs.return_ = soap_new_ns1__gjLapReportInfoWrap(soap);
    for (const auto& r : rows) {
        auto* e = soap_new_ns1__gjLapReportInfo(soap);
        e->attrLapList = DiffsOf(soap, r.diffs);
        e->diameter = New<double>(soap, r.diameter);
        e->firstLevel = NewString(soap, r.level);
        e->grade = New<int>(soap, r.grade);
        e->lapType = NewString(soap, r.lapType);
        e->lapcntFact = r.fact;
        e->lapcntPlan = r.plan;
        e->ppid = New<int>(soap, static_cast<int>(r.ppid));
        rs.return_->infoList.push_back(e);
    }
    FillTimeType(soap, times, rs.return_->timeType, &soap_new__ns1__gjLapReportInfoWrap_timeType_entry);
    return SOAP_OK;
}

int Service::startXKBQDDEAnalysis(ns1__startXKBQDDEAnalysis* rq, ns1__startXKBQDDEAnalysisResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    platform_server::GjTimeTypes times;
    const auto rows = ServiceOf(soap).BillAndNorm(Sid(soap), FiltersOf(rq->vDimFilter), Utf8(rq->strType),
                                                  TextsOf(rq->attrList), times, fault);
    if (fault) return Refuse(soap, *fault);
    rs.return_ = soap_new_ns1__gjqddeInfoWrap(soap);
    for (const auto& r : rows) {
        auto* e = soap_new_ns1__qddeInfo(soap);
        for (const auto& p : r.prices) {
            auto* price = soap_new_ns1__attrPrice(soap);
            price->attr = NewString(soap, ToClientAnsi(p.attr));
            price->price = p.price;
            e->attrPriceList.push_back(price);
        }
        e->attrQuanList = DiffsOf(soap, r.diffs);
        e->dbQuantitiesFact = r.fact;
        e->dbQuantitiesPlan = r.plan;
        e->dbUnitPrice = r.unitPrice;
        e->dimKey = NewString(soap, ToClientAnsi(r.dimKey));
        e->newAdd = r.newAdd;
        e->ppid = New<int>(soap, static_cast<int>(r.ppid));
        rs.return_->infoList.push_back(e);
    }
    FillTimeType(soap, times, rs.return_->timeType, &soap_new__ns1__gjqddeInfoWrap_timeType_entry);
    return SOAP_OK;
}

}  // namespace GjSoap
