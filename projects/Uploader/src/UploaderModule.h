#pragma once

#include "AddinHost/KVXModule.h"

// The module add-in of the upload (module 1): one command, "01001001" 上传工程, which runs the road
// with cost files offered and Revit projects refused (this system has no Revit module).
class CUploaderModule : public KVX_AUTHMNG::IKVXModule {
public:
    static constexpr int kModuleId = 1;
    CUploaderModule();
    int GetModuleId() override { return kModuleId; }
    int RegisterCommands(KVX_AUTHMNG::IAuthCmdReg* registry) override;
    int GetNavEntries(std::list<KVX_AUTHMNG::StCmdNavInfo*>&) override { return 1; }
    int GetMenuEntries(std::list<KVX_AUTHMNG::StCmdMenuInfo*>&) override { return 1; }
    int GetPanelEntries(std::list<KVX_AUTHMNG::StCmdInfo*>&) override { return 1; }
    int ExecuteCommand(const CString& code, void* context) override;

private:
    KVX_AUTHMNG::StCmdInfo m_upload;
};
