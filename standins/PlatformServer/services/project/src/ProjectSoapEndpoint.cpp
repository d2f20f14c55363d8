#include "PlatformServer/ProjectSoapEndpoint.h"

#include "PlatformServer/SoapAlloc.h"
#include "PlatformServer/SoapAnswer.h"
#include "PlatformServer/SoapCall.h"
#include "PlatformServer/WireText.h"
#include "ProjectSoapProjectWebServiceServiceSoapBindingService.h"

namespace platform_server {

void RegisterProjectSoapEndpoint(HttpServer& server, ProjectService& service)
{
    RouteSoap<ProjectSoap::ProjectWebServiceServiceSoapBindingService>(server, &service, {kProjectServicePath});
}

}  // namespace platform_server

// The operations of the generated skeleton, implemented on ProjectService. Each reaches its HTTP
// request through soap->user.
namespace ProjectSoap {

namespace {

using platform_server::Answer;
using platform_server::AnswerAnyRequest;
using platform_server::FromClientUtf8;
using platform_server::kNothingToPut;
using platform_server::New;
using platform_server::NewAnsi;
using platform_server::NewInt;
using platform_server::NewString;
using platform_server::Optional;
using platform_server::ProjectService;
using platform_server::ServiceFault;
using platform_server::SoapCall;
using Row = ProjectService::ProjectRow;
using platform_server::FromClientAnsi;
using platform_server::ToClientAnsi;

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
        for (const auto& fact : f->vctFact) facts.push_back(FromClientUtf8(&fact));
        filters.push_back({FromClientAnsi(f->filterName), f->NFilterMode, facts});
    }
    return filters;
}

