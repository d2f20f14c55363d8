#pragma once

#include <optional>
#include <string>
#include <vector>

#include "PlatformServer/AZService.h"
#include "PlatformServer/Authorize.h"
#include "PlatformServer/ServiceFault.h"
#include "PlatformServer/ServiceHalf.h"
#include "PlatformServer/SessionTable.h"
#include "PlatformServer/Store.h"

namespace platform_server {

constexpr const char* kSysServicePath = "/qx/webservice/sys/platformService";

// The logic of the platform service. Texts are UTF-8. Every call but CompareVersion needs a live
// session.
class SysService : public ServiceHalf {
public:
    struct ErrInfo {
        std::string key, title, description, advice;
    };
    using Item = AZService::NamedItem;

    // clientVersion: the newest client's version ("" when the server knows none).
    SysService(Store& store, SessionTable& sessions, std::string clientVersion)
        : ServiceHalf(store, sessions), az_(store, sessions), clientVersion_(std::move(clientVersion))
    {}

    // 1 when the server's client version is newer than `version` (dotted numbers compared piece by
    // piece, a missing piece counting 0), else 0; 0 for an empty version.
    int CompareVersion(const std::string& version) const;
    const std::string& ClientVersion() const { return clientVersion_; }

    OrFault<void> NoteDownload(const std::string& sid, const std::string& text1, const std::string& text2,
                               const std::string& text3, int number);
    OrFault<void> CheckSession(const std::string& sid);
    OrFault<std::vector<ErrInfo>> ErrInfos(const std::string& sid);
    // True for a plan of the caller's enterprise, whose request is then noted.
    OrFault<bool> StartPlanTimeSyn(const std::string& sid, int planId, const std::string& extractUrl);

    // The consumption (type 0 or none; 1 over-height) or accessory rows of the ids, as the
    // installation service lists them.
    OrFault<std::vector<Item>> ConsumItems(const std::string& sid, const std::vector<int>& ppids,
                                           std::optional<int> type);
    OrFault<std::vector<Item>> AttachItems(const std::string& sid, const std::vector<int>& ppids);
    // The rows of one profession over every installation model of the caller's enterprise.
    OrFault<std::vector<Item>> ConsumSubItems(const std::string& sid, const std::string& prof, int type);
    OrFault<std::vector<Item>> AttachSubItems(const std::string& sid, const std::string& prof);

    // The distinct professions of rows, in their order.
    static std::vector<std::string> Professions(const std::vector<Item>& items);

private:
    std::vector<int> InstallationModels();

    AZService az_;
    std::string clientVersion_;
};

}  // namespace platform_server
