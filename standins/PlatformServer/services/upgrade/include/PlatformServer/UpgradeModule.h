#pragma once

#include <cstdint>
#include <string>

#include "PlatformServer/ServiceModule.h"

namespace platform_server {

// The upgrade service: one skeleton at both of its paths. Its data lie in <update-dir>/launcher/:
// "version.txt" (the published launcher version), "<version>.zip" (its package) and "QVLiveUpgrade"
// (the live upgrader, its version read from its marker). No account is asked.
const ServiceModule& UpgradeModule();

constexpr const char* kUpgradeVersionCheckPath = "/webservice/upgrade/QVVersionCheck";
constexpr const char* kUpgradeModuleFilePath = "/webservice/upgrade/QVUpgradeModuleFile";
// The answer when there is nothing newer.
constexpr const char* kFaultLatestLauncher = "当前登陆器目前为最新版本";

// The value of a version text: pieces at ".", each as a decimal prefix; (((p1)*100+p2)*100...)+pk.
std::int64_t LauncherVersionValue(const std::string& version);

}  // namespace platform_server
