#include "PrepGJFrame.h"

#include "Journal/QXLog.h"
#include "MainLogic.h"
#include "os/Files.h"
#include "os/Module.h"

namespace PrepGJ {

namespace {
std::mutex g_framesMutex;
CPrepGJFrame* g_current = nullptr;  // the frame made last
int g_frames = 0;                   // live frames: the check codes are the process's and go with the last one
const wchar_t* const kResultKind = L"GJXM";
}  // namespace

void CPrepGJFrame::StopCurrent()
{
    std::lock_guard<std::mutex> lock(g_framesMutex);
    if (g_current) g_current->PauseAndWait();
}

CPrepGJFrame::CPrepGJFrame() : m_logic(std::make_unique<CMainLogic>()), m_info(std::make_unique<GJWorkInfo>())
{
    m_ret.eStage = STAGE_PREPROCESS;
    const CString logFolder = os::GetProgramFolder() + L"log";
    if (!os::IsDirectory(logFolder)) os::CreateDirectory(logFolder);
    if (QX_LOG::IQXLogMng* logs = GetQXLogMng()) m_log = logs->GetLogFile(logFolder + L"/GJPreProcess.log");
    m_logic->SetTool(this);
    std::lock_guard<std::mutex> lock(g_framesMutex);
    g_current = this;
    ++g_frames;
}

void CPrepGJFrame::PauseAndWait()
{
    m_paused = true;
    m_logic->SetPaused(true);
    std::lock_guard<std::mutex> lock(m_startMutex);
    m_thread.Join();
}

CPrepGJFrame::~CPrepGJFrame()
{
    {
        std::lock_guard<std::mutex> lock(g_framesMutex);
        if (g_current == this) g_current = nullptr;
    }
    // The run stops at its next test and is waited for: its data goes below. Nothing is ended by force.
    PauseAndWait();
    m_logic.reset();
    m_info.reset();
    std::lock_guard<std::mutex> lock(g_framesMutex);
    if (--g_frames == 0) CCheckCodeStore::Destroy();
}

CString CPrepGJFrame::Address() const { return CString::Formatted(L"%p", static_cast<const void*>(this)); }

void CPrepGJFrame::SetProjectPath(const CString& path) { m_logic->SetProjectPath(path); }
void CPrepGJFrame::SetWorkPath(const CString& path) { m_info->strWorkPath = path; }

void CPrepGJFrame::SetProjectId(int id)
{
    m_info->nProjId = id;
    m_ret.nProjId = id;
}

void CPrepGJFrame::SetProjectMd5(const CString& key)
{
    m_info->strProjKey = key;
    m_ret.strProjKey = key;
}

int CPrepGJFrame::GetStatus()
{
    const int state = m_state;
    if (state == S_RUN) {
        ReportStatus(CString::Formatted(L"钢筋预处理--对象地址:%s--查询状态为运行中##########################", Address()));
    }
    return state;
}

bool CPrepGJFrame::Start()
{
    std::lock_guard<std::mutex> lock(m_startMutex);
    if (m_state != S_IDLE) return false;
    ReportStatus(CString::Formatted(L"钢筋预处理线程：线程开始处理--对象地址:%s", Address()));
    // Cleared here, not in the thread: a pause right after Start must not be lost.
    m_paused = false;
    m_logic->SetPaused(false);
    m_state = S_RUN;
    if (!m_thread.Start([this] { ThreadProc(); })) {
        m_state = S_IDLE;
        ReportStatus(CString::Formatted(L"创建线程失败--错误码:%d！", errno));
        return false;
    }
    return true;
}

bool CPrepGJFrame::Pause()
{
    if (!m_paused.exchange(true)) {
        m_logic->SetPaused(true);
        ReportStatus(L"预处理开始暂停!");
    }
    return true;
}

void CPrepGJFrame::ReportStatus(const CString& text)
{
    if (m_log) m_log->Write(text);
    if (m_ob) m_ob->OnProcStatus(m_ret.nProjId, m_ret.strProjKey, text);
}

void CPrepGJFrame::SetError(const CString& kind, const CString& message)
{
    m_ret.strErrorTitle = kind;
    m_ret.strErrorText = message;
    if (!message.IsEmpty()) ReportStatus(message);
}

void CPrepGJFrame::ThreadProc()
{
    static const wchar_t* const kFailStart = L"钢筋预处理线程:--对象地址:%s--处理失败通知开始";
    static const wchar_t* const kFailEnd = L"钢筋预处理线程--处理失败通知完成";
    static const wchar_t* const kPauseStart = L"钢筋预处理线程:--对象地址:%s--处理暂停通知开始";
    static const wchar_t* const kPauseEnd = L"钢筋预处理线程--处理暂停通知完成";
    ReportStatus(L"[开始]钢筋预处理线程");
    // A key that is not one folder name would put the work folder elsewhere.
    if (!PrepCommon::IsPlainFolderName(m_info->strProjKey)) return Notify(PROCESS_R_FAILED, kFailStart, kFailEnd);
    if (!CCheckCodeStore::Get().Fetch(m_info->nProjId, m_info->strProjKey, m_ret.nExtValue))
        return Notify(PROCESS_R_FAILED, kFailStart, kFailEnd);
    if (m_paused) return Notify(PROCESS_R_PAUSED, kPauseStart, kPauseEnd);
    switch (m_logic->Run()) {
    case 0:
        ReportStatus(L"[结束]钢筋预处理线程完成");
        m_logic->ReleaseRunData();
        return Notify(PROCESS_R_SUCCESS, L"钢筋预处理线程:--对象地址:%s--处理成功通知开始", L"钢筋预处理线程--处理成功通知完成");
    case 2: return Notify(PROCESS_R_PAUSED, kPauseStart, kPauseEnd);
    default: return Notify(PROCESS_R_FAILED, kFailStart, kFailEnd);
    }
}

// The end of every run: the lines, idle, then the one result. The thread touches nothing of the frame
// after the call, so the observer may start the next run or replace the frame from it; the end line
// is therefore written before the call, and the line for a frame found running again is never due.
void CPrepGJFrame::Notify(KVX_PROCESS_RESULT result, const wchar_t* startLine, const wchar_t* endLine)
{
    ReportStatus(CString::Formatted(startLine, Address()));
    m_ret.nRet = result;
    if (result == PROCESS_R_SUCCESS) m_ret.strExtValue1 = kResultKind;
    if (result == PROCESS_R_FAILED && m_ret.strErrorCode.IsEmpty() && m_ret.strErrorTitle.IsEmpty()) {
        m_ret.strErrorCode = kErrCodeDefault;
    }
    ReportStatus(endLine);
    const tagProcessRet ret = m_ret;
    IKVXSchedulerOb* ob = m_ob;
    m_state = S_IDLE;
    if (ob) ob->SetProcessRet(ret);
}

}  // namespace PrepGJ
