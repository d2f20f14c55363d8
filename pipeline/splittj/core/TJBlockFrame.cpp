#include "TJBlockFrame.h"

#include "BlockOutput/BlockOutput.h"
#include "TJBlockLog.h"

namespace SplitTJ {

CString CTJBlockFrame::Address() const { return CString::Formatted(L"%p", static_cast<const void*>(this)); }

CTJBlockFrame::~CTJBlockFrame()
{
    CTJBlockLog::Instance().WriteLog(L"CTJBlockFrame::~CTJBlockFrame()--对象地址:" + Address());
    // The task must not be freed under its thread: stop it at its next checkpoint and wait.
    if (m_task) m_task->RequestStop();
    m_thread.Join();
    m_task.reset();
}

bool CTJBlockFrame::Start()
{
    CTJBlockLog& log = CTJBlockLog::Instance();
    // From inside the observer the block's thread has not ended: its task cannot go yet.
    const bool onWorkThread = m_thread.IsCurrent();
    if (m_running || onWorkThread) {
        log.WriteBlockLog(m_projectId, m_blockKey, L"任务正在执行中......");
        return false;
    }
    m_running = true;
    // The last run has reported; wait for its thread to leave before its task goes.
    m_thread.Join();
    m_task = std::make_unique<CTJBlockTask>(
        StTJTaskParam{m_projectId, m_projectKey, m_blockKey, m_serverInfo, m_blockData, m_publicFile});
    log.WriteBlockLog(m_projectId, m_blockKey, L"土建分块处理线程：线程开始处理--对象地址:" + Address());
    if (!m_thread.Start([this, task = m_task.get()] { task->Run(this); }, m_task->StopFlag())) {
        m_running = false;
        return false;
    }
    return true;
}

bool CTJBlockFrame::Pause()
{
    if (m_task) m_task->RequestStop();
    return true;
}

int CTJBlockFrame::GetStatus()
{
    if (!m_task) return S_IDLE;
    if (m_running) {
        CTJBlockLog::Instance().WriteLog(L"土建分块处理--对象地址:" + Address() +
                                         L"--查询状态为运行中##########################");
        return S_RUN;
    }
    return S_IDLE;
}

void CTJBlockFrame::NotifyResult(const StTJBlockResult& result)
{
    CTJBlockLog& log = CTJBlockLog::Instance();
    if (!m_ob) {
        // Dropped, but the frame must take the next block.
        log.WriteLog(L"返回接口m_pKVXSchedulerOb为NULL");
        m_running = false;
        return;
    }
    log.WriteLog(L"土建分块处理线程:--对象地址:" + Address() + L"--处理结果通知开始");
    tagProcessRet ret;
    ret.nRet = static_cast<KVX_PROCESS_RESULT>(result.code);
    ret.eStage = STAGE_BLOCK;
    ret.nProjId = result.projectId;
    ret.strProjKey = result.projectKey;
    ret.strBlockKey = result.blockKey;
    ret.strResult = result.output;
    if (result.code == PROCESS_R_FAILED) {
        if (result.message.IsEmpty()) {
            ret.strErrorCode = PIPELINE_ERR::k03050003;
        } else {
            ret.strErrorTitle = L"分块处理错误";
            ret.strErrorText = result.message;
        }
    }
    // Idle before the call: the worker may start the next block as soon as it has the result. The
    // thread touches nothing of the frame after the call.
    m_running = false;
    log.WriteLog(L"土建分块处理线程--处理结果通知完成");
    m_ob->SetProcessRet(ret);
}

}  // namespace SplitTJ
