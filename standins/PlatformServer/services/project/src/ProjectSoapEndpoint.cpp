#include "PlatformServer/ProjectSoapEndpoint.h"

#include "ProjectSoapProjectWebServiceServiceSoapBindingService.h"
#include "PlatformServer/SoapCall.h"
#include "PlatformServer/WireText.h"

namespace platform_server {

void RegisterProjectSoapEndpoint(HttpServer& server, ProjectService& service)
{
    server.Route("POST", kProjectServicePath, [&service](const HttpRequest& request) {
        return ServeSoap<ProjectSoap::ProjectWebServiceServiceSoapBindingService>(request, &service);
    });
}

}  // namespace platform_server

// The operations of the generated skeleton, implemented on ProjectService. Each reaches its HTTP
// request through soap->user.
namespace ProjectSoap {

namespace {

using platform_server::ProjectService;
using platform_server::ServiceFault;
using platform_server::SoapCall;
using Row = ProjectService::ProjectRow;
using Fault = ProjectService::Fault;

using platform_server::CallOf;
ProjectService& ServiceOf(struct soap* soap) { return platform_server::LogicOf<ProjectService>(soap); }
const std::string& Sid(struct soap* soap) { return CallOf(soap).sessionId; }

template <class T>
T* New(struct soap* soap, const T& value)
{
    T* p = static_cast<T*>(soap_malloc(soap, sizeof(T)));
    *p = value;
    return p;
}

std::string* NewString(struct soap* soap, const std::string& value)
{
    std::string* s = soap_new_std__string(soap);
    *s = value;
    return s;
}

int* NewInt(struct soap* soap, std::int64_t value) { return New<int>(soap, static_cast<int>(value)); }

using platform_server::FromClientAnsi;
using platform_server::ToClientAnsi;

std::string Text(const std::string* s) { return platform_server::FromClientUtf8(s); }
std::string* NewAnsi(struct soap* soap, const std::string& utf8) { return NewString(soap, ToClientAnsi(utf8)); }

std::optional<int> Optional(const int* v) { return v ? std::optional<int>(*v) : std::nullopt; }

int Refuse(struct soap* soap, const ServiceFault& fault) { return platform_server::AnswerFault(soap, fault); }

int MissingRequest(struct soap* soap) { return soap_sender_fault(soap, "Missing request", nullptr); }

// The fields that proInfo and proInfoToClient share.
template <class Record>
Record* FillRecord(struct soap* soap, Record* r, const Row& row)
{
    r->createdate = New<time_t>(soap, row.createDate);
    r->createdateStr = NewAnsi(soap, ProjectService::DateText(row.createDate));
    r->deptId = NewInt(soap, row.deptId);
    r->guid = NewAnsi(soap, row.guid);
    r->md5 = NewAnsi(soap, row.md5);
    r->processStatus = NewString(soap, row.processStatus);
    r->progress = NewInt(soap, row.progress);
    r->projId = NewInt(soap, row.id);
    r->projmemo = NewString(soap, row.memo);
    r->projname = NewString(soap, row.name);
    r->projsize = NewInt(soap, row.size);
    r->projtype = NewString(soap, row.kind);
    r->proxyId = NewInt(soap, row.serialId);
    r->status = NewInt(soap, row.status);
    r->uploaddate = New<time_t>(soap, row.uploadDate);
    r->uploaddateStr = NewAnsi(soap, ProjectService::DateText(row.uploadDate));
    r->uploadusrname = NewString(soap, row.uploadUser);
    // Only cost projects count their cost files; every record carries the count (the client expects
    // it in each reply), 0 for a project with none.
    r->zjCount = NewInt(soap, row.zjCount.value_or(0));
    return r;
}

ns1__proInfo* ProInfo(struct soap* soap, const Row& row) { return FillRecord(soap, soap_new_ns1__proInfo(soap), row); }

ns1__proInfoToClient* ProInfoToClient(struct soap* soap, const Row& row)
{
    auto* r = FillRecord(soap, soap_new_ns1__proInfoToClient(soap), row);
    r->projClassify = NewInt(soap, row.classify);
    r->projattr = NewString(soap, row.projAttr);
    return r;
}

std::vector<ProjectService::Filter> Filters(const std::vector<ns1__dimFilter*>& in)
{
    std::vector<ProjectService::Filter> filters;
    for (const auto* f : in) {
        if (!f) continue;
        std::vector<std::string> facts;
        for (const auto& fact : f->vctFact) facts.push_back(Text(&fact));
        filters.push_back({FromClientAnsi(f->filterName), f->NFilterMode, facts});
    }
    return filters;
}

std::vector<ProjectService::PriceItem> PriceItems(const std::vector<ns1__projPriceItem*>& in)
{
    std::vector<ProjectService::PriceItem> items;
    for (const auto* i : in) {
        if (i)
            items.push_back({i->IProjID, Text(i->strCharacterist), Text(i->strLabel), Text(i->strName), Text(i->strPrice),
                             Text(i->strUnit)});
    }
    return items;
}

template <class Outcome>
Outcome* BatchOutcome(struct soap* soap, Outcome* outcome, const ProjectService::BatchResult& result)
{
    outcome->ids = NewAnsi(soap, result.ids);
    outcome->operateStatus = result.operateStatus;
    return outcome;
}

}  // namespace

using Service = ProjectWebServiceServiceSoapBindingService;

int Service::isGuidExist(ns1__isGuidExist* rq, ns1__isGuidExistResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    std::string answer = ServiceOf(soap).IsGuidExist(Sid(soap), FromClientAnsi(rq->guid), FromClientAnsi(rq->createdate), fault);
    if (fault) return Refuse(soap, *fault);
    rs.return_ = NewString(soap, answer);
    return SOAP_OK;
}

int Service::updateProjStatus(ns1__updateProjStatus* rq, ns1__updateProjStatusResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    auto row = ServiceOf(soap).UpdateProjStatus(Sid(soap), Optional(rq->projSerialId), Text(rq->projAttr), FromClientAnsi(rq->md5), fault);
    if (fault) return Refuse(soap, *fault);
    rs.return_ = soap_new_ns1__proInfoAndStatus(soap);
    rs.return_->status = row.has_value();
    if (row) rs.return_->proList.push_back(ProInfo(soap, *row));
    return SOAP_OK;
}

int Service::editProject(ns1__editProject* rq, ns1__editProjectResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    rs.return_ = ServiceOf(soap).EditProject(Sid(soap), rq->projId, rq->deptId, rq->status, fault);
    return fault ? Refuse(soap, *fault) : SOAP_OK;
}

int Service::isProUpload(ns1__isProUpload* rq, ns1__isProUploadResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    auto check = ServiceOf(soap).IsProUpload(Sid(soap), rq->deptId, FromClientAnsi(rq->md5), Optional(rq->projSerialId), FromClientAnsi(rq->projAttr), fault);
    if (fault) return Refuse(soap, *fault);
    rs.return_ = soap_new_ns1__proUploadInfo(soap);
    rs.return_->isUpload = New<bool>(soap, check.mayUpload);
    if (!check.mayUpload) rs.return_->notUploadWords = NewAnsi(soap, check.words);
    return SOAP_OK;
}

int Service::batDelPro(ns1__batDelPro* rq, ns1__batDelProResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    auto result = ServiceOf(soap).BatDelPro(Sid(soap), FromClientAnsi(rq->ids), FromClientAnsi(rq->verMark), fault);
    if (fault) return Refuse(soap, *fault);
    rs.return_ = BatchOutcome(soap, soap_new_ns1__batDelProInfo(soap), result);
    return SOAP_OK;
}

int Service::getProInfoOfGuid(ns1__getProInfoOfGuid* rq, ns1__getProInfoOfGuidResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    auto rows = ServiceOf(soap).GetProInfoOfGuid(Sid(soap), Text(rq->guid), fault);
    if (fault) return Refuse(soap, *fault);
    for (const auto& row : rows) rs.return_.push_back(ProInfo(soap, row));
    return SOAP_OK;
}

int Service::getSLProjAreaInfo(ns1__getSLProjAreaInfo* rq, ns1__getSLProjAreaInfoResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    auto areas = ServiceOf(soap).GetSLProjAreaInfo(Sid(soap), Filters(rq->vDimFilter), fault);
    if (fault) return Refuse(soap, *fault);
    for (const auto& a : areas) {
        auto* r = soap_new_ns1__slProjAreaInfo(soap);
        r->ppid = static_cast<int>(a.id);
        r->projArea = NewString(soap, a.area);
        rs.return_.push_back(r);
    }
    return SOAP_OK;
}

int Service::batMovePro(ns1__batMovePro* rq, ns1__batMoveProResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    auto result = ServiceOf(soap).BatMovePro(Sid(soap), FromClientAnsi(rq->ids), FromClientAnsi(rq->verMark), FromClientAnsi(rq->proType), fault);
    if (fault) return Refuse(soap, *fault);
    rs.return_ = BatchOutcome(soap, soap_new_ns1__batMoveProInfo(soap), result);
    return SOAP_OK;
}

int Service::isULProjectExist(ns1__isULProjectExist* rq, ns1__isULProjectExistResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    rs.return_ = ServiceOf(soap).IsULProjectExist(Sid(soap), rq->proxyId, Text(rq->md5), fault);
    return fault ? Refuse(soap, *fault) : SOAP_OK;
}

int Service::getLastestProjInfo(ns1__getLastestProjInfo* rq, ns1__getLastestProjInfoResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    std::vector<std::int64_t> serials;
    for (const auto* s : rq->serialProjInfos) {
        if (s && s->projSerialId) serials.push_back(*s->projSerialId);
    }
    Fault fault;
    auto rows = ServiceOf(soap).GetLastestProjInfo(Sid(soap), serials, fault);
    if (fault) return Refuse(soap, *fault);
    for (const auto& row : rows) rs.return_.push_back(ProInfo(soap, row));
    return SOAP_OK;
}

int Service::refreshULProject(ns1__refreshULProject* rq, ns1__refreshULProjectResponse&)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    ServiceOf(soap).RefreshULProject(Sid(soap), rq->proxyId, Text(rq->md5), fault);
    return fault ? Refuse(soap, *fault) : SOAP_OK;
}

