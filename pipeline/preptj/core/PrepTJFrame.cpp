#include "PrepTJFrame.h"

#include <system_error>

#include "DrawingExport/BatchAhead.h"
#include "EtlKit/HoopsQvg.h"
#include "Journal/QXLog.h"
#include "MainLogic.h"
#include "os/Files.h"
#include "os/LogFolder.h"

namespace PrepTJ {

namespace {
std::mutex g_currentMutex;
CPrepTJFrame* g_current = nullptr;
int g_frames = 0;  // live frames: the check codes are the process's and go with the last one

void ParkCommonStagePrograms();
}  // namespace

void CPrepTJFrame::StopCurrent()
{
    std::lock_guard<std::mutex> lock(g_currentMutex);
    if (g_current) g_current->PauseAndWait();
}

CPrepTJFrame::CPrepTJFrame()
    : m_logic(std::make_unique<CMainLogic>()), m_info(std::make_unique<TJWorkInfo>()),
      m_startAhead(ParkCommonStagePrograms)
{
    m_ret.eStage = STAGE_PREPROCESS;
    m_logic->SetTool(this);
    m_logic->KeepModelAfterRun(true);
    if (QX_LOG::IQXLogMng* logs = GetQXLogMng()) m_log = logs->GetLogFile(os::GetLogFolder() + L"TJPreProcess.log");
    std::lock_guard<std::mutex> lock(g_currentMutex);
    g_current = this;
    ++g_frames;
}

void CPrepTJFrame::PauseAndWait()
{
    m_paused = true;
    m_codes.Stop();
    m_logic->SetPaused(true);
    std::lock_guard<std::mutex> lock(m_startMutex);
    m_thread.Join();
    m_codes.Wait();
    JoinSnapshotAhead();
}

// The common stage that follows on this worker takes SnapshotTool parked from here (its own start ahead finds
// one kept): loaded and its pictures' pixels made ready by the time the model's conversion hands it its line.
// PdfBatch is kept parked after it the same way, for the common stage's drawing export (its start ahead takes it
// and gives it its line at the model step): its loader runs beside this run instead of beside the model step.
// A worker that gets no common stage ends them unseen with itself.
namespace {
void ParkCommonStagePrograms()
{
    StartHoopsQvgAppAhead();
    PDF_EXT::KeepBatchProgramAhead();
}
}  // namespace

void CPrepTJFrame::StartSnapshotAhead()
{
    try {
        m_snapshotAhead = std::thread(m_startAhead);
    } catch (const std::system_error&) {}  // no thread to be had: the common stage starts its program itself
}

void CPrepTJFrame::JoinSnapshotAhead()
{
    if (m_snapshotAhead.joinable()) m_snapshotAhead.join();
}

CPrepTJFrame::~CPrepTJFrame()
{
    {
        std::lock_guard<std::mutex> lock(g_currentMutex);
        if (g_current == this) g_current = nullptr;
    }
    // Stop the run at its next check and wait for it: its data is freed below.
    PauseAndWait();
    m_logic.reset();
    m_info.reset();
    // A frame made after this one may be running on them.
    std::lock_guard<std::mutex> lock(g_currentMutex);
    if (--g_frames == 0) DestroyCheckCodeInfo();
}

CString CPrepTJFrame::Address() const { return CString::Formatted(L"%p", static_cast<const void*>(this)); }

void CPrepTJFrame::SetProjectPath(const CString& path) { m_logic->SetProjectPath(path); }
void CPrepTJFrame::SetWorkPath(const CString& path) { m_info->strWorkPath = path; }

void CPrepTJFrame::SetProjectId(int id)
{
    m_info->nProjId = id;
    m_ret.nProjId = id;
}

void CPrepTJFrame::SetProjectMd5(const CString& key)
{
    m_info->strProjKey = key;
    m_ret.strProjKey = key;
}

int CPrepTJFrame::GetStatus()
{
    const int state = m_state;
    if (state == S_RUN) {
        WriteLog(CString::Formatted(L"土建预处理--对象地址:%s--查询状态为运行中##########################", Address()));
    }
    return state;
}

bool CPrepTJFrame::Start()
{
    std::lock_guard<std::mutex> lock(m_startMutex);
    if (m_state != S_IDLE) return false;
    // The previous run's thread has sent its notice and touches nothing more.
    m_thread.Join();
    CheckCodeInfo();
    // A key that is not one folder name fails the run before the server is asked.
    m_codesAsked = IsPlainFolderName(m_info->strProjKey) && m_codes.Ask(m_info->nProjId, m_info->strProjKey);
    int version = 0;
    if (SvcExtract_Serv::IExtractWebServ* serv = SvcExtract_Serv::GetExtractWebInterface()) {
        serv->getExtractDataVersion(m_info->nProjId, m_info->strProjKey, version);
    }
    m_ret.nExtValue = version;
    WriteLog(CString::Formatted(L"土建预处理线程：线程开始处理--对象地址:%s", Address()));
    // Cleared here, not in the thread: a pause right after Start must not be lost.
    m_paused = false;
    m_logic->SetPaused(false);
    m_state = S_RUN;
    if (!m_thread.Start([this] { ThreadMain(); }, m_paused)) {
        m_state = S_IDLE;
        m_codes.Stop();
        return false;
    }
    return true;
}

bool CPrepTJFrame::TakeCheckCodes(TJCheckCodeInfo& codes)
{
    if (m_codesAsked) return m_codes.Take(codes.mapBlockCodes, codes.vecDimCodes);
    SvcExtract_Serv::IExtractWebServ* serv = SvcExtract_Serv::GetExtractWebInterface();
    return serv && serv->getCheckCodeInfo(m_info->nProjId, m_info->strProjKey, codes.mapBlockCodes, codes.vecDimCodes);
}

bool CPrepTJFrame::Pause()
{
    // A pause while Start is still under way is lost, as it was (Start clears the flag after its own
    // call); the check codes' call goes on for the run then.
    if (m_state == S_RUN) m_codes.Stop();
    if (!m_paused.exchange(true)) {
        m_logic->SetPaused(true);
        WriteLog(L"预处理开始暂停!");
    }
    return true;
}

void CPrepTJFrame::WriteLog(const CString& text)
{
    if (m_log) m_log->Write(text);
    if (m_ob) m_ob->OnProcStatus(m_info->nProjId, m_info->strProjKey, text);
}

void CPrepTJFrame::SetError(const CString& kind, const CString& message)
{
    m_ret.strErrorCode.Empty();
    m_ret.strErrorTitle = kind;
    m_ret.strErrorText = message;
}

void CPrepTJFrame::ThreadMain()
{
    WriteLog(L"[开始]土建预处理线程");
    StartSnapshotAhead();
    if (m_paused) return NotifyPaused();
    // A key that is not one folder name would put the work folder elsewhere.
    if (!IsPlainFolderName(m_info->strProjKey)) return NotifyFailure();
    TJCheckCodeInfo& codes = CheckCodeInfo();
    codes.mapBlockCodes.clear();
    codes.vecDimCodes.clear();
    if (!TakeCheckCodes(codes)) return NotifyFailure();
    if (m_paused) return NotifyPaused();
    switch (m_logic->Run()) {
    case RunResult::Done: WriteLog(L"[结束]土建预处理线程"); return NotifySuccess();
    case RunResult::Paused: return NotifyPaused();
    case RunResult::Failed: return NotifyFailure();
    }
}

void CPrepTJFrame::NotifySuccess()
{
    WriteLog(CString::Formatted(L"土建预处理线程:--对象地址:%s--处理成功通知开始", Address()));
    m_ret.strExtValue2 = m_logic->GetCalcModeText();
    m_ret.strExtValue1 = m_logic->GetDataType();
    m_logic->ReleaseRunData();
    Notify(PROCESS_R_SUCCESS, L"土建预处理线程--处理成功通知完成");
}

void CPrepTJFrame::NotifyFailure()
{
    // A step that failed because the pause gave up its call is paused.
    if (m_paused) {
        m_ret.strErrorCode.Empty();
        m_ret.strErrorTitle.Empty();
        m_ret.strErrorText.Empty();
        return NotifyPaused();
    }
    WriteLog(CString::Formatted(L"土建预处理线程:--对象地址:%s--处理失败通知开始", Address()));
    if (m_ret.strErrorCode.IsEmpty() && m_ret.strErrorTitle.IsEmpty()) m_ret.strErrorCode = kErrCodeDefault;
    Notify(PROCESS_R_FAILED, L"土建预处理线程--处理失败通知完成");
}

void CPrepTJFrame::NotifyPaused()
{
    WriteLog(CString::Formatted(L"土建预处理线程:--对象地址:%s--处理暂停通知开始", Address()));
    Notify(PROCESS_R_PAUSED, L"土建预处理线程--处理暂停通知完成");
}

// The end of every run: the last line, idle, then the one result. The thread touches nothing of the
// frame after the call, so the observer may start the next run or end the frame from it. The run's
// model, which nothing after the run reads, is closed after the call, while the scheduler takes the
// result, and the park of the later stage's programs is waited for after it too (nothing of the result
// needs them; the common stage comes only after the worker has ended this module): the next Start or the
// frame's end waits for both as it waits for the thread.
void CPrepTJFrame::Notify(KVX_PROCESS_RESULT result, const CString& doneLine)
{
    m_ret.nRet = result;
    WriteLog(doneLine);
    const tagProcessRet ret = m_ret;
    IKVXSchedulerOb* ob = m_ob;
    PrepCommon::ModelToClose model = m_logic->TakeModel();
    std::thread ahead = std::move(m_snapshotAhead);
    m_state = S_IDLE;
    if (ob) ob->SetProcessRet(ret);
    model.Close();
    if (ahead.joinable()) ahead.join();
}

}  // namespace PrepTJ
