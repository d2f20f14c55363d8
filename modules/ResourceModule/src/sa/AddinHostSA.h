#pragma once

#include "AddinHost/KVXModule.h"
#include "DimSelectDlg.h"
#include "ResourceModule/AnalysisDlgCtrl.h"

namespace ResourceModule {

constexpr int kModuleId = 2;
constexpr const wchar_t* kCode = L"01002002";
constexpr int kNavOrder = 2;

// The module: the command "资源分析" with a navigation entry (order 2) and a panel entry; the client
// keeps it as the analysis controller for the saved-analysis and tree-switch notices.
class CAddinHost_SA : public KVX_AUTHMNG::IKVXModule, public KVX_ADDIN_SA::IAnalysisDlgCtrl {
public:
    explicit CAddinHost_SA(SASources sources = SASources::FromDataLayer());
    int GetModuleId() override { return kModuleId; }
    int RegisterCommands(KVX_AUTHMNG::IAuthCmdReg* registry) override;
    int GetNavEntries(std::list<KVX_AUTHMNG::StCmdNavInfo*>& entries) override;
    int GetMenuEntries(std::list<KVX_AUTHMNG::StCmdMenuInfo*>&) override { return 1; }
    int GetPanelEntries(std::list<KVX_AUTHMNG::StCmdInfo*>& entries) override;
    // The context is an SACmdContext; 1 once the condition dialog closed, 0 when it did not open.
    int ExecuteCommand(const CString& code, void* context) override;

    void OnUserChange() override {}
    void OnTreeTabChange() override {}
    void AddHistoryReport(const CString& name) override;

    const KVX_AUTHMNG::StCmdInfo& Command() const { return m_command; }
    CDimSelectDlg& Dialog() { return m_dialog; }

private:
    SASources m_sources;
    KVX_AUTHMNG::StCmdInfo m_command;
    KVX_AUTHMNG::StCmdNavInfo m_nav;
    KVX_AUTHMNG::StCmdInfo m_panel;
    CDimSelectDlg m_dialog;
};

}  // namespace ResourceModule
