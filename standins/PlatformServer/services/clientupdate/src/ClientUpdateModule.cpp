#include "PlatformServer/ClientUpdateModule.h"

#include <filesystem>

#include "LegacySoapClientUpdateWebServiceImplServiceSoapBindingService.h"
#include "PlatformServer/BlockTable.h"
#include "PlatformServer/Forwarded.h"
#include "PlatformServer/HeaderAccount.h"
#include "PlatformServer/SoapAlloc.h"
#include "PlatformServer/SoapAnswer.h"
#include "PlatformServer/SoapCall.h"
#include "PlatformServer/WireText.h"
#include "os/Files.h"

namespace platform_server {

namespace {

const char* const kFaultNoPackage = "没有可用的升级包";

bool IsFile(const std::filesystem::path& p);

}  // namespace

bool ClientUpdateService::SafeVersion(const std::string& v)
{
    if (v.empty() || v.size() > 64 || v.find("..") != std::string::npos || v[0] == '.') return false;
    for (char c : v) {
        const bool ok = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '.' ||
                        c == '-' || c == '_';
        if (!ok) return false;
    }
    return true;
}

namespace {

bool IsFile(const std::filesystem::path& p)
{
    std::error_code ec;
    return std::filesystem::is_regular_file(std::filesystem::symlink_status(p, ec));
}

}  // namespace

ClientUpdateService::Fault ClientUpdateService::CheckAccount(const std::string& user, const std::string& passwordDigest)
{
    HeaderAccount account;
    if (!CheckHeaderAccount(store_, user, passwordDigest, nullptr, account)) return ServiceFault{kFaultWrongAccount};
    return std::nullopt;
}

std::string ClientUpdateService::ClientVersion()
{
    std::string text;
    if (!os::ReadFile(os::FromNativePath((std::filesystem::path(files_.updateDir) / "version.txt").string()), text))
        return {};
    const auto begin = text.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
    if (begin == std::string::npos) return {};
    const auto end = text.find_last_not_of(" \t\r\n");
    return text.substr(begin, end - begin + 1);
}

ClientUpdateService::Fault ClientUpdateService::FindPackage(const std::string& from, const std::string& to,
                                                            Package& package)
{
    if (!SafeVersion(to)) return ServiceFault{kFaultNoPackage};
    const std::filesystem::path folder(files_.updateDir);
    const std::string delta = from + "-" + to + ".zip";
    if (SafeVersion(from) && IsFile(folder / delta)) {
        package.fileName = delta;
        package.incremental = true;
    } else if (IsFile(folder / (to + ".zip"))) {
        package.fileName = to + ".zip";
        package.incremental = false;
    } else {
        return ServiceFault{kFaultNoPackage};
    }
    if (!BuildBlockTable(folder / package.fileName, files_.blockSize, package.blockInfo))
        return ServiceFault{kFaultNoPackage};
    return std::nullopt;
}

namespace {

std::shared_ptr<void> Start(const ServiceContext& context)
{
    auto service = std::make_shared<ClientUpdateService>(context.store, context.files);
    ClientUpdateService* logic = service.get();
    RouteSoap<LegacySoap::ClientUpdateWebServiceImplServiceSoapBindingService>(context.http, logic,
                                                                               {kClientUpdateServicePath});
    struct Halves {
        std::shared_ptr<ClientUpdateService> legacy;
        std::shared_ptr<void> newer;
    };
    auto halves = std::make_shared<Halves>();
    halves->legacy = service;
    halves->newer = StartNewerClientUpdate(context, *service);
    return halves;
}

}  // namespace

const ServiceModule& ClientUpdateModule()
{
    static const ServiceModule module{"clientupdate", {}, nullptr, Start};
    return module;
}

}  // namespace platform_server

// The operations of the generated skeleton. Texts come and go in UTF-8; the product id of the
// newer client form names no package of its own here and is not looked at.
namespace LegacySoap {

namespace {

using platform_server::ClientUpdateService;
using platform_server::FromClientUtf8;
using platform_server::NewString;

}  // namespace

int ClientUpdateWebServiceImplServiceSoapBindingService::getServVerInfo(ns1__getServVerInfo* rq,
                                                                        ns1__getServVerInfoResponse& rs)
{
    soap->header = nullptr;  // never echoed
    return platform_server::Answer<ClientUpdateService>(
        soap, rq,
        [&](ClientUpdateService& half, const std::string&) -> platform_server::OrFault<std::string> {
            if (auto fault = half.CheckAccount(FromClientUtf8(rq->userName), FromClientUtf8(rq->password)))
                return *fault;
            return half.ClientVersion();
        },
        [&](const std::string& version) {
            rs.return_ = soap_new_ns1__versionInfo(soap);
            if (!version.empty()) rs.return_->clientVersion = NewString(soap, version);
        });
}

int ClientUpdateWebServiceImplServiceSoapBindingService::getClientDLInfo(ns1__getClientDLInfo* rq,
                                                                         ns1__getClientDLInfoResponse& rs)
{
    soap->header = nullptr;  // the platform entry is not told apart here, and never echoed
    ClientUpdateService::Package package;
    return platform_server::Answer<ClientUpdateService>(
        soap, rq,
        [&](ClientUpdateService& half, const std::string&) -> ClientUpdateService::Fault {
            if (auto fault = half.CheckAccount(FromClientUtf8(rq->userName), FromClientUtf8(rq->password)))
                return fault;
            return half.FindPackage(FromClientUtf8(rq->datumVersion), FromClientUtf8(rq->clientVersion), package);
        },
        [&] {
            rs.return_ = soap_new_ns1__downLoadInfo(soap);
            rs.return_->blockInfo = NewString(soap, package.blockInfo);
            rs.return_->incremental = package.incremental;
            const auto& request = *platform_server::CallOf(soap).request;
            rs.return_->urlList.push_back(platform_server::PublicRoot(request) + platform_server::kClientUpdatePrefix +
                                          "/" + package.fileName);
        });
}

}  // namespace LegacySoap
