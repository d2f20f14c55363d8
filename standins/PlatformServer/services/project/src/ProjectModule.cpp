/*
 * Describes the project service as one module: its schema steps with their versions, the demo
 * seed, and a start function that builds the service and puts its routes on the HTTP server.
 */
#include "PlatformServer/ProjectModule.h"

#include "PlatformServer/ProjectSchema.h"
#include "PlatformServer/ProjectSeed.h"
#include "PlatformServer/ProjectSoapEndpoint.h"

namespace platform_server {

namespace {

std::shared_ptr<void> Start(const ServiceContext& context)
{
    auto service = std::make_shared<ProjectService>(context.store, context.sessions);
    RegisterProjectSoapEndpoint(context.http, *service);
    // The routes were given a plain reference, so this pointer has to outlive them.
    return service;
}

}  // namespace

const ServiceModule& ProjectModule()
{
    static const ServiceModule module{
        "project",
        {{kProjectSchemaVersion, kProjectSchemaStep},
         {kProjectLatestStepVersion, kProjectLatestStep, kProjectLatestStepPostgresql},
         {kProjectProcessedFlagStepVersion, kProjectProcessedFlagStep, kProjectProcessedFlagStepPostgresql},
         {kProjectKindTextStepVersion, kProjectKindTextStep},
         {kProjectListedStepVersion, kProjectListedStep, kProjectListedStepPostgresql}},
        SeedDemoProjects,
        Start};
    return module;
}

}  // namespace platform_server
