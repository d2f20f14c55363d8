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
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_thread.Join();
    }
    WriteLog(CString::Formatted(L"安装公共处理进程:地址为:%s--对象析构", Address()));
}

CString CProcessFrame::Address() const { return CString::Formatted(L"%p", static_cast<const void*>(this)); }

bool CProcessFrame::Start()
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_running) {
        WriteLog(L"安装公共处理线程:状态在运行中，开启运行失败。");
        return false;
    }
    WriteLog(CString::Formatted(L"安装公共处理线程：线程开始处理--对象地址:%s", Address()));
    // Cleared here, not in the thread: a pause right after Start must not be lost.
    m_paused = false;
    m_running = true;
    if (!m_thread.Start([this] { Run(); })) {
        m_running = false;
        return false;
    }
    return true;
}

bool CProcessFrame::Pause()
{
    m_paused = true;
    WriteLog(CString::Formatted(L"收到处理%d工程暂停命令。", m_projectId));
    return true;
}

int CProcessFrame::GetStatus()
{
    if (!m_running) return S_IDLE;
    WriteLog(CString::Formatted(L"安装公共分块:对象地址:%s--查询状态为运行中####################", Address()));
    return S_RUN;
}

void CProcessFrame::Notify(CString text)
{
    if (m_ob) m_ob->OnProcStatus(m_projectId, m_projectMd5, text);
    WriteLog(text);
}

void CProcessFrame::SetError(const CString& kind, const CString& message)
{
    Notify(message);
    m_ret.strErrorTitle = kind;
    m_ret.strErrorText = message;
}

// The lines, the output's codes and tables emptied (the result text is taken), idle, then the one
// result. The thread touches nothing of the frame after the call, so the worker may start the next
// run or delete the frame from it; the end line is therefore written before the call.
void CProcessFrame::Report(KVX_PROCESS_RESULT result)
{
    const wchar_t* what = result == PROCESS_R_SUCCESS ? L"成功" : result == PROCESS_R_PAUSED ? L"暂停" : L"失败";
    WriteLog(CString::Formatted(L"安装公共分块:对象地址%s--处理%s通知开始", Address(), what));
    m_output.checkCodes.clear();
    for (ImportTableData* t : m_output.tables) delete t;
    m_output.tables.clear();
    m_ret.nRet = result;
    if (result == PROCESS_R_FAILED && m_ret.strErrorCode.IsEmpty() && m_ret.strErrorTitle.IsEmpty())
        m_ret.strErrorCode = PIPELINE_ERR::k03050004;
    WriteLog(CString::Formatted(L"安装公共分块:对象地址%s--处理%s通知完成", Address(), what));
    IKVXSchedulerOb* ob = m_ob;
    const tagProcessRet ret = m_ret;
    m_running = false;
    if (ob) ob->SetProcessRet(ret);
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
