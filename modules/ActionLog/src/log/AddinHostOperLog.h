#pragma once

#include "AddinHost/KVXModule.h"

namespace ActionLog {

constexpr int kModuleId = 6;
constexpr const wchar_t* kCaption = L"操作日志";
constexpr const wchar_t* kCode = L"01006001";
constexpr const wchar_t* kMenuGroup = L"系统";

// The module: one command, one menu item under "系统".
class CAddinHost_OperLog : public KVX_AUTHMNG::IKVXModule {
public:
    CAddinHost_OperLog();
    int GetModuleId() override { return kModuleId; }
    int RegisterCommands(KVX_AUTHMNG::IAuthCmdReg* registry) override;
    int GetNavEntries(std::list<KVX_AUTHMNG::StCmdNavInfo*>&) override { return 1; }
    int GetMenuEntries(std::list<KVX_AUTHMNG::StCmdMenuInfo*>& entries) override;
    int GetPanelEntries(std::list<KVX_AUTHMNG::StCmdInfo*>&) override { return 1; }
    // Opens the window whatever the code and context; 1 once it is closed.
    int ExecuteCommand(const CString& code, void* context) override;
    const KVX_AUTHMNG::StCmdInfo& Command() const { return m_command; }

private:
    KVX_AUTHMNG::StCmdInfo m_command;
    KVX_AUTHMNG::StCmdMenuInfo m_menu;
};

}  // namespace ActionLog
