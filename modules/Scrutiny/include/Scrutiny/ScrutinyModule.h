#pragma once

#include <memory>

#include "AddinHost/KVXModule.h"
#include "os/Export.h"

namespace KVX_SCRUTINY {

// The self-contained entry: the audit window run modally, without a unit project.
class KVX_API IScrutiny {
public:
    virtual ~IScrutiny() = default;
    // Both arguments are unused.
    virtual void ShowAuditDlg(int reserved1, int reserved2) = 0;
};

}  // namespace KVX_SCRUTINY

namespace Scrutiny {

class CScrutinyDlg;

constexpr int kModuleId = 3;
constexpr const wchar_t* kCommandCode = L"01003001";

// The module frame the add-in host binds through GetKVXModule: one command, "审核分析", that opens the
// audit window for the checked unit project; at most one audit window exists.
class KVX_API CAddinHost_Audit : public KVX_AUTHMNG::IKVXModule {
public:
    CAddinHost_Audit();
    ~CAddinHost_Audit() override;
    int GetModuleId() override { return kModuleId; }
    int RegisterCommands(KVX_AUTHMNG::IAuthCmdReg* registry) override;
    int GetNavEntries(std::list<KVX_AUTHMNG::StCmdNavInfo*>& entries) override;
    int GetMenuEntries(std::list<KVX_AUTHMNG::StCmdMenuInfo*>&) override { return 1; }
    int GetPanelEntries(std::list<KVX_AUTHMNG::StCmdInfo*>& entries) override;
    // Replaces the open audit window with one for the context (a ScrutinyCommandContext); without a
    // context nothing opens.
    int ExecuteCommand(const CString& code, void* context) override;
    // The open audit window goes (the client's close, while the window kit is up).
    void CloseWindows() override;
    const KVX_AUTHMNG::StCmdInfo& GetCommand() const { return m_command; }
    CScrutinyDlg* GetDialog() const { return m_dialog.get(); }

private:
    KVX_AUTHMNG::StCmdInfo m_command;
    KVX_AUTHMNG::StCmdNavInfo m_nav;
    KVX_AUTHMNG::StCmdInfo m_panel;
    std::unique_ptr<CScrutinyDlg> m_dialog;
};

class KVX_API CScrutinyImpl : public KVX_SCRUTINY::IScrutiny {
public:
    void ShowAuditDlg(int reserved1, int reserved2) override;
};

// The process's frame and entry object (what the library's two exports hand out).
KVX_API CAddinHost_Audit& AuditFrame();
KVX_API CScrutinyImpl& ScrutinyEntry();

}  // namespace Scrutiny
