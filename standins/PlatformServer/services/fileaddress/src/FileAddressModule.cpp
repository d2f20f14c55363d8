#include "PlatformServer/FileAddressModule.h"

#include "FileAddrSoapFileDownloadAddressWebserviceImplServiceSoapBindingService.h"
#include "PlatformServer/Forwarded.h"
#include "PlatformServer/PublishedPaths.h"
#include "PlatformServer/SoapAlloc.h"
#include "PlatformServer/SoapAnswer.h"
#include "PlatformServer/SoapCall.h"
#include "PlatformServer/StoredFileAddress.h"
#include "PlatformServer/WireText.h"

namespace platform_server {

// Where a stored file's block table is kept once made; the table of stored files is the upload
// half's.
const char* const kFileAddressSchemaStep = R"sql(
    CREATE INDEX stored_file_by_enterprise ON stored_file(enterprise_id);
)sql";

OrFault<FileAddressService::Address> FileAddressService::BlockAddress(const std::string& sid, const std::string& root,
                                                                      const std::string& uuid)
{
    Caller caller;
    if (auto refused = Authorize(sid, Need::SignedIn(), caller)) return *refused;
    StoredFileAddress found;
    if (!FindStoredFileAddress(store_, files_, peerExchange_, root, uuid, caller.enterpriseId, found))
        return ServiceFault{kFaultNoSuchFile};
    return Address{found.blockInfo, found.urls, found.peerServer};
}

namespace {

std::shared_ptr<void> Start(const ServiceContext& context)
{
    auto service =
        std::make_shared<FileAddressService>(context.store, context.sessions, context.files, context.peerExchange);
    FileAddressService* logic = service.get();
    // Published ("WSPubAddin.ini"): answers under the announced addresses too.
    RouteSoap<FileAddrSoap::FileDownloadAddressWebserviceImplServiceSoapBindingService>(
        context.http, logic, {kFileAddressServicePath}, Announced::Too);
    return service;
}

}  // namespace

const ServiceModule& FileAddressModule()
{
    static const ServiceModule module{
        "fileaddress", {{kFileAddressSchemaVersion, kFileAddressSchemaStep}}, nullptr, Start};
    return module;
}

}  // namespace platform_server

// The operations of the generated skeleton. Every type of block address gets the same answer.
namespace FileAddrSoap {

namespace {

using platform_server::Answer;
using platform_server::FileAddressService;
using platform_server::FromClientUtf8;
using platform_server::NewString;
using platform_server::OrFault;
using platform_server::ServiceFault;
using Address = FileAddressService::Address;

OrFault<Address> Lookup(struct soap* soap, FileAddressService& half, const std::string& sid, const std::string* uuid)
{
    return half.BlockAddress(sid, platform_server::PublicRoot(*platform_server::CallOf(soap).request),
                             FromClientUtf8(uuid));
}

// The first of the file's URLs; a file without one is not there.
OrFault<std::string> FirstUrl(const OrFault<Address>& address)
{
    if (!address.ok()) return *address.fault();
    if (address->urls.empty()) return ServiceFault{platform_server::kFaultNoSuchFile};
    return address->urls.front();
}

}  // namespace

int FileDownloadAddressWebserviceImplServiceSoapBindingService::getBlockFileAddress(
    ns1__getBlockFileAddress* rq, ns1__getBlockFileAddressResponse& rs)
{
    return Answer<FileAddressService>(
        soap, rq, [&](FileAddressService& half, const std::string& sid) { return Lookup(soap, half, sid, rq->uuid); },
        [&](const Address& address) {
            rs.return_ = soap_new_ns1__downloadAddrInfo(soap);
            rs.return_->blockInfo = NewString(soap, address.blockInfo);
            rs.return_->p2pServerURL = NewString(soap, address.peerServer);
            rs.return_->urlList = address.urls;
        });
}

int FileDownloadAddressWebserviceImplServiceSoapBindingService::getDocFileDownloadAddress(
    ns1__getDocFileDownloadAddress* rq, ns1__getDocFileDownloadAddressResponse& rs)
{
    return Answer<FileAddressService>(
        soap, rq,
        [&](FileAddressService& half, const std::string& sid) { return FirstUrl(Lookup(soap, half, sid, rq->uuid)); },
        [&](const std::string& url) { rs.return_ = NewString(soap, url); });
}

int FileDownloadAddressWebserviceImplServiceSoapBindingService::getDocRequestUrl(ns1__getDocRequestUrl* rq,
                                                                                 ns1__getDocRequestUrlResponse& rs)
{
    return Answer<FileAddressService>(
        soap, rq && rq->viewInfo ? rq : nullptr,
        [&](FileAddressService& half, const std::string& sid) {
            return FirstUrl(Lookup(soap, half, sid, rq->viewInfo->uuid));
        },
        // The view URL names the file, so a browser saves it under its own name; a signed address has its query.
        [&](const std::string& url) {
            rs.return_ = NewString(
                soap, url + (url.find('?') == std::string::npos ? "?" : "&") +
                          "fileName=" + platform_server::UrlEncoded(FromClientUtf8(rq->viewInfo->fileName), false));
        });
}

}  // namespace FileAddrSoap
