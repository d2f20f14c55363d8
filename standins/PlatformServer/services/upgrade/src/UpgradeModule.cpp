#include "PlatformServer/UpgradeModule.h"

#include <filesystem>

#include "PlatformServer/BlockTable.h"
#include "PlatformServer/ClientUpdateModule.h"
#include "PlatformServer/Forwarded.h"
#include "PlatformServer/SoapAlloc.h"
#include "PlatformServer/SoapCall.h"
#include "PlatformServer/WireText.h"
#include "UpgradeSoapQVUpgradeModuleFileWebServiceServiceSoapBindingService.h"
#include "os/FileVersion.h"
#include "os/Files.h"

namespace platform_server {

namespace {

const char* const kUpgraderFile = "QVLiveUpgrade";
const char* const kTitle = "登陆器升级";
const char* const kFaultNotSupported = "Not supported";
const char* const kFaultNoFile = "文件不存在";

struct UpgradeLogic {
    std::filesystem::path folder;  // <update-dir>/launcher
};

bool IsRegularFile(const std::filesystem::path& p)
{
    std::error_code ec;
    return std::filesystem::is_regular_file(std::filesystem::symlink_status(p, ec));
}

std::string Trimmed(const std::string& text)
{
    const auto begin = text.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
    if (begin == std::string::npos) return {};
    return text.substr(begin, text.find_last_not_of(" \t\r\n") - begin + 1);
}

std::string PublishedVersion(const UpgradeLogic& logic)
{
    std::string text;
    if (!os::ReadFile(os::FromNativePath((logic.folder / "version.txt").string()), text)) return {};
    return Trimmed(text);
}

// The major.minor.build of the upgrader's "a.b.c.d", empty without one.
std::string UpgraderVersion(const UpgradeLogic& logic)
{
    const std::string full =
        os::text::ToUtf8(os::GetFileVersion(os::FromNativePath((logic.folder / kUpgraderFile).string())));
    return full.substr(0, full.rfind('.') == std::string::npos ? 0 : full.rfind('.'));
}

std::string DownloadUrl(struct soap* soap, const std::string& file)
{
    return PublicRoot(*CallOf(soap).request) + kClientUpdatePrefix + "/launcher/" + file;
}

}  // namespace

std::int64_t LauncherVersionValue(const std::string& version)
{
    if (version.empty()) return 0;
    const auto pieces = SplitAt(version, '.');
    std::int64_t a = 0;
    for (std::size_t i = 0; i + 1 < pieces.size(); ++i) a = (a + std::atoi(pieces[i].c_str())) * 100;
    return a + std::atoi(pieces.back().c_str());
}

namespace {

std::shared_ptr<void> Start(const ServiceContext& context)
{
    auto logic =
        std::make_shared<UpgradeLogic>(UpgradeLogic{std::filesystem::path(context.files.updateDir) / "launcher"});
    UpgradeLogic* raw = logic.get();
    RouteSoap<UpgradeSoap::QVUpgradeModuleFileWebServiceServiceSoapBindingService>(
        context.http, raw, {kUpgradeVersionCheckPath, kUpgradeModuleFilePath});
    return logic;
}

}  // namespace

const ServiceModule& UpgradeModule()
{
    static const ServiceModule module{"upgrade", {}, nullptr, Start};
    return module;
}

}  // namespace platform_server

