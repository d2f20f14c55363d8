/*
 * Sets up a test's server folder through the KVX_SERVER_DIR variable, copies the installed
 * configuration files into the config folder and registers a demo project with a fixed user.
 */
#include "ModuleTestKit/ServerConfig.h"

#include <cstdlib>

#include "CommonKit/Digest.h"
#include "ServerPaths/ServerPaths.h"
#include "SvcExtract/ExtractServices.h"
#include "os/Files.h"
#include "os/Module.h"
#include "os/TextCodec.h"

namespace ModuleTestKit {

void UseServerFolder(const std::string& folder)
{
    // Set before the config folder is asked for below; the 1 replaces a value already there.
    setenv("KVX_SERVER_DIR", folder.c_str(), 1);
    const CString installed = os::GetProgramFolder() + L"server/config/";
    for (const wchar_t* name :
         {L"ServUrl.ini", L"QVIM_DB_Template.db", L"QVIMDataLoadConfig.xml", L"QVIMDataSaveConfig.xml",
          L"QVIMCompImport_GJ.txt", L"QVIMCompImport_TJ.txt", L"QVIMCompImport_AZ.txt"})
        os::CopyFile(installed + name, GetServerPaths()->GetConfigFolder() + name, false);
}

// The variable belongs to the whole process and is removed, not put back to an earlier value.
void LeaveServerFolder() { unsetenv("KVX_SERVER_DIR"); }

bool RegisterDemoProject(int agentId, const CString& projKey, const std::string& platformUrl)
{
    SvcExtract_Serv::ProjServerInfo info;
    info.agentId = agentId;
    info.projKey = projKey;
    info.platformUrl = os::text::FromUtf8(platformUrl);
    info.userName = L"estimator";
    // The record gets the password's MD5 digest, not its plain text.
    TKVX_TOOLBOX::Md5EnCode(L"estimator123", info.password);
    info.enterpriseId = L"1001";
    return SvcExtract_Serv::GetExtractWebInterface()->SetProjServerInfo(info);
}

}  // namespace ModuleTestKit
