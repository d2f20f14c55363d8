/*
 * Converts wide-string import requests into gSOAP calls and hands back the server's boolean
 * answer. The interface object picks a service object, whose Run supplies three lambdas to the
 * shared Perform: one fills the request, one posts it, one empties its lists. Service objects are
 * reused for repeated imports of one project version and for inverse starts, so a request must
 * leave no list entries behind. The upgrade call builds a fresh object instead. The mutex is held
 * only while an object is chosen, so a slow server does not hold up other callers' lookups.
 */
#include "SvcExtractFeed/ExtractImport.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "CommonKit/SoapCall.h"
#include "CommonKit/SoapText.h"
#include "ExtractFeedSoapExtractMutualWebServiceImplServiceSoapBindingProxy.h"
#include "SoapEnv/AccountHeader.h"
#include "os/TextCodec.h"

namespace {

using namespace ExtractFeedSoap;
using Proxy = ExtractMutualWebServiceImplServiceSoapBindingProxy;
using TKVX_WebServ::BlockCheckCode;
using TKVX_WebServ::DimCheckCode;
using TKVX_WebServ::ExtractConnInfo;
using TKVX_WebServ::ExtractImportParam;
using TKVX_WebServ::ExtractParam;

constexpr const wchar_t* kServicePath = L"/webservice/extract/extractDataService";

// A list entry's text, made in the context's memory: the next call's preparation frees it.
std::string* NewUtf8(struct soap* soap, const CString& value)
{
    // The result is non-null even for an empty value, so an optional element filled through here
    // is present on the wire with empty text instead of being left out.
    std::string* text = soap_new_std__string(soap);
    *text = os::text::ToUtf8(value);
    return text;
}

ns1__paramBean* NewParam(struct soap* soap, const CString& name, const CString& value)
{
    auto* p = soap_new_ns1__paramBean(soap);
    p->paramName = NewUtf8(soap, name);
    p->paramVal = NewUtf8(soap, value);
    return p;
}

// A service object: its own context, request and response. `fill` sets the request once the
// previous call's data are gone; `call` posts it. The account goes in the header of this call
// only, and the request's lists are emptied afterwards whatever the outcome.
class CServ {
protected:
    CServ() { TKVX_TOOLBOX::InitSoapContext(proxy_.soap); }

    template <class Fill, class Call, class Clear>
    bool Perform(const ExtractConnInfo& info, const wchar_t* label, Fill&& fill, Call&& call, Clear&& clear)
    {
        // Has to come before fill, because it frees what the context allocated for the previous
        // call; run after fill, it would release the new list entries before they are sent.
        TKVX_TOOLBOX::PrepareSoapCall(proxy_.soap, false);
        fill();
        soap_env::AttachAccountHeader(proxy_.soap, os::text::ToUtf8(info.userName), os::text::ToUtf8(info.password),
                                      os::text::ToUtf8(info.enterpriseId));
        // Kept in a named variable because the pointer from c_str() is needed twice, by the call
        // and by the fault report.
        const std::string endpoint = os::text::ToGbk(info.baseUrl + kServicePath);
        const bool ok = call(endpoint.c_str()) == SOAP_OK;
        // The context outlives this call, so a header left set would still point at this call's
        // data when the context is next used.
        proxy_.soap->header = nullptr;
        // The lists hold bare pointers to entries owned by the context. Emptying them drops
        // pointers that the next preparation would leave dangling, and keeps the next fill from
        // appending to old entries.
        clear();
        if (!ok) TKVX_TOOLBOX::ReportSoapFault(proxy_.soap, label, false, endpoint.c_str());
        return ok;
    }

    Proxy proxy_;
};

class CImportExtractDataServ : CServ {
public:
    CImportExtractDataServ()
    {
        // The request is linked once to sibling members, and fill changes only their contents. A
        // copied object would still point into its source, so instances are built in place and
        // shared by pointer.
        param_.ckInfo = &ckInfo_;
        request_.importParam = &param_;
    }

