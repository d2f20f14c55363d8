#pragma once

// What the probe add-ins in the place of the resource analysis share: the command "资源分析"
// ("01002002") registered for the resource module, and their record and screenshot folders named by
// environment variables.
#include <cstdlib>
#include <fstream>
#include <string>

#include "AddinHost/KVXModule.h"

namespace probekit {

// The folder a variable names, with a trailing "/"; empty when it is not set.
inline std::string Folder(const char* variable)
{
    const char* value = std::getenv(variable);
    return value && *value ? std::string(value) + "/" : std::string();
}

// Appends a line to "probe.txt" of the folder the variable names.
inline void Record(const char* folderVariable, const std::string& line)
{
    const std::string folder = Folder(folderVariable);
    if (!folder.empty()) std::ofstream(folder + "probe.txt", std::ios::app) << line << "\n";
}

// A module that offers only the resource analysis's command; ExecuteCommand is the probe's own.
class ResourceCommandProbe : public KVX_AUTHMNG::IKVXModule {
public:
    ResourceCommandProbe()
    {
        m_command.caption = L"资源分析";
        m_command.code = L"01002002";
    }
    int GetModuleId() override { return KVX_AUTHMNG::kResourceModuleId; }
    int RegisterCommands(KVX_AUTHMNG::IAuthCmdReg* registry) override
    {
        if (registry) registry->RegisterCommand(GetModuleId(), &m_command);
        return 1;
    }
    int GetNavEntries(std::list<KVX_AUTHMNG::StCmdNavInfo*>&) override { return 1; }
    int GetMenuEntries(std::list<KVX_AUTHMNG::StCmdMenuInfo*>&) override { return 1; }
    int GetPanelEntries(std::list<KVX_AUTHMNG::StCmdInfo*>&) override { return 1; }

protected:
    bool IsOurs(const CString& code) const { return code == m_command.code.c_str(); }
    KVX_AUTHMNG::StCmdInfo m_command;
};

}  // namespace probekit
