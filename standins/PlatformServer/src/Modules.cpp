#include "Modules.h"

#include "PlatformServer/AZModule.h"
#include "PlatformServer/ActivityLogModule.h"
#include "PlatformServer/AuditModule.h"
#include "PlatformServer/CasModule.h"
#include "PlatformServer/ClientUpdateModule.h"
#include "PlatformServer/CommonModule.h"
#include "PlatformServer/DispatchModule.h"
#include "PlatformServer/ErpModule.h"
#include "PlatformServer/ExtractFeedModule.h"
#include "PlatformServer/ExtractModule.h"
#include "PlatformServer/FeedbackModule.h"
#include "PlatformServer/FileAddressModule.h"
#include "PlatformServer/FilesModule.h"
#include "PlatformServer/GjModule.h"
#include "PlatformServer/OpLogModule.h"
#include "PlatformServer/OrganModule.h"
#include "PlatformServer/PeerExchange.h"
#include "PlatformServer/PlanModule.h"
#include "PlatformServer/ProjectModule.h"
#include "PlatformServer/RightsModule.h"
#include "PlatformServer/SysModule.h"
#include "PlatformServer/TJModule.h"
#include "PlatformServer/UpgradeModule.h"
#include "PlatformServer/UploadModule.h"
#include "PlatformServer/UserModule.h"
#include "PlatformServer/VedivovModule.h"
#include "PlatformServer/WebPagesModule.h"
#include "PlatformServer/ZjModule.h"

namespace platform_server {

// The only list of the services. A new service is its folder under services/ and one line here,
// after the others: its demo seed may use their rows (the cockpit's after the civil half's, whose items
// its civil tasks are). Schema steps run in version order, each
// service numbering its own in its range (see the notes).
const ServiceModules& ServerModules()
{
    static const ServiceModules modules = {
        &UserModule(),        &ProjectModule(),     &OrganModule(),   &CommonModule(),       &OpLogModule(),
        &ActivityLogModule(), &ErpModule(),         &RightsModule(),  &ZjModule(),           &GjModule(),
        &AZModule(),          &TJModule(),          &VedivovModule(), &PlanModule(),         &ExtractModule(),
        &DispatchModule(),    &AuditModule(),       &SysModule(),     &ClientUpdateModule(), &UploadModule(),
        &FileAddressModule(), &ExtractFeedModule(), &FilesModule(),   &CasModule(),          &UpgradeModule(),
        &FeedbackModule(),    &WebPagesModule(),    &PeersModule(),
    };
    return modules;
}

}  // namespace platform_server
