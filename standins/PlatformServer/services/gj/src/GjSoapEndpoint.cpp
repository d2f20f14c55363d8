// The operations of the generated skeleton, implemented on GjService. Requests are UTF-8; the
// analyses' attribute, difference, item key and price attribute go back in the ANSI code page,
// the client's reading of them, and every other text in UTF-8.
#include "GjSoapGJWebServiceServiceSoapBindingService.h"
#include "PlatformServer/GjModule.h"
#include "PlatformServer/SoapAlloc.h"
#include "PlatformServer/SoapAnswer.h"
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

using platform_server::Answer;
using platform_server::FromClientUtf8;
using platform_server::GjService;
using platform_server::New;
using platform_server::NewString;
using platform_server::ToClientAnsi;
using Service = GJWebServiceServiceSoapBindingService;

std::vector<platform_server::GjFilter> FiltersOf(const std::vector<ns1__dimFilter*>& list)
{
    std::vector<platform_server::GjFilter> filters;
    for (const ns1__dimFilter* f : list) {
        if (!f) continue;
        platform_server::GjFilter filter{FromClientUtf8(f->SDimName), FromClientUtf8(f->SFilterMode), {}};
        for (const std::string& value : f->contraintList) filter.values.push_back(FromClientUtf8(&value));
        filters.push_back(std::move(filter));
    }
    return filters;
}

std::vector<std::string> TextsOf(const std::vector<std::string>& list)
{
    std::vector<std::string> texts;
    for (const std::string& text : list) texts.push_back(FromClientUtf8(&text));
    return texts;
}

std::vector<ns1__quantitesDifference*> DiffsOf(struct soap* soap,
                                               const std::vector<platform_server::GjAttrFigure>& figures)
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
    return Answer<GjService>(
        soap, rq,
        [&](GjService& half, const std::string& sid) { return half.StructList(sid, rq->ppid ? *rq->ppid : 0); },
        [&](auto& rows) {
            for (const auto& r : rows) {
                auto* e = soap_new_ns1__stGJStruct(soap);
                e->comptreeKey = NewString(soap, r.comptreeKey);
                e->firstLevel = NewString(soap, r.floor);
                e->secondLevel = NewString(soap, r.compType);
                e->threeLevel = NewString(soap, r.component);
                rs.return_.push_back(e);
            }
        });
}

int Service::getGJRegionList(ns1__getGJRegionList* rq, ns1__getGJRegionListResponse& rs)
{
    return Answer<GjService>(
        soap, rq,
        [&](GjService& half, const std::string& sid) { return half.RegionList(sid, rq->ppid ? *rq->ppid : 0); },
        [&](auto& rows) {
            for (const auto& r : rows) {
                auto* e = soap_new_ns1__stGJRegion(soap);
                e->regionKey = NewString(soap, r.key);
                e->regionName = NewString(soap, r.name);
                e->regionType = NewString(soap, r.type);
                rs.return_.push_back(e);
            }
        });
}

int Service::getGJComponentList(ns1__getGJComponentList* rq, ns1__getGJComponentListResponse& rs)
{
    return Answer<GjService>(
        soap, rq, [&](GjService& half, const std::string& sid) { return half.Components(sid); },
        [&](auto& rows) {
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
        });
}

int Service::getXKBCollList(ns1__getXKBCollList* rq, ns1__getXKBCollListResponse& rs)
{
    return Answer<GjService>(
        soap, rq, [&](GjService& half, const std::string& sid) { return half.Specs(sid, rq->ppids); },
        [&](auto& specs) {
            for (const auto& spec : specs) {
                auto* e = soap_new_ns1__gjswlInfo(soap);
                e->diameter = New<double>(soap, spec.diameter);
                e->grade = New<int>(soap, spec.grade);
                rs.return_.push_back(e);
            }
        });
}

int Service::getXKBTieList(ns1__getXKBTieList* rq, ns1__getXKBTieListResponse& rs)
{
    return Answer<GjService>(
        soap, rq, [&](GjService& half, const std::string& sid) { return half.LapTypes(sid, rq->ppids); }, rs.return_);
}

int Service::getXKBLibList(ns1__getXKBLibList* rq, ns1__getXKBLibListResponse& rs)
{
    return Answer<GjService>(
        soap, rq,
        [&](GjService& half, const std::string& sid) {
            return half.Libraries(sid, rq->ppids, FromClientUtf8(rq->libType));
        },
        rs.return_);
}

int Service::getXKBQDDEList(ns1__getXKBQDDEList* rq, ns1__getXKBQDDEListResponse& rs)
{
    return Answer<GjService>(
        soap, rq,
        [&](GjService& half, const std::string& sid) {
            return half.Items(sid, rq->ppidList, FromClientUtf8(rq->type), FromClientUtf8(rq->LibName));
        },
        [&](auto& items) {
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
        });
}

int Service::startXKBCollAnalysis(ns1__startXKBCollAnalysis* rq, ns1__startXKBCollAnalysisResponse& rs)
{
    platform_server::GjTimeTypes times;
    return Answer<GjService>(
        soap, rq,
        [&](GjService& half, const std::string& sid) {
            return half.Collection(sid, FiltersOf(rq->vDimFilter), TextsOf(rq->attrList), times);
        },
        [&](auto& rows) {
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
        });
}

int Service::startXKBJoinAnalysis(ns1__startXKBJoinAnalysis* rq, ns1__startXKBJoinAnalysisResponse& rs)
{
    platform_server::GjTimeTypes times;
    return Answer<GjService>(
        soap, rq,
        [&](GjService& half, const std::string& sid) {
            return half.Joints(sid, FiltersOf(rq->vDimFilter), TextsOf(rq->attrList), times);
        },
        [&](auto& rows) {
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
        });
}

int Service::startXKBQDDEAnalysis(ns1__startXKBQDDEAnalysis* rq, ns1__startXKBQDDEAnalysisResponse& rs)
{
    platform_server::GjTimeTypes times;
    return Answer<GjService>(
        soap, rq,
        [&](GjService& half, const std::string& sid) {
            return half.BillAndNorm(sid, FiltersOf(rq->vDimFilter), FromClientUtf8(rq->strType), TextsOf(rq->attrList),
                                    times);
        },
        [&](auto& rows) {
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
        });
}

}  // namespace GjSoap
