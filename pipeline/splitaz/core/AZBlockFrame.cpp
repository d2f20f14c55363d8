#include "AZBlockFrame.h"

#include "Journal/QXLog.h"
#include "os/Files.h"
#include "os/Module.h"

namespace AZBlock {

CAZBlockFrame::CAZBlockFrame(IKVXPublicFile* publicFile) : m_task(std::make_unique<CAZBlockTask>(publicFile))
{
    m_ret.eStage = STAGE_BLOCK;
    const CString logFolder = os::GetProgramFolder() + L"log";
    if (!os::IsDirectory(logFolder)) os::CreateDirectory(logFolder);
    if (QX_LOG::IQXLogMng* logs = GetQXLogMng()) m_log = logs->GetLogFile(logFolder + L"/SplitAZ.log");
    m_task->SetTool(this);
}

CAZBlockFrame::~CAZBlockFrame()
{
    // The task must not be freed under its thread: stop it at its check and wait, nothing by force.
    m_paused = true;
    m_task->SetPaused(true);
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_thread.Join();
    }
    m_task.reset();
    WriteLog(CString::Formatted(L"安装分块:对象地址:%s--对象析构", Address()));
}

CString CAZBlockFrame::Address() const { return CString::Formatted(L"%p", static_cast<const void*>(this)); }

void CAZBlockFrame::SetProjectId(int id)
{
    m_projectId = id;
    m_ret.nProjId = id;
}

void CAZBlockFrame::SetProjectMd5(const CString& key)
{
    m_projectKey = key;
    m_ret.strProjKey = key;
}

void CAZBlockFrame::SetBlockKey(const CString& key)
{
    m_blockKey = key;
    m_ret.strBlockKey = key;
}

int CAZBlockFrame::GetStatus()
{
    const int state = m_state;
    if (state == S_RUN) {
        WriteLog(CString::Formatted(L"安装分块:%s--对象地址:%s--查询状态为运行中##########################", m_blockKey, Address()));
    }
    return state;
}

bool CAZBlockFrame::Start()
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_state != S_IDLE) return false;
    WriteLog(CString::Formatted(L"开始开启安装分块线程:%s--对象地址:%s", m_blockKey, Address()));
    // Cleared here, not in the thread: a pause right after Start must not be lost.
    m_paused = false;
    m_task->SetPaused(false);
    m_state = S_RUN;
    if (!m_thread.Start([this] { ThreadProc(); })) {
        m_state = S_IDLE;
        WriteLog(CString::Formatted(L"开启安装分块线程失败!:%s", m_blockKey));
        return false;
    }
    WriteLog(CString::Formatted(L"开启安装分块线程成功!:%s", m_blockKey));
    return true;
}

bool CAZBlockFrame::Pause()
{
    if (!m_paused.exchange(true)) {
        m_task->SetPaused(true);
        ReportStatus(L"安装分块处理开始暂停!");
    }
    return true;
}

void CAZBlockFrame::ReportStatus(const CString& text)
{
    if (m_ob) m_ob->OnProcStatus(m_projectId, m_projectKey, text);
}

void CAZBlockFrame::WriteLog(const CString& line)
{
    if (m_log) m_log->Write(line);
}

void CAZBlockFrame::SetError(const CString& kind, const CString& message)
{
    m_ret.strErrorTitle = kind;
    m_ret.strErrorText = message;
}

void CAZBlockFrame::ThreadProc()
{
    WriteLog(CString::Formatted(L"开始处理安装分块:%s", m_blockKey));
    switch (m_task->Run()) {
    case 0:
        return Notify(PROCESS_R_SUCCESS, L"安装分块:%s--对象地址:%s--处理成功通知开始", L"安装分块:%s--对象地址:%s--处理成功通知完成");
    case 2:
        return Notify(PROCESS_R_PAUSED, L"安装分块:%s--对象地址:%s--处理暂停通知开始", L"安装分块:%s--对象地址:%s--处理暂停通知完成");
    default:
        return Notify(PROCESS_R_FAILED, L"安装分块:%s--对象地址:%s--处理失败通知开始", L"安装分块:%s--对象地址:%s--处理失败通知完成");
    }
}

// The end of a run: the lines, idle, then the one result. The thread touches nothing of the frame after
// the call, so the worker may start the next block or delete the frame from it; the end line is
// therefore written before the call. Without an observer the result is dropped and the frame is idle.
void CAZBlockFrame::Notify(KVX_PROCESS_RESULT result, const wchar_t* startLine, const wchar_t* endLine)
{
    WriteLog(CString::Formatted(startLine, m_blockKey, Address()));
    m_ret.nRet = result;
    if (result == PROCESS_R_FAILED && m_ret.strErrorCode.IsEmpty() && m_ret.strErrorTitle.IsEmpty()) {
        m_ret.strErrorCode = PIPELINE_ERR::k03050003;
    }
    if (result == PROCESS_R_PAUSED) ReportStatus(L"安装分块处理完成暂停!");
    WriteLog(CString::Formatted(endLine, m_blockKey, Address()));
    IKVXSchedulerOb* ob = m_ob;
    if (!ob) {
        WriteLog(L"安装分块:观察者为空,处理结果未通知");
        m_state = S_IDLE;
        return;
    }
    const tagProcessRet ret = m_ret;
    m_state = S_IDLE;
    ob->SetProcessRet(ret);
}

}  // namespace AZBlock
