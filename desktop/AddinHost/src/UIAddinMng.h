#pragma once

#include <map>
#include <string>
#include <vector>

#include "AddinHost/AddinHost.h"
#include "os/Module.h"

namespace KVX_AUTHMNG {

// The one process-wide add-in host: loads the module libraries listed in "UIAddin.ini", admits
// modules and commands by the user's rights, numbers the commands from 40000 and dispatches them.
class CUIAddinMng : public IUIAddinMng, public IAuthCmdReg, public ICmdAssistReg {
public:
    CUIAddinMng();
    ~CUIAddinMng() override;

    void SetHost(IKVXModule* module) override;
    int LoadAddins() override;
    int ExecuteCommand(int commandId) override;
    int GetNavEntryCount() override;
    StCmdNavInfo* GetNavEntry(int index) override;
    int GetMenuEntryCount() override;
    StCmdMenuInfo* GetMenuEntry(int index) override;
    int GetPanelEntryCount() override;
    StCmdInfo* GetPanelEntry(int index) override;
    int GetFunctionType(const StCmdInfo* entry) override;
    ICmdAssist* FindCmdAssist(const CString& code) override;
    IKVXModule* FindModuleByCommand(const CString& code) override;
    void EnumCommandNames(std::map<std::wstring, unsigned int>& out) override;
    void UnloadAddins() override;

    int RegisterCommand(int moduleId, StCmdInfo* command) override;
    int RegisterCmdAssist(ICmdAssist* assist) override;
    int UnregisterCmdAssist(ICmdAssist* assist) override;

    void SetUserRights(IUserRights* rights) { m_rights = rights; }

private:
    void Reset();
    void RegisterModule(IKVXModule* module);
    bool HasModuleRight(int moduleId);
    bool HasFunctionCode(const std::wstring& code);

    std::vector<StCmdNavInfo*> m_navEntries;
    std::vector<StCmdMenuInfo*> m_menuEntries;
    std::vector<StCmdInfo*> m_panelEntries;
    std::map<int, int> m_commandModules;
    std::map<int, IKVXModule*> m_modules;
    std::vector<IKVXModule*> m_registered;  // in registration order, for closing in reverse
    std::map<int, std::wstring> m_commandCodes;
    std::map<std::wstring, ICmdAssist*> m_assists;
    std::vector<os::ModuleHandle> m_libraries;
    IKVXModule* m_host = nullptr;
    int m_nextCommandId = kFirstCommandId;
    IUserRights* m_rights = nullptr;
};

}  // namespace KVX_AUTHMNG
