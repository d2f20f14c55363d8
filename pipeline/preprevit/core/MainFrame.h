#pragma once

#include <memory>

#include "InnerTool.h"
#include "PrepCommon/PrepFrame.h"

namespace PrepRevit {

class CMainLogic;

// The module object the worker drives: the shared preprocessing frame with the run of an exported
// model; its lines go to "log/RevitPreProcess.log" and to the scheduler alike.
class CMainFrame : public PrepCommon::CPrepFrame, public IInnerTool {
public:
    CMainFrame();
    ~CMainFrame() override;

    void SetProjectPath(const CString& path) override;

    RevitWorkInfo* GetWorkInfo() override { return &m_info; }
    void ReportStatus(const CString& text) override { CPrepFrame::ReportStatus(text); }
    void SetError(const CString& kind, const CString& message) override;
    void SetRetText1(const CString& text) override { m_ret.strExtValue1 = text; }
    void SetRetText2(const CString& text) override { m_ret.strExtValue2 = text; }

private:
    RunResult RunLogic() override;
    PrepCommon::ModelToClose TakeModel() override;
    void SetLogicPaused(bool paused) override;
    void OnDone() override;

    std::unique_ptr<CMainLogic> m_logic;
};

}  // namespace PrepRevit
