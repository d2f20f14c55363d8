#include "PlatformServer/SoapAlloc.h"
#include "PlatformServer/SoapAnswer.h"
#include "PlatformServer/SoapCall.h"
#include "PlatformServer/WireText.h"
#include "PlatformServer/ZjService.h"
#include "ZJSoapZJWebServiceServiceSoapBindingService.h"

namespace platform_server {

std::shared_ptr<void> StartZjService(const ServiceContext& context)
{
    return StartSoapService<ZJSoap::ZJWebServiceServiceSoapBindingService, ZjService>(context, kZjServicePath);
}

}  // namespace platform_server

// The operations of the generated skeleton, implemented on ZjService. The fields the client keeps
// in the ANSI code page (keys of the structure, library types, time points and keys of library
// rows, the library lookup's keys, the resource type) are decoded and answered as such.
namespace ZJSoap {

namespace {

using platform_server::Answer;
using platform_server::FromClientAnsi;
using platform_server::FromClientUtf8;
using platform_server::New;
using platform_server::NewAnsi;
using platform_server::NewString;
using platform_server::ToClientAnsi;
using platform_server::ZjService;
using Service = ZJWebServiceServiceSoapBindingService;

std::vector<std::string> Utf8Keys(const std::vector<std::string>& keys)
{
    std::vector<std::string> out;
    for (const std::string& key : keys) out.push_back(FromClientUtf8(&key));
    return out;
}
std::vector<std::string> AnsiKeys(const std::vector<std::string>& keys)
{
    std::vector<std::string> out;
    for (const std::string& key : keys) out.push_back(FromClientAnsi(&key));
    return out;
}

std::vector<ZjService::Filter> FiltersOf(const std::vector<ns1__dimFilter*>& list)
{
    std::vector<ZjService::Filter> filters;
    for (const ns1__dimFilter* f : list) {
        if (!f) continue;
        ZjService::Filter filter{FromClientUtf8(f->SDimName), FromClientUtf8(f->SFilterMode),
                                 Utf8Keys(f->contraintList)};
        filters.push_back(filter);
    }
    return filters;
}

// The three levels of a unit project's model tree of one kind.
template <class Request, class Response>
int Levels(struct soap* soap, const Request* rq, int modelType, Response& rs)
{
    return Answer<ZjService>(
        soap, rq, [&](ZjService& half, const std::string& sid) { return half.Levels(sid, rq->unitProjKey, modelType); },
        [&](auto& levels) {
            for (const auto& l : levels) {
                auto* r = soap_new_ns1__levelInfo(soap);
                r->lv1 = NewString(soap, l.lv1);
                r->lv2 = NewString(soap, l.lv2);
                r->lv3 = NewString(soap, l.lv3);
                rs.return_.push_back(r);
            }
        });
}

// The fields of a library row the two libraries share.
template <class Info>
Info* LibInfo(struct soap* soap, const ZjService::LibRow& row, Info* r)
{
    r->chapter = NewString(soap, row.chapter);
    r->chapterlabel = NewString(soap, row.chapterLabel);
    r->libName = NewString(soap, row.libName);
    r->libType = NewAnsi(soap, row.libType);
    r->location = NewString(soap, row.location);
    r->pk = NewAnsi(soap, row.pk);
    r->projectLabel = NewString(soap, row.code);
    r->projectName = NewString(soap, row.name);
    r->projectUnit = NewString(soap, row.unit);
    r->quantities = New<double>(soap, row.quantity);
    r->section = NewString(soap, row.section);
    r->sectionlabel = NewString(soap, row.sectionLabel);
    r->standardLabel = NewString(soap, row.code);
    r->standardName = NewString(soap, row.name);
    r->standardUnit = NewString(soap, row.unit);
    r->sumPrice = New<double>(soap, row.sumPrice);
    r->timePt = NewAnsi(soap, row.timePt);
    r->unitPrice = New<double>(soap, row.unitPrice);
    r->unitProjKey = NewAnsi(soap, row.unitProjKey);
    return r;
}

ns1__xhlItem* XhlItem(struct soap* soap, const ZjService::Resource& item)
{
    auto* r = soap_new_ns1__xhlItem(soap);
    r->code = NewString(soap, item.code);
    r->name = NewString(soap, item.name);
    r->projResAttr = NewString(soap, item.attr);
    r->resType = NewString(soap, item.resType);
    r->spec = NewString(soap, item.spec);
    r->unit = NewString(soap, item.unit);
    for (const auto& f : item.projs) {
        auto* p = soap_new_ns1__projItem(soap);
        p->quantities = f.quantity;
        p->sumPrice = f.sumPrice;
        p->type = NewString(soap, f.type);
        p->unitPrice = f.unitPrice;
        p->unitProjKey = f.unitProj;
        r->projs.push_back(p);
    }
    return r;
}

}  // namespace

int Service::startZJQDDEAnalysis(ns1__startZJQDDEAnalysis* rq, ns1__startZJQDDEAnalysisResponse& rs)
{
    return Answer<ZjService>(
        soap, rq,
        [&](ZjService& half, const std::string& sid) {
            return half.AnalyseItems(sid, FromClientUtf8(rq->strType), FiltersOf(rq->vDimFilter));
        },
        [&](auto& rows) {
            for (const auto& row : rows) {
                auto* r = soap_new_ns1__zjqddeInfo(soap);
                r->dbClfPrice = row.clf;
                r->dbGlfPrice = row.glf;
                r->dbJxfPrice = row.jxf;
                r->dbLRPrice = row.lr;
                r->dbQuantities = row.quantity;
                r->dbRgfPrice = row.rgf;
                r->dbSJPrice = row.sj;
                r->dbSumPrice = row.sumPrice;
                r->dbUnitPrice = row.unitPrice;
                r->strCharacterist = NewString(soap, row.characteristic);
                r->strCode = NewString(soap, row.code);
                r->strLevelLabel = NewString(soap, row.levelLabel);
                r->strLibName = NewString(soap, row.libName);
                r->strName = NewString(soap, row.name);
                r->strUnit = NewString(soap, row.unit);
                r->unitProjKey = static_cast<LONG64*>(soap_malloc(soap, sizeof(LONG64)));
                *r->unitProjKey = row.unitProj;
                rs.return_.push_back(r);
            }
        });
}

int Service::getUnitProjModelType(ns1__getUnitProjModelType* rq, ns1__getUnitProjModelTypeResponse& rs)
{
    return Answer<ZjService>(
        soap, rq, [&](ZjService& half, const std::string& sid) { return half.ModelTypes(sid, rq->unitProjKey); },
        rs.return_);
}

namespace {

template <class Request, class Response>
int StdItems(struct soap* soap, const char* kind, Request* rq, Response& rs)
{
    return Answer<ZjService>(
        soap, rq,
        [&](ZjService& half, const std::string& sid) {
            return half.StdItems(sid, kind, Utf8Keys(rq->unitProjKeyList), FromClientUtf8(rq->libName));
        },
        [&](auto& items) {
            for (const auto& item : items) {
                auto* r = soap_new_ns1__unitProjStdItem(soap);
                r->lvInfo = NewString(soap, item.level);
                r->stdLabel = NewString(soap, item.label);
                r->stdName = NewString(soap, item.name);
                r->stdUnit = NewString(soap, item.unit);
                rs.return_.push_back(r);
            }
        });
}

}  // namespace

int Service::getUnitProjStdDEItems(ns1__getUnitProjStdDEItems* rq, ns1__getUnitProjStdDEItemsResponse& rs)
{
    return StdItems(soap, ZjService::kKindNorm, rq, rs);
}

int Service::getUnitProjStdQDItems(ns1__getUnitProjStdQDItems* rq, ns1__getUnitProjStdQDItemsResponse& rs)
{
    return StdItems(soap, ZjService::kKindBill, rq, rs);
}

int Service::getUnitProjModelTreeInfo_USCOREAZ_USCOREFloor(
    ns1__getUnitProjModelTreeInfo_USCOREAZ_USCOREFloor* rq,
    ns1__getUnitProjModelTreeInfo_USCOREAZ_USCOREFloorResponse& rs)
{
    return Answer<ZjService>(
        soap, rq, [&](ZjService& half, const std::string& sid) { return half.Floors(sid, rq->unitProjKey); },
        rs.return_);
}

int Service::getZjProjInfo(ns1__getZjProjInfo* rq, ns1__getZjProjInfoResponse& rs)
{
    std::vector<ZjService::Node> nodes;
    std::vector<ZjService::Rel> rels;
    return Answer<ZjService>(
        soap, rq, [&](ZjService& half, const std::string& sid) { return half.Structure(sid, rq->projid, nodes, rels); },
        [&](bool found) {
            if (!found) return;
            rs.return_ = soap_new_ns1__nodeInfoListAndRelList(soap);
            for (const auto& n : nodes) {
                auto* r = soap_new_ns1__projNodeInfo(soap);
                r->name = NewString(soap, n.name);
                r->pk = NewAnsi(soap, n.pk);
                r->prop = n.prop;
                rs.return_->nodeInfoList.push_back(r);
            }
            for (const auto& rel : rels) {
                auto* r = soap_new_ns1__projNodeRel(soap);
                r->key = NewAnsi(soap, rel.key);
                r->parKey = NewAnsi(soap, rel.parKey);
                rs.return_->nodeRelList.push_back(r);
            }
        });
}

int Service::getUnitProjModelTreeInfo_USCOREGJ(ns1__getUnitProjModelTreeInfo_USCOREGJ* rq,
                                               ns1__getUnitProjModelTreeInfo_USCOREGJResponse& rs)
{
    return Levels(soap, rq, ZjService::kModelRebar, rs);
}

int Service::getUnitProjModelTreeInfo_USCOREAZ_USCOREProf(ns1__getUnitProjModelTreeInfo_USCOREAZ_USCOREProf* rq,
                                                          ns1__getUnitProjModelTreeInfo_USCOREAZ_USCOREProfResponse& rs)
{
    return Levels(soap, rq, ZjService::kModelInstall, rs);
}

int Service::getUnitProjModelTreeInfo_USCORETJ(ns1__getUnitProjModelTreeInfo_USCORETJ* rq,
                                               ns1__getUnitProjModelTreeInfo_USCORETJResponse& rs)
{
    return Levels(soap, rq, ZjService::kModelCivil, rs);
}

// The consumption lookup has no caller: it answers nothing, to a caller admitted as for every call.
int Service::getZjProjConsumption(ns1__getZjProjConsumption* rq, ns1__getZjProjConsumptionResponse&)
{
    return Answer<ZjService>(
        soap, rq, [](ZjService& half, const std::string& sid) { return half.Consumption(sid); },
        platform_server::kNothingToPut);
}

int Service::getXHLItemList(ns1__getXHLItemList* rq, ns1__getXHLItemListResponse& rs)
{
    return Answer<ZjService>(
        soap, rq,
        [&](ZjService& half, const std::string& sid) {
            const std::vector<std::int64_t> ids(rq->projectID.begin(), rq->projectID.end());
            return half.Resources(sid, ids, FromClientAnsi(rq->typeName));
        },
        [&](auto& items) {
            for (const auto& item : items) rs.return_.push_back(XhlItem(soap, item));
        });
}

int Service::getZJProjDELibDetailInfo(ns1__getZJProjDELibDetailInfo* rq, ns1__getZJProjDELibDetailInfoResponse& rs)
{
    return Answer<ZjService>(
        soap, rq,
        [&](ZjService& half, const std::string& sid) {
            return half.LibraryRows(sid, ZjService::kKindNorm, FromClientUtf8(rq->DELibName), rq->RecNum);
        },
        [&](auto& lib) {
            rs.return_ = soap_new_ns1__dezjInfoListAndisSame(soap);
            rs.return_->same = lib.same;
            for (const auto& row : lib.rows)
                rs.return_->DEZJDetailLibInfoList.push_back(LibInfo(soap, row, soap_new_ns1__zjdeDetailLibInfo(soap)));
        });
}

int Service::getUnitProjModelTreeInfo_USCOREAZ_USCORESys(ns1__getUnitProjModelTreeInfo_USCOREAZ_USCORESys* rq,
                                                         ns1__getUnitProjModelTreeInfo_USCOREAZ_USCORESysResponse& rs)
{
    return Answer<ZjService>(
        soap, rq, [&](ZjService& half, const std::string& sid) { return half.Systems(sid, rq->unitProjKey); },
        [&](auto& systems) {
            for (const auto& sys : systems) {
                auto* r = soap_new_ns1__sysInfo(soap);
                r->id = sys.id;
                r->lv1 = NewString(soap, sys.lv1);
                r->lv2 = NewString(soap, sys.lv2);
                r->lv3 = NewString(soap, sys.lv3);
                rs.return_.push_back(r);
            }
        });
}

int Service::getZJProjQDLibDetailInfo(ns1__getZJProjQDLibDetailInfo* rq, ns1__getZJProjQDLibDetailInfoResponse& rs)
{
    return Answer<ZjService>(
        soap, rq,
        [&](ZjService& half, const std::string& sid) {
            return half.LibraryRows(sid, ZjService::kKindBill, FromClientUtf8(rq->QDLibName), rq->RecNum);
        },
        [&](auto& lib) {
            rs.return_ = soap_new_ns1__qdzjInfoListAndisSame(soap);
            rs.return_->same = lib.same;
            for (const auto& row : lib.rows) {
                auto* r = LibInfo(soap, row, soap_new_ns1__zjqdDetailLibInfo(soap));
                r->characterist = NewString(soap, row.characteristic);
                rs.return_->QDZJDetailLibInfoList.push_back(r);
            }
        });
}

int Service::startZJXHLAnalysis(ns1__startZJXHLAnalysis* rq, ns1__startZJXHLAnalysisResponse& rs)
{
    return Answer<ZjService>(
        soap, rq,
        [&](ZjService& half, const std::string& sid) { return half.AnalyseResources(sid, FiltersOf(rq->dimFilters)); },
        [&](auto& items) {
            for (const auto& item : items) rs.return_.push_back(XhlItem(soap, item));
        });
}

int Service::getZjUnitProjLibInfo(ns1__getZjUnitProjLibInfo* rq, ns1__getZjUnitProjLibInfoResponse& rs)
{
    return Answer<ZjService>(
        soap, rq,
        [&](ZjService& half, const std::string& sid) { return half.Libraries(sid, AnsiKeys(rq->unitProjKeyList)); },
        [&](auto& libs) {
            for (const auto& lib : libs) {
                auto* r = soap_new_ns1__projLibInfo(soap);
                r->libType = NewAnsi(soap, lib.libType);
                r->name = NewString(soap, lib.name);
                rs.return_.push_back(r);
            }
        });
}

int Service::getZJProjAnalysisInfo(ns1__getZJProjAnalysisInfo* rq, ns1__getZJProjAnalysisInfoResponse& rs)
{
    return Answer<ZjService>(
        soap, rq,
        [&](ZjService& half, const std::string& sid) { return half.DataTypes(sid, AnsiKeys(rq->unitProjKeyList)); },
        [&](auto& types) {
            for (const auto& t : types) {
                auto* r = soap_new_ns1__unitProjDataType(soap);
                r->dataType = NewString(soap, t.dataType);
                r->projAttr = NewString(soap, t.projAttr);
                r->unitProjKey = NewAnsi(soap, t.unitProjKey);
                rs.return_.push_back(r);
            }
        });
}

}  // namespace ZJSoap
