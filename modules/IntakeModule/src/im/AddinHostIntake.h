#pragma once

#include <functional>
#include <memory>

#include "AddinHost/KVXModule.h"
#include "ImportObjDlg.h"

class IIntakeShow;

namespace IntakeModule {

constexpr int kModuleId = 7;
constexpr const wchar_t* kCode = L"01002001";
// The import window's library, bound by name from the program folder.
constexpr const wchar_t* kIntakeLibrary = L"Intake.dll";

// The module: one command "数据导入", one toolbar entry (order 1). The command runs the import-object
// dialog for the unit project checked in the panel and, when it is confirmed, the import window.
class CAddinHost_Intake : public KVX_AUTHMNG::IKVXModule {
public:
    // Where the import window comes from: by default GetIntakeShowInterface of "Intake.dll" (null
    // without the library); asked once, here.
    using ShowBinder = std::function<std::shared_ptr<IIntakeShow>()>;
    static std::shared_ptr<IIntakeShow> BindIntakeShow();

    explicit CAddinHost_Intake(ShowBinder binder = BindIntakeShow,
                               ImportSources sources = ImportSources::FromDataLayer());
    ~CAddinHost_Intake() override;

    int GetModuleId() override { return kModuleId; }
    int RegisterCommands(KVX_AUTHMNG::IAuthCmdReg* registry) override;
    int GetNavEntries(std::list<KVX_AUTHMNG::StCmdNavInfo*>& entries) override;
    int GetMenuEntries(std::list<KVX_AUTHMNG::StCmdMenuInfo*>&) override { return 1; }
    int GetPanelEntries(std::list<KVX_AUTHMNG::StCmdInfo*>&) override { return 1; }
    // Only the exact code with a context (IntakeCmdContext); 1 once the dialog has run.
    int ExecuteCommand(const CString& code, void* context) override;

    const KVX_AUTHMNG::StCmdInfo& Command() const { return m_command; }
    CImportObjDlg& Dialog() { return m_dialog; }
    IIntakeShow* GetShow() const { return m_show.get(); }

private:
    KVX_AUTHMNG::StCmdInfo m_command;
    KVX_AUTHMNG::StCmdNavInfo m_nav;
    ImportSources m_sources;
    CImportObjDlg m_dialog;
    std::shared_ptr<IIntakeShow> m_show;
};

}  // namespace IntakeModule
