/*
 * Joins the rebar run to the shared preprocessing frame: the frame's virtual hooks forward to one
 * CMainLogic, which reports status and errors back through this object, set as its tool in the
 * constructor.
 */
#include "PrepGJFrame.h"

#include "MainLogic.h"

namespace PrepGJ {

namespace {
const PrepCommon::FrameTexts kTexts = {
    L"GJPreProcess.log",
    true,
    L"钢筋预处理线程：线程开始处理--对象地址:%s",
    L"钢筋预处理--对象地址:%s--查询状态为运行中##########################",
    L"[开始]钢筋预处理线程",
    L"[结束]钢筋预处理线程完成",
    L"钢筋预处理线程:--对象地址:%s--处理成功通知开始",
    L"钢筋预处理线程--处理成功通知完成",
    L"钢筋预处理线程:--对象地址:%s--处理失败通知开始",
    L"钢筋预处理线程--处理失败通知完成",
    L"钢筋预处理线程:--对象地址:%s--处理暂停通知开始",
    L"钢筋预处理线程--处理暂停通知完成",
    nullptr,
    nullptr,
};
const wchar_t* const kResultKind = L"GJXM";
}  // namespace

CPrepGJFrame::CPrepGJFrame() : CPrepFrame(DISCIPLINE_GJ, kTexts), m_logic(std::make_unique<CMainLogic>())
{
    m_logic->SetTool(this);
    m_logic->KeepModelAfterRun(true);
}

// Stops the run while m_logic and the overrides still exist; the base destructor starts only after
// both are gone.
CPrepGJFrame::~CPrepGJFrame() { StopRun(); }

void CPrepGJFrame::SetProjectPath(const CString& path) { m_logic->SetProjectPath(path); }

// An empty message still overwrites the stored title and text, but no status is reported.
void CPrepGJFrame::SetError(const CString& kind, const CString& message)
{
    m_ret.strErrorTitle = kind;
    m_ret.strErrorText = message;
    if (!message.IsEmpty()) ReportStatus(message);
}

PrepCommon::ModelToClose CPrepGJFrame::TakeModel() { return m_logic->TakeModel(); }

RunResult CPrepGJFrame::RunLogic() { return m_logic->Run(); }

void CPrepGJFrame::SetLogicPaused(bool paused)
{
    if (m_logic) m_logic->SetPaused(paused);
}

// Drops the run's data but keeps m_logic itself, which TakeModel still needs.
void CPrepGJFrame::OnDone()
{
    m_logic->ReleaseRunData();
    m_ret.strExtValue1 = kResultKind;
}

}  // namespace PrepGJ
