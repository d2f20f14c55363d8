#include "PrepAZFrame.h"

#include "DrawingExport/BatchAhead.h"
#include "EtlKit/SnapshotAhead.h"
#include "MainLogic.h"

namespace PrepAZ {

namespace {
const PrepCommon::FrameTexts kTexts = {
    L"AZPreProcess.log",
    false,
    L"安装预处理线程：线程开始处理--对象地址:%s",
    L"安装预处理--对象地址:%s--查询状态为运行中################",
    L"安装预处理线程开始! ppid:%d, md5:%s",
    L"安装预处理线程完成!",
    L"安装预处理线程:--对象地址:%s--处理成功通知开始",
    L"安装预处理线程--处理成功通知完成",
    L"安装预处理线程:--对象地址:%s--处理失败通知开始",
    L"安装预处理线程--处理失败通知完成",
    L"安装预处理线程:--对象地址:%s--处理暂停通知开始",
    L"安装预处理线程--处理暂停通知完成",
    L"预处理完成暂停!",
    nullptr,
};
}  // namespace

CPrepAZFrame::CPrepAZFrame() : CPrepFrame(DISCIPLINE_AZ, kTexts), m_logic(std::make_unique<CMainLogic>())
{
    // The common stage that follows on this worker takes SnapshotTool parked from here, loaded and its pictures'
    // pixels made ready by the time the model's conversion hands it its line, and PdfBatch, given its line by the
    // drawing export's start ahead at the stage's beginning.
    SetStartAhead([] {
        StartHoopsQvgAppAhead();
        PDF_EXT::KeepBatchProgramAhead();
    });
    m_logic->SetTool(this);
    m_logic->KeepModelAfterRun(true);
}

CPrepAZFrame::~CPrepAZFrame() { StopRun(); }

void CPrepAZFrame::SetProjectPath(const CString& path) { m_logic->SetProjectPath(path); }

void CPrepAZFrame::SetError(const CString& kind, const CString& message)
{
    m_ret.strErrorTitle = kind;
    m_ret.strErrorText = message;
}

PrepCommon::ModelToClose CPrepAZFrame::TakeModel() { return m_logic->TakeModel(); }

RunResult CPrepAZFrame::RunLogic() { return m_logic->Run(); }

void CPrepAZFrame::SetLogicPaused(bool paused)
{
    if (m_logic) m_logic->SetPaused(paused);
}

void CPrepAZFrame::OnDone() { m_logic->ReleaseRunData(); }

}  // namespace PrepAZ
