/*
 * Makes, finds and closes what a run needs to work with a model database. The manager is built
 * from a template, two configuration files and a work folder, all taken from the server paths; the
 * caller owns it and hands it to CloseModel at the end.
 */
#include "PrepCommon/ModelManager.h"

#include <memory>

#include "QVIMDB/QVIMDBManager.h"
#include "QVIMDB/QVIMProjectObject.h"
#include "ServerPaths/ServerPaths.h"
#include "os/Files.h"

namespace PrepCommon {

QVIMEXPIMP::Interface::CQVIMDBManager* NewModelManager(ModelFolders folders)
{
    ServerPaths::IServerPaths* paths = GetServerPaths();
    if (!paths) return nullptr;
    const bool db = folders == ModelFolders::ModelDb;
    const CString config = db ? paths->GetDbConfigDir() : paths->GetConfigFolder();
    const CString work = db ? paths->GetDbWorkDir() : paths->GetWorkFolder();
    return new QVIMEXPIMP::Interface::CQVIMDBManager(
        config + L"QVIM_DB_Template.db", config + L"QVIMDataLoadConfig.xml", config + L"QVIMDataSaveConfig.xml", work);
}

void ReadModelInstallationAhead(ModelFolders folders)
{
    // This manager serves only the read ahead and is deleted on return; it is null when there are
    // no server paths.
    const std::unique_ptr<QVIMEXPIMP::Interface::CQVIMDBManager> manager(NewModelManager(folders));
    if (manager) manager->ReadInstallationAhead();
}

CString FindModelFile(const CString& folder)
{
    const CString base = folder.Right(1) == L"/" ? folder : folder + L"/";
    for (const os::FindEntry& e : os::FindFiles(base + L"*.*")) {
        if (e.isDirectory) continue;
        CString lower = e.name;
        lower.MakeLower();
        // The text may stand anywhere in the name, in any case: "A1.QVIM" matches. The first match
        // in listing order is returned.
        if (lower.Find(L"qvim") >= 0) return base + e.name;
    }
    return CString();
}

// The project goes before the manager it is used with. Both pointers are set to null, so a second
// call does nothing.
void CloseModel(QVIMEXPIMP::Interface::CQVIMDBManager*& manager, QVIMEXPIMP::Interface::IQVIMProjectObject*& project)
{
    if (project) project->Release();
    project = nullptr;
    if (manager) {
        manager->ReleaseDBMemory();
        delete manager;
    }
    manager = nullptr;
}

}  // namespace PrepCommon
