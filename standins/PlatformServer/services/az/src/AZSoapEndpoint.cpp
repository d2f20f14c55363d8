#include "AZSoapAZWebServiceServiceSoapBindingService.h"
#include "PlatformServer/AZService.h"
#include "PlatformServer/SoapAlloc.h"
#include "PlatformServer/SoapAnswer.h"
#include "PlatformServer/SoapCall.h"
#include "PlatformServer/WireText.h"

namespace platform_server {

std::shared_ptr<void> StartAZService(const ServiceContext& context)
{
    return StartSoapService<AZSoap::AZWebServiceServiceSoapBindingService, AZService>(context, kAZServicePath);
}

}  // namespace platform_server

// The operations of the generated skeleton, implemented on AZService. The client writes every
// request text in UTF-8; it reads the analyses' dimension keys, attributes and differences in the
// ANSI code page, so those go back in GBK.
namespace AZSoap {

namespace {

using platform_server::Answer;
using platform_server::AnswerAnyRequest;
using platform_server::AZService;
using platform_server::FromClientUtf8;
using platform_server::NewInt;
using platform_server::NewString;
using platform_server::ToClientAnsi;
using RowSet = AZService::RowSet;
using Service = AZWebServiceServiceSoapBindingService;

std::vector<AZService::Filter> FiltersOf(const std::vector<ns1__dimFilter*>& list)
{
    std::vector<AZService::Filter> filters;
    for (const ns1__dimFilter* f : list) {
        if (!f) continue;
        AZService::Filter filter{FromClientUtf8(f->SDimName), FromClientUtf8(f->SFilterMode), {}};
        for (const std::string& value : f->contraintList) filter.values.push_back(FromClientUtf8(&value));
        filters.push_back(filter);
    }
    return filters;
}

std::vector<std::string> TextsOf(const std::vector<std::string>& list)
{
    std::vector<std::string> texts;
    for (const std::string& text : list) texts.push_back(FromClientUtf8(&text));
    return texts;
}

std::vector<ns1__quantitesDifference*> DiffsOf(struct soap* soap, const AZService::ReportRow& row)
{
    std::vector<ns1__quantitesDifference*> diffs;
    for (const auto& d : row.diffs) {
        auto* q = soap_new_ns1__quantitesDifference(soap);
        q->difference = NewString(soap, ToClientAnsi(d.difference));
        q->projAttr = NewString(soap, ToClientAnsi(d.attr));
        diffs.push_back(q);
    }
    return diffs;
}

// The time keys of a report into a wrapper's map; `newEntries` is the generated allocator of its
// entries.
template <class Map, class Entry>
void FillTimeTypes(struct soap* soap, const AZService::Report& report, Map& map,
                   Entry* (*newEntries)(struct soap*, int))
{
    map.__sizeentry = static_cast<int>(report.timeTypes.size());
    map.entry = map.__sizeentry ? newEntries(soap, map.__sizeentry) : nullptr;
    for (int i = 0; i < map.__sizeentry; ++i) {
        map.entry[i].key = NewString(soap, report.timeTypes[i].first);
        map.entry[i].value = NewInt(soap, report.timeTypes[i].second);
    }
}

// The over-height and consumption rows; `newRow` is the generated allocator of the row type.
template <class Row>
std::vector<Row*> ReportRowsOf(struct soap* soap, const AZService::Report& report, Row* (*newRow)(struct soap*, int))
{
    std::vector<Row*> rows;
    for (const auto& r : report.rows) {
        Row* row = newRow(soap, -1);
        row->attrQuanList = DiffsOf(soap, r);
        row->compdimkey = NewString(soap, r.key);
        row->dbQuantitiesFact = r.fact;
        row->dbQuantitiesPlan = r.plan;
        row->newAdd = r.newAdd;
        row->ppid = NewInt(soap, r.ppid);
        row->strCalItem = NewString(soap, r.calItem);
        row->strCharacterist = NewString(soap, r.characterist);
        row->strComClass = NewString(soap, r.comClass);
        row->strComNo = NewString(soap, r.comNo);
        row->strMetaClass = NewString(soap, r.metaClass);
        row->strProf = NewString(soap, r.prof);
        row->strUnit = NewString(soap, r.unit);
        rows.push_back(row);
    }
    return rows;
}

}  // namespace

int Service::startAZShighAnalysis(ns1__startAZShighAnalysis* rq, ns1__startAZShighAnalysisResponse& rs)
{
    return Answer<AZService>(
        soap, rq,
        [&](AZService& half, const std::string& sid) {
            return half.Analyse(sid, RowSet::OverHeight, FiltersOf(rq->vDimFilters), TextsOf(rq->projAttrs));
        },
        [&](auto& report) {
            rs.return_ = soap_new_ns1__shighReportInfoWrap(soap);
            rs.return_->analysis = ReportRowsOf(soap, report, soap_new_ns1__shighReportInfo);
            FillTimeTypes(soap, report, rs.return_->timeType, soap_new__ns1__shighReportInfoWrap_timeType_entry);
        });
}

int Service::startAZConsumAnalysis(ns1__startAZConsumAnalysis* rq, ns1__startAZConsumAnalysisResponse& rs)
{
    return Answer<AZService>(
        soap, rq,
        [&](AZService& half, const std::string& sid) {
            return half.Analyse(sid, RowSet::Consumption, FiltersOf(rq->vDimFilters), TextsOf(rq->projAttrs));
        },
        [&](auto& report) {
            rs.return_ = soap_new_ns1__consumReportInfoWrap(soap);
            rs.return_->analysis = ReportRowsOf(soap, report, soap_new_ns1__consumReportInfo);
            FillTimeTypes(soap, report, rs.return_->timeType, soap_new__ns1__consumReportInfoWrap_timeType_entry);
        });
}

int Service::startAZAttachAnalysis(ns1__startAZAttachAnalysis* rq, ns1__startAZAttachAnalysisResponse& rs)
{
    return Answer<AZService>(
        soap, rq,
        [&](AZService& half, const std::string& sid) {
            return half.Analyse(sid, RowSet::Accessory, FiltersOf(rq->vDimFilters), TextsOf(rq->projAttrs));
        },
        [&](auto& report) {
            for (const auto& r : report.rows) {
                auto* row = soap_new_ns1__attachReportInfo(soap);
                row->attrQuanList = DiffsOf(soap, r);
                row->dbQuantities = r.fact;
                row->newAdd = r.newAdd;
                row->ppid = NewInt(soap, r.ppid);
                row->strCharacterist = NewString(soap, r.characterist);
                row->strComNo = NewString(soap, r.comNo);
                row->strProf = NewString(soap, r.prof);
                row->strType = NewString(soap, r.type);
                row->strUnit = NewString(soap, r.unit);
                rs.return_.push_back(row);
            }
        });
}

int Service::startAZQDDEAnalysis(ns1__startAZQDDEAnalysis* rq, ns1__startAZQDDEAnalysisResponse& rs)
{
    return Answer<AZService>(
        soap, rq,
        [&](AZService& half, const std::string& sid) {
            return half.AnalyseBillOrNorm(sid, FromClientUtf8(rq->strType), FiltersOf(rq->vDimFilter),
                                          TextsOf(rq->projAttr));
        },
        [&](auto& report) {
            rs.return_ = soap_new_ns1__qddeInfoWrap(soap);
            for (const auto& r : report.rows) {
                auto* item = soap_new_ns1__qddeInfo(soap);
                for (const auto& p : r.prices) {
                    auto* price = soap_new_ns1__attrPrice(soap);
                    price->attr = NewString(soap, ToClientAnsi(p.attr));
                    price->price = p.price;
                    item->attrPriceList.push_back(price);
                }
                item->attrQuanList = DiffsOf(soap, r);
                item->dbQuantitiesFact = r.fact;
                item->dbQuantitiesPlan = r.plan;
                item->dbUnitPrice = r.unitPrice;
                item->dimKey = NewString(soap, ToClientAnsi(r.key));
                item->newAdd = r.newAdd;
                item->ppid = NewInt(soap, r.ppid);
                rs.return_->analysis.push_back(item);
            }
            FillTimeTypes(soap, report, rs.return_->timeType, soap_new__ns1__qddeInfoWrap_timeType_entry);
        });
}

int Service::getAZQDLibList(ns1__getAZQDLibList* rq, ns1__getAZQDLibListResponse& rs)
{
    return Answer<AZService>(
        soap, rq,
        [&](AZService& half, const std::string& sid) { return half.Libraries(sid, RowSet::Bill, rq->ppidList); },
        rs.return_);
}

int Service::getAZDELibList(ns1__getAZDELibList* rq, ns1__getAZDELibListResponse& rs)
{
    return Answer<AZService>(
        soap, rq,
        [&](AZService& half, const std::string& sid) { return half.Libraries(sid, RowSet::Norm, rq->ppidList); },
        rs.return_);
}

int Service::getAZQDDEItemList(ns1__getAZQDDEItemList* rq, ns1__getAZQDDEItemListResponse& rs)
{
    return Answer<AZService>(
        soap, rq,
        [&](AZService& half, const std::string& sid) {
            const auto library = rq->libName ? std::optional<std::string>(FromClientUtf8(rq->libName)) : std::nullopt;
            return half.Items(sid, rq->ppids, FromClientUtf8(rq->type), library);
        },
        [&](auto& items) {
            for (const auto& i : items) {
                auto* r = soap_new_ns1__qddeItemInfo(soap);
                r->chapterCode = NewString(soap, i.chapterCode);
                r->chapterName = NewString(soap, i.chapterName);
                r->characterist = NewString(soap, i.characterist);
                r->dimensionKey = NewString(soap, i.dimKey);
                r->projCode = NewString(soap, i.projCode);
                r->projName = NewString(soap, i.projName);
                r->projUnit = NewString(soap, i.projUnit);
                r->standardCode = NewString(soap, i.standardCode);
                r->standardName = NewString(soap, i.standardName);
                r->standardUnit = NewString(soap, i.standardUnit);
                rs.return_.push_back(r);
            }
        });
}

int Service::getConsumItemList(ns1__getConsumItemList* rq, ns1__getConsumItemListResponse& rs)
{
    return Answer<AZService>(
        soap, rq,
        [&](AZService& half, const std::string& sid) {
            const auto type = rq->type ? std::optional<int>(*rq->type) : std::nullopt;
            return half.ConsumptionItems(sid, rq->ppids, type);
        },
        [&](auto& items) {
            for (const auto& i : items) {
                auto* r = soap_new_ns1__consumItemInfo(soap);
                r->strComClass = NewString(soap, i.comClass);
                r->strMetaClass = NewString(soap, i.metaClass);
                r->strName = NewString(soap, i.name);
                r->strProf = NewString(soap, i.prof);
                r->strUnit = NewString(soap, i.unit);
                rs.return_.push_back(r);
            }
        });
}

int Service::getAttachItemList(ns1__getAttachItemList* rq, ns1__getAttachItemListResponse& rs)
{
    return Answer<AZService>(
        soap, rq,
        [&](AZService& half, const std::string& sid) { return half.NamedItems(sid, RowSet::Accessory, rq->ppids); },
        [&](auto& items) {
            for (const auto& i : items) {
                auto* r = soap_new_ns1__attachItemInfo(soap);
                r->strName = NewString(soap, i.name);
                r->strProf = NewString(soap, i.prof);
                r->strType = NewString(soap, i.type);
                r->strUnit = NewString(soap, i.unit);
                rs.return_.push_back(r);
            }
        });
}

int Service::getAZStructList(ns1__getAZStructList* rq, ns1__getAZStructListResponse& rs)
{
    return Answer<AZService>(
        soap, rq,
        [&](AZService& half, const std::string& sid) { return half.Structure(sid, rq->ppid ? *rq->ppid : 0); },
        [&](auto& entries) {
            for (const auto& e : entries) {
                auto* r = soap_new_ns1__stAZStruct(soap);
                r->sCompKey = NewString(soap, e.compKey);
                r->sFloor = NewString(soap, e.floor);
                r->sSysKey = NewString(soap, e.sysKey);
                r->sZone = NewString(soap, e.zone);
                r->sZoneType = NewString(soap, e.zoneType);
                rs.return_.push_back(r);
            }
        });
}

int Service::getAZSystemList(ns1__getAZSystemList* rq, ns1__getAZSystemListResponse& rs)
{
    return Answer<AZService>(
        soap, rq, [&](AZService& half, const std::string& sid) { return half.Systems(sid, rq->ppid ? *rq->ppid : 0); },
        [&](auto& systems) {
            for (const auto& e : systems) {
                auto* r = soap_new_ns1__azSysInfo(soap);
                r->sFirstSys = NewString(soap, e.first);
                r->sSecSys = NewString(soap, e.second);
                r->sSysKey = NewString(soap, e.sysKey);
                r->sThirdSys = NewString(soap, e.third);
                rs.return_.push_back(r);
            }
        });
}

int Service::getAZComponentList(ns1__getAZComponentList*, ns1__getAZComponentListResponse& rs)
{
    return AnswerAnyRequest<AZService>(
        soap, [&](AZService& half, const std::string& sid) { return half.Components(sid); },
        [&](auto& components) {
            for (const auto& c : components) {
                auto* r = soap_new_ns1__azComponent(soap);
                r->sBigComp = NewString(soap, c.bigComp);
                r->sCompKey = NewString(soap, c.compKey);
                r->sProfName = NewString(soap, c.prof);
                r->sSubComp = NewString(soap, c.subComp);
                rs.return_.push_back(r);
            }
        });
}

}  // namespace AZSoap
