#pragma once

#include "os/CString.h"
#include "os/Export.h"

// The folders of the processing pipeline's programs. They lie under the program folder ("server/"
// beside the programs) or, when KVX_SERVER_DIR is set, under that folder instead (tests point it at
// a temporary folder). Every folder is created when it is asked for; every text but the base folder
// ends with "/".
namespace ServerPaths {

class KVX_API IServerPaths {
public:
    virtual ~IServerPaths() = default;
    // The folder of the pipeline's programs and module libraries (the program folder), no "/".
    virtual CString GetBaseFolder() = 0;
    // Settings of the pipeline ("ServUrl.ini", "SchedulerCfg.ini", ...).
    virtual CString GetConfigFolder() = 0;
    virtual CString GetLogFolder() = 0;
    // Where the modules build their work files.
    virtual CString GetWorkFolder() = 0;
    virtual CString GetTempFolder() = 0;
    // The side files of the worker's messages.
    virtual CString GetMsgFolder() = 0;
    // The model database's configuration ("QVIM_DB_Template.db", "QVIMDataLoadConfig.xml",
    // "QVIMDataSaveConfig.xml") and the folder it unpacks models into: the configuration and work
    // folders, so every preprocessing module binds the same files.
    virtual CString GetDbConfigDir() = 0;
    virtual CString GetDbWorkDir() = 0;
};

}  // namespace ServerPaths

// The process's path service; it lives as long as the process, callers never free it.
KVX_API ServerPaths::IServerPaths* GetServerPaths();
