#include "MainFrame.h"

#include "EtlKit/HoopsQvg.h"
#include "MainLogic.h"

namespace PrepRevit {

namespace {
const PrepCommon::FrameTexts kTexts = {
    L"RevitPreProcess.log",
    true,
    L"Revit预处理线程：线程开始处理--对象地址:%s",
    L"Revit预处理--对象地址:%s--查询状态为运行中################",
    L"Revit预处理线程开始! ppid:%d, md5:%s",
    L"Revit预处理线程完成!",
    L"Revit预处理线程:--对象地址:%s--处理成功通知开始",
    L"Revit预处理线程--处理成功通知完成",
    L"Revit预处理线程:--对象地址:%s--处理失败通知开始",
    L"Revit预处理线程--处理失败通知完成",
    L"Revit预处理线程:--对象地址:%s--处理暂停通知开始",
    L"Revit预处理线程--处理暂停通知完成",
    L"预处理完成暂停!",
    L"获取验证码失败！",
};
}  // namespace

CMainFrame::CMainFrame() : CPrepFrame(DISCIPLINE_REVIT, kTexts), m_logic(std::make_unique<CMainLogic>())
{
    m_logic->SetTool(this);
    m_logic->KeepModelAfterRun(true);
    // The common stage that follows on this worker takes SnapshotTool parked from the run's last steps, loaded
    // and its pictures' pixels made ready by the time the model's conversion hands it its line (README).
    m_logic->SetStartAhead(StartHoopsQvgAppAhead);
}

CMainFrame::~CMainFrame() { StopRun(); }

void CMainFrame::SetProjectPath(const CString& path) { m_logic->SetProjectPath(path); }

void CMainFrame::SetError(const CString& kind, const CString& message)
{
    m_ret.strErrorTitle = kind;
    m_ret.strErrorText = message;
    ReportStatus(message);
}

PrepCommon::ModelToClose CMainFrame::TakeModel() { return m_logic->TakeModel(); }

RunResult CMainFrame::RunLogic() { return m_logic->Run(); }

void CMainFrame::SetLogicPaused(bool paused)
{
    if (m_logic) m_logic->SetPaused(paused);
}

void CMainFrame::OnDone() { m_logic->ReleaseData(); }

}  // namespace PrepRevit
