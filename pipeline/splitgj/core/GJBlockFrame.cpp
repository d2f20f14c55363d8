#include "GJBlockFrame.h"

#include <cerrno>

#include "ModelExtras/KVXPublicFile.h"

namespace GJBlock {

namespace {
const BlockFrame::FrameTexts kTexts = {
    L"SplitGJ.log",
    L"钢筋分块处理：创建线程--对象地址:%s",
    nullptr,
    L"线程开始处理",
    L"--对象地址:%s--查询状态为运行中##########################",
    L"--对象地址:%s--处理成功通知开始",
    L"处理成功通知完成",
    L"--对象地址:%s--处理失败通知开始",
    L"处理失败通知开始完成",
    L"--对象地址:%s--钢筋分块处理完成暂停开始",
    L"钢筋分块处理完成暂停完成!",
    L"钢筋分块处理开始暂停!",
    L"钢筋分块处理暂停",
    L"观察者为空,处理结果未通知",
};
}  // namespace

CGJBlockFrame::CGJBlockFrame(IKVXPublicFile* publicFile)
    : CBlockFrame(DISCIPLINE_GJ, kTexts),
      m_task(std::make_unique<CGJBlockTask>(this, publicFile ? publicFile : GetKVXPublicFile()))
{
    WriteRaw(CString::Formatted(L"钢筋分块:对象地址:%s--对象构造", Address()));
}

CGJBlockFrame::~CGJBlockFrame()
{
    StopRun();
    m_task.reset();
    WriteRaw(CString::Formatted(L"钢筋分块:对象地址:%s--对象析构", Address()));
}

void CGJBlockFrame::SetTaskPaused(bool paused)
{
    if (m_task) m_task->SetPaused(paused);
}

CString CGJBlockFrame::FrameLine(const wchar_t* format) const
{
    return L"钢筋分块:" + m_blockKey + CString::Formatted(format, Address());
}

CString CGJBlockFrame::StartFailedLine() const
{
    return L"钢筋分块:" + m_blockKey + CString::Formatted(L"创建线程失败--错误码:%d！", errno);
}

}  // namespace GJBlock
