// The file side of the extraction service: 3-D model files, PDF drawings and the deletion of a
// project's files. Each facade keeps the proxies its calls take, each call building its request afresh.
#include <cstdlib>
#include <deque>

#include "ExtractCall.h"
#include "Waypoints/SingletonTmpl.h"

namespace SvcExtract_Serv {

namespace {

using namespace ExtractSoap;

// The registered account keeps its enterprise id as text, while the records on the wire take a
// number. A project that is not registered gives 0, and so does a text without leading digits,
// because atoi stops at the first character that is not one: "1001" becomes 1001, an empty text 0.
int EnterpriseOf(int agentId, const CString& projKey)
{
    CString user, password, enterprise;
    if (!ServUrls().GetProjAccount(agentId, projKey, user, password, enterprise)) return 0;
    return std::atoi(Utf8(enterprise).c_str());
}

// The model facade and the drawing facade both end here, each with its own pool, and both ask the
// platform server. The result is true when the reply held a name, even an empty one; a failed call
// or a reply without a name gives false and leaves verifyName as it was. A null enterpriseId skips
// the look-up that fills it.
bool VerifyFileName(ProxyPool& proxies, int agentId, const CString& projKey, int fileSize, CString& verifyName,
                    CString* enterpriseId)
{
    OneCall call(proxies);
    ns1__getVerifyFileName request;
    request.soap_default(call.proxy.soap);
    request.nFileSize = fileSize;  // widened with its sign
    ns1__getVerifyFileNameResponse response;
    CString user, password, enterprise;
    // The enterprise id comes from the registered account and not from the reply, so it is filled
    // before the call and stays filled when the call fails. For an unregistered project it keeps
    // the caller's text.
    if (enterpriseId && ServUrls().GetProjAccount(agentId, projKey, user, password, enterprise))
        *enterpriseId = enterprise;
    if (!RunCall(call.proxy, AccountOf(agentId, projKey), GetEndpointByKind(projKey, kPlatformServer, agentId),
                 L"CGetVerifyFileName::RunServ", [&](const char* endpoint) {
                     return call.proxy.getVerifyFileName(endpoint, nullptr, &request, response);
                 }))
        return false;
    if (!response.return_) return false;
    verifyName = Text(response.return_);
    return true;
}

class C3DFileMngServImple final : public I3DFileMngService {
public:
    bool isSLModelUpload(int agentId, const CString& projKey, const CString& fileType) override
    {
        OneCall call(proxies_);
        // The request takes its texts by pointer, so these copies have to live until RunCall has
        // returned. The project key travels as sMD5.
        std::string md5 = Utf8(projKey), type = Utf8(fileType);
        ns1__isSLModelUpload request;
        request.soap_default(call.proxy.soap);
        request.nProxyId = agentId;
        request.sMD5 = &md5;
        request.filetype = &type;
        ns1__isSLModelUploadResponse response;
        // A failed call and an answer of false come back alike, so a caller cannot tell them apart
        // from the result.
        return RunCall(call.proxy, AccountOf(agentId, projKey), GetEndpointByKind(projKey, kPlatformServer, agentId),
                       L"CIsSLModelUploadServ::RunServ",
                       [&](const char* endpoint) {
                           return call.proxy.isSLModelUpload(endpoint, nullptr, &request, response);
                       }) &&
               response.return_;
    }

    bool getVerifyFileName(int agentId, const CString& projKey, int fileSize, CString& verifyName,
                           CString& enterpriseId) override
    {
        return VerifyFileName(proxies_, agentId, projKey, fileSize, verifyName, &enterpriseId);
    }

