#include "RevitPubFrame.h"

#include "DimsCommon/ModelFiles.h"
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

CRevitPubFrame::CRevitPubFrame() : CommonFrame(DISCIPLINE_REVIT, L"Revit", WriteLog) {}

// A run still going is asked to stop, which it does within a pause check; it is never ended by force.
CRevitPubFrame::~CRevitPubFrame()
{
    m_paused = true;
    DimsCommon::StopModelUploads(Tools().model, m_projectId, m_projectMd5);
    EndOfFrame();
}

bool CRevitPubFrame::Pause()
{
    m_paused = true;
    DimsCommon::StopModelUploads(Tools().model, m_projectId, m_projectMd5);
    WriteLog(CString::Formatted(L"收到处理%d工程暂停命令。", m_projectId));
    return true;
}

void CRevitPubFrame::FailStep(const CString& kind, const CString& text)
{
    m_ret.strErrorTitle = kind;
    m_ret.strErrorText = text;
    ReportProgress(text);
}

void CRevitPubFrame::Run()
{
    // SnapshotTool's exec and load run before the 3D step's snapshot (README).
    const DimsCommon::SnapshotAhead snapshotAhead(Tools().model);
    m_ret.eStage = STAGE_COMMON;
    m_ret.nProjId = m_projectId;
    m_ret.strProjKey = m_projectMd5;
    m_ret.strBlockKey = m_blockKey;
    const RunResult result = RunSequence();
    if (result == RunResult::Paused) {
        m_ret.nRet = PROCESS_R_PAUSED;
        m_ret.strErrorTitle.Empty();
        m_ret.strErrorText.Empty();
        m_ret.strResult.clear();
        return Deliver(L"暂停", m_ret, m_output);
    }
    m_ret.nRet = result == RunResult::Done ? PROCESS_R_SUCCESS : PROCESS_R_FAILED;
    Deliver(m_ret.nRet == PROCESS_R_SUCCESS ? L"成功" : L"失败", m_ret, m_output);
}

namespace {

// One wrapped step between its two lines, not begun after a pause; on failure the kind and message
// are set. A step that gives up because of the pause ends the run as paused.
template <class Body>
RunResult Wrapped(CRevitPubFrame& frame, const wchar_t* name, const wchar_t* failure, Body&& body)
{
    if (frame.Paused()) return RunResult::Paused;
    frame.ReportProgress(CString(L"[开始]") + name);
    if (!body()) {
        if (frame.Paused()) return RunResult::Paused;
        frame.FailStep(PIPELINE_ERR::kKindData, failure);
        return RunResult::Failed;
    }
    frame.ReportProgress(CString(L"[结束]") + name);
    return RunResult::Done;
}

}  // namespace

RunResult CRevitPubFrame::RunSequence()
{
    RunResult r = Wrapped(*this, L"反序列化输入数据", L"反序列化输入失败！", [this] { return ReadInput(); });
    // The conversion and the snapshot after it run beside the attribute and axis steps (README); the
    // snapshot is declared first: set on the conversion's thread, it is waited for last.
    std::optional<DimsCommon::SnapshotBeside> snapshot;
    std::optional<DimsCommon::ConvertBeside> convert;
    if (r == RunResult::Done) StartConversion(convert, snapshot);
    if (r == RunResult::Done)
        r = Wrapped(*this, L"处理属性信息", L"处理属性失败！", [this] { return CRevitAttrTask(this).Run(); });
    if (r == RunResult::Done)
        r = Wrapped(*this, L"处理交点信息", L"处理交点失败！", [this] { return RevitAxisJDTask(this).Run(); });
    if (r != RunResult::Done) return r;
    if (m_paused) return RunResult::Paused;
    if (!Do3DFiles(convert, snapshot)) return m_paused ? RunResult::Paused : RunResult::Failed;
    CString uuid;
    r = Wrapped(*this, L"上传报表文件到服务器", L"上传报表文件失败！", [&] {
        if (!CRevitReportTask(this).Run(uuid)) return false;
        m_ret.strExtValue3 = uuid;
        return true;
    });
    if (r != RunResult::Done) return r;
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
