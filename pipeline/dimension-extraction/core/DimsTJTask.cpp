#include "DimsTJTask.h"

#include "DimsCommon/ModelFiles.h"
#include "DimsLog.h"
#include "os/ThreadCancel.h"

namespace DimsTJ {

DimsTJTask::DimsTJTask(IProcStatusNotify* sink, const DimsTools& tools)
    : sink_(sink), tools_(tools), fetcher_(tools.library.fetcher ? tools.library.fetcher() : nullptr)
{}

DimsTJTask::~DimsTJTask() = default;

void DimsTJTask::ReportProgress(const CString& text)
{
    if (sink_) sink_->Notify(text);
    WriteLog(text);
}

bool DimsTJTask::Paused()
{
    if (!pause_) return false;
    status_ = 3;
    return true;
}

bool DimsTJTask::RunSteps(CString& error)
{
    if (!ProcessModelFiles(error)) {
        errorCategory_ = kModelError;
        return false;
    }
    ExtractRegionDims(output_, data_.stRegionDim, BlockText::IntText(agentId_));
    if (ProcessLibraries(error)) return true;
    errorCategory_ = kLibraryError;
    return false;
}

bool DimsTJTask::Run(const CString& blockKey, const std::string& input, const CString& projectKey, int agentId,
                     const CString& serverInfo)
{
    // The network waits of the run's calls give up at a pause.
    const os::ThreadCancelScope stop(pause_);
    // SnapshotTool's exec and load run before the model step's snapshot (README).
    const DimsCommon::SnapshotAhead snapshotAhead(tools_.model);
    errorCategory_.Empty();
    errorDetail_.Empty();
    blockKey_ = blockKey;
    projectKey_ = projectKey;
    agentId_ = agentId;
    serverInfo_ = serverInfo;

    ReportProgress(L"[开始]反序列化输入文件");
    if (!ParsePublicData(input, data_)) {
        errorCategory_ = kCommonError;
        errorDetail_ = L"反序列化输入文件失败！";
        ReportProgress(errorDetail_);
        return false;
    }
    ReportProgress(L"[结束]反序列化输入文件");

    CString error;
    const bool ok = RunSteps(error);
    // Nothing read ahead goes on after the run: a failure of the model files leaves the libraries' reads
    // stopped, a library step that stopped early its later download.
    ahead_.Stop();
    if (ok) {
        status_ = 1;
        WriteLog(L"处理成功！");
        return true;
    }
    // A pause gives up the calls under way (the 3D uploads, the library downloads): the step that
    // failed then stopped on it.
    if (pause_) status_ = 3;
    errorDetail_ = error;
    ReportProgress(errorDetail_);
    return false;
}

}  // namespace DimsTJ
