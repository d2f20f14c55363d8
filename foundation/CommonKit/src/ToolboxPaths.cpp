#include "ToolboxPaths.h"

#include "Waypoints/Waypoints.h"

namespace TKVX_TOOLBOX::paths {

CString LogDir() { return GetWaypoints()->GetLogDir(); }
CString UrlSettingFile() { return GetWaypoints()->GetUrlSettingFile(); }
CString ConfigDir() { return GetWaypoints()->GetConfigDir(); }
CString ShellConfigDir() { return GetWaypoints()->GetShellConfigDir(); }
CString UserDataDir() { return GetWaypoints()->GetUserDataDir(); }
CString TemplateDir() { return GetWaypoints()->GetTemplateDir(); }

}  // namespace TKVX_TOOLBOX::paths
