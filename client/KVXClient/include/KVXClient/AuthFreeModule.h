#pragma once

#include <map>

#include "AddinHost/KVXModule.h"

class CMainFrame;

// The client's own module: the system commands "01000001" to "01000015" and "QX_FEEDBACK_CMD",
// registered without asking the user's rights (module id 0).
class CAuthFreeModule : public KVX_AUTHMNG::IKVXModule {
public:
    explicit CAuthFreeModule(CMainFrame* frame);
    int GetModuleId() override { return 0; }
    int RegisterCommands(KVX_AUTHMNG::IAuthCmdReg* registry) override;
    int GetNavEntries(std::list<KVX_AUTHMNG::StCmdNavInfo*>& entries) override;
    int GetMenuEntries(std::list<KVX_AUTHMNG::StCmdMenuInfo*>& entries) override;
    int GetPanelEntries(std::list<KVX_AUTHMNG::StCmdInfo*>& entries) override;
    int ExecuteCommand(const CString& code, void* context) override;

    const KVX_AUTHMNG::StCmdInfo* Find(const std::wstring& code) const;

private:
    int m_nModuleId = 0;
    std::map<std::wstring, KVX_AUTHMNG::StCmdInfo> m_commands;
    CMainFrame* m_pFrame;
    KVX_AUTHMNG::StCmdNavInfo m_nav;
    std::list<KVX_AUTHMNG::StCmdMenuInfo> m_menu;
};
