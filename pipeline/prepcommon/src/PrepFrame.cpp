#include "PrepCommon/PrepFrame.h"

#include <system_error>

#include "Journal/QXLog.h"
#include "PrepCommon/CheckCodeStore.h"
#include "os/Files.h"
#include "os/LogFolder.h"

namespace PrepCommon {

namespace {
std::mutex g_framesMutex;
CPrepFrame* g_current = nullptr;  // the frame made last
int g_frames = 0;                 // live frames: the check codes are the process's and go with the last one

// Unloading the library (or the process's end) stops the frame still running: no thread outlives its
// code.
struct StopOnUnload {
    ~StopOnUnload() { CPrepFrame::StopCurrent(); }
} g_stopOnUnload;
}  // namespace

void CPrepFrame::StopCurrent()
{
    std::lock_guard<std::mutex> lock(g_framesMutex);
    if (g_current) g_current->PauseAndWait();
}

CPrepFrame::CPrepFrame(int discipline, const FrameTexts& texts) : m_discipline(discipline), m_texts(texts)
{
    m_ret.eStage = STAGE_PREPROCESS;
    if (QX_LOG::IQXLogMng* logs = GetQXLogMng()) m_log = logs->GetLogFile(os::GetLogFolder() + texts.logFile);
    std::lock_guard<std::mutex> lock(g_framesMutex);
    g_current = this;
    ++g_frames;
}

void CPrepFrame::StopRun()
{
    if (m_stopped) return;
    m_stopped = true;
    {
        std::lock_guard<std::mutex> lock(g_framesMutex);
        if (g_current == this) g_current = nullptr;
    }
    PauseAndWait();
}

CPrepFrame::~CPrepFrame()
{
    JoinStartAhead();
    std::lock_guard<std::mutex> lock(g_framesMutex);
    if (g_current == this) g_current = nullptr;
    if (--g_frames == 0) CCheckCodeStore::Destroy();
}

void CPrepFrame::PauseAndWait()
{
    m_paused = true;
    m_codes.Stop();
    SetLogicPaused(true);
    std::lock_guard<std::mutex> lock(m_startMutex);
    m_thread.Join();
    m_codes.Wait();
    JoinStartAhead();
}

void CPrepFrame::JoinStartAhead()
{
    if (m_ahead.joinable()) m_ahead.join();
}

CString CPrepFrame::Address() const { return CString::Formatted(L"%p", static_cast<const void*>(this)); }

void CPrepFrame::SetProjectId(int id)
{
    m_info.nProjId = id;
    m_ret.nProjId = id;
}

void CPrepFrame::SetProjectMd5(const CString& key)
{
    m_info.strProjKey = key;
    m_ret.strProjKey = key;
}

void CPrepFrame::WriteLog(const CString& line)
{
    if (m_log) m_log->Write(line);
}

void CPrepFrame::ReportStatus(const CString& text)
{
    if (m_texts.linesToObserver) WriteLog(text);
    if (m_ob) m_ob->OnProcStatus(m_ret.nProjId, m_ret.strProjKey, text);
}

void CPrepFrame::Line(const CString& text)
{
    if (m_texts.linesToObserver) ReportStatus(text);
    else WriteLog(text);
}

int CPrepFrame::GetStatus()
{
    const int state = m_state;
    if (state == S_RUN) Line(CString::Formatted(m_texts.queryLine, Address()));
    return state;
}

bool CPrepFrame::Start()
{
    std::lock_guard<std::mutex> lock(m_startMutex);
    if (m_state != S_IDLE) return false;
    Line(CString::Formatted(m_texts.startLine, Address()));
    // Cleared here, not in the thread: a pause right after Start must not be lost.
    m_paused = false;
    SetLogicPaused(false);
    m_state = S_RUN;
    if (!m_thread.Start([this] { ThreadProc(); }, m_paused)) {
        m_state = S_IDLE;
        Line(CString::Formatted(L"创建线程失败--错误码:%d！", errno));
        return false;
    }
    return true;
}

bool CPrepFrame::Pause()
{
    if (!m_paused.exchange(true)) {
        SetLogicPaused(true);
        ReportStatus(L"预处理开始暂停!");
    }
    // After the flag: the run's thread passes on a pause it sees after its Ask.
    m_codes.Stop();
    return true;
}

void CPrepFrame::ThreadProc()
{
    const FrameTexts& t = m_texts;
    Line(CString::Formatted(t.threadLine, m_info.nProjId, m_info.strProjKey));
    if (m_startAhead) {
        try {
            m_ahead = std::thread(m_startAhead);
        } catch (const std::system_error&) {}  // no thread to be had: the later stage starts its program itself
    }
    // A key that is not one folder name would put the work folder elsewhere.
    if (!IsPlainFolderName(m_info.strProjKey)) return Notify(PROCESS_R_FAILED, t.failureStart, t.failureEnd);
    // The check codes' call goes out beside the data version's (both only read the server). Ask clears
    // the call's stop: a pause that came before is passed on after it.
    const bool asked = m_codes.Ask(m_info.nProjId, m_info.strProjKey);
    if (m_paused) m_codes.Stop();
    if (!CCheckCodeStore::Get().Fetch(m_info.nProjId, m_info.strProjKey, m_ret.nExtValue, asked ? &m_codes : nullptr)) {
        // A pause gives up the fetch's call under way: the run is paused, not failed.
        if (m_paused) return Notify(PROCESS_R_PAUSED, t.pauseStart, t.pauseEnd);
        if (t.fetchFailure) {
            m_ret.strErrorTitle = PIPELINE_ERR::kKindData;
            m_ret.strErrorText = t.fetchFailure;
            ReportStatus(t.fetchFailure);
        }
        return Notify(PROCESS_R_FAILED, t.failureStart, t.failureEnd);
    }
    if (m_paused) return Notify(PROCESS_R_PAUSED, t.pauseStart, t.pauseEnd);
    switch (RunLogic()) {
    case RunResult::Done:
        Line(t.doneLine);
        OnDone();
        return Notify(PROCESS_R_SUCCESS, t.successStart, t.successEnd);
    case RunResult::Paused: return Notify(PROCESS_R_PAUSED, t.pauseStart, t.pauseEnd);
    case RunResult::Failed:
        // A step that failed because the pause gave up its call is paused.
        if (m_paused) return NotifyPausedAfterFailure();
        return Notify(PROCESS_R_FAILED, t.failureStart, t.failureEnd);
    }
}

void CPrepFrame::NotifyPausedAfterFailure()
{
    m_ret.strErrorCode.Empty();
    m_ret.strErrorTitle.Empty();
    m_ret.strErrorText.Empty();
    Notify(PROCESS_R_PAUSED, m_texts.pauseStart, m_texts.pauseEnd);
}

// The end of every run: the lines, idle, then the one result. The thread touches nothing of the frame
// after the call, so the observer may start the next run or replace the frame from it; the end line
// is therefore written before the call, and a line for a frame found running again is never due. The
// run's model, which nothing after the run reads, is closed after the call, while the scheduler takes
// the result, and the start ahead of a later stage's program is waited for after it too (the result does
// not need it; that stage comes only after the worker has ended this module); the next Start and the
// frame's end wait for both as they wait for the thread.
void CPrepFrame::Notify(KVX_PROCESS_RESULT result, const wchar_t* startLine, const wchar_t* endLine)
{
    Line(CString::Formatted(startLine, Address()));
    m_ret.nRet = result;
    if (result == PROCESS_R_PAUSED && m_texts.pausedStatus) ReportStatus(m_texts.pausedStatus);
    if (result == PROCESS_R_FAILED && m_ret.strErrorCode.IsEmpty() && m_ret.strErrorTitle.IsEmpty()) {
        m_ret.strErrorCode = kPrepErrorCode;
    }
    Line(endLine);
    const tagProcessRet ret = m_ret;
    IKVXSchedulerOb* ob = m_ob;
    ModelToClose model = TakeModel();
    std::thread ahead = std::move(m_ahead);
    m_state = S_IDLE;
    if (ob) ob->SetProcessRet(ret);
    model.Close();
    if (ahead.joinable()) ahead.join();
}

}  // namespace PrepCommon