    bool uploadSL3DComplete(int agentId, const CString& projKey, const CString& fileName, const CString& fileMd5,
                            const CString& fileType) override
    {
        OneCall call(proxies_);
        std::string md5 = Utf8(projKey), name = Utf8(fileName), digest = Utf8(fileMd5), type = Utf8(fileType);
        ns1__uploadSL3DComplete request;
        request.soap_default(call.proxy.soap);
        request.nProxyId = agentId;
        request.sMD5 = &md5;
        request.sFileName = &name;
        request.fileMd5 = &digest;
        request.filetype = &type;
        request.filesize = 0;  // the service takes the size from its own records
        ns1__uploadSL3DCompleteResponse response;
        // The result tells that the call went through; nothing in the response is looked at.
        return RunCall(call.proxy, AccountOf(agentId, projKey), GetEndpointByKind(projKey, kPlatformServer, agentId),
                       L"CUploadSL3DCompleteServ::RunServ", [&](const char* endpoint) {
                           return call.proxy.uploadSL3DComplete(endpoint, nullptr, &request, response);
                       });
    }

private:
    ProxyPool& proxies_ = *new ProxyPool;  // lives as long as the process: a thread may be in a call at exit
};

// Made on the heap by the first call of its factory and deleted at process exit.
class CDrawingExportWebServ final : public IDrawingExportWebServ,
                                    public KVXUtility::SingletonTmpl<CDrawingExportWebServ> {
public:
    bool getExtractPDFInfo(const ExtractProjInfo& proj, std::vector<StPdfExtractInfo>& pdfs) override
    {
        OneCall call(proxies_);
        int ppid = proj.agentId;
        ns1__getExtractPDFInfo request;
        request.soap_default(call.proxy.soap);
        request.ppid = &ppid;
        ns1__getExtractPDFInfoResponse response;
        if (!RunCall(call.proxy, AccountOf(proj.agentId, proj.projKey),
                     GetEndpointByKind(proj.projKey, kExtractServer, proj.agentId), L"getExtractPDFInfo",
                     [&](const char* endpoint) {
                         return call.proxy.getExtractPDFInfo(endpoint, nullptr, &request, response);
                     }))
            return false;
        // The records belong to the proxy's context, which the pool clears when it gets the proxy
        // back, so their values are copied out while the proxy is still held. An absent id becomes
        // 0 and an absent text an empty one. The records are appended to what pdfs already holds.
        for (const auto* r : response.return_)
            if (r) pdfs.push_back({r->pdfId ? *r->pdfId : 0, Text(r->pdfFilename), Text(r->pdfChecksum)});
        return true;
    }

    bool getPDFClassifyList(const ExtractProjInfo& proj, std::vector<StPdfClassifyInfo>& classes) override
    {
        OneCall call(proxies_);
        // The request names the enterprise and not the agent; for a project without a registered
        // account 0 goes out.
        int enterprise = EnterpriseOf(proj.agentId, proj.projKey);
        ns1__getPDFClassifyList request;
        request.soap_default(call.proxy.soap);
        request.enterpriseId = &enterprise;
        ns1__getPDFClassifyListResponse response;
        if (!RunCall(call.proxy, AccountOf(proj.agentId, proj.projKey),
                     GetEndpointByKind(proj.projKey, kExtractServer, proj.agentId), L"getPDFClassifyList",
                     [&](const char* endpoint) {
                         return call.proxy.getPDFClassifyList(endpoint, nullptr, &request, response);
                     }))
            return false;
        for (const auto* r : response.return_)
            if (r)
                classes.push_back(
                    {r->classifyId ? *r->classifyId : 0, Text(r->classifyName), r->parentId ? *r->parentId : 0});
        return true;
    }

    bool saveOrUpdateExtractPdf(const ExtractProjInfo& proj, const std::vector<PdfReplaceInfo>& replaced,
                                const std::vector<PdfAddInfo>& added) override
    {
        OneCall call(proxies_);
        // Every element of every record goes out, empty texts included. The records and what they
        // point at are owned here (the call frame frees the context's memory before the call).
        std::deque<std::string> texts;
        std::deque<int> ints;
        std::deque<LONG64> longs;
        std::deque<double> doubles;
        std::deque<ns1__pdfReplaceParam> replaceRecords;
        std::deque<ns1__pdfAddParam> addRecords;
        // Each of these stores a copy and returns its address. A deque leaves its elements in
        // place when emplace_back adds more, so an address handed out early still holds after the
        // last record; a vector would move its elements as it grows and leave the records pointing
        // at freed memory.
        auto keep = [&texts](const CString& value) { return &texts.emplace_back(Utf8(value)); };
        auto keepInt = [&ints](int value) { return &ints.emplace_back(value); };
        auto keepLong = [&longs](LONG64 value) { return &longs.emplace_back(value); };
        auto keepDouble = [&doubles](double value) { return &doubles.emplace_back(value); };
        ns1__pdfUploadParam param;
        param.soap_default(call.proxy.soap);
        param.enterpriseId = keepInt(EnterpriseOf(proj.agentId, proj.projKey));
        for (const auto& r : replaced) {
            auto* p = &replaceRecords.emplace_back();
            p->soap_default(call.proxy.soap);
            p->fileMd5 = keep(r.fileMd5);
            p->pdfChecksum = keep(r.checksum);
            p->pdfHeight = keepDouble(r.height);
            p->pdfId = keepInt(r.pdfId);
            p->pdfSize = keepLong(r.fileSize);
            p->pdfWidth = keepDouble(r.width);
            p->uuid = keep(r.uuid);
            param.replacePdfs.push_back(p);
        }
        for (const auto& a : added) {
            // A replacement names its drawing by pdfId. An addition sends no pdfId but its class,
            // its file name and the agent id.
            auto* p = &addRecords.emplace_back();
            p->soap_default(call.proxy.soap);
            p->classifyId = keepInt(a.classifyId);
            p->fileMd5 = keep(a.fileMd5);
            p->pdfChecksum = keep(a.checksum);
            p->pdfFilename = keep(a.fileName);
            p->pdfHeight = keepDouble(a.height);
            p->pdfSize = keepLong(a.fileSize);
            p->pdfWidth = keepDouble(a.width);
            p->ppid = keepInt(proj.agentId);
            p->uuid = keep(a.uuid);
            param.addPdfs.push_back(p);
        }
        ns1__saveOrUpdateExtractPdf request;
        request.soap_default(call.proxy.soap);
        request.param = &param;
        ns1__saveOrUpdateExtractPdfResponse response;
        return RunCall(call.proxy, AccountOf(proj.agentId, proj.projKey),
                       GetEndpointByKind(proj.projKey, kExtractServer, proj.agentId), L"saveOrUpdateExtractPdf",
                       [&](const char* endpoint) {
                           return call.proxy.saveOrUpdateExtractPdf(endpoint, nullptr, &request, response);
                       }) &&
               response.return_;
    }

    bool getVerifyFileName(const ExtractProjInfo& proj, int fileSize, CString& verifyName) override
    {
        // The drawing side does not hand out the enterprise id, hence the null pointer.
        return VerifyFileName(proxies_, proj.agentId, proj.projKey, fileSize, verifyName, nullptr);
    }

private:
    ProxyPool& proxies_ = *new ProxyPool;  // lives as long as the process: a thread may be in a call at exit
};

class CKvxFileServImpl final : public IKvxFileServ {
public:
    // Takes the server address from the caller, so it can also run for a project that is not
    // registered. True needs both a call that went through and a return of true from the service.
    bool deleteKvxFiles(const CString& baseUrl, int enterpriseId, int agentId) override
    {
        CString base = baseUrl;
        // Backslashes are turned first, so that the loop below also strips one at the end: "qx\/"
        // becomes "qx//", then "qx/", then "qx", and the endpoint starts with "qx/webservice". An
        // empty base leaves the path alone, which names no host, and the call fails.
        base.Replace(L"\\", L"/");
        while (!base.IsEmpty() && base.Right(1) == L"/") base = base.Left(base.GetLength() - 1);
        const std::string endpoint = os::text::ToGbk(base + L"/webservice/extract/extractMutualService");
        OneCall call(proxies_);
        int epid = enterpriseId, ppid = agentId;
        ns1__deleteKvxFiles request;
        request.soap_default(call.proxy.soap);
        request.epid = &epid;
        request.ppid = &ppid;
        ns1__deleteKvxFilesResponse response;
        // The service deletes only for a valid account: the one registered for the agent id goes
        // with the call when there is one.
        Account account;
        CString user, password, enterprise;
        // There is no project key here, so the account is that of the project last stored for this
        // agent id.
        if (ServUrls().GetAgentAccount(agentId, user, password, enterprise))
            account = {Utf8(user), Utf8(password), Utf8(enterprise), true};
        else account.send = false;
        return RunCall(call.proxy, account, endpoint, L"CDeleteKvxFilesServ::RunServ",
                       [&](const char* to) { return call.proxy.deleteKvxFiles(to, nullptr, &request, response); }) &&
               response.return_;
    }

private:
    ProxyPool& proxies_ = *new ProxyPool;  // lives as long as the process: a thread may be in a call at exit
};

}  // namespace

// The function static is built by the first call, once even when several threads race for it. The
// caller gets a pointer to it and must not delete it.
I3DFileMngService* Get3DFileMngInterface()
{
    static C3DFileMngServImple service;
    return &service;
}

IDrawingExportWebServ* GetDrawingExportWebServ() { return CDrawingExportWebServ::GetInstance(); }

IKvxFileServ* GetKvxFileServ()
{
    static CKvxFileServImpl service;
    return &service;
}

}  // namespace SvcExtract_Serv