    bool Run(const ExtractConnInfo& info, const ExtractImportParam& in, const std::vector<BlockCheckCode>& bkCodes,
             const std::vector<DimCheckCode>& dkCodes, bool& answer)
    {
        // The lambdas capture by reference, which holds because Perform runs them before Run
        // returns.
        auto fill = [&] {
            struct soap* soap = proxy_.soap;
            param_.proxyID = in.proxyId;
            param_.dataVer = in.dataVer;
            param_.clientType = 1;
            // These four texts use member strings as their storage, not context memory as the list
            // entries do.
            TKVX_TOOLBOX::KeepUtf8(in.md5, md5_, param_.md5);
            TKVX_TOOLBOX::KeepUtf8(in.extractVer, extractVer_, param_.extractVer);
            TKVX_TOOLBOX::KeepUtf8(in.projType, projType_, param_.projType);
            TKVX_TOOLBOX::KeepUtf8(in.importFile, importFile_, param_.importFile);
            // Entries are pushed in the caller's order and duplicates are kept; an empty vector
            // simply adds no element.
            for (const BlockCheckCode& c : bkCodes) {
                auto* r = soap_new_ns1__blockCheckCode(soap);
                r->checkSum = NewUtf8(soap, c.checkSum);
                r->comIndex = NewUtf8(soap, c.comIndex);
                r->floor = NewUtf8(soap, c.floor);
                ckInfo_.bkCodeList.push_back(r);
            }
            for (const DimCheckCode& c : dkCodes) {
                auto* r = soap_new_ns1__dimCheckCode(soap);
                r->checkSum = NewUtf8(soap, c.checkSum);
                r->dimType = NewUtf8(soap, c.dimType);
                ckInfo_.dkCodeList.push_back(r);
            }
            // The first three parameters go out even when empty: a blank projMode still yields a
            // "projmode" entry. The list therefore has three entries, or four with a revit report.
            param_.params.push_back(NewParam(soap, L"projdesc", in.projDesc));
            param_.params.push_back(NewParam(soap, L"projmode", in.projMode));
            param_.params.push_back(NewParam(soap, L"zipid", in.zipId));
            if (!in.revitReport.IsEmpty()) param_.params.push_back(NewParam(soap, L"revitreport", in.revitReport));
            // The response object is reused, so it is reset to keep an earlier answer from
            // surviving into this call.
            response_.soap_default(soap);
        };
        // The empty action matches the method-action declared in the service interface.
        auto call = [&](const char* endpoint) { return proxy_.importExtractData(endpoint, "", &request_, response_); };
        auto clear = [&] {
            ckInfo_.bkCodeList.clear();
            ckInfo_.dkCodeList.clear();
            param_.params.clear();
        };
        // On failure the response is not read and answer keeps the value it came with.
        if (!Perform(info, L"importExtractData", fill, call, clear)) return false;
        answer = response_.return_;
        return true;
    }

private:
    ns1__importExtractData request_;
    ns1__importParam param_;
    ns1__checkCodeInfo ckInfo_;
    std::string md5_, extractVer_, projType_, importFile_;
    ns1__importExtractDataResponse response_;
};

class CStartInverseComputeServ : CServ {
public:
    bool Run(const ExtractConnInfo& info, const CString& dataType, const CString& fileUuid,
             const std::vector<ExtractParam>& params, bool& answer)
    {
        auto fill = [&] {
            // The server reads these two in the ANSI code page.
            TKVX_TOOLBOX::KeepAnsi(dataType, dataType_, request_.dataType);
            TKVX_TOOLBOX::KeepAnsi(fileUuid, fileUuid_, request_.fileUuid);
            // Names and values go out in UTF-8, unlike the two fields above, in the given order.
            for (const ExtractParam& p : params) request_.params.push_back(NewParam(proxy_.soap, p.name, p.value));
            response_.soap_default(proxy_.soap);
        };
        auto call = [&](const char* endpoint) {
            return proxy_.startInverseCompute(endpoint, "", &request_, response_);
        };
        auto clear = [&] { request_.params.clear(); };
        if (!Perform(info, L"startInverseCompute", fill, call, clear)) return false;
        answer = response_.return_;
        return true;
    }

private:
    ns1__startInverseCompute request_;
    std::string dataType_, fileUuid_;
    ns1__startInverseComputeResponse response_;
};

class CLoadBVCompServ : CServ {
public:
    CLoadBVCompServ() { request_.param = &param_; }

