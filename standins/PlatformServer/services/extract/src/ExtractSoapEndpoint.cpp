#include "ExtractSoapExtractMutualSCAServiceImplServiceSoapBindingService.h"
#include "PlatformServer/ExtractService.h"
#include "PlatformServer/HttpServer.h"
#include "PlatformServer/ServerUrls.h"
#include "PlatformServer/SoapCall.h"
#include "PlatformServer/WireText.h"
#include "SoapEnv/AccountHeader.h"

namespace platform_server {

void RegisterExtractSoapEndpoint(HttpServer& server, ExtractService& service)
{
    for (const char* path : {kExtractServicePath, kExtractDataServicePath}) {
        server.Route("POST", path, [&service](const HttpRequest& request) {
            return ServeSoap<ExtractSoap::ExtractMutualSCAServiceImplServiceSoapBindingService>(request, &service);
        });
    }
}

}  // namespace platform_server

// The operations of the generated skeleton, on ExtractService. Every operation first checks the
// account of the request's header.
namespace ExtractSoap {

namespace {

using platform_server::ExtractService;
using Service = ExtractMutualSCAServiceImplServiceSoapBindingService;
using Account = ExtractService::Account;

ExtractService& ServiceOf(struct soap* soap) { return platform_server::LogicOf<ExtractService>(soap); }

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

// The account of the header, which is then dropped: gSOAP would write the request's header,
// password included, back into the answer.
int CheckAccount(struct soap* soap, Account& account)
{
    std::string user, password, enterprise;
    soap_env::TakeAccountHeader(soap, user, password, enterprise);
    user = Utf8(&user);
    password = Utf8(&password);
    enterprise = Utf8(&enterprise);
    if (auto fault = ServiceOf(soap).CheckAccount(user, password, enterprise, account))
        return platform_server::AnswerFault(soap, *fault);
    return SOAP_OK;
}

#define KVX_CHECK_ACCOUNT(soap, account) \
    Account account;                     \
    if (int refused = CheckAccount(soap, account)) return refused

// The file fields an added and a replacing drawing both carry.
template <class Param>
ExtractService::PdfChange FileOf(const Param& p)
{
    ExtractService::PdfChange c;
    c.fileMd5 = Utf8(p.fileMd5);
    c.checksum = Utf8(p.pdfChecksum);
    c.uuid = Utf8(p.uuid);
    c.size = p.pdfSize ? *p.pdfSize : 0;
    c.width = p.pdfWidth ? *p.pdfWidth : 0;
    c.height = p.pdfHeight ? *p.pdfHeight : 0;
    return c;
}

int MissingRequest(struct soap* soap) { return soap_sender_fault(soap, "Missing request", nullptr); }

}  // namespace

int Service::getSLCalItemInfo(ns1__getSLCalItemInfo* rq, ns1__getSLCalItemInfoResponse& rs)
{
    KVX_CHECK_ACCOUNT(soap, a);
    if (!rq) return MissingRequest(soap);
    for (const auto& item : ServiceOf(soap).GetSLCalItemInfo(rq->projType)) {
        auto* r = soap_new_ns1__stCalItemInfo(soap);
        r->id = item.id;
        r->NItemCode = item.itemCode;
        r->strItemName = NewString(soap, item.name);
        rs.return_.push_back(r);
    }
    return SOAP_OK;
}

int Service::saveOrUpdateExtractPdf(ns1__saveOrUpdateExtractPdf* rq, ns1__saveOrUpdateExtractPdfResponse& rs)
{
    KVX_CHECK_ACCOUNT(soap, a);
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
            c.fileName = Utf8(p->pdfFilename);
            changes.push_back(c);
        }
    }
    rs.return_ = ServiceOf(soap).SaveOrUpdatePdfs(a, changes);
    return SOAP_OK;
}

