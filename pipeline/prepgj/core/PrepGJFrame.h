#pragma once

#include <memory>

#include "InnerTool.h"
#include "PrepCommon/PrepFrame.h"

namespace PrepGJ {

class CMainLogic;

// The module object the worker drives: the shared preprocessing frame with the rebar run and its
// lines, which go to the log and to the scheduler alike.
class CPrepGJFrame : public PrepCommon::CPrepFrame, public IInnerTool {
public:
    CPrepGJFrame();
    ~CPrepGJFrame() override;

    void SetProjectPath(const CString& path) override;

    GJWorkInfo* GetWorkInfo() override { return &m_info; }
    void ReportStatus(const CString& text) override { CPrepFrame::ReportStatus(text); }
    void SetError(const CString& kind, const CString& message) override;

private:
    RunResult RunLogic() override;
    PrepCommon::ModelToClose TakeModel() override;
    void SetLogicPaused(bool paused) override;
    void OnDone() override;

    std::unique_ptr<CMainLogic> m_logic;
};

}  // namespace PrepGJ
