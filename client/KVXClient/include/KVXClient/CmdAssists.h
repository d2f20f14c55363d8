#pragma once

#include <string>

#include "AddinHost/KVXModule.h"
#include "SharedConsts/SharedConsts.h"

class IProjTree;
class IReportShow;
class CWorkSpaceBar;
namespace KVX_ADDIN_SA {
class IAnalysisDlgCtrl;
}

// A command assist: checks a command's preconditions in the client's state, tells the user when they
// are not met (warning box, OK; 0 and the module is not called), builds the module's context and
// calls it. Registered with the add-in host under its code while it lives: its owner withdraws it
// when it goes, so no late command reaches a freed assist. Its code is a copy of the shared constant.
class CCmdAssistBase : public KVX_AUTHMNG::ICmdAssist {
public:
    explicit CCmdAssistBase(const CString& code);
    ~CCmdAssistBase() override;
    CCmdAssistBase(const CCmdAssistBase&) = delete;
    CCmdAssistBase& operator=(const CCmdAssistBase&) = delete;
    std::wstring GetName() override { return m_code; }
    void SetProjTree(IProjTree* tree) { m_tree = tree; }

protected:
    const std::wstring m_code;
    IProjTree* m_tree = nullptr;
};

// "01001001" 上传工程: the function-use record, then the module with no context.
class CCmdAssist_Uploader : public CCmdAssistBase {
public:
    CCmdAssist_Uploader() : CCmdAssistBase(KVX_CONST::CODE_UPLOAD_PROJECT) {}
    int Execute(KVX_AUTHMNG::IKVXModule* module, void* context) override;
};

// "01008001" 进度计划: the module with the context it got.
class CCmdAssist_PlanTask : public CCmdAssistBase {
public:
    CCmdAssist_PlanTask() : CCmdAssistBase(KVX_CONST::CODE_TIMING_PLAN) {}
    int Execute(KVX_AUTHMNG::IKVXModule* module, void* context) override;
};

// "01002001" 数据导入: IntakeCmdContext; 1 whatever the module says.
class CCmdAssist_Intake : public CCmdAssistBase {
public:
    CCmdAssist_Intake() : CCmdAssistBase(KVX_CONST::CODE_DATA_IMPORT) {}
    int Execute(KVX_AUTHMNG::IKVXModule* module, void* context) override;
};

// "01002002" resource analysis: SACmdContext with the report window; keeps the controller the module
// hands back (also a null one) until the pane's rebuild forgets it.
class CCmdAssist_SA : public CCmdAssistBase {
public:
    CCmdAssist_SA();
    ~CCmdAssist_SA() override;
    int Execute(KVX_AUTHMNG::IKVXModule* module, void* context) override;
    KVX_ADDIN_SA::IAnalysisDlgCtrl* GetAnalysisCtrl() const { return m_ctrl; }
    void ForgetAnalysisCtrl() { m_ctrl = nullptr; }
    // The controller of the living SA assist; null without one.
    static KVX_ADDIN_SA::IAnalysisDlgCtrl* CurrentAnalysisCtrl();

private:
    IReportShow* m_report = nullptr;
    KVX_ADDIN_SA::IAnalysisDlgCtrl* m_ctrl = nullptr;
};

// "01005001" 驾驶舱: a context given is passed on unchecked; else the one checked model of the
// quantity tree as Arbor's StVedivovCmdContext.
class CCmdAssist_Vedivov : public CCmdAssistBase {
public:
    CCmdAssist_Vedivov() : CCmdAssistBase(KVX_CONST::CODE_COCKPIT) {}
    int Execute(KVX_AUTHMNG::IKVXModule* module, void* context) override;
};

// "01004001" 施工管理: the one checked civil-works model with bill contract data; boxes only while
// attached to the pane.
class CCmdAssist_ConstrMng : public CCmdAssistBase {
public:
    CCmdAssist_ConstrMng() : CCmdAssistBase(KVX_CONST::CODE_CONSTRUCTION) {}
    int Execute(KVX_AUTHMNG::IKVXModule* module, void* context) override;
    void SetPane(CWorkSpaceBar* pane) { m_pane = pane; }

private:
    CWorkSpaceBar* m_pane = nullptr;
};

// "01003001" 审核分析: the right 与价相关, the quantity tree, one checked project; then
// ScrutinyCommandContext.
class CCmdAssist_Scrutiny : public CCmdAssistBase {
public:
    CCmdAssist_Scrutiny() : CCmdAssistBase(KVX_CONST::CODE_AUDIT_ANALYSIS) {}
    int Execute(KVX_AUTHMNG::IKVXModule* module, void* context) override;
};
