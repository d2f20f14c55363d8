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

using platform_server::FromClientAnsi;
using platform_server::ToClientAnsi;
using platform_server::ZjService;
using Fault = ZjService::Fault;
using Service = ZJWebServiceServiceSoapBindingService;

ZjService& ServiceOf(struct soap* soap) { return platform_server::LogicOf<ZjService>(soap); }
const std::string& Sid(struct soap* soap) { return platform_server::CallOf(soap).sessionId; }

std::string* Text(struct soap* soap, const std::string& value)
{
    std::string* s = soap_new_std__string(soap);
    *s = value;
    return s;
}
std::string* Ansi(struct soap* soap, const std::string& utf8) { return Text(soap, ToClientAnsi(utf8)); }
double* Real(struct soap* soap, double value)
{
    auto* p = static_cast<double*>(soap_malloc(soap, sizeof(double)));
    *p = value;
    return p;
}
std::string Utf8(const std::string* s) { return platform_server::FromClientUtf8(s); }
int Refuse(struct soap* soap, const platform_server::ServiceFault& fault)
{
    return platform_server::AnswerFault(soap, fault);
}
int MissingRequest(struct soap* soap) { return soap_sender_fault(soap, "Missing request", nullptr); }

std::vector<std::string> Utf8Keys(const std::vector<std::string>& keys)
{
    std::vector<std::string> out;
    for (const std::string& key : keys) out.push_back(Utf8(&key));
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
        ZjService::Filter filter{Utf8(f->SDimName), Utf8(f->SFilterMode), Utf8Keys(f->contraintList)};
        filters.push_back(filter);
    }
    return filters;
}

template <class Response>
int Levels(struct soap* soap, LONG64 unitProj, int modelType, Response& rs)
{
    Fault fault;
    const auto levels = ServiceOf(soap).Levels(Sid(soap), unitProj, modelType, fault);
    if (fault) return Refuse(soap, *fault);
    for (const auto& l : levels) {
        auto* r = soap_new_ns1__levelInfo(soap);
        r->lv1 = Text(soap, l.lv1);
        r->lv2 = Text(soap, l.lv2);
        r->lv3 = Text(soap, l.lv3);
        rs.return_.push_back(r);
    }
    return SOAP_OK;
}

// The fields of a library row the two libraries share.
template <class Info>
Info* LibInfo(struct soap* soap, const ZjService::LibRow& row, Info* r)
{
    r->chapter = Text(soap, row.chapter);
    r->chapterlabel = Text(soap, row.chapterLabel);
    r->libName = Text(soap, row.libName);
    r->libType = Ansi(soap, row.libType);
    r->location = Text(soap, row.location);
    r->pk = Ansi(soap, row.pk);
    r->projectLabel = Text(soap, row.code);
    r->projectName = Text(soap, row.name);
    r->projectUnit = Text(soap, row.unit);
    r->quantities = Real(soap, row.quantity);
    r->section = Text(soap, row.section);
    r->sectionlabel = Text(soap, row.sectionLabel);
    r->standardLabel = Text(soap, row.code);
    r->standardName = Text(soap, row.name);
    r->standardUnit = Text(soap, row.unit);
    r->sumPrice = Real(soap, row.sumPrice);
    r->timePt = Ansi(soap, row.timePt);
    r->unitPrice = Real(soap, row.unitPrice);
    r->unitProjKey = Ansi(soap, row.unitProjKey);
    return r;
}

ns1__xhlItem* XhlItem(struct soap* soap, const ZjService::Resource& item)
{
    auto* r = soap_new_ns1__xhlItem(soap);
    r->code = Text(soap, item.code);
    r->name = Text(soap, item.name);
    r->projResAttr = Text(soap, item.attr);
    r->resType = Text(soap, item.resType);
    r->spec = Text(soap, item.spec);
    r->unit = Text(soap, item.unit);
    for (const auto& f : item.projs) {
        auto* p = soap_new_ns1__projItem(soap);
        p->quantities = f.quantity;
        p->sumPrice = f.sumPrice;
        p->type = Text(soap, f.type);
        p->unitPrice = f.unitPrice;
        p->unitProjKey = f.unitProj;
        r->projs.push_back(p);
    }
    return r;
}

}  // namespace

