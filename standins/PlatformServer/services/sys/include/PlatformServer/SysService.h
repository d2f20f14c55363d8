#pragma once

#include <optional>
#include <string>
#include <vector>

#include "PlatformServer/AZService.h"
#include "PlatformServer/Authorize.h"
#include "PlatformServer/ServiceFault.h"
#include "PlatformServer/SessionTable.h"
#include "PlatformServer/Store.h"

namespace platform_server {

constexpr const char* kSysServicePath = "/qx/webservice/sys/platformService";

// The logic of the platform service. Texts are UTF-8. Every call but CompareVersion needs a live
// session.
class SysService {
public:
    using Fault = std::optional<ServiceFault>;

    struct ErrInfo {
        std::string key, title, description, advice;
    };
    using Item = AZService::NamedItem;

    // clientVersion: the newest client's version ("" when the server knows none).
    SysService(Store& store, SessionTable& sessions, std::string clientVersion)
        : store_(store), sessions_(sessions), az_(store, sessions), clientVersion_(std::move(clientVersion))
    {}

    // 1 when the server's client version is newer than `version` (dotted numbers compared piece by
    // piece, a missing piece counting 0), else 0; 0 for an empty version.
    int CompareVersion(const std::string& version) const;
    const std::string& ClientVersion() const { return clientVersion_; }

    Fault NoteDownload(const std::string& sid, const std::string& text1, const std::string& text2,
                       const std::string& text3, int number);
    Fault CheckSession(const std::string& sid);
    std::vector<ErrInfo> ErrInfos(const std::string& sid, Fault& fault);
    // True for a plan of the caller's enterprise, whose request is then noted.
    bool StartPlanTimeSyn(const std::string& sid, int planId, const std::string& extractUrl, Fault& fault);

    // The consumption (type 0 or none; 1 over-height) or accessory rows of the ids, as the
    // installation service lists them.
    std::vector<Item> ConsumItems(const std::string& sid, const std::vector<int>& ppids, std::optional<int> type,
                                  Fault& fault);
    std::vector<Item> AttachItems(const std::string& sid, const std::vector<int>& ppids, Fault& fault);
    // The rows of one profession over every installation model of the caller's enterprise.
    std::vector<Item> ConsumSubItems(const std::string& sid, const std::string& prof, int type, Fault& fault);
    std::vector<Item> AttachSubItems(const std::string& sid, const std::string& prof, Fault& fault);

    // The distinct professions of rows, in their order.
    static std::vector<std::string> Professions(const std::vector<Item>& items);

private:
    std::vector<int> InstallationModels();

    Store& store_;
    SessionTable& sessions_;
    AZService az_;
    std::string clientVersion_;
};

}  // namespace platform_server
