#include "PlatformServer/OrganModule.h"

namespace platform_server {

namespace {

// The tables and demo data so far; the service's calls are not routed yet.
std::shared_ptr<void> Start(const ServiceContext&) { return nullptr; }

}  // namespace

const ServiceModule& OrganModule()
{
    static const ServiceModule module{"organ", {{kOrganSchemaVersion, kOrganSchemaStep}}, SeedDemoOrgans, Start};
    return module;
}

}  // namespace platform_server
