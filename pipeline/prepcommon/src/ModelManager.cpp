#include "PrepCommon/ModelManager.h"

#include "QVIMDB/QVIMDBManager.h"
#include "ServerPaths/ServerPaths.h"

namespace PrepCommon {

QVIMEXPIMP::Interface::CQVIMDBManager* NewModelManager(ModelFolders folders)
{
    ServerPaths::IServerPaths* paths = GetServerPaths();
    if (!paths) return nullptr;
    const bool db = folders == ModelFolders::ModelDb;
    const CString config = db ? paths->GetDbConfigDir() : paths->GetConfigFolder();
    const CString work = db ? paths->GetDbWorkDir() : paths->GetWorkFolder();
    return new QVIMEXPIMP::Interface::CQVIMDBManager(config + L"QVIM_DB_Template.db", config + L"QVIMDataLoadConfig.xml",
                                                     config + L"QVIMDataSaveConfig.xml", work);
}

}  // namespace PrepCommon
