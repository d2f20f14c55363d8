#pragma once

#include <memory>
#include <optional>
#include <string>

#include "PlatformServer/ServiceFault.h"
#include "PlatformServer/ServiceModule.h"

namespace platform_server {

// The client-update service half: the client version the server offers and its packages, from the
// update folder ("version.txt", "<version>.zip", "<from>-<to>.zip"), which is served for download
// under /update/. Callers name themselves with user name and password digest in each call.
const ServiceModule& ClientUpdateModule();

constexpr const char* kClientUpdateServicePath = "/webservice/client/clientUpdateService";
constexpr const char* kClientUpdatePrefix = "/update";
// The newer form of the service the launcher's framework calls; its callers need a live session of
// the login form (CasSignOns).
constexpr const char* kNewerClientUpdatePath = "/kvxcommon/webservice/common/clientUpdate";
// The text the launcher looks for in a refusal.
constexpr const char* kFaultWrongAccount = "用户名或密码不正确";

class ClientUpdateService {
public:
    using Fault = std::optional<ServiceFault>;

    struct Package {
        std::string fileName;  // in the update folder
        bool incremental = false;
        std::string blockInfo;  // its block table
    };

    ClientUpdateService(Store& store, const FileSettings& files) : store_(store), files_(files) {}

    Fault CheckAccount(const std::string& user, const std::string& passwordDigest);
    // The version of "version.txt", trimmed; empty when there is none.
    std::string ClientVersion();
    // The package from `from` to `to`: the incremental one when it exists, else the full one.
    Fault FindPackage(const std::string& from, const std::string& to, Package& package);
    const std::string& UpdateDir() const { return files_.updateDir; }
    // A version names files of the update folder: digits, letters, dots, dashes and underscores
    // only, never "." or "..".
    static bool SafeVersion(const std::string& version);

private:
    Store& store_;
    FileSettings files_;
};

// Routes the newer form over `legacy`'s update folder; the object returned lives as long as the routes.
std::shared_ptr<void> StartNewerClientUpdate(const ServiceContext& context, ClientUpdateService& legacy);

}  // namespace platform_server