int Service::getCurOperateInfo(ns1__getCurOperateInfo*, ns1__getCurOperateInfoResponse& rs)
{
    Fault fault;
    auto ops = ServiceOf(soap).GetCurOperateInfo(Sid(soap), fault);
    if (fault) return Refuse(soap, *fault);
    for (const auto& o : ops) {
        auto* r = soap_new_ns1__curOperateInfo(soap);
        r->aggrType = o.aggrType;
        r->etlType = o.etlType;
        r->projId = static_cast<int>(o.projId);
        rs.return_.push_back(r);
    }
    return SOAP_OK;
}

int Service::isZjOfDept(ns1__isZjOfDept* rq, ns1__isZjOfDeptResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    std::string answer = ServiceOf(soap).IsZjOfDept(Sid(soap), FromClientAnsi(rq->deptid), Text(rq->projtype), FromClientAnsi(rq->md5), FromClientAnsi(rq->guid), fault);
    if (fault) return Refuse(soap, *fault);
    rs.return_ = NewString(soap, answer);
    return SOAP_OK;
}

int Service::copyProjInfo(ns1__copyProjInfo* rq, ns1__copyProjInfoResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    auto row = ServiceOf(soap).CopyProjInfo(Sid(soap), Text(rq->md5), Text(rq->fileName), Text(rq->projAttr), Text(rq->projMemo), fault);
    if (fault) return Refuse(soap, *fault);
    if (row) rs.return_ = ProInfo(soap, *row);
    return SOAP_OK;
}

