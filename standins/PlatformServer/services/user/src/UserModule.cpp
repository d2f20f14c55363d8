#include "PlatformServer/UserModule.h"

#include "PlatformServer/DemoSeed.h"
#include "PlatformServer/SoapCall.h"
#include "PlatformServer/UserSchema.h"
#include "PlatformServer/UserSoapEndpoint.h"

namespace platform_server {

namespace {

std::shared_ptr<void> Start(const ServiceContext& context)
{
    auto service = std::make_shared<UserService>(context.store, context.sessions);
    RegisterUserSoapEndpoint(context.http, *service, context.throttle);
    context.http.LimitBody("POST", kUserServicePath, SmallUnlessSignedIn(context.sessions));
    return service;
}

}  // namespace

const ServiceModule& UserModule()
{
    static const ServiceModule module{
        "user",
        {{kUserSchemaVersion, kUserSchemaStep},
         {kUserRoleEnterpriseVersion, kUserRoleEnterpriseStep, kUserRoleEnterpriseStepPostgresql}},
        SeedDemo,
        Start};
    return module;
}

}  // namespace platform_server