int Service::getSerialFileInfoList(ns1__getSerialFileInfoList* rq, ns1__getSerialFileInfoListResponse& rs)
{
    KVX_CHECK_ACCOUNT(soap, a);
    if (!rq || !rq->ppid) return SOAP_OK;
    for (const auto& f : ServiceOf(soap).GetSerialFiles(a, *rq->ppid)) {
        auto* r = soap_new_ns1__projSerialFileInfo(soap);
        r->comIndex = NewString(soap, f.comIndex);
        r->floor = NewString(soap, f.floor);
        r->md5 = NewString(soap, f.md5);
        r->type = NewString(soap, f.type);
        r->uuid = NewString(soap, f.uuid);
        rs.return_.push_back(r);
    }
    return SOAP_OK;
}

int Service::getExtractPDFInfo(ns1__getExtractPDFInfo* rq, ns1__getExtractPDFInfoResponse& rs)
{
    KVX_CHECK_ACCOUNT(soap, a);
    if (!rq || !rq->ppid) return SOAP_OK;
    for (const auto& p : ServiceOf(soap).GetExtractPdfs(a, *rq->ppid)) {
        auto* r = soap_new_ns1__pdfExtractInfo(soap);
        r->pdfChecksum = NewString(soap, p.checksum);
        r->pdfFilename = NewString(soap, p.fileName);
        r->pdfId = New<int>(soap, p.id);
        rs.return_.push_back(r);
    }
    return SOAP_OK;
}

int Service::isSLModelUpload(ns1__isSLModelUpload* rq, ns1__isSLModelUploadResponse& rs)
{
    KVX_CHECK_ACCOUNT(soap, a);
    if (!rq) return MissingRequest(soap);
    rs.return_ = ServiceOf(soap).IsSLModelUpload(a, rq->nProxyId, Utf8(rq->sMD5), Utf8(rq->filetype));
    return SOAP_OK;
}

int Service::getServUrl(ns1__getServUrl* rq, ns1__getServUrlResponse& rs)
{
    KVX_CHECK_ACCOUNT(soap, a);
    if (!rq) return MissingRequest(soap);
    std::vector<std::string> names;
    for (const auto& n : rq->serverNames) names.push_back(Utf8(&n));
    for (const auto& [name, url] : platform_server::ServerUrls(*platform_server::CallOf(soap).request, names)) {
        auto* r = soap_new_ns1__serverURL(soap);
        r->serverName = NewString(soap, name);
        r->serverURL = NewString(soap, url);
        rs.return_.push_back(r);
    }
    return SOAP_OK;
}

int Service::getTJCompCalMap(ns1__getTJCompCalMap*, ns1__getTJCompCalMapResponse& rs)
{
    KVX_CHECK_ACCOUNT(soap, a);
    for (const auto& c : ServiceOf(soap).GetTJCompCalMap()) {
        auto* r = soap_new_ns1__stCompCalInfo(soap);
        r->calItemID = c.calItemId;
        r->compKey = NewString(soap, c.compKey);
        r->QType = c.qType;
        rs.return_.push_back(r);
    }
    return SOAP_OK;
}

int Service::getPDFClassifyList(ns1__getPDFClassifyList* rq, ns1__getPDFClassifyListResponse& rs)
{
    KVX_CHECK_ACCOUNT(soap, a);
    std::optional<int> enterprise;
    if (rq && rq->enterpriseId) enterprise = *rq->enterpriseId;
    for (const auto& c : ServiceOf(soap).GetPdfClasses(a, enterprise)) {
        auto* r = soap_new_ns1__pdfClassifyInfo(soap);
        r->classifyId = New<int>(soap, c.id);
        r->classifyName = NewString(soap, c.name);
        r->parentId = New<int>(soap, c.parentId);
        rs.return_.push_back(r);
    }
    return SOAP_OK;
}

int Service::uploadSL3DComplete(ns1__uploadSL3DComplete* rq, ns1__uploadSL3DCompleteResponse&)
{
    KVX_CHECK_ACCOUNT(soap, a);
    if (!rq) return MissingRequest(soap);
    if (auto fault = ServiceOf(soap).UploadSL3DComplete(a, rq->nProxyId, Utf8(rq->sMD5), Utf8(rq->sFileName),
                                                        Utf8(rq->fileMd5), Utf8(rq->filetype)))
        return platform_server::AnswerFault(soap, *fault);
    return SOAP_OK;
}