int Service::getProjAttrNickNames(ns1__getProjAttrNickNames*, ns1__getProjAttrNickNamesResponse& rs)
{
    Fault fault;
    auto names = ServiceOf(soap).GetProjAttrNickNames(Sid(soap), fault);
    if (fault) return Refuse(soap, *fault);
    for (const auto& n : names) {
        auto* r = soap_new_ns1__projAttrNickName(soap);
        r->IID = static_cast<int>(n.id);
        r->strAttrConfig = n.attrConfig;
        r->strNickName = NewString(soap, n.nickName);
        r->strProjAttr = NewAnsi(soap, n.attr);
        r->strProjAttrName = NewString(soap, n.attrName);
        rs.return_.push_back(r);
    }
    return SOAP_OK;
}

int Service::getProjectExtractStatus(ns1__getProjectExtractStatus* rq, ns1__getProjectExtractStatusResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    std::vector<ProjectService::ExtractState> asked;
    for (const auto* p : rq->projList) {
        if (p) asked.push_back({p->proxyProjId, FromClientAnsi(p->projMd5), std::nullopt});
    }
    Fault fault;
    auto states = ServiceOf(soap).GetProjectExtractStatus(Sid(soap), asked, fault);
    if (fault) return Refuse(soap, *fault);
    for (const auto& s : states) {
        auto* r = soap_new_ns1__projExtractStatus(soap);
        r->proxyProjId = static_cast<int>(s.proxyProjId);
        r->projMd5 = NewString(soap, s.md5);
        if (s.result) r->projRes = NewString(soap, *s.result);
        rs.return_.push_back(r);
    }
    return SOAP_OK;
}

int Service::batReturnPro(ns1__batReturnPro* rq, ns1__batReturnProResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    auto result = ServiceOf(soap).BatReturnPro(Sid(soap), FromClientAnsi(rq->ids), fault);
    if (fault) return Refuse(soap, *fault);
    rs.return_ = BatchOutcome(soap, soap_new_ns1__batReturnProInfo(soap), result);
    return SOAP_OK;
}