    bool Run(const ExtractConnInfo& info, int ppid, const CString& projType, const CString& fileUuid)
    {
        auto fill = [&] {
            param_.ppid = ppid;
            TKVX_TOOLBOX::KeepUtf8(fileUuid, fileUuid_, param_.fileuuid);
            TKVX_TOOLBOX::KeepUtf8(projType, projType_, param_.projType);
            response_.soap_default(proxy_.soap);
        };
        auto call = [&](const char* endpoint) {
            return proxy_.loadBVCompnameUpgrade(endpoint, "", &request_, response_);
        };
        // The clear step is empty because this request has no lists. The short circuit means the
        // response is read only after a successful call.
        return Perform(info, L"loadBVCompnameUpgrade", fill, call, [] {}) && response_.return_;
    }

private:
    ns1__loadBVCompnameUpgrade request_;
    ns1__projUpgradeInfo param_;
    std::string fileUuid_, projType_;
    ns1__loadBVCompnameUpgradeResponse response_;
};

class CWebServProxy final : public TKVX_WebServ::IExtractImport {
public:
    // The first project's import object is made with the interface: the scheduler asks for it while the blocks
    // run (its library's load ahead), so that import does not make its gSOAP context on its way (README).
    CWebServProxy() : spare_(std::make_shared<CImportExtractDataServ>()) {}

    int ImportExtractData(const ExtractConnInfo& info, const ExtractImportParam& param,
                          const std::vector<BlockCheckCode>& bkCodes, const std::vector<DimCheckCode>& dkCodes,
                          bool* pbResult) override
    {
        std::shared_ptr<CImportExtractDataServ> serv;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // For proxy id 12 and md5 "ab" the key is "12ab". A new key gets an empty pointer,
            // which the next line fills.
            auto& slot = imports_[CString::Formatted(L"%d%s", param.proxyId, param.md5.c_str())];
            // Moving leaves spare_ null, so only the first new key takes the prepared object;
            // later ones build their own here, under the lock.
            if (!slot) slot = spare_ ? std::move(spare_) : std::make_shared<CImportExtractDataServ>();
            // This copy of the pointer is what the call uses once the lock is released.
            serv = slot;
        }
        bool answer = false;
        // Returning here leaves *pbResult as the caller set it; a null pbResult is accepted on
        // success too.
        if (!serv->Run(info, param, bkCodes, dkCodes, answer)) return 0;
        if (pbResult) *pbResult = answer;
        return 1;
    }

    int StartInverseCompute(const ExtractConnInfo& info, const CString& dataType, const CString& fileUuid,
                            const std::vector<ExtractParam>& params, bool* pbResult) override
    {
        std::shared_ptr<CStartInverseComputeServ> serv;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Created at the first inverse start, then shared by all later ones whatever their
            // file or parameters.
            if (!inverse_) inverse_ = std::make_shared<CStartInverseComputeServ>();
            serv = inverse_;
        }
        bool answer = false;
        if (!serv->Run(info, dataType, fileUuid, params, answer)) return 0;
        if (pbResult) *pbResult = answer;
        return 1;
    }

    bool LoadBVCompnameUpgrade(const ExtractConnInfo& info, int ppid, const CString& projType,
                               const CString& fileUuid) override
    {
        // The temporary lives until Run has returned its bool, so nothing is shared and no lock is
        // taken.
        return CLoadBVCompServ().Run(info, ppid, projType, fileUuid);
    }

private:
    // Guards the map and the shared object, never a call.
    std::mutex mutex_;
    std::map<CString, std::shared_ptr<CImportExtractDataServ>> imports_;  // "%d%s" of proxy id and md5
    std::shared_ptr<CImportExtractDataServ> spare_;                       // the next project's, made ahead once
    std::shared_ptr<CStartInverseComputeServ> inverse_;
};

}  // namespace

TKVX_WebServ::IExtractImport* GetExtractImportInterface()
{
    // Built on the first call, including the spare import object and its context; C++ guarantees
    // that concurrent first calls construct it once.
    static CWebServProxy proxy;
    return &proxy;
}
