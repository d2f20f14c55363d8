#include "BlockFrame/BlockFrame.h"

#include "BlockOutput/BlockOutput.h"
#include "Journal/QXLog.h"
#include "os/Files.h"
#include "os/LogFolder.h"

namespace BlockFrame {

CBlockFrame::CBlockFrame(int discipline, const FrameTexts& texts) : m_discipline(discipline), m_texts(texts)
{
    m_ret.eStage = STAGE_BLOCK;
    if (QX_LOG::IQXLogMng* logs = GetQXLogMng()) m_log = logs->GetLogFile(os::GetLogFolder() + texts.logFile);
}

CBlockFrame::~CBlockFrame() = default;

void CBlockFrame::StopRun()
{
    // The task must not be freed under its thread: stop it at its check and wait, nothing by force.
    m_paused = true;
    SetTaskPaused(true);
    std::lock_guard<std::mutex> lock(m_lock);
    m_thread.Join();
}

CString CBlockFrame::Address() const { return CString::Formatted(L"%p", static_cast<const void*>(this)); }

void CBlockFrame::SetProjectId(int id)
{
    m_projectId = id;
    m_ret.nProjId = id;
}

void CBlockFrame::SetProjectMd5(const CString& key)
{
    m_projectKey = key;
    m_ret.strProjKey = key;
}

void CBlockFrame::SetBlockKey(const CString& key)
{
    m_blockKey = key;
    m_ret.strBlockKey = key;
}

void CBlockFrame::WriteRaw(const CString& line)
{
    if (m_log) m_log->Write(line);
}

void CBlockFrame::Status(const CString& text)
{
    if (m_ob) m_ob->OnProcStatus(m_projectId, m_projectKey, text);
}

void CBlockFrame::SetErrorTexts(const CString& kind, const CString& message)
{
    m_ret.strErrorTitle = kind;
    m_ret.strErrorText = message;
}

int CBlockFrame::GetStatus()
{
    const int state = m_state;
    if (state == S_RUN) WriteRaw(FrameLine(m_texts.queryLine));
    return state;
}

bool CBlockFrame::Start()
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_state != S_IDLE) return false;
    WriteRaw(FrameLine(m_texts.startLine));
    // Cleared here, not in the thread: a pause right after Start must not be lost.
    m_paused = false;
    SetTaskPaused(false);
    m_state = S_RUN;
    if (!m_thread.Start([this] { ThreadProc(); }, m_paused)) {
        m_state = S_IDLE;
        WriteRaw(StartFailedLine());
        return false;
    }
    if (m_texts.startedLine) WriteRaw(FrameLine(m_texts.startedLine));
    return true;
}

bool CBlockFrame::Pause()
{
    if (!m_paused.exchange(true)) {
        SetTaskPaused(true);
        Status(m_texts.pauseAsked);
    }
    return true;
}

void CBlockFrame::ThreadProc()
{
    const FrameTexts& t = m_texts;
    WriteRaw(FrameLine(t.threadLine));
    switch (RunTask()) {
    case RunResult::Done: return Notify(PROCESS_R_SUCCESS, t.successStart, t.successEnd);
    case RunResult::Paused: return Notify(PROCESS_R_PAUSED, t.pauseStart, t.pauseEnd);
    case RunResult::Failed:
        // A step that failed because the pause gave up its call is paused.
        if (m_paused) {
            m_ret.strErrorCode.Empty();
            m_ret.strErrorTitle.Empty();
            m_ret.strErrorText.Empty();
            return Notify(PROCESS_R_PAUSED, t.pauseStart, t.pauseEnd);
        }
        return Notify(PROCESS_R_FAILED, t.failureStart, t.failureEnd);
    }
}

// The end of a run: the lines, idle, then the one result. The thread touches nothing of the frame after
// the call, so the worker may start the next block or delete the frame from it; the end line is
// therefore written before the call. Without an observer the result is dropped and the frame is idle.
void CBlockFrame::Notify(KVX_PROCESS_RESULT result, const wchar_t* startLine, const wchar_t* endLine)
{
    WriteRaw(FrameLine(startLine));
    m_ret.nRet = result;
    if (result == PROCESS_R_FAILED && m_ret.strErrorCode.IsEmpty() && m_ret.strErrorTitle.IsEmpty()) {
        m_ret.strErrorCode = PIPELINE_ERR::k03050003;
    }
    if (result == PROCESS_R_PAUSED) Status(m_texts.pausedStatus);
    WriteRaw(FrameLine(endLine));
    IKVXSchedulerOb* ob = m_ob;
    if (!ob) {
        WriteRaw(FrameLine(m_texts.noObserver));
        m_state = S_IDLE;
        return;
    }
    const tagProcessRet ret = m_ret;
    m_state = S_IDLE;
    ob->SetProcessRet(ret);
}

}  // namespace BlockFrame