namespace UpgradeSoap {

namespace {

using platform_server::CallOf;
using platform_server::FromClientUtf8;
using Service = QVUpgradeModuleFileWebServiceServiceSoapBindingService;

platform_server::UpgradeLogic& LogicOf(struct soap* soap)
{
    return platform_server::LogicOf<platform_server::UpgradeLogic>(soap);
}
int NotSupported(struct soap* soap)
{
    return platform_server::AnswerFault(soap, {platform_server::kFaultNotSupported, true});
}
int Latest(struct soap* soap)
{
    return platform_server::AnswerFault(soap, {platform_server::kFaultLatestLauncher, false});
}

// The package of a version, refused when the version names no plain file.
bool PackageOf(struct soap* soap, const std::string& version, std::filesystem::path& file)
{
    if (!platform_server::ClientUpdateService::SafeVersion(version)) return false;
    file = LogicOf(soap).folder / (version + ".zip");
    return platform_server::IsRegularFile(file);
}

}  // namespace

int Service::checkQVVersion(ns1__checkQVVersion* rq, ns1__checkQVVersionResponse& rs)
{
    soap->header = nullptr;
    const std::string published = platform_server::PublishedVersion(LogicOf(soap));
    const std::string caller = rq ? FromClientUtf8(rq->version) : std::string();
    std::filesystem::path file;
    if (published.empty() ||
        platform_server::LauncherVersionValue(published) <= platform_server::LauncherVersionValue(caller) ||
        !PackageOf(soap, published, file))
        return Latest(soap);
    std::error_code ec;
    auto* entry = soap_new_ns1__qvVersionInfo(soap);
    entry->version = platform_server::NewString(soap, published);
    entry->fileName = platform_server::NewString(soap, published + ".zip");
    entry->fileSize = platform_server::NewInt(soap, static_cast<int>(std::filesystem::file_size(file, ec)));
    entry->downloadURL = platform_server::NewString(soap, platform_server::DownloadUrl(soap, published + ".zip"));
    entry->title = platform_server::NewString(soap, platform_server::kTitle);
    entry->addTime = static_cast<time_t*>(soap_malloc(soap, sizeof(time_t)));
    *entry->addTime = std::time(nullptr);
    rs.return_ = soap_new_ns1__qvVersionBean(soap);
    rs.return_->QVVersionInfoList.push_back(entry);
    return SOAP_OK;
}

int Service::checkUpgradeModuleFileVersion(ns1__checkUpgradeModuleFileVersion* rq,
                                           ns1__checkUpgradeModuleFileVersionResponse& rs)
{
    soap->header = nullptr;
    const std::string name = rq ? FromClientUtf8(rq->fileName) : std::string();
    if (name != "QVLiveUpgrade.exe" && name != platform_server::kUpgraderFile)
        return platform_server::AnswerFault(soap, {platform_server::kFaultNoFile, true});
    const std::string offered = platform_server::UpgraderVersion(LogicOf(soap));
    if (offered.empty() || platform_server::LauncherVersionValue(offered) <=
                               platform_server::LauncherVersionValue(FromClientUtf8(rq->version)))
        return Latest(soap);
    const std::filesystem::path file = LogicOf(soap).folder / platform_server::kUpgraderFile;
    std::string md5, blocks;
    platform_server::BuildBlockTable(file, 1 << 20, blocks, &md5);
    std::error_code ec;
    rs.return_ = soap_new_ns1__qvUpgradeModuleFileSimpleInfo(soap);
    rs.return_->downLoadURLList.push_back(platform_server::DownloadUrl(soap, platform_server::kUpgraderFile));
    rs.return_->md5 = platform_server::NewString(soap, md5);
    rs.return_->size = platform_server::NewInt(soap, static_cast<int>(std::filesystem::file_size(file, ec)));
    return SOAP_OK;
}

int Service::getBlocksInfo(ns1__getBlocksInfo* rq, ns1__getBlocksInfoResponse& rs)
{
    soap->header = nullptr;
    std::filesystem::path file;
    std::string blocks;
    if (!rq || !PackageOf(soap, FromClientUtf8(rq->serverVersion), file) ||
        !platform_server::BuildBlockTable(file, 1 << 20, blocks))
        return platform_server::AnswerFault(soap, {platform_server::kFaultNoFile, false});
    rs.return_ = platform_server::NewString(soap, blocks);
    return SOAP_OK;
}

int Service::getVersionDownloadURLList(ns1__getVersionDownloadURLList* rq, ns1__getVersionDownloadURLListResponse& rs)
{
    soap->header = nullptr;
    std::filesystem::path file;
    if (!rq || !PackageOf(soap, FromClientUtf8(rq->serverVersion), file))
        return platform_server::AnswerFault(soap, {platform_server::kFaultNoFile, false});
    rs.return_.push_back(platform_server::DownloadUrl(soap, FromClientUtf8(rq->serverVersion) + ".zip"));
    return SOAP_OK;
}

int Service::getAvailableQVUpgradeAndPatchFileVersionList(ns1__getAvailableQVUpgradeAndPatchFileVersionList*,
                                                          ns1__getAvailableQVUpgradeAndPatchFileVersionListResponse&)
{
    return NotSupported(soap);
}
int Service::getAvailableQVVersionList(ns1__getAvailableQVVersionList*, ns1__getAvailableQVVersionListResponse&)
{
    return NotSupported(soap);
}
int Service::getQVUpgradeFileInfo(ns1__getQVUpgradeFileInfo*, ns1__getQVUpgradeFileInfoResponse&)
{
    return NotSupported(soap);
}
int Service::getP2PServerAddress(ns1__getP2PServerAddress*, ns1__getP2PServerAddressResponse&)
{
    return NotSupported(soap);
}
int Service::getAvailableQVUpgradeAndPatchFileVersionListWithoutStatus(
    ns1__getAvailableQVUpgradeAndPatchFileVersionListWithoutStatus*,
    ns1__getAvailableQVUpgradeAndPatchFileVersionListWithoutStatusResponse&)
{
    return NotSupported(soap);
}

}  // namespace UpgradeSoap
