#include "ProcessFrame.h"

#include <memory>

#include "DimsSteps.h"
#include "TextArchive/TextArchive.h"

namespace CommonGJ {

CGJProcessFrame::~CGJProcessFrame()
{
    // The run must not outlive its frame: it stops at its next pause test and is waited for.
    m_paused = true;
    EndOfFrame();
}

bool CGJProcessFrame::Pause()
{
    m_paused = true;
    WriteLog(CString::Formatted(L"收到处理%d工程暂停命令。", m_projectId));
    return true;
}

CString CGJProcessFrame::RunningLine() const
{
    return CString::Formatted(L"钢筋公共处理:对象地址%s--查询状态为处理中################", Address().c_str());
}

CString CGJProcessFrame::NoticeLine(const wchar_t* what, bool done) const
{
    return CString::Formatted(done ? L"钢筋公共分块:对象地址:%s--处理%s通知完成" : L"钢筋公共分块:对象地址:%s--处理%s通知开始",
                              Address().c_str(), what);
}

void CGJProcessFrame::SetError(const CString& kind, const CString& message)
{
    Notify(message);
    m_ret.strErrorTitle = kind;
    m_ret.strErrorText = message;
}

// "03050003" only when neither a code nor a kind was set.
void CGJProcessFrame::Report(KVX_PROCESS_RESULT result)
{
    const wchar_t* what = result == PROCESS_R_SUCCESS ? L"成功" : result == PROCESS_R_PAUSED ? L"暂停" : L"失败";
    m_ret.nRet = result;
    if (result == PROCESS_R_FAILED && m_ret.strErrorCode.IsEmpty() && m_ret.strErrorTitle.IsEmpty())
        m_ret.strErrorCode = PIPELINE_ERR::k03050003;
    Deliver(what, m_ret, m_output);
}

void CGJProcessFrame::Run()
{
    m_ret.eStage = STAGE_COMMON;
    m_ret.nProjId = m_projectId;
    m_ret.strBlockKey = m_blockKey;
    m_ret.strProjKey = m_projectMd5;

    WriteLog(L"开始反序列化输入数据。");
    GJ_V8::PublicData data;
    TextArchive::ArchiveError error;  // with an error record nothing goes to standard output
    if (!TextArchive::LoadFromText(m_input, data, &error)) {
        WriteLog(L"反序列化输入失败！");
        m_ret.strErrorTitle = kDataError;
        m_ret.strErrorText = L"反序列化输入失败！";
        return Report(PROCESS_R_FAILED);
    }
    m_data = std::move(data);
    if (!Upload3DFiles()) return Report(PROCESS_R_FAILED);
    for (bool (CGJProcessFrame::*step)() : {&CGJProcessFrame::RunQDDEStep, &CGJProcessFrame::RunRegionStep}) {
        if (m_paused) return Report(PROCESS_R_PAUSED);
        if (!(this->*step)()) return Report(PROCESS_R_FAILED);
    }
    if (m_paused) return Report(PROCESS_R_PAUSED);
    if (!SerializeOutput()) return Report(PROCESS_R_FAILED);
    Report(PROCESS_R_SUCCESS);
}

// One dimension step between its two lines. A failure's message is the step's own text when
// `ownText` (an empty one too), else `message`.
bool CGJProcessFrame::RunStep(ITask& task, const CString& name, const CString& kind, const CString& message, bool ownText)
{
    Notify(L"[开始]" + name);
    if (!task.Run()) {
        SetError(kind, ownText ? task.GetErrorCode() : message);
        return false;
    }
    Notify(L"[结束]" + name);
    return true;
}

bool CGJProcessFrame::RunQDDEStep()
{
    const auto task = std::make_shared<CQDDETask>(m_data.qddeDimInfo, this);
    m_output.projectId = m_projectId;
    m_output.projectKey = m_projectMd5;
    return RunStep(*task, L"处理清单定额数据", kLibraryError, CString(), true);
}

bool CGJProcessFrame::RunRegionStep()
{
    const auto task = std::make_shared<CRegionTask>(m_data.regionDimInfo, this);
    return RunStep(*task, L"处理分区数据", kDataError, L"处理分区数据失败！", false);
}

bool CGJProcessFrame::SerializeOutput()
{
    Notify(L"[开始]序列化输出");
    WriteLog(L"开始序列化输出。");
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

}  // namespace CommonGJ