int Service::getCheckCodeInfo(ns1__getCheckCodeInfo* rq, ns1__getCheckCodeInfoResponse& rs)
{
    KVX_CHECK_ACCOUNT(soap, a);
    if (!rq) return MissingRequest(soap);
    const auto codes = ServiceOf(soap).GetCheckCodeInfo(a, rq->nProxyId);
    if (!codes) return SOAP_OK;  // an unknown series: no record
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
    return SOAP_OK;
}

int Service::isProjFileUpload(ns1__isProjFileUpload* rq, ns1__isProjFileUploadResponse& rs)
{
    KVX_CHECK_ACCOUNT(soap, a);
    if (!rq) return MissingRequest(soap);
    rs.return_ = ServiceOf(soap).IsProjFileUpload(a, rq->nProxyId, Utf8(rq->sMD5));
    return SOAP_OK;
}

int Service::setErrInfo(ns1__setErrInfo* rq, ns1__setErrInfoResponse&)
{
    KVX_CHECK_ACCOUNT(soap, a);
    if (!rq) return MissingRequest(soap);
    ServiceOf(soap).SetErrInfo(a, Utf8(rq->errorCode), Utf8(rq->errorName), Utf8(rq->errorInfo));
    return SOAP_OK;
}

int Service::deleteKvxFiles(ns1__deleteKvxFiles* rq, ns1__deleteKvxFilesResponse& rs)
{
    KVX_CHECK_ACCOUNT(soap, a);
    std::optional<int> epid, ppid;
    if (rq && rq->epid) epid = *rq->epid;
    if (rq && rq->ppid) ppid = *rq->ppid;
    rs.return_ = ServiceOf(soap).DeleteKvxFiles(a, epid, ppid);
    return SOAP_OK;
}

int Service::getExtractStatus(ns1__getExtractStatus* rq, ns1__getExtractStatusResponse& rs)
{
    KVX_CHECK_ACCOUNT(soap, a);
    if (!rq) return MissingRequest(soap);
    rs.return_ = ServiceOf(soap).GetExtractStatus(a, rq->nProxyId);
    return SOAP_OK;
}

int Service::getTJComponentList(ns1__getTJComponentList*, ns1__getTJComponentListResponse& rs)
{
    KVX_CHECK_ACCOUNT(soap, a);
    for (const auto& c : ServiceOf(soap).GetTJComponentList()) {
        auto* r = soap_new_ns1__tjComponent(soap);
        r->SBigComp = NewString(soap, c.bigComp);
        r->SChildComp = c.childComp.empty() ? nullptr : NewString(soap, c.childComp);
        r->SCompKey = NewString(soap, c.compKey);
        r->SSubComp = NewString(soap, c.subComp);
        rs.return_.push_back(r);
    }
    return SOAP_OK;
}

int Service::getVerifyFileName(ns1__getVerifyFileName* rq, ns1__getVerifyFileNameResponse& rs)
{
    KVX_CHECK_ACCOUNT(soap, a);
    if (!rq) return MissingRequest(soap);
    rs.return_ = NewString(soap, ServiceOf(soap).GetVerifyFileName(a, rq->nFileSize));
    return SOAP_OK;
}

int Service::setExtractStatus(ns1__setExtractStatus* rq, ns1__setExtractStatusResponse& rs)
{
    KVX_CHECK_ACCOUNT(soap, a);
    if (!rq) return MissingRequest(soap);
    rs.return_ = ServiceOf(soap).SetExtractStatus(a, rq->nProxyId, rq->nStatus, Utf8(rq->strErrorCode));
    return SOAP_OK;
}

int Service::getExtractDataVersion(ns1__getExtractDataVersion* rq, ns1__getExtractDataVersionResponse& rs)
{
    KVX_CHECK_ACCOUNT(soap, a);
    if (!rq) return MissingRequest(soap);
    rs.return_ = ServiceOf(soap).GetExtractDataVersion(a, rq->nProxyId);
    return SOAP_OK;
}

}  // namespace ExtractSoap
