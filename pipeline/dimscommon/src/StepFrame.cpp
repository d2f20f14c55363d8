#include "DimsCommon/StepFrame.h"

namespace DimsCommon {

bool StepFrame::Pause()
{
    m_paused = true;
    StopTransfers();
    m_libraries.Cancel();
    Log(CString::Formatted(L"收到处理%d工程暂停命令。", m_projectId));
    return true;
}

void StepFrame::BeginResult()
{
    m_ret.eStage = STAGE_COMMON;
    m_ret.nProjId = m_projectId;
    m_ret.strBlockKey = m_blockKey;
    m_ret.strProjKey = m_projectMd5;
}

void StepFrame::SetError(const CString& kind, const CString& message)
{
    Notify(message);
    m_ret.strErrorTitle = kind;
    m_ret.strErrorText = message;
}

void StepFrame::Report(KVX_PROCESS_RESULT result)
{
    m_libraries.Stop();
    const wchar_t* what = result == PROCESS_R_SUCCESS ? L"成功" : result == PROCESS_R_PAUSED ? L"暂停" : L"失败";
    m_ret.nRet = result;
    if (result == PROCESS_R_FAILED && m_ret.strErrorCode.IsEmpty() && m_ret.strErrorTitle.IsEmpty())
        m_ret.strErrorCode = m_failureCode;
    Deliver(what, m_ret, m_output);
}

void StepFrame::ReportFailure()
{
    if (!m_paused) return Report(PROCESS_R_FAILED);
    m_ret.strErrorCode.Empty();
    m_ret.strErrorTitle.Empty();
    m_ret.strErrorText.Empty();
    Report(PROCESS_R_PAUSED);
}

bool StepFrame::RunStep(ITask& task, const CString& name, const CString& kind, const CString& message, bool ownText)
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

bool StepFrame::SerializeOutput(const wchar_t* logLine)
{
    Notify(L"[开始]序列化输出");
    if (logLine) Log(logLine);
    std::string text;
    if (!TextArchive::SaveToText(m_output, text, nullptr)) {
        m_ret.strResult.clear();
        SetError(PIPELINE_ERR::kKindData, L"序列化输出失败！");
        return false;
    }
    m_ret.strResult = std::move(text);
    Notify(L"[结束]序列化输出");
    return true;
}

}  // namespace DimsCommon
