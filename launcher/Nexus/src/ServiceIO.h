#pragma once

// The typed inputs and outputs of the SOAP runners, as the managers reach them, and the runners'
// factories. The message classes behind them stay inside the library.

#include <memory>
#include <string>
#include <vector>

#include "Nexus/ClientUpdate.h"
#include "Nexus/Web.h"

namespace BASECORE {
namespace CUpdate {

class IWSIn_getClientUpgradeInfo {
public:
    virtual ~IWSIn_getClientUpgradeInfo() = default;
    virtual void SetRequest(std::shared_ptr<WEBSERVICES::StClientUpgradeParam>& param) = 0;
};
class IWSOut_getClientUpgradeInfo {
public:
    virtual ~IWSOut_getClientUpgradeInfo() = default;
    virtual bool GetResult(std::shared_ptr<WEBSERVICES::StClientUpgradeInfo>& info) = 0;
};
class IWSIn_getServerVersion {
public:
    virtual ~IWSIn_getServerVersion() = default;
    virtual void SetRequest(WEBSERVICES::StGetServerVersion& param) = 0;
};
class IWSOut_getServerVersion {
public:
    virtual ~IWSOut_getServerVersion() = default;
    virtual bool GetResult(std::wstring& version) = 0;
};

WEB::IWebRunner* NewUpgradeInfoRunner();
WEB::IWebRunner* NewServerVersionRunner();

}  // namespace CUpdate

namespace SASS {

class IWSIn_getServUrl {
public:
    virtual ~IWSIn_getServUrl() = default;
    virtual void SetRequest() = 0;
};
class IWSOut_getServUrl {
public:
    virtual ~IWSOut_getServUrl() = default;
    virtual bool GetResult(std::vector<std::shared_ptr<WEBSERVICES::StServerURL>>& urls) = 0;
};

WEB::IWebRunner* NewServUrlRunner();

}  // namespace SASS
}  // namespace BASECORE
