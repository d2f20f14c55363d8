#include "PlatformServer/OrganModule.h"

namespace platform_server {

// Beside the skeleton's operations (OrganSoapEndpoint.cpp).
std::shared_ptr<void> StartOrganService(const ServiceContext& context);

const ServiceModule& OrganModule()
{
    static const ServiceModule module{
        "organ",
        {{kOrganSchemaVersion, kOrganSchemaStep}, {kOrganKindTextStepVersion, kOrganKindTextStep}},
        SeedDemoOrgans,
        StartOrganService};
    return module;
}

}  // namespace platform_server
