#pragma once

#include <memory>

#include "InnerTool.h"
#include "PrepCommon/PrepFrame.h"

namespace PrepAZ {

class CMainLogic;

// The module object the worker drives: the shared preprocessing frame with the installation run; its
// own lines go to the log only, statuses to the scheduler only.
class CPrepAZFrame : public PrepCommon::CPrepFrame, public IInnerTool {
public:
    CPrepAZFrame();
    ~CPrepAZFrame() override;

    void SetProjectPath(const CString& path) override;

    WorkInfo* GetWorkInfo() override { return &m_info; }
    void ReportStatus(const CString& text) override { CPrepFrame::ReportStatus(text); }
    void WriteLog(const CString& line) override { CPrepFrame::WriteLog(line); }
    void SetError(const CString& kind, const CString& message) override;
    void SetResultKinds(const CString& code) override { m_ret.strExtValue1 = code; }
    void SetCalcMode(const CString& mode) override { m_ret.strExtValue2 = mode; }

private:
    RunResult RunLogic() override;
    PrepCommon::ModelToClose TakeModel() override;
    void SetLogicPaused(bool paused) override;
    void OnDone() override;

    std::unique_ptr<CMainLogic> m_logic;
};

}  // namespace PrepAZ
