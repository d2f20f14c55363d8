#pragma once

#include <string>

#include "os/CString.h"

namespace ModuleTestKit {

// The pipeline's server folder for a test program: KVX_SERVER_DIR set to `folder`, and the installed
// "server/config" files (service addresses, the model database's template and configurations, the
// import maps) copied into ServerPaths' configuration folder there.
void UseServerFolder(const std::string& folder);
// KVX_SERVER_DIR unset again.
void LeaveServerFolder();

// The project registered with the extraction service for the demo estimator of enterprise 1001
// (estimator/estimator123) at `platformUrl`; false when the service refuses it.
bool RegisterDemoProject(int agentId, const CString& projKey, const std::string& platformUrl);

}  // namespace ModuleTestKit
