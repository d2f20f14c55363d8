// The operations of the generated skeleton, implemented on TJService. The client writes the
// attributes of the item list and of both analyses in its ANSI code page, everything else in
// UTF-8; the bill analysis' key, attributes, differences and price attributes go back in the ANSI
// code page, which is how the client reads them.
#include "BillAnswer.h"
#include "BillRequest.h"
#include "PlatformServer/SoapAlloc.h"
#include "PlatformServer/SoapAnswer.h"
#include "PlatformServer/SoapCall.h"
#include "PlatformServer/TJService.h"
#include "PlatformServer/WireText.h"
#include "TJSoapTJWebServiceServiceSoapBindingService.h"

namespace TJSoap {

// The bill analysis' request in its clients' layout, read where it lies (ReadBillRequest) into the objects the engine
// would make of it; the operation then runs and answers as when the engine read it. Any other envelope is the
// engine's to read.
bool ServeBillRequest(TJWebServiceServiceSoapBindingService& service, std::string_view envelope)
{
    // Owns the strings that the request objects below point into, so it has to stay alive, and its
    // entries unmoved, until the response has been sent.
    platform_server::BillRequestTexts texts;
    // Refusal comes before the soap context is touched, so a false return leaves the engine free
    // to read the same envelope from its start.
    if (!platform_server::ReadBillRequest(envelope, texts)) return false;
    struct soap* soap = service.soap;
    platform_server::BeginServingReadRequest(soap);
    // Sized once and never grown: rq.vDimFilter keeps the address of each element, and a
    // reallocation would leave those pointers dangling.
    std::vector<ns1__dimFilter> filters(texts.filters.size());
    ns1__StartTJQDDEAnalysis rq;
    rq.soap_default(soap);
    for (std::size_t i = 0; i < filters.size(); ++i) {
        auto& given = texts.filters[i];
        ns1__dimFilter& filter = filters[i];
        filter.soap_default(soap);
        filter.contraintList = std::move(given.values);
        // A missing name or mode stays a null pointer, as opposed to an empty string; FiltersOf
        // passes either on to FromClientUtf8.
        filter.SDimName = given.name ? &*given.name : nullptr;
        filter.SFilterMode = given.mode ? &*given.mode : nullptr;
        rq.vDimFilter.push_back(&filter);
    }
    rq.strType = texts.type ? &*texts.type : nullptr;
    rq.projAttr = std::move(texts.attrs);
    ns1__StartTJQDDEAnalysisResponse rs;
    rs.soap_default(soap);
    // As the skeleton's dispatch ends: the answer, or a fault for an error short of a stop.
    int status = soap->error = service.StartTJQDDEAnalysis(&rq, rs);
    if (status == SOAP_OK) status = platform_server::SendResponse(soap, rs, "ns1:StartTJQDDEAnalysisResponse");
    if (status != SOAP_OK && soap->error && soap->error < SOAP_STOP) soap_send_fault(soap);
    // True also after a fault was sent: the request has been dealt with and must not be read a
    // second time.
    return true;
}

}  // namespace TJSoap

namespace platform_server {

// Hands over ServeBillRequest together with the service types, so that bill analysis requests can
// take the direct path while other envelopes go through the generated skeleton.
std::shared_ptr<void> StartTJService(const ServiceContext& context)
{
    return StartSoapService<TJSoap::TJWebServiceServiceSoapBindingService, TJService>(context, kTJServicePath,
                                                                                      &TJSoap::ServeBillRequest);
}

}  // namespace platform_server