int Service::startZJQDDEAnalysis(ns1__startZJQDDEAnalysis* rq, ns1__startZJQDDEAnalysisResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    const auto rows = ServiceOf(soap).AnalyseItems(Sid(soap), Utf8(rq->strType), FiltersOf(rq->vDimFilter), fault);
    if (fault) return Refuse(soap, *fault);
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
        r->strCharacterist = Text(soap, row.characteristic);
        r->strCode = Text(soap, row.code);
        r->strLevelLabel = Text(soap, row.levelLabel);
        r->strLibName = Text(soap, row.libName);
        r->strName = Text(soap, row.name);
        r->strUnit = Text(soap, row.unit);
        r->unitProjKey = static_cast<LONG64*>(soap_malloc(soap, sizeof(LONG64)));
        *r->unitProjKey = row.unitProj;
        rs.return_.push_back(r);
    }
    return SOAP_OK;
}

int Service::getUnitProjModelType(ns1__getUnitProjModelType* rq, ns1__getUnitProjModelTypeResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    rs.return_ = ServiceOf(soap).ModelTypes(Sid(soap), rq->unitProjKey, fault);
    return fault ? Refuse(soap, *fault) : SOAP_OK;
}

namespace {

template <class Request, class Response>
int StdItems(struct soap* soap, const char* kind, Request* rq, Response& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    const auto items = ServiceOf(soap).StdItems(Sid(soap), kind, Utf8Keys(rq->unitProjKeyList), Utf8(rq->libName), fault);
    if (fault) return Refuse(soap, *fault);
    for (const auto& item : items) {
        auto* r = soap_new_ns1__unitProjStdItem(soap);
        r->lvInfo = Text(soap, item.level);
        r->stdLabel = Text(soap, item.label);
        r->stdName = Text(soap, item.name);
        r->stdUnit = Text(soap, item.unit);
        rs.return_.push_back(r);
    }
    return SOAP_OK;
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

int Service::getUnitProjModelTreeInfo_USCOREAZ_USCOREFloor(ns1__getUnitProjModelTreeInfo_USCOREAZ_USCOREFloor* rq,
                                                           ns1__getUnitProjModelTreeInfo_USCOREAZ_USCOREFloorResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    rs.return_ = ServiceOf(soap).Floors(Sid(soap), rq->unitProjKey, fault);
    return fault ? Refuse(soap, *fault) : SOAP_OK;
}

int Service::getZjProjInfo(ns1__getZjProjInfo* rq, ns1__getZjProjInfoResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    std::vector<ZjService::Node> nodes;
    std::vector<ZjService::Rel> rels;
    const bool found = ServiceOf(soap).Structure(Sid(soap), rq->projid, nodes, rels, fault);
    if (fault) return Refuse(soap, *fault);
    if (!found) return SOAP_OK;
    rs.return_ = soap_new_ns1__nodeInfoListAndRelList(soap);
    for (const auto& n : nodes) {
        auto* r = soap_new_ns1__projNodeInfo(soap);
        r->name = Text(soap, n.name);
        r->pk = Ansi(soap, n.pk);
        r->prop = n.prop;
        rs.return_->nodeInfoList.push_back(r);
    }
    for (const auto& rel : rels) {
        auto* r = soap_new_ns1__projNodeRel(soap);
        r->key = Ansi(soap, rel.key);
        r->parKey = Ansi(soap, rel.parKey);
        rs.return_->nodeRelList.push_back(r);
    }
    return SOAP_OK;
}

int Service::getUnitProjModelTreeInfo_USCOREGJ(ns1__getUnitProjModelTreeInfo_USCOREGJ* rq,
                                               ns1__getUnitProjModelTreeInfo_USCOREGJResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    return Levels(soap, rq->unitProjKey, ZjService::kModelRebar, rs);
}

int Service::getUnitProjModelTreeInfo_USCOREAZ_USCOREProf(ns1__getUnitProjModelTreeInfo_USCOREAZ_USCOREProf* rq,
                                                          ns1__getUnitProjModelTreeInfo_USCOREAZ_USCOREProfResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    return Levels(soap, rq->unitProjKey, ZjService::kModelInstall, rs);
}

int Service::getUnitProjModelTreeInfo_USCORETJ(ns1__getUnitProjModelTreeInfo_USCORETJ* rq,
                                               ns1__getUnitProjModelTreeInfo_USCORETJResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    return Levels(soap, rq->unitProjKey, ZjService::kModelCivil, rs);
}

// The consumption lookup has no caller: it answers nothing.
int Service::getZjProjConsumption(ns1__getZjProjConsumption* rq, ns1__getZjProjConsumptionResponse&)
{
    return rq ? SOAP_OK : MissingRequest(soap);
}

int Service::getXHLItemList(ns1__getXHLItemList* rq, ns1__getXHLItemListResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    const std::vector<std::int64_t> ids(rq->projectID.begin(), rq->projectID.end());
    const auto items = ServiceOf(soap).Resources(Sid(soap), ids, FromClientAnsi(rq->typeName), fault);
    if (fault) return Refuse(soap, *fault);
    for (const auto& item : items) rs.return_.push_back(XhlItem(soap, item));
    return SOAP_OK;
}

int Service::getZJProjDELibDetailInfo(ns1__getZJProjDELibDetailInfo* rq, ns1__getZJProjDELibDetailInfoResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    const auto lib = ServiceOf(soap).LibraryRows(Sid(soap), ZjService::kKindNorm, Utf8(rq->DELibName), rq->RecNum, fault);
    if (fault) return Refuse(soap, *fault);
    rs.return_ = soap_new_ns1__dezjInfoListAndisSame(soap);
    rs.return_->same = lib.same;
    for (const auto& row : lib.rows)
        rs.return_->DEZJDetailLibInfoList.push_back(LibInfo(soap, row, soap_new_ns1__zjdeDetailLibInfo(soap)));
    return SOAP_OK;
}

int Service::getUnitProjModelTreeInfo_USCOREAZ_USCORESys(ns1__getUnitProjModelTreeInfo_USCOREAZ_USCORESys* rq,
                                                         ns1__getUnitProjModelTreeInfo_USCOREAZ_USCORESysResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    const auto systems = ServiceOf(soap).Systems(Sid(soap), rq->unitProjKey, fault);
    if (fault) return Refuse(soap, *fault);
    for (const auto& sys : systems) {
        auto* r = soap_new_ns1__sysInfo(soap);
        r->id = sys.id;
        r->lv1 = Text(soap, sys.lv1);
        r->lv2 = Text(soap, sys.lv2);
        r->lv3 = Text(soap, sys.lv3);
        rs.return_.push_back(r);
    }
    return SOAP_OK;
}

int Service::getZJProjQDLibDetailInfo(ns1__getZJProjQDLibDetailInfo* rq, ns1__getZJProjQDLibDetailInfoResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    const auto lib = ServiceOf(soap).LibraryRows(Sid(soap), ZjService::kKindBill, Utf8(rq->QDLibName), rq->RecNum, fault);
    if (fault) return Refuse(soap, *fault);
    rs.return_ = soap_new_ns1__qdzjInfoListAndisSame(soap);
    rs.return_->same = lib.same;
    for (const auto& row : lib.rows) {
        auto* r = LibInfo(soap, row, soap_new_ns1__zjqdDetailLibInfo(soap));
        r->characterist = Text(soap, row.characteristic);
        rs.return_->QDZJDetailLibInfoList.push_back(r);
    }
    return SOAP_OK;
}

int Service::startZJXHLAnalysis(ns1__startZJXHLAnalysis* rq, ns1__startZJXHLAnalysisResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    const auto items = ServiceOf(soap).AnalyseResources(Sid(soap), FiltersOf(rq->dimFilters), fault);
    if (fault) return Refuse(soap, *fault);
    for (const auto& item : items) rs.return_.push_back(XhlItem(soap, item));
    return SOAP_OK;
}

int Service::getZjUnitProjLibInfo(ns1__getZjUnitProjLibInfo* rq, ns1__getZjUnitProjLibInfoResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    const auto libs = ServiceOf(soap).Libraries(Sid(soap), AnsiKeys(rq->unitProjKeyList), fault);
    if (fault) return Refuse(soap, *fault);
    for (const auto& lib : libs) {
        auto* r = soap_new_ns1__projLibInfo(soap);
        r->libType = Ansi(soap, lib.libType);
        r->name = Text(soap, lib.name);
        rs.return_.push_back(r);
    }
    return SOAP_OK;
}

int Service::getZJProjAnalysisInfo(ns1__getZJProjAnalysisInfo* rq, ns1__getZJProjAnalysisInfoResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    const auto types = ServiceOf(soap).DataTypes(Sid(soap), AnsiKeys(rq->unitProjKeyList), fault);
    if (fault) return Refuse(soap, *fault);
    for (const auto& t : types) {
        auto* r = soap_new_ns1__unitProjDataType(soap);
        r->dataType = Text(soap, t.dataType);
        r->projAttr = Text(soap, t.projAttr);
        r->unitProjKey = Ansi(soap, t.unitProjKey);
        rs.return_.push_back(r);
    }
    return SOAP_OK;
}

}  // namespace ZJSoap
