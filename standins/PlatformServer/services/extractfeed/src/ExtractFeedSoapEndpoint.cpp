/*
 * Turns the SOAP requests for imports, inverse computations and component-name upgrades into calls
 * on ExtractFeedService. Each operation hands AnswerAccount the request part it reads, a lambda
 * and the response field for the result. The lambda converts the client's text and passes it on
 * with the account it is given. The checks on series and files, and the transactions, are the
 * service's.
 */
#include "ExtractFeedSoapExtractMutualWebServiceImplServiceSoapBindingService.h"
#include "PlatformServer/ExtractFeedService.h"
#include "PlatformServer/HttpServer.h"
#include "PlatformServer/SoapAlloc.h"
#include "PlatformServer/SoapAnswer.h"
#include "PlatformServer/SoapCall.h"
#include "PlatformServer/WireText.h"
#include "SoapEnv/AccountHeader.h"

namespace platform_server {

void RegisterExtractFeedSoapEndpoint(HttpServer& server, ExtractFeedService& service)
{
    // The route gets only the address of the service, so the caller has to keep the service alive
    // as long as requests can arrive.
    RouteSoap<ExtractFeedSoap::ExtractMutualWebServiceImplServiceSoapBindingService>(server, &service,
                                                                                     {kExtractFeedServicePath});
}

}  // namespace platform_server

// The operations of the generated skeleton, on ExtractFeedService. Every operation first checks the
// account of the request's header (AnswerAccount).
namespace ExtractFeedSoap {

namespace {

using platform_server::AnswerAccount;
using platform_server::ExtractFeedService;
using platform_server::FromClientUtf8;
using platform_server::HeaderAccount;
using Service = ExtractMutualWebServiceImplServiceSoapBindingService;

// Keeps the request's order, repeated names included, because AddJob numbers the parameters by
// their position. Null entries are dropped here, so those numbers run 1, 2, 3 without gaps.
ExtractFeedService::Params ParamsOf(const std::vector<ns1__paramBean*>& list)
{
    ExtractFeedService::Params params;
    for (const auto* p : list)
        if (p) params.emplace_back(FromClientUtf8(p->paramName), FromClientUtf8(p->paramVal));
    return params;
}

}  // namespace

int Service::importExtractData(ns1__importExtractData* rq, ns1__importExtractDataResponse& rs)
{
    // The lambda dereferences importParam without a test of its own, so it relies on not being run
    // when this argument is null.
    return AnswerAccount<ExtractFeedService>(
        soap, rq ? rq->importParam : nullptr,
        [&](ExtractFeedService& half, const HeaderAccount& a) {
            const ns1__importParam& p = *rq->importParam;
            ExtractFeedService::Import import;
            import.proxyId = p.proxyID;
            import.md5 = FromClientUtf8(p.md5);
            import.dataVer = p.dataVer;
            import.importFile = FromClientUtf8(p.importFile);
            import.extractVer = FromClientUtf8(p.extractVer);
            import.projType = FromClientUtf8(p.projType);
            import.params = ParamsOf(p.params);
            // Without ckInfo both code lists stay empty, yet an import that goes through still
            // deletes the series' earlier check codes.
            if (p.ckInfo) {
                for (const auto* b : p.ckInfo->bkCodeList)
                    if (b)
                        import.blocks.push_back(
                            {FromClientUtf8(b->floor), FromClientUtf8(b->comIndex), FromClientUtf8(b->checkSum)});
                // The braces fill the fields by position, and all are strings, so a swap would
                // compile unnoticed: here the checksum comes first, in a block's entry last.
                for (const auto* d : p.ckInfo->dkCodeList)
                    if (d) import.dims.push_back({FromClientUtf8(d->checkSum), FromClientUtf8(d->dimType)});
            }
            return half.ImportExtractData(a, import);
        },
        rs.return_);
}

int Service::startInverseCompute(ns1__startInverseCompute* rq, ns1__startInverseComputeResponse& rs)
{
    // The data type and file uuid come in the client's ANSI code page.
    return AnswerAccount<ExtractFeedService>(
        soap, rq,
        [&](ExtractFeedService& half, const HeaderAccount& a) {
            // Only these two texts are ANSI; the parameters, among them the ppid and projattr the
            // service looks for, go through ParamsOf as UTF-8.
            return half.StartInverseCompute(a, platform_server::FromClientAnsi(rq->dataType),
                                            platform_server::FromClientAnsi(rq->fileUuid), ParamsOf(rq->params));
        },
        rs.return_);
}

int Service::loadBVCompnameUpgrade(ns1__loadBVCompnameUpgrade* rq, ns1__loadBVCompnameUpgradeResponse& rs)
{
    return AnswerAccount<ExtractFeedService>(
        soap, rq ? rq->param : nullptr,
        [&](ExtractFeedService& half, const HeaderAccount& a) {
            return half.LoadBVCompnameUpgrade(a, rq->param->ppid, FromClientUtf8(rq->param->projType),
                                              FromClientUtf8(rq->param->fileuuid));
        },
        rs.return_);
}

}  // namespace ExtractFeedSoap
