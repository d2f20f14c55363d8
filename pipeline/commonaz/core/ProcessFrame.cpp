#include "ProcessFrame.h"

#include <memory>

#include "DimsCommon/ModelFiles.h"
#include "DimsSteps.h"
#include "TextArchive/TextArchive.h"

namespace CommonAZ {

CProcessFrame::~CProcessFrame()
{
    // The run must not outlive its frame: it stops at its next pause test and is waited for.
    m_paused = true;
    EndOfFrame();
}

bool CProcessFrame::Pause()
{
    m_paused = true;
    WriteLog(CString::Formatted(L"收到处理%d工程暂停命令。", m_projectId));
    return true;
}

void CProcessFrame::Notify(CString text) { Progress(text); }

void CProcessFrame::SetError(const CString& kind, const CString& message)
{
    Notify(message);
    m_ret.strErrorTitle = kind;
    m_ret.strErrorText = message;
}

void CProcessFrame::Report(KVX_PROCESS_RESULT result)
{
    const wchar_t* what = result == PROCESS_R_SUCCESS ? L"成功" : result == PROCESS_R_PAUSED ? L"暂停" : L"失败";
    m_ret.nRet = result;
    if (result == PROCESS_R_FAILED && m_ret.strErrorCode.IsEmpty() && m_ret.strErrorTitle.IsEmpty())
        m_ret.strErrorCode = PIPELINE_ERR::k03050004;
    Deliver(what, m_ret, m_output);
}

void CProcessFrame::Run()
{
    m_ret.eStage = STAGE_COMMON;
    m_ret.nProjId = m_projectId;
    m_ret.strBlockKey = m_blockKey;
    m_ret.strProjKey = m_projectMd5;

    Notify(L"[开始]反序列化输入数据");
    if (!DeserializeInput()) {
        SetError(kDataError, L"反序列化输入失败！");
        return Report(PROCESS_R_FAILED);
    }
    Notify(L"[结束]反序列化输入数据");
    if (!Upload3DFiles()) return Report(PROCESS_R_FAILED);
    m_output.projectId = m_projectId;
    m_output.projectKey = m_projectMd5;
    for (bool (CProcessFrame::*step)() : {&CProcessFrame::RunSysStep, &CProcessFrame::RunQDDEStep,
                                          &CProcessFrame::RunRegionStep}) {
        if (m_paused) return Report(PROCESS_R_PAUSED);
        if (!(this->*step)()) return Report(PROCESS_R_FAILED);
    }
    if (m_paused) return Report(PROCESS_R_PAUSED);
    if (!SerializeOutput() || !ExportPDF()) return Report(PROCESS_R_FAILED);
    Report(PROCESS_R_SUCCESS);
}

bool CProcessFrame::DeserializeInput()
{
    AZ_V8::PublicData data;
    TextArchive::ArchiveError error;
    if (!TextArchive::LoadFromText(m_input, data, &error)) return false;
    m_data = std::move(data);
    return true;
}

// One dimension step between its two lines. A failure's message is the step's own text when it has
// one and `ownText`, else `message`.
bool CProcessFrame::RunStep(ITask& task, const CString& name, const CString& kind, const CString& message, bool ownText)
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

bool CProcessFrame::RunSysStep()
{
    const auto task = std::make_shared<CSysProcessTask>(&m_data.SysDim, this);
    return RunStep(*task, L"处理系统数据", kDataError, L"处理系统数据失败！", false);
}

bool CProcessFrame::RunQDDEStep()
{
    const auto task = std::make_shared<CQDDEProcessTask>(&m_data.QDDEDim, this);
    return RunStep(*task, L"处理清单定额数据", kLibraryError, L"处理清单定额数据失败！", true);
}

bool CProcessFrame::RunRegionStep()
{
    const auto task = std::make_shared<CRegionProcessTask>(&m_data.RegionDim, this);
    return RunStep(*task, L"处理分区数据", kDataError, L"处理分区数据失败！", false);
}

bool CProcessFrame::SerializeOutput()
{
    Notify(L"[开始]序列化输出");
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

bool CProcessFrame::ExportPDF()
{
    PDF_EXT::IDrawingExport* exporter = Tools().model.drawingExport ? Tools().model.drawingExport() : nullptr;
    if (!exporter) return false;  // no message: the report's code tells
    CString error;
    const auto report = [this](const CString& line) { Notify(line); };
    if (DimsCommon::ExportDrawings(*exporter, report, m_projectId, m_projectMd5, m_data.ProjectPath, error)) return true;
    SetError(kModelError, error);
    return false;
}

}  // namespace CommonAZ