int Service::getZJProjAreaInfo(ns1__getZJProjAreaInfo* rq, ns1__getZJProjAreaInfoResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    auto areas = ServiceOf(soap).GetZJProjAreaInfo(Sid(soap), Filters(rq->vDimFilter), fault);
    if (fault) return Refuse(soap, *fault);
    for (const auto& a : areas) {
        auto* r = soap_new_ns1__zjProjAreaInfo(soap);
        r->NUnitProjID = a.id;
        r->projArea = NewString(soap, a.area);
        rs.return_.push_back(r);
    }
    return SOAP_OK;
}

int Service::updateProjDEPrice(ns1__updateProjDEPrice* rq, ns1__updateProjDEPriceResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    rs.return_ = ServiceOf(soap).UpdateProjPrice(Sid(soap), "DE", PriceItems(rq->projPriceItems), fault);
    return fault ? Refuse(soap, *fault) : SOAP_OK;
}

int Service::updateProjQDPrice(ns1__updateProjQDPrice* rq, ns1__updateProjQDPriceResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    rs.return_ = ServiceOf(soap).UpdateProjPrice(Sid(soap), "QD", PriceItems(rq->projPriceItems), fault);
    return fault ? Refuse(soap, *fault) : SOAP_OK;
}

int Service::updateProjectSerialName(ns1__updateProjectSerialName* rq, ns1__updateProjectSerialNameResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    bool done = ServiceOf(soap).UpdateProjectSerialName(Sid(soap), Optional(rq->projSerialId), Text(rq->name), fault);
    if (fault) return Refuse(soap, *fault);
    rs.return_ = New<bool>(soap, done);
    return SOAP_OK;
}

int Service::getFilename(ns1__getFilename* rq, ns1__getFilenameResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    auto name = ServiceOf(soap).GetFilename(Sid(soap), FromClientAnsi(rq->unitprojkey), fault);
    if (fault) return Refuse(soap, *fault);
    if (name) rs.return_ = NewAnsi(soap, *name);
    return SOAP_OK;
}

int Service::getProInfoOfUserDept(ns1__getProInfoOfUserDept* rq, ns1__getProInfoOfUserDeptResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    auto page = ServiceOf(soap).GetProInfoOfUserDept(Sid(soap), rq->page, rq->pageSize, FromClientAnsi(rq->userId), fault);
    if (fault) return Refuse(soap, *fault);
    rs.return_ = soap_new_ns1__proInfoAndPage(soap);
    rs.return_->pageCount = page.pageCount;
    for (const auto& row : page.projects) rs.return_->proList.push_back(ProInfoToClient(soap, row));
    return SOAP_OK;
}

int Service::getZjInfo(ns1__getZjInfo* rq, ns1__getZjInfoResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    auto page = ServiceOf(soap).GetZjInfo(Sid(soap), rq->page, rq->pageSize, FromClientAnsi(rq->userId), fault);
    if (fault) return Refuse(soap, *fault);
    rs.return_ = soap_new_ns1__zjInfoAndPage(soap);
    rs.return_->pageCount = page.pageCount;
    for (const auto& row : page.projects) {
        auto* z = soap_new_ns1__zjInfo(soap);
        z->createdate = New<time_t>(soap, row.createDate);
        z->description = NewString(soap, row.memo);
        z->id = NewInt(soap, row.id);
        z->orifilename = NewString(soap, row.name);
        z->projguid = NewAnsi(soap, row.guid);
        z->projmd5 = NewAnsi(soap, row.md5);
        z->uploaddate = New<time_t>(soap, row.uploadDate);
        z->uploadusername = NewString(soap, row.uploadUser);
        rs.return_->zjList.push_back(z);
    }
    return SOAP_OK;
}

int Service::getHistoryProject(ns1__getHistoryProject* rq, ns1__getHistoryProjectResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    auto rows = ServiceOf(soap).GetHistoryProject(Sid(soap), Optional(rq->proxyId), fault);
    if (fault) return Refuse(soap, *fault);
    for (const auto& row : rows) rs.return_.push_back(ProInfo(soap, row));
    return SOAP_OK;
}

int Service::getProjectStatus(ns1__getProjectStatus* rq, ns1__getProjectStatusResponse& rs)
{
    if (!rq) return MissingRequest(soap);
    Fault fault;
    auto states = ServiceOf(soap).GetProjectStatus(Sid(soap), rq->projIdList, fault);
    if (fault) return Refuse(soap, *fault);
    for (const auto& s : states) {
        auto* r = soap_new_ns1__projStatusInfo(soap);
        r->projId = static_cast<int>(s.projId);
        if (s.fqStatus) r->fqStatus = NewString(soap, *s.fqStatus);
        if (s.qxStatus) r->qxStatus = NewString(soap, *s.qxStatus);
        rs.return_.push_back(r);
    }
    return SOAP_OK;
}

}  // namespace ProjectSoap
