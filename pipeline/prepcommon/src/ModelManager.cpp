#include "PrepCommon/ModelManager.h"

#include "QVIMDB/QVIMDBManager.h"
#include "ServerPaths/ServerPaths.h"

namespace PrepCommon {

QVIMEXPIMP::Interface::CQVIMDBManager* NewModelManager()
{
    ServerPaths::IServerPaths* paths = GetServerPaths();
    if (!paths) return nullptr;
    const CString config = paths->GetConfigFolder();
    return new QVIMEXPIMP::Interface::CQVIMDBManager(config + L"QVIM_DB_Template.db", config + L"QVIMDataLoadConfig.xml",
                                                     config + L"QVIMDataSaveConfig.xml", paths->GetWorkFolder());
}

}  // namespace PrepCommon
