// The newer client-update service of the launcher's framework, over the same update folder.
#include <filesystem>

#include "NexusUpdateSoapClientUpdateWebServiceImplServiceSoapBindingService.h"
#include "PlatformServer/BlockTable.h"
#include "PlatformServer/ClientUpdateModule.h"
#include "PlatformServer/Forwarded.h"
#include "PlatformServer/SoapAlloc.h"
#include "PlatformServer/SoapCall.h"
#include "PlatformServer/WireText.h"

namespace platform_server {

namespace {

const char* const kFaultSignInAgain = "请重新登录.";

struct NewerClientUpdate {
    ClientUpdateService& legacy;
    CasSignOns* signOns;
    std::string peerExchange;
};

}  // namespace

std::shared_ptr<void> StartNewerClientUpdate(const ServiceContext& context, ClientUpdateService& legacy)
{
    auto logic =
        std::make_shared<NewerClientUpdate>(NewerClientUpdate{legacy, context.casSignOns, context.peerExchange});
    NewerClientUpdate* raw = logic.get();
    RouteSoap<NexusUpdateSoap::ClientUpdateWebServiceImplServiceSoapBindingService>(context.http, raw,
                                                                                    {kNewerClientUpdatePath});
    return logic;
}

}  // namespace platform_server

namespace NexusUpdateSoap {

namespace {

using platform_server::NewString;

platform_server::NewerClientUpdate& LogicOf(struct soap* soap)
{
    return platform_server::LogicOf<platform_server::NewerClientUpdate>(soap);
}

bool SignedOn(struct soap* soap)
{
    auto& logic = LogicOf(soap);
    const std::string session =
        platform_server::CookieValue(platform_server::CallOf(soap).request->Header("Cookie"), "JSESSIONID");
    return logic.signOns && !session.empty() && !logic.signOns->SessionUser(session).empty();
}

}  // namespace

int ClientUpdateWebServiceImplServiceSoapBindingService::getServerVersion(CUpdate__getServerVersion*,
                                                                          CUpdate__getServerVersionResponse& rs)
{
    soap->header = nullptr;
    if (!SignedOn(soap)) return platform_server::AnswerFault(soap, {platform_server::kFaultSignInAgain, false});
    const std::string version = LogicOf(soap).legacy.ClientVersion();
    if (!version.empty()) rs.return_ = NewString(soap, version);
    return SOAP_OK;
}

int ClientUpdateWebServiceImplServiceSoapBindingService::getClientUpgradeInfo(CUpdate__getClientUpgradeInfo* rq,
                                                                              CUpdate__getClientUpgradeInfoResponse& rs)
{
    soap->header = nullptr;
    if (!SignedOn(soap)) return platform_server::AnswerFault(soap, {platform_server::kFaultSignInAgain, false});
    auto& logic = LogicOf(soap);
    const auto* param = rq ? rq->param : nullptr;
    platform_server::ClientUpdateService::Package package;
    if (auto fault =
            logic.legacy.FindPackage(platform_server::FromClientUtf8(param ? param->startVersion : nullptr),
                                     platform_server::FromClientUtf8(param ? param->toVersion : nullptr), package))
        return platform_server::AnswerFault(soap, *fault);
    const std::filesystem::path file = std::filesystem::path(logic.legacy.UpdateDir()) / package.fileName;
    std::string md5, blocks;
    platform_server::BuildBlockTable(file, 1 << 20, blocks, &md5);
    std::error_code ec;
    auto* info = soap_new_CUpdate__clientUpgradeInfo(soap);
    auto* download = soap_new_CUpdate__upgradeDownloadInfo(soap);
    download->blockInfo = NewString(soap, package.blockInfo);
    download->fileMd5 = NewString(soap, md5);
    download->fileSize = static_cast<LONG64>(std::filesystem::file_size(file, ec));
    download->incremental = package.incremental;
    if (!logic.peerExchange.empty()) download->p2pServerURL = NewString(soap, logic.peerExchange);
    const auto& request = *platform_server::CallOf(soap).request;
    download->urlList.push_back(platform_server::PublicRoot(request) + platform_server::kClientUpdatePrefix + "/" +
                                package.fileName);
    info->downloadInfo = download;
    const auto written = std::filesystem::last_write_time(file, ec);
    if (!ec) {
        const auto system = std::chrono::time_point_cast<std::chrono::seconds>(
            written - std::filesystem::file_time_type::clock::now() + std::chrono::system_clock::now());
        info->publishTime = static_cast<time_t*>(soap_malloc(soap, sizeof(time_t)));
        *info->publishTime = static_cast<time_t>(system.time_since_epoch().count());
    }
    rs.return_ = info;
    return SOAP_OK;
}

}  // namespace NexusUpdateSoap
