#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "PlatformServer/Store.h"

namespace platform_server {

// The demo projects of `--seed demo` (listed in standins/PlatformServer/services/project/README.md), added after
// the demo enterprises and users. Adds nothing to an enterprise that already has projects.
bool SeedDemoProjects(Store& store, std::string& error);

// The project attributes of an enterprise, the names the client loads after a sign-in and shows for a project's
// 建设单位 ("业主"), 施工单位, 监理单位 and 项目地址 ("地址"): the demo enterprises' and an office's (`PlatformServer
// admin enterprise add`). Adds those missing, inside the caller's transaction.
bool AddProjectAttributes(Store& store, std::int64_t enterpriseId);

// One version of a demo project as the seed writes it. The model fixture generator builds its
// packages for these names and GUIDs, so fixtures and demo data tell one story.
struct DemoProjectVersion {
    std::string name, kind, guid, md5;
    std::int64_t created = 0;  // create_date, seconds since the epoch
};
// The versions of the first `serials` series of enterprise 1001, in seed order.
std::vector<DemoProjectVersion> DemoProjectsOf1001(int serials);

// What the demo holds, for the tests that read it.
constexpr int kDemoSerialsOf1001 = 450;
constexpr int kDemoSerialsOf1002 = 30;

}  // namespace platform_server
