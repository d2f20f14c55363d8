#include "DimsCommon/CommonFrame.h"

namespace DimsCommon {

CommonFrame::~CommonFrame()
{
    StopRun();
    if (m_words.deleted) m_words.log(CString::Formatted(m_words.deleted, Address()));
}

void CommonFrame::StopRun()
{
    m_paused = true;
    std::lock_guard<std::mutex> lock(m_lock);
    m_thread.Join();
}

CString CommonFrame::Address() const { return CString::Formatted(L"%p", static_cast<const void*>(this)); }

bool CommonFrame::Start()
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_running) {
        m_words.log(m_words.refused);
        return false;
    }
    m_words.log(CString::Formatted(m_words.started, Address()));
    // Cleared here, not in the thread: a pause right after Start must not be lost.
    m_paused = false;
    m_running = true;
    if (!m_thread.Start([this] { Run(); })) {
        m_running = false;
        return false;
    }
    return true;
}

bool CommonFrame::Pause()
{
    m_paused = true;
    m_words.log(CString::Formatted(L"收到处理%d工程暂停命令。", m_projectId));
    return true;
}

int CommonFrame::GetStatus()
{
    if (!m_running) return S_IDLE;
    m_words.log(CString::Formatted(m_words.running, Address()));
    return S_RUN;
}

void CommonFrame::Notify(CString text)
{
    if (m_ob) m_ob->OnProcStatus(m_projectId, m_projectMd5, text);
    m_words.log(text);
}

void CommonFrame::SetError(const CString& kind, const CString& message)
{
    Notify(message);
    m_ret.strErrorTitle = kind;
    m_ret.strErrorText = message;
}

void CommonFrame::BeginResult()
{
    m_ret.eStage = STAGE_COMMON;
    m_ret.nProjId = m_projectId;
    m_ret.strBlockKey = m_blockKey;
    m_ret.strProjKey = m_projectMd5;
}

void CommonFrame::Report(KVX_PROCESS_RESULT result)
{
    const wchar_t* what = result == PROCESS_R_SUCCESS ? L"成功" : result == PROCESS_R_PAUSED ? L"暂停" : L"失败";
    m_words.log(CString::Formatted(m_words.noticeStarted, Address(), what));
    m_output.checkCodes.clear();
    for (ImportTableData* t : m_output.tables) delete t;
    m_output.tables.clear();
    m_ret.nRet = result;
    if (result == PROCESS_R_FAILED && m_ret.strErrorCode.IsEmpty() && m_ret.strErrorTitle.IsEmpty())
        m_ret.strErrorCode = m_words.failureCode;
    m_words.log(CString::Formatted(m_words.noticeDone, Address(), what));
    IKVXSchedulerOb* ob = m_ob;
    const tagProcessRet ret = m_ret;
    m_running = false;
    if (ob) ob->SetProcessRet(ret);
}

bool CommonFrame::RunStep(ITask& task, const CString& name, const CString& kind, const CString& message, bool ownText)
{
    Notify(L"[开始]" + name);
    if (!task.Run()) {
        const CString text = ownText ? task.GetErrorCode() : CString();
        SetError(kind, text.IsEmpty() ? message : text);
        return false;
    }
    Notify(L"[结束]" + name);
    return true;
}

bool CommonFrame::SerializeOutput(const wchar_t* logLine)
{
    Notify(L"[开始]序列化输出");
    if (logLine) m_words.log(logLine);
    std::string text;
    if (!TextArchive::SaveToText(m_output, text, nullptr)) {
        m_ret.strResult.clear();
        SetError(kDataError, L"序列化输出失败！");
        return false;
    }
    m_ret.strResult = std::move(text);
    Notify(L"[结束]序列化输出");
    return true;
}

}  // namespace DimsCommon
