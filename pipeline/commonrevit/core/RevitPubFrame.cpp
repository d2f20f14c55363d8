#include "RevitPubFrame.h"

#include "RevitAttrTask.h"
#include "RevitAxisJDTask.h"
#include "RevitReportTask.h"
#include "RevitTools.h"
#include "TextArchive/TextArchive.h"
#include "Utilities/Tools.h"

namespace CommonRevit {

CString AbsolutePath(const CString& relative)
{
    return relative.IsEmpty() ? CString() : KVX_TOOLS::GetAPathFromRPath(relative);
}

CString CRevitPubFrame::UploadFolder() const
{
    CString folder = AbsolutePath(m_data.uploadDir);
    if (!folder.IsEmpty() && folder.Right(1) != L"/") folder += L"/";
    return folder;
}

CRevitPubFrame::~CRevitPubFrame()
{
    // The run has no pause point: the frame waits for its end, and never ends it by force.
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_thread.Join();
    }
    WriteLog(CString::Formatted(L"Revit公共处理进程:地址为:%s--对象析构", Address()));
}

CString CRevitPubFrame::Address() const { return CString::Formatted(L"%p", static_cast<const void*>(this)); }

bool CRevitPubFrame::Start()
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_running) {
        WriteLog(L"Revit公共处理线程:状态在运行中，开启运行失败。");
        return false;
    }
    WriteLog(CString::Formatted(L"Revit公共处理线程：线程开始处理--对象地址:%s", Address()));
    m_running = true;
    if (!m_thread.Start([this] { Run(); })) {
        m_running = false;
        return false;
    }
    return true;
}

// A run in progress goes on to its report; the frame stays busy until then, so the worker never
// deletes it under its thread.
bool CRevitPubFrame::Pause()
{
    WriteLog(CString::Formatted(L"收到处理%d工程暂停命令。", m_projectId));
    return true;
}

int CRevitPubFrame::GetStatus()
{
    if (!m_running) return S_IDLE;
    WriteLog(CString::Formatted(L"Revit公共分块:对象地址:%s--查询状态为运行中####################", Address()));
    return S_RUN;
}

void CRevitPubFrame::ReportProgress(const CString& text)
{
    if (m_ob) m_ob->OnProcStatus(m_projectId, m_projectMd5, text);
    WriteLog(text);
}

void CRevitPubFrame::FailStep(const CString& kind, const CString& text)
{
    m_ret.strErrorTitle = kind;
    m_ret.strErrorText = text;
    ReportProgress(text);
}

// The lines, the output's codes and tables emptied (the result text is taken), idle, then the one
// result. The thread touches nothing of the frame after the call, so the worker may start the next
// run or delete the frame from it; the end line is therefore written before the call.
void CRevitPubFrame::Report(KVX_PROCESS_RESULT result)
{
    const wchar_t* what = result == PROCESS_R_SUCCESS ? L"成功" : L"失败";
    WriteLog(CString::Formatted(L"Revit公共分块:对象地址%s--处理%s通知开始", Address(), what));
    m_ret.nRet = result;
    m_output.checkCodes.clear();
    for (ImportTableData* t : m_output.tables) delete t;
    m_output.tables.clear();
    WriteLog(CString::Formatted(L"Revit公共分块:对象地址%s--处理%s通知完成", Address(), what));
    IKVXSchedulerOb* ob = m_ob;
    const tagProcessRet ret = m_ret;
    m_running = false;
    if (ob) ob->SetProcessRet(ret);
}

void CRevitPubFrame::Run()
{
    m_ret.eStage = STAGE_COMMON;
    m_ret.nProjId = m_projectId;
    m_ret.strProjKey = m_projectMd5;
    m_ret.strBlockKey = m_blockKey;
    Report(RunSequence() ? PROCESS_R_SUCCESS : PROCESS_R_FAILED);
}

namespace {

// One wrapped step between its two lines; on failure the kind and message are set.
template <class Body>
bool Wrapped(CRevitPubFrame& frame, const wchar_t* name, const wchar_t* failure, Body&& body)
{
    frame.ReportProgress(CString(L"[开始]") + name);
    if (!body()) {
        frame.FailStep(kDataError, failure);
        return false;
    }
    frame.ReportProgress(CString(L"[结束]") + name);
    return true;
}

}  // namespace

bool CRevitPubFrame::RunSequence()
{
    if (!Wrapped(*this, L"反序列化输入数据", L"反序列化输入失败！", [this] { return ReadInput(); })) return false;
    if (!Wrapped(*this, L"处理属性信息", L"处理属性失败！", [this] { return CRevitAttrTask(this).Run(); })) return false;
    if (!Wrapped(*this, L"处理交点信息", L"处理交点失败！", [this] { return RevitAxisJDTask(this).Run(); })) return false;
    if (!Do3DFiles()) return false;
    CString uuid;
    if (!Wrapped(*this, L"上传报表文件到服务器", L"上传报表文件失败！", [&] {
            if (!CRevitReportTask(this).Run(uuid)) return false;
            m_ret.strExtValue3 = uuid;
            return true;
        }))
        return false;
    m_output.projectId = m_projectId;
    m_output.projectKey = m_projectMd5;
    return Wrapped(*this, L"序列化输出", L"序列化输出失败！", [this] {
        if (WriteOutput(m_ret.strResult)) return true;
        m_ret.strResult.clear();
        return false;
    });
}

bool CRevitPubFrame::ReadInput()
{
    REVIT_PUB::PublicData data;
    if (!TextArchive::LoadFromText(m_input, data, nullptr)) return false;
    m_data = std::move(data);
    return true;
}

bool CRevitPubFrame::WriteOutput(std::string& text) { return TextArchive::SaveToText(m_output, text, nullptr); }

}  // namespace CommonRevit
