/*
 * Registers one upload command with the host and starts the upload road when its code comes back.
 */
#include "UploaderModule.h"

#include "UploadRoad.h"

CUploaderModule::CUploaderModule()
{
    m_upload.caption = L"上传工程";
    m_upload.code = L"01001001";
}

int CUploaderModule::RegisterCommands(KVX_AUTHMNG::IAuthCmdReg* registry)
{
    if (registry) registry->RegisterCommand(kModuleId, &m_upload);
    return 1;
}

int CUploaderModule::ExecuteCommand(const CString& code, void*)
{
    // 0 answers a code other than this command's.
    if (code != m_upload.code.c_str()) return 0;
    upload::RunRoad(true, false);
    return 1;
}