std::vector<ProjectService::PriceItem> PriceItems(const std::vector<ns1__projPriceItem*>& in)
{
    std::vector<ProjectService::PriceItem> items;
    for (const auto* i : in) {
        if (i)
            items.push_back({i->IProjID, FromClientUtf8(i->strCharacterist), FromClientUtf8(i->strLabel),
                             FromClientUtf8(i->strName), FromClientUtf8(i->strPrice), FromClientUtf8(i->strUnit)});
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
    return Answer<ProjectService>(
        soap, rq,
        [&](ProjectService& half, const std::string& sid) {
            return half.IsGuidExist(sid, FromClientAnsi(rq->guid), FromClientAnsi(rq->createdate));
        },
        [&](auto& answer) { rs.return_ = NewString(soap, answer); });
}

int Service::updateProjStatus(ns1__updateProjStatus* rq, ns1__updateProjStatusResponse& rs)
{
    return Answer<ProjectService>(
        soap, rq,
        [&](ProjectService& half, const std::string& sid) {
            return half.UpdateProjStatus(sid, Optional(rq->projSerialId), FromClientUtf8(rq->projAttr),
                                         FromClientAnsi(rq->md5));
        },
        [&](auto& row) {
            rs.return_ = soap_new_ns1__proInfoAndStatus(soap);
            rs.return_->status = row.has_value();
            if (row) rs.return_->proList.push_back(ProInfo(soap, *row));
        });
}

int Service::editProject(ns1__editProject* rq, ns1__editProjectResponse& rs)
{
    return Answer<ProjectService>(
        soap, rq,
        [&](ProjectService& half, const std::string& sid) {
            return half.EditProject(sid, rq->projId, rq->deptId, rq->status);
        },
        rs.return_);
}

int Service::isProUpload(ns1__isProUpload* rq, ns1__isProUploadResponse& rs)
{
    return Answer<ProjectService>(
        soap, rq,
        [&](ProjectService& half, const std::string& sid) {
            return half.IsProUpload(sid, rq->deptId, FromClientAnsi(rq->md5), Optional(rq->projSerialId),
                                    FromClientAnsi(rq->projAttr));
        },
        [&](auto& check) {
            rs.return_ = soap_new_ns1__proUploadInfo(soap);
            rs.return_->isUpload = New<bool>(soap, check.mayUpload);
            if (!check.mayUpload) rs.return_->notUploadWords = NewAnsi(soap, check.words);
        });
}

int Service::batDelPro(ns1__batDelPro* rq, ns1__batDelProResponse& rs)
{
    return Answer<ProjectService>(
        soap, rq,
        [&](ProjectService& half, const std::string& sid) {
            return half.BatDelPro(sid, FromClientAnsi(rq->ids), FromClientAnsi(rq->verMark));
        },
        [&](auto& result) { rs.return_ = BatchOutcome(soap, soap_new_ns1__batDelProInfo(soap), result); });
}

int Service::getProInfoOfGuid(ns1__getProInfoOfGuid* rq, ns1__getProInfoOfGuidResponse& rs)
{
    return Answer<ProjectService>(
        soap, rq,
        [&](ProjectService& half, const std::string& sid) {
            return half.GetProInfoOfGuid(sid, FromClientUtf8(rq->guid));
        },
        [&](auto& rows) {
            for (const auto& row : rows) rs.return_.push_back(ProInfo(soap, row));
        });
}

int Service::getSLProjAreaInfo(ns1__getSLProjAreaInfo* rq, ns1__getSLProjAreaInfoResponse& rs)
{
    return Answer<ProjectService>(
        soap, rq,
        [&](ProjectService& half, const std::string& sid) {
            return half.GetSLProjAreaInfo(sid, Filters(rq->vDimFilter));
        },
        [&](auto& areas) {
            for (const auto& a : areas) {
                auto* r = soap_new_ns1__slProjAreaInfo(soap);
                r->ppid = static_cast<int>(a.id);
                r->projArea = NewString(soap, a.area);
                rs.return_.push_back(r);
            }
        });
}

int Service::batMovePro(ns1__batMovePro* rq, ns1__batMoveProResponse& rs)
{
    return Answer<ProjectService>(
        soap, rq,
        [&](ProjectService& half, const std::string& sid) {
            return half.BatMovePro(sid, FromClientAnsi(rq->ids), FromClientAnsi(rq->verMark),
                                   FromClientAnsi(rq->proType));
        },
        [&](auto& result) { rs.return_ = BatchOutcome(soap, soap_new_ns1__batMoveProInfo(soap), result); });
}

int Service::isULProjectExist(ns1__isULProjectExist* rq, ns1__isULProjectExistResponse& rs)
{
    return Answer<ProjectService>(
        soap, rq,
        [&](ProjectService& half, const std::string& sid) {
            return half.IsULProjectExist(sid, rq->proxyId, FromClientUtf8(rq->md5));
        },
        rs.return_);
}

int Service::getLastestProjInfo(ns1__getLastestProjInfo* rq, ns1__getLastestProjInfoResponse& rs)
{
    return Answer<ProjectService>(
        soap, rq,
        [&](ProjectService& half, const std::string& sid) {
            std::vector<std::int64_t> serials;
            for (const auto* s : rq->serialProjInfos) {
                if (s && s->projSerialId) serials.push_back(*s->projSerialId);
            }
            return half.GetLastestProjInfo(sid, serials);
        },
        [&](auto& rows) {
            for (const auto& row : rows) rs.return_.push_back(ProInfo(soap, row));
        });
}

int Service::refreshULProject(ns1__refreshULProject* rq, ns1__refreshULProjectResponse&)
{
    return Answer<ProjectService>(
        soap, rq,
        [&](ProjectService& half, const std::string& sid) {
            return half.RefreshULProject(sid, rq->proxyId, FromClientUtf8(rq->md5));
        },
        kNothingToPut);
}

int Service::getCurOperateInfo(ns1__getCurOperateInfo*, ns1__getCurOperateInfoResponse& rs)
{
    return AnswerAnyRequest<ProjectService>(
        soap, [&](ProjectService& half, const std::string& sid) { return half.GetCurOperateInfo(sid); },
        [&](auto& ops) {
            for (const auto& o : ops) {
                auto* r = soap_new_ns1__curOperateInfo(soap);
                r->aggrType = o.aggrType;
                r->etlType = o.etlType;
                r->projId = static_cast<int>(o.projId);
                rs.return_.push_back(r);
            }
        });
}

int Service::isZjOfDept(ns1__isZjOfDept* rq, ns1__isZjOfDeptResponse& rs)
{
    return Answer<ProjectService>(
        soap, rq,
        [&](ProjectService& half, const std::string& sid) {
            return half.IsZjOfDept(sid, FromClientAnsi(rq->deptid), FromClientUtf8(rq->projtype),
                                   FromClientAnsi(rq->md5), FromClientAnsi(rq->guid));
        },
        [&](auto& answer) { rs.return_ = NewString(soap, answer); });
}

int Service::copyProjInfo(ns1__copyProjInfo* rq, ns1__copyProjInfoResponse& rs)
{
    return Answer<ProjectService>(
        soap, rq,
        [&](ProjectService& half, const std::string& sid) {
            return half.CopyProjInfo(sid, FromClientUtf8(rq->md5), FromClientUtf8(rq->fileName),
                                     FromClientUtf8(rq->projAttr), FromClientUtf8(rq->projMemo));
        },
        [&](auto& row) {
            if (row) rs.return_ = ProInfo(soap, *row);
        });
}

int Service::getProjAttrNickNames(ns1__getProjAttrNickNames*, ns1__getProjAttrNickNamesResponse& rs)
{
    return AnswerAnyRequest<ProjectService>(
        soap, [&](ProjectService& half, const std::string& sid) { return half.GetProjAttrNickNames(sid); },
        [&](auto& names) {
            for (const auto& n : names) {
                auto* r = soap_new_ns1__projAttrNickName(soap);
                r->IID = static_cast<int>(n.id);
                r->strAttrConfig = n.attrConfig;
                r->strNickName = NewString(soap, n.nickName);
                r->strProjAttr = NewAnsi(soap, n.attr);
                r->strProjAttrName = NewString(soap, n.attrName);
                rs.return_.push_back(r);
            }
        });
}

int Service::getProjectExtractStatus(ns1__getProjectExtractStatus* rq, ns1__getProjectExtractStatusResponse& rs)
{
    return Answer<ProjectService>(
        soap, rq,
        [&](ProjectService& half, const std::string& sid) {
            std::vector<ProjectService::ExtractState> asked;
            for (const auto* p : rq->projList) {
                if (p) asked.push_back({p->proxyProjId, FromClientAnsi(p->projMd5), std::nullopt});
            }
            return half.GetProjectExtractStatus(sid, asked);
        },
        [&](auto& states) {
            for (const auto& s : states) {
                auto* r = soap_new_ns1__projExtractStatus(soap);
                r->proxyProjId = static_cast<int>(s.proxyProjId);
                r->projMd5 = NewString(soap, s.md5);
                if (s.result) r->projRes = NewString(soap, *s.result);
                rs.return_.push_back(r);
            }
        });
}

int Service::batReturnPro(ns1__batReturnPro* rq, ns1__batReturnProResponse& rs)
{
    return Answer<ProjectService>(
        soap, rq,
        [&](ProjectService& half, const std::string& sid) { return half.BatReturnPro(sid, FromClientAnsi(rq->ids)); },
        [&](auto& result) { rs.return_ = BatchOutcome(soap, soap_new_ns1__batReturnProInfo(soap), result); });
}

int Service::getZJProjAreaInfo(ns1__getZJProjAreaInfo* rq, ns1__getZJProjAreaInfoResponse& rs)
{
    return Answer<ProjectService>(
        soap, rq,
        [&](ProjectService& half, const std::string& sid) {
            return half.GetZJProjAreaInfo(sid, Filters(rq->vDimFilter));
        },
        [&](auto& areas) {
            for (const auto& a : areas) {
                auto* r = soap_new_ns1__zjProjAreaInfo(soap);
                r->NUnitProjID = a.id;
                r->projArea = NewString(soap, a.area);
                rs.return_.push_back(r);
            }
        });
}

int Service::updateProjDEPrice(ns1__updateProjDEPrice* rq, ns1__updateProjDEPriceResponse& rs)
{
    return Answer<ProjectService>(
        soap, rq,
        [&](ProjectService& half, const std::string& sid) {
            return half.UpdateProjPrice(sid, "DE", PriceItems(rq->projPriceItems));
        },
        rs.return_);
}

int Service::updateProjQDPrice(ns1__updateProjQDPrice* rq, ns1__updateProjQDPriceResponse& rs)
{
    return Answer<ProjectService>(
        soap, rq,
        [&](ProjectService& half, const std::string& sid) {
            return half.UpdateProjPrice(sid, "QD", PriceItems(rq->projPriceItems));
        },
        rs.return_);
}

int Service::updateProjectSerialName(ns1__updateProjectSerialName* rq, ns1__updateProjectSerialNameResponse& rs)
{
    return Answer<ProjectService>(
        soap, rq,
        [&](ProjectService& half, const std::string& sid) {
            return half.UpdateProjectSerialName(sid, Optional(rq->projSerialId), FromClientUtf8(rq->name));
        },
        [&](auto& done) { rs.return_ = New<bool>(soap, done); });
}

int Service::getFilename(ns1__getFilename* rq, ns1__getFilenameResponse& rs)
{
    return Answer<ProjectService>(
        soap, rq,
        [&](ProjectService& half, const std::string& sid) {
            return half.GetFilename(sid, FromClientAnsi(rq->unitprojkey));
        },
        [&](auto& name) {
            if (name) rs.return_ = NewAnsi(soap, *name);
        });
}

int Service::getProInfoOfUserDept(ns1__getProInfoOfUserDept* rq, ns1__getProInfoOfUserDeptResponse& rs)
{
    return Answer<ProjectService>(
        soap, rq,
        [&](ProjectService& half, const std::string& sid) {
            return half.GetProInfoOfUserDept(sid, rq->page, rq->pageSize, FromClientAnsi(rq->userId));
        },
        [&](auto& page) {
            rs.return_ = soap_new_ns1__proInfoAndPage(soap);
            rs.return_->pageCount = page.pageCount;
            for (const auto& row : page.projects) rs.return_->proList.push_back(ProInfoToClient(soap, row));
        });
}

int Service::getZjInfo(ns1__getZjInfo* rq, ns1__getZjInfoResponse& rs)
{
    return Answer<ProjectService>(
        soap, rq,
        [&](ProjectService& half, const std::string& sid) {
            return half.GetZjInfo(sid, rq->page, rq->pageSize, FromClientAnsi(rq->userId));
        },
        [&](auto& page) {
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
        });
}

int Service::getHistoryProject(ns1__getHistoryProject* rq, ns1__getHistoryProjectResponse& rs)
{
    return Answer<ProjectService>(
        soap, rq,
        [&](ProjectService& half, const std::string& sid) {
            return half.GetHistoryProject(sid, Optional(rq->proxyId));
        },
        [&](auto& rows) {
            for (const auto& row : rows) rs.return_.push_back(ProInfo(soap, row));
        });
}

int Service::getProjectStatus(ns1__getProjectStatus* rq, ns1__getProjectStatusResponse& rs)
{
    return Answer<ProjectService>(
        soap, rq,
        [&](ProjectService& half, const std::string& sid) { return half.GetProjectStatus(sid, rq->projIdList); },
        [&](auto& states) {
            for (const auto& s : states) {
                auto* r = soap_new_ns1__projStatusInfo(soap);
                r->projId = static_cast<int>(s.projId);
                if (s.fqStatus) r->fqStatus = NewString(soap, *s.fqStatus);
                if (s.qxStatus) r->qxStatus = NewString(soap, *s.qxStatus);
                rs.return_.push_back(r);
            }
        });
}

}  // namespace ProjectSoap
