#include "Modules.h"

#include "PlatformServer/ActivityLogModule.h"
#include "PlatformServer/AuditModule.h"
#include "PlatformServer/CommonModule.h"
#include "PlatformServer/ErpModule.h"
#include "PlatformServer/OpLogModule.h"
#include "PlatformServer/OrganModule.h"
#include "PlatformServer/ProjectModule.h"
#include "PlatformServer/UserModule.h"

namespace platform_server {

// The only list of the services. A new service is its folder under services/ and one line here,
// after the others: its schema steps follow theirs, and its demo seed may use their rows.
const ServiceModules& ServerModules()
{
    static const ServiceModules modules = {
        &UserModule(),
        &ProjectModule(),
        &OrganModule(),
        &CommonModule(),
        &OpLogModule(),
        &ActivityLogModule(),
        &ErpModule(),
        &AuditModule(),
    };
    return modules;
}

}  // namespace platform_server
