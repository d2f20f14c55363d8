#include "ExtractSoapExtractMutualSCAServiceImplServiceSoapBindingService.h"
#include "PlatformServer/ExtractService.h"
#include "PlatformServer/HttpServer.h"
#include "PlatformServer/ServerUrls.h"
#include "PlatformServer/SoapAlloc.h"
#include "PlatformServer/SoapAnswer.h"
#include "PlatformServer/SoapCall.h"
#include "PlatformServer/WireText.h"
#include "SoapEnv/AccountHeader.h"

namespace platform_server {

void RegisterExtractSoapEndpoint(HttpServer& server, ExtractService& service)
{
    RouteSoap<ExtractSoap::ExtractMutualSCAServiceImplServiceSoapBindingService>(
        server, &service, {kExtractServicePath, kExtractDataServicePath});
}

}  // namespace platform_server

// The operations of the generated skeleton, on ExtractService. Every operation first checks the
// account of the request's header (AnswerAccount).
namespace ExtractSoap {

namespace {

using platform_server::AnswerAccount;
using platform_server::AnswerAccountAnyRequest;
using platform_server::ExtractService;
using platform_server::FromClientUtf8;
using platform_server::HeaderAccount;
using platform_server::kNothingToPut;
using platform_server::New;
using platform_server::NewString;
using Service = ExtractMutualSCAServiceImplServiceSoapBindingService;

// The file fields an added and a replacing drawing both carry.
template <class Param>
ExtractService::PdfChange FileOf(const Param& p)
{
    ExtractService::PdfChange c;
    c.fileMd5 = FromClientUtf8(p.fileMd5);
    c.checksum = FromClientUtf8(p.pdfChecksum);
    c.uuid = FromClientUtf8(p.uuid);
    c.size = p.pdfSize ? *p.pdfSize : 0;
    c.width = p.pdfWidth ? *p.pdfWidth : 0;
    c.height = p.pdfHeight ? *p.pdfHeight : 0;
    return c;
}

}  // namespace

int Service::getSLCalItemInfo(ns1__getSLCalItemInfo* rq, ns1__getSLCalItemInfoResponse& rs)
{
    return AnswerAccount<ExtractService>(
        soap, rq, [&](ExtractService& half, const HeaderAccount&) { return half.GetSLCalItemInfo(rq->projType); },
        [&](const auto& items) {
            for (const auto& item : items) {
                auto* r = soap_new_ns1__stCalItemInfo(soap);
                r->id = item.id;
                r->NItemCode = item.itemCode;
                r->strItemName = NewString(soap, item.name);
                rs.return_.push_back(r);
            }
        });
}

int Service::saveOrUpdateExtractPdf(ns1__saveOrUpdateExtractPdf* rq, ns1__saveOrUpdateExtractPdfResponse& rs)
{
    return AnswerAccountAnyRequest<ExtractService>(
        soap,
        [&](ExtractService& half, const HeaderAccount& a) {
            std::vector<ExtractService::PdfChange> changes;
            if (rq && rq->param) {
                for (const auto* p : rq->param->replacePdfs) {
                    if (!p) continue;
                    ExtractService::PdfChange c = FileOf(*p);
                    c.pdfId = p->pdfId ? *p->pdfId : 0;
                    changes.push_back(c);
                }
                for (const auto* p : rq->param->addPdfs) {
                    if (!p) continue;
                    ExtractService::PdfChange c = FileOf(*p);
                    c.ppid = p->ppid ? *p->ppid : 0;
                    c.classifyId = p->classifyId ? *p->classifyId : 0;
                    c.fileName = FromClientUtf8(p->pdfFilename);
                    changes.push_back(c);
                }
            }
            return half.SaveOrUpdatePdfs(a, changes);
        },
        rs.return_);
}

int Service::getSerialFileInfoList(ns1__getSerialFileInfoList* rq, ns1__getSerialFileInfoListResponse& rs)
{
    // Without a series the list is empty.
    return AnswerAccountAnyRequest<ExtractService>(
        soap,
        [&](ExtractService& half, const HeaderAccount& a) {
            return rq && rq->ppid ? half.GetSerialFiles(a, *rq->ppid) : decltype(half.GetSerialFiles(a, 0)){};
        },
        [&](const auto& files) {
            for (const auto& f : files) {
                auto* r = soap_new_ns1__projSerialFileInfo(soap);
                r->comIndex = NewString(soap, f.comIndex);
                r->floor = NewString(soap, f.floor);
                r->md5 = NewString(soap, f.md5);
                r->type = NewString(soap, f.type);
                r->uuid = NewString(soap, f.uuid);
                rs.return_.push_back(r);
            }
        });
}

int Service::getExtractPDFInfo(ns1__getExtractPDFInfo* rq, ns1__getExtractPDFInfoResponse& rs)
{
    // Without a series the list is empty.
    return AnswerAccountAnyRequest<ExtractService>(
        soap,
        [&](ExtractService& half, const HeaderAccount& a) {
            return rq && rq->ppid ? half.GetExtractPdfs(a, *rq->ppid) : decltype(half.GetExtractPdfs(a, 0)){};
        },
        [&](const auto& pdfs) {
            for (const auto& p : pdfs) {
                auto* r = soap_new_ns1__pdfExtractInfo(soap);
                r->pdfChecksum = NewString(soap, p.checksum);
                r->pdfFilename = NewString(soap, p.fileName);
                r->pdfId = New<int>(soap, p.id);
                rs.return_.push_back(r);
            }
        });
}

int Service::isSLModelUpload(ns1__isSLModelUpload* rq, ns1__isSLModelUploadResponse& rs)
{
    return AnswerAccount<ExtractService>(
        soap, rq,
        [&](ExtractService& half, const HeaderAccount& a) {
            return half.IsSLModelUpload(a, rq->nProxyId, FromClientUtf8(rq->sMD5), FromClientUtf8(rq->filetype));
        },
        rs.return_);
}

int Service::getServUrl(ns1__getServUrl* rq, ns1__getServUrlResponse& rs)
{
    return AnswerAccount<ExtractService>(
        soap, rq,
        [&](ExtractService&, const HeaderAccount&) {
            std::vector<std::string> names;
            for (const auto& n : rq->serverNames) names.push_back(FromClientUtf8(&n));
            return platform_server::ServerUrls(*platform_server::CallOf(soap).request, names);
        },
        [&](const auto& urls) {
            for (const auto& [name, url] : urls) {
                auto* r = soap_new_ns1__serverURL(soap);
                r->serverName = NewString(soap, name);
                r->serverURL = NewString(soap, url);
                rs.return_.push_back(r);
            }
        });
}

int Service::getTJCompCalMap(ns1__getTJCompCalMap*, ns1__getTJCompCalMapResponse& rs)
{
    return AnswerAccountAnyRequest<ExtractService>(
        soap, [](ExtractService& half, const HeaderAccount&) { return half.GetTJCompCalMap(); },
        [&](const auto& map) {
            for (const auto& c : map) {
                auto* r = soap_new_ns1__stCompCalInfo(soap);
                r->calItemID = c.calItemId;
                r->compKey = NewString(soap, c.compKey);
                r->QType = c.qType;
                rs.return_.push_back(r);
            }
        });
}

int Service::getPDFClassifyList(ns1__getPDFClassifyList* rq, ns1__getPDFClassifyListResponse& rs)
{
    return AnswerAccountAnyRequest<ExtractService>(
        soap,
        [&](ExtractService& half, const HeaderAccount& a) {
            std::optional<int> enterprise;
            if (rq && rq->enterpriseId) enterprise = *rq->enterpriseId;
            return half.GetPdfClasses(a, enterprise);
        },
        [&](const auto& classes) {
            for (const auto& c : classes) {
                auto* r = soap_new_ns1__pdfClassifyInfo(soap);
                r->classifyId = New<int>(soap, c.id);
                r->classifyName = NewString(soap, c.name);
                r->parentId = New<int>(soap, c.parentId);
                rs.return_.push_back(r);
            }
        });
}

int Service::uploadSL3DComplete(ns1__uploadSL3DComplete* rq, ns1__uploadSL3DCompleteResponse&)
{
    return AnswerAccount<ExtractService>(
        soap, rq,
        [&](ExtractService& half, const HeaderAccount& a) {
            return half.UploadSL3DComplete(a, rq->nProxyId, FromClientUtf8(rq->sMD5), FromClientUtf8(rq->sFileName),
                                           FromClientUtf8(rq->fileMd5), FromClientUtf8(rq->filetype));
        },
        kNothingToPut);
}

int Service::getCheckCodeInfo(ns1__getCheckCodeInfo* rq, ns1__getCheckCodeInfoResponse& rs)
{
    return AnswerAccount<ExtractService>(
        soap, rq, [&](ExtractService& half, const HeaderAccount& a) { return half.GetCheckCodeInfo(a, rq->nProxyId); },
        [&](const auto& codes) {
            if (!codes) return;  // an unknown series: no record
            rs.return_ = soap_new_ns1__checkCodeInfo(soap);
            for (const auto& b : codes->blocks) {
                auto* r = soap_new_ns1__blockCheckCode(soap);
                r->checkSum = NewString(soap, b.checkSum);
                r->comIndex = NewString(soap, b.comIndex);
                r->floor = NewString(soap, b.floor);
                rs.return_->bkCodeList.push_back(r);
            }
            for (const auto& d : codes->dims) {
                auto* r = soap_new_ns1__dimCheckCode(soap);
                r->checkSum = NewString(soap, d.checkSum);
                r->dimType = NewString(soap, d.dimType);
                rs.return_->dkCodeList.push_back(r);
            }
        });
}

int Service::isProjFileUpload(ns1__isProjFileUpload* rq, ns1__isProjFileUploadResponse& rs)
{
    return AnswerAccount<ExtractService>(
        soap, rq,
        [&](ExtractService& half, const HeaderAccount& a) {
            return half.IsProjFileUpload(a, rq->nProxyId, FromClientUtf8(rq->sMD5));
        },
        rs.return_);
}

int Service::setErrInfo(ns1__setErrInfo* rq, ns1__setErrInfoResponse&)
{
    return AnswerAccount<ExtractService>(
        soap, rq,
        [&](ExtractService& half, const HeaderAccount& a) {
            half.SetErrInfo(a, FromClientUtf8(rq->errorCode), FromClientUtf8(rq->errorName),
                            FromClientUtf8(rq->errorInfo));
        },
        kNothingToPut);
}

int Service::deleteKvxFiles(ns1__deleteKvxFiles* rq, ns1__deleteKvxFilesResponse& rs)
{
    return AnswerAccountAnyRequest<ExtractService>(
        soap,
        [&](ExtractService& half, const HeaderAccount& a) {
            std::optional<int> epid, ppid;
            if (rq && rq->epid) epid = *rq->epid;
            if (rq && rq->ppid) ppid = *rq->ppid;
            return half.DeleteKvxFiles(a, epid, ppid);
        },
        rs.return_);
}

int Service::getExtractStatus(ns1__getExtractStatus* rq, ns1__getExtractStatusResponse& rs)
{
    return AnswerAccount<ExtractService>(
        soap, rq, [&](ExtractService& half, const HeaderAccount& a) { return half.GetExtractStatus(a, rq->nProxyId); },
        rs.return_);
}

int Service::getTJComponentList(ns1__getTJComponentList*, ns1__getTJComponentListResponse& rs)
{
    return AnswerAccountAnyRequest<ExtractService>(
        soap, [](ExtractService& half, const HeaderAccount&) { return half.GetTJComponentList(); },
        [&](const auto& components) {
            for (const auto& c : components) {
                auto* r = soap_new_ns1__tjComponent(soap);
                r->SBigComp = NewString(soap, c.bigComp);
                r->SChildComp = c.childComp.empty() ? nullptr : NewString(soap, c.childComp);
                r->SCompKey = NewString(soap, c.compKey);
                r->SSubComp = NewString(soap, c.subComp);
                rs.return_.push_back(r);
            }
        });
}

int Service::getVerifyFileName(ns1__getVerifyFileName* rq, ns1__getVerifyFileNameResponse& rs)
{
    return AnswerAccount<ExtractService>(
        soap, rq,
        [&](ExtractService& half, const HeaderAccount& a) { return half.GetVerifyFileName(a, rq->nFileSize); },
        [&](const std::string& name) { rs.return_ = NewString(soap, name); });
}

int Service::setExtractStatus(ns1__setExtractStatus* rq, ns1__setExtractStatusResponse& rs)
{
    return AnswerAccount<ExtractService>(
        soap, rq,
        [&](ExtractService& half, const HeaderAccount& a) {
            return half.SetExtractStatus(a, rq->nProxyId, rq->nStatus, FromClientUtf8(rq->strErrorCode));
        },
        rs.return_);
}

int Service::getExtractDataVersion(ns1__getExtractDataVersion* rq, ns1__getExtractDataVersionResponse& rs)
{
    return AnswerAccount<ExtractService>(
        soap, rq,
        [&](ExtractService& half, const HeaderAccount& a) { return half.GetExtractDataVersion(a, rq->nProxyId); },
        rs.return_);
}

}  // namespace ExtractSoap
