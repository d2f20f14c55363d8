#include "DimsCommon/CommonFrame.h"

namespace DimsCommon {

bool CommonFrame::Start()
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_running) {
        Log(m_prefix + L"公共处理线程:状态在运行中，开启运行失败。");
        return false;
    }
    Log(m_prefix + CString::Formatted(L"公共处理线程：线程开始处理--对象地址:%s", Address().c_str()));
    BeforeStart();
    m_running = true;
    if (!m_thread.Start([this] { Run(); }, PauseFlag())) {
        m_running = false;
        return false;
    }
    return true;
}

int CommonFrame::GetStatus()
{
    if (!m_running) return S_IDLE;
    Log(RunningLine());
    return S_RUN;
}

CString CommonFrame::RunningLine() const
{
    return m_prefix +
           CString::Formatted(L"公共分块:对象地址:%s--查询状态为运行中####################", Address().c_str());
}

CString CommonFrame::NoticeLine(const wchar_t* what, bool done) const
{
    return m_prefix +
           CString::Formatted(done ? L"公共分块:对象地址%s--处理%s通知完成" : L"公共分块:对象地址%s--处理%s通知开始",
                              Address().c_str(), what);
}

CString CommonFrame::DestroyedLine() const
{
    return m_prefix + CString::Formatted(L"公共处理进程:地址为:%s--对象析构", Address().c_str());
}

void CommonFrame::Progress(const CString& text)
{
    if (m_ob) m_ob->OnProcStatus(m_projectId, m_projectMd5, text);
    Log(text);
}

void CommonFrame::Deliver(const wchar_t* what, const tagProcessRet& ret, BlockOutput& output)
{
    Log(NoticeLine(what, false));
    output.checkCodes.clear();
    for (ImportTableData* t : output.tables) delete t;
    output.tables.clear();
    Log(NoticeLine(what, true));
    IKVXSchedulerOb* ob = m_ob;
    const tagProcessRet copy = ret;
    m_running = false;
    if (ob) ob->SetProcessRet(copy);
}

void CommonFrame::EndOfFrame()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_thread.Join();
    }
    const CString line = DestroyedLine();
    if (!line.IsEmpty()) Log(line);
}

}  // namespace DimsCommon
