#include "AZBlockFrame.h"

namespace AZBlock {

namespace {
const BlockFrame::FrameTexts kTexts = {
    L"SplitAZ.log",
    L"开始开启安装分块线程:%s--对象地址:%s",
    L"开启安装分块线程成功!:%s",
    L"开始处理安装分块:%s",
    L"安装分块:%s--对象地址:%s--查询状态为运行中##########################",
    L"安装分块:%s--对象地址:%s--处理成功通知开始",
    L"安装分块:%s--对象地址:%s--处理成功通知完成",
    L"安装分块:%s--对象地址:%s--处理失败通知开始",
    L"安装分块:%s--对象地址:%s--处理失败通知完成",
    L"安装分块:%s--对象地址:%s--处理暂停通知开始",
    L"安装分块:%s--对象地址:%s--处理暂停通知完成",
    L"安装分块处理开始暂停!",
    L"安装分块处理完成暂停!",
    L"安装分块:观察者为空,处理结果未通知",
};
}  // namespace

CAZBlockFrame::CAZBlockFrame(IKVXPublicFile* publicFile)
    : CBlockFrame(DISCIPLINE_AZ, kTexts), m_task(std::make_unique<CAZBlockTask>(publicFile))
{
    m_task->SetTool(this);
}

CAZBlockFrame::~CAZBlockFrame()
{
    StopRun();
    m_task.reset();
    WriteLog(CString::Formatted(L"安装分块:对象地址:%s--对象析构", Address()));
}

void CAZBlockFrame::SetTaskPaused(bool paused)
{
    if (m_task) m_task->SetPaused(paused);
}

CString CAZBlockFrame::FrameLine(const wchar_t* format) const
{
    return CString::Formatted(format, m_blockKey, Address());
}

CString CAZBlockFrame::StartFailedLine() const { return CString::Formatted(L"开启安装分块线程失败!:%s", m_blockKey); }

}  // namespace AZBlock
