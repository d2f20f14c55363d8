#include "PlatformServer/FileAddressModule.h"

#include "FileAddrSoapFileDownloadAddressWebserviceImplServiceSoapBindingService.h"
#include "PlatformServer/PublishedPaths.h"
#include "PlatformServer/SoapAlloc.h"
#include "PlatformServer/SoapCall.h"
#include "PlatformServer/StoredFileAddress.h"
#include "PlatformServer/WireText.h"

namespace platform_server {

// Where a stored file's block table is kept once made; the table of stored files is the upload
// half's.
const char* const kFileAddressSchemaStep = R"sql(
    CREATE INDEX stored_file_by_enterprise ON stored_file(enterprise_id);
)sql";

FileAddressService::Fault FileAddressService::BlockAddress(const std::string& sid, const std::string& host,
                                                           const std::string& uuid, Address& address)
{
    Caller caller;
    if (auto fault = Authorize(store_, sessions_, sid, Need::SignedIn(), caller)) return fault;
    StoredFileAddress found;
    if (!FindStoredFileAddress(store_, files_, peerExchange_, host, uuid, caller.enterpriseId, found))
        return ServiceFault{kFaultNoSuchFile};
    address.blockInfo = found.blockInfo;
    address.urls = found.urls;
    address.peerServer = found.peerServer;
    return std::nullopt;
}

namespace {

std::shared_ptr<void> Start(const ServiceContext& context)
{
    auto service = std::make_shared<FileAddressService>(context.store, context.sessions, context.files, context.peerExchange);
    FileAddressService* logic = service.get();
    // Published ("WSPubAddin.ini"): answers under the announced addresses too.
    RoutePublished(context.http, kFileAddressServicePath, [logic](const HttpRequest& request) {
        return ServeSoap<FileAddrSoap::FileDownloadAddressWebserviceImplServiceSoapBindingService>(request, logic);
    });
    return service;
}

}  // namespace

const ServiceModule& FileAddressModule()
{
    static const ServiceModule module{"fileaddress", {{kFileAddressSchemaVersion, kFileAddressSchemaStep}}, nullptr, Start};
    return module;
}

}  // namespace platform_server

// The operations of the generated skeleton. Every type of block address gets the same answer.
namespace FileAddrSoap {

namespace {

using platform_server::FromClientUtf8;
using platform_server::NewString;

platform_server::FileAddressService::Fault Lookup(struct soap* soap, const std::string* uuid,
                                                  platform_server::FileAddressService::Address& address)
{
    auto& call = platform_server::CallOf(soap);
    return platform_server::LogicOf<platform_server::FileAddressService>(soap).BlockAddress(
        call.sessionId, call.request->Header("Host"), FromClientUtf8(uuid), address);
}

}  // namespace

int FileDownloadAddressWebserviceImplServiceSoapBindingService::getBlockFileAddress(ns1__getBlockFileAddress* rq,
                                                                                    ns1__getBlockFileAddressResponse& rs)
{
    if (!rq) return soap_sender_fault(soap, "Missing request", nullptr);
    platform_server::FileAddressService::Address address;
    if (auto fault = Lookup(soap, rq->uuid, address)) return platform_server::AnswerFault(soap, *fault);
    rs.return_ = soap_new_ns1__downloadAddrInfo(soap);
    rs.return_->blockInfo = NewString(soap, address.blockInfo);
    rs.return_->p2pServerURL = NewString(soap, address.peerServer);
    rs.return_->urlList = address.urls;
    return SOAP_OK;
}

int FileDownloadAddressWebserviceImplServiceSoapBindingService::getDocFileDownloadAddress(ns1__getDocFileDownloadAddress* rq,
                                                                                          ns1__getDocFileDownloadAddressResponse& rs)
{
    if (!rq) return soap_sender_fault(soap, "Missing request", nullptr);
    platform_server::FileAddressService::Address address;
    if (auto fault = Lookup(soap, rq->uuid, address)) return platform_server::AnswerFault(soap, *fault);
    if (address.urls.empty()) return platform_server::AnswerFault(soap, {platform_server::kFaultNoSuchFile});
    rs.return_ = NewString(soap, address.urls.front());
    return SOAP_OK;
}

int FileDownloadAddressWebserviceImplServiceSoapBindingService::getDocRequestUrl(ns1__getDocRequestUrl* rq,
                                                                                 ns1__getDocRequestUrlResponse& rs)
{
    if (!rq || !rq->viewInfo) return soap_sender_fault(soap, "Missing request", nullptr);
    platform_server::FileAddressService::Address address;
    if (auto fault = Lookup(soap, rq->viewInfo->uuid, address)) return platform_server::AnswerFault(soap, *fault);
    if (address.urls.empty()) return platform_server::AnswerFault(soap, {platform_server::kFaultNoSuchFile});
    // The view URL names the file, so a browser saves it under its own name.
    rs.return_ = NewString(soap, address.urls.front() + "?fileName=" + platform_server::UrlEncoded(FromClientUtf8(rq->viewInfo->fileName), false));
    return SOAP_OK;
}

}  // namespace FileAddrSoap