namespace TJSoap {

namespace {

using platform_server::Answer;
using platform_server::AnswerAnyRequest;
using platform_server::FromClientAnsi;
using platform_server::FromClientUtf8;
using platform_server::NewInt;
using platform_server::NewString;
using platform_server::TJService;
using platform_server::ToClientAnsi;
using Service = TJWebServiceServiceSoapBindingService;

// A missing element becomes nullopt. The list operations of TJService treat that like an empty
// text, as no restriction, whereas an unknown library or item type is answered with a fault.
std::optional<std::string> OptionalUtf8(const std::string* s)
{
    return s ? std::optional<std::string>(FromClientUtf8(s)) : std::nullopt;
}

// Keeps order and duplicates; Aggregate drops repeated attributes itself and reports the
// differences in the order of first mention.
std::vector<std::string> AnsiList(const std::vector<std::string>& values)
{
    std::vector<std::string> texts;
    for (const std::string& v : values) texts.push_back(FromClientAnsi(&v));
    return texts;
}

// Copies the filters into the service's own form, leaving out null entries. Values stay whole
// here: "12&F1" under TJ_Floor is split only in Select, into model 12 and floor F1. A filter
// without values is kept too, because an item filter with none selects nothing.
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

}  // namespace

int Service::getTJStructList(ns1__getTJStructList* rq, ns1__getTJStructListResponse& rs)
{
    return Answer<TJService>(
        soap, rq, [&](TJService& half, const std::string& sid) { return half.StructList(sid, rq->nProxyId); },
        [&](auto& rows) {
            for (const auto& row : rows) {
                // Allocated in the soap context, which frees it with the rest of the response, so
                // nothing here deletes it. The same holds for the other soap_new_ objects below.
                auto* r = soap_new_ns1__stTJStruct(soap);
                r->SFloor = NewString(soap, row.floor);
                r->SZone = NewString(soap, row.zone);
                r->regionType = NewString(soap, row.regionType);
                r->SCompKey = NewString(soap, row.compKey);
                rs.return_.push_back(r);
            }
        });
}

// The component catalogue belongs to no model, so the request carries nothing to read and stays
// unnamed; the session id alone is passed on.
int Service::getTJComponentList(ns1__getTJComponentList*, ns1__getTJComponentListResponse& rs)
{
    return AnswerAnyRequest<TJService>(
        soap, [&](TJService& half, const std::string& sid) { return half.Components(sid); },
        [&](auto& comps) {
            for (const auto& c : comps) {
                auto* r = soap_new_ns1__tjComponent(soap);
                r->SCompKey = NewString(soap, c.compKey);
                r->SBigComp = NewString(soap, c.bigComp);
                r->SSubComp = NewString(soap, c.subComp);
                r->SChildComp = NewString(soap, c.childComp);
                rs.return_.push_back(r);
            }
        });
}

int Service::getTJProjInfo(ns1__getTJProjInfo* rq, ns1__getTJProjInfoResponse& rs)
{
    return Answer<TJService>(
        soap, rq, [&](TJService& half, const std::string& sid) { return half.ProjInfos(sid, rq->projid); },
        [&](auto& infos) {
            for (const auto& info : infos) {
                auto* r = soap_new_ns1__slProjStructInfo(soap);
                // The smallest catalogue id of the major class, so components of one class share
                // it. If ids 3, 5 and 9 have the same big_comp, the entry for component 5 gets
                // comId 3 and metaComId 5.
                r->comId = info.comId;
                r->comName = NewString(soap, info.comName);
                r->floor = NewString(soap, info.floor);
                r->metaComId = info.metaComId;
                r->metaComName = NewString(soap, info.metaComName);
                rs.return_.push_back(r);
            }
        });
}

int Service::getTJProjLibInfo(ns1__getTJProjLibInfo* rq, ns1__getTJProjLibInfoResponse& rs)
{
    return Answer<TJService>(
        soap, rq,
        [&](TJService& half, const std::string& sid) {
            return half.Libraries(sid, rq->ppids, OptionalUtf8(rq->libType));
        },
        rs.return_);
}

int Service::getQDDEItemList(ns1__getQDDEItemList* rq, ns1__getQDDEItemListResponse& rs)
{
    return Answer<TJService>(
        soap, rq,
        [&](TJService& half, const std::string& sid) {
            return half.Items(sid, rq->ppids, OptionalUtf8(rq->type), OptionalUtf8(rq->LibName));
        },
        [&](auto& items) {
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
        });
}

int Service::getGCLItemList(ns1__getGCLItemList* rq, ns1__getGCLItemListResponse& rs)
{
    return Answer<TJService>(
        soap, rq,
        [&](TJService& half, const std::string& sid) {
            return half.GclItems(sid, rq->ppids, OptionalUtf8(rq->typeName));
        },
        [&](auto& items) {
            for (const auto& item : items) {
                auto* r = soap_new_ns1__gclItem(soap);
                r->name = NewString(soap, item.name);
                r->spec = NewString(soap, item.spec);
                r->unit = NewString(soap, item.unit);
                rs.return_.push_back(r);
            }
        });
}

int Service::StartTJQDDEAnalysis(ns1__StartTJQDDEAnalysis* rq, ns1__StartTJQDDEAnalysisResponse& rs)
{
    return Answer<TJService>(
        soap, rq,
        [&](TJService& half, const std::string& sid) {
            // Only the attributes are decoded from ANSI. Decoding them as UTF-8 would garble
            // non-ASCII names, and since Aggregate joins the quantities by attribute name, the
            // differences would then be missing without any error.
            return half.QDDEAnalysis(sid, FiltersOf(rq->vDimFilter), FromClientUtf8(rq->strType),
                                     AnsiList(rq->projAttr));
        },
        [&](auto& analysis) {
            // The analysis is moved into the BillAnswer, so this branch has to return before the
            // code below reads the groups again.
            if (BillAnswer::Writes(soap)) {
                rs.return_ = platform_server::NewObject(soap, BillAnswer(std::move(analysis)));
                return;
            }
            rs.return_ = soap_new_ns1__tjqddeInfoWrap(soap);
            FillBillAnswer(soap, analysis, *rs.return_);
        });
}

int Service::StartTJConsumptionAnalysis(ns1__StartTJConsumptionAnalysis* rq,
                                        ns1__StartTJConsumptionAnalysisResponse& rs)
{
    return Answer<TJService>(
        soap, rq,
        [&](TJService& half, const std::string& sid) {
            return half.ConsumptionAnalysis(sid, FiltersOf(rq->vDimFilter), FromClientUtf8(rq->strType),
                                            AnsiList(rq->projAttrs));
        },
        [&](auto& analysis) {
            rs.return_ = soap_new_ns1__tjConsumptionInfoWrap(soap);
            // Groups arrive ordered by model and then by key. An empty selection leaves infoList
            // empty, but the wrap itself is still sent.
            for (const auto& g : analysis.groups) {
                auto* r = soap_new_ns1__tjConsumptionInfo(soap);
                // The key parts follow the column order given in ConsumptionAnalysis: item_key,
                // characterist, unit. Changing that order there means changing these three
                // indexes.
                r->strName = NewString(soap, g.key[0]);
                r->strCharacterist = NewString(soap, g.key[1]);
                r->strUnit = NewString(soap, g.key[2]);
                // The model id the client asked with, not the id of the version whose rows were
                // read; Aggregate maps it back through modelOf.
                r->nProjID = NewInt(soap, g.ppid);
                r->dbQuantitiesPlan = Number(g.plan);
                r->dbQuantitiesFact = Number(g.fact);
                r->new_ = g.isNew;
                // Holds only attributes that at least one row of the group carries, so it can be
                // shorter than the asked list. Rows without the attribute do not count: with plans
                // 10000 and 20000 and a quantity of 15000 on the first row only, the difference is
                // 5000, sent as "0.5".
                for (const auto& d : g.diffs) {
                    auto* q = soap_new_ns1__quantitesDifference(soap);
                    q->projAttr = NewString(soap, d.attr);
                    // Written as exact decimal text without trailing zeros: -12500 ten-thousandths
                    // becomes "-1.25" and 20000 becomes "2".
                    q->difference = NewString(soap, platform_server::FormatE4(d.value));
                    r->diffList.push_back(q);
                }
                rs.return_->infoList.push_back(r);
            }
            // The entry type of timeType belongs to this wrap, so its allocator is passed along.
            // Each period's count is of groups, not rows: a group with two rows in one month
            // counts once there.
            FillTimeTypes(soap, analysis, rs.return_->timeType, &soap_new__ns1__tjConsumptionInfoWrap_timeType_entry);
        });
}

}  // namespace TJSoap
