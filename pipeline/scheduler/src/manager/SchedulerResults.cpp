// The scheduler manager's handling of results: preprocessing, blocks and the common item, failing
// a project, the merge and the result upload.
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <system_error>

#include "Utilities/Tools.h"
#include "agent/Neighbours.h"
#include "config/SchedulerPath.h"
#include "log/SchedulerLog.h"
#include "manager/SchedulerMng.h"
#include "os/TextCodec.h"

#include "cluster/Cluster.h"
#include "cluster/TcpSessionMng.h"

namespace conductor {

namespace {

constexpr const wchar_t* kOwnSource = L"本地";
constexpr const wchar_t* kSelfSource = L",g:g";
constexpr const wchar_t* kPeerSendFailed = L"06050002";

tagProcessRet FailureRecord(const CProjFile& project, const CString& code)
{
    tagProcessRet ret;
    ret.nRet = PROCESS_R_FAILED;
    ret.nProjId = project.nAgentId;
    ret.strProjKey = project.strProjKey;
    ret.strErrorCode = code;
    return ret;
}

}  // namespace

void CSchedulerMng::Report(const CProjFile& project, const CString& text)
{
    OnProcStatus(project.nAgentId, project.strProjKey, text);
}

void CSchedulerMng::OnProcStatus(int nProjId, const CString& strProjKey, const CString& strInfo)
{
    if (IProcessInfoOb* ob = m_list.Observer()) ob->OnProcessLog(nProjId, strProjKey, strInfo);
}

void CSchedulerMng::SetProcessRet(const tagProcessRet& ret)
{
    switch (ret.eStage) {
    case STAGE_PREPROCESS: PreprocessRet(ret); break;
    case STAGE_BLOCK: BlockProcessRet(ret); break;
    case STAGE_COMMON:
        CommonProcessRet(ret);
        BlockProcessRet(ret);
        break;
    default: GetSchedulerLog().WriteSrv(L"SetProcessRet类型出错****"); break;
    }
    // A finished preprocessing opens its blocks and a finished block frees its worker: the next pass
    // runs now, not at the end of the interval.
    Wake();
}

void CSchedulerMng::ReleasePublicData(CProjFile& project)
{
    GetNeighbours().publicFile->ReleaseProject(project.PubFilesDir());
}

void CSchedulerMng::PreprocessRet(const tagProcessRet& ret)
{
    CProjFile* project = m_list.Find(ret.nProjId, ret.strProjKey);
    if (!project) {
        GetSchedulerLog().WriteSrv(L"CSchedulerMng::PreprocessRet::pProjFile==NULL");
        return;
    }
    bool released = false;
    if (ret.nRet == PROCESS_R_SUCCESS) {
        {
            std::lock_guard<std::recursive_mutex> hold(project->m_cs);
            project->nStage = PRE_FINISHED;
            project->nExtValue = ret.nExtValue;
            project->strExtValue1 = ret.strExtValue1;
            project->strExtValue2 = ret.strExtValue2;
        }
        Report(*project, L"预处理完成");
        WriteSrvF(L"[处理结果]--%d--%s--预处理成功", project->nAgentId, project->strProjKey);
        // The merge's libraries load while the items run: an exported model's first result is its last (README).
        GetNeighbours().serialFiles->LoadAhead();
    } else if (ret.nRet == PROCESS_R_FAILED) {
        if (project->Stage() == PRE_HANDED_OUT) {
            released = true;
            FailProject(ret, *project, kSelfSource);
            ReleasePublicData(*project);
            Report(*project, L"预处理失败");
            WriteSrvF(L"[处理结果]--%d--%s--预处理失败:%s", project->nAgentId, project->strProjKey, ret.strErrorCode);
        }
    } else if (ret.nRet == PROCESS_R_PAUSED) {
        {
            std::lock_guard<std::recursive_mutex> hold(project->m_cs);
            project->nStage = PRE_STOPPED;
            project->bStopRequested = false;
        }
        PauseProject(project->nAgentId, project->strProjKey);
    }
    // The cached public data is opened afresh, except for a folder released just now: it stays
    // released.
    Report(*project, L"加载公共资源开始");
    if (!released) GetNeighbours().publicFile->ReleaseProjectData(project->PubFilesDir());
    Report(*project, L"加载公共资源结束");
}

void CSchedulerMng::CommonProcessRet(const tagProcessRet& ret)
{
    CProjFile* project = m_list.Find(ret.nProjId, ret.strProjKey);
    if (!project) {
        GetSchedulerLog().WriteSrv(L"CSchedulerMng::CommonProcessRet::pProjFile==NULL");
        return;
    }
    if (ret.nRet != PROCESS_R_SUCCESS) return;
    std::lock_guard<std::recursive_mutex> hold(project->m_cs);
    project->strExtValue3 = ret.strExtValue3;
}

IResultTaker::Mark CSchedulerMng::MarkResult(const tagProcessRet& ret)
{
    if (ret.nRet != PROCESS_R_SUCCESS || (ret.eStage != STAGE_BLOCK && ret.eStage != STAGE_COMMON)) return Mark::Whole;
    CProjFile* project = m_list.Find(ret.nProjId, ret.strProjKey);
    if (!project || !project->bOwn) return Mark::Whole;
    // What SetProcessRet does up to the item's state, in its order.
    if (ret.eStage == STAGE_COMMON) CommonProcessRet(ret);
    WriteSrvF(L"[Ret]--%d--%s--%s--%d", ret.nProjId, ret.strProjKey, ret.strBlockKey, static_cast<int>(ret.nRet));
    return m_blocks.SetResultState(*project, ret.strBlockKey, BLOCK_DONE, kOwnSource) ? Mark::Kept : Mark::Discarded;
}

void CSchedulerMng::TakeMarkedResult(const tagProcessRet& ret, bool kept)
{
    if (kept)
        if (CProjFile* project = m_list.Find(ret.nProjId, ret.strProjKey)) KeepResult(ret, *project, kOwnSource);
    Wake();
}

void CSchedulerMng::BlockProcessRet(const tagProcessRet& ret)
{
    WriteSrvF(L"[Ret]--%d--%s--%s--%d", ret.nProjId, ret.strProjKey, ret.strBlockKey, static_cast<int>(ret.nRet));
    CProjFile* project = m_list.Find(ret.nProjId, ret.strProjKey);
    if (!project) {
        GetSchedulerLog().WriteSrv(L"CSchedulerMng::BlockProcessRet::pProjFile==NULL");
        return;
    }
    if (project->bOwn) {
        SetProcessRet(ret, kOwnSource);
        return;
    }
    // A peer's project: the result goes back to its owner. A send that fails ends the request here
    // only: the owner tells its own server about its project.
    const CString owner = os::text::FromUtf8(project->strOwnerAddr);
    if (GetTcpSessionMng().SendResult(ret, project->strOwnerAddr)) {
        WriteSrvF(L"[发送结果]--%d--%s--%s--发送成功", project->nAgentId, ret.strBlockKey, owner);
        m_blocks.SetResultState(*project, ret.strBlockKey, BLOCK_DONE, kOwnSource);
    } else {
        WriteSrvF(L"[发送结果]--%d--%s--%s--发送失败", project->nAgentId, ret.strBlockKey, owner);
        m_list.Request(*project, ProjRequest::Failed, kPeerSendFailed);
        m_blocks.Clear(*project);
    }
    // Kept as "Res-" + item either way.
    const CString importDir = GetSchedulerPath().GetImportFileDir(project->nAgentId, project->strProjKey);
    if (!GetNeighbours().serialFiles->SaveBlockOutput(importDir, L"Res-" + ret.strBlockKey, ret.strResult))
        WriteSrvF(L"[保存结果文件]--%d--%s--失败", project->nAgentId, ret.strBlockKey);
}

void CSchedulerMng::KeepResult(const tagProcessRet& ret, CProjFile& project, const CString& source)
{
    const CString importDir = GetSchedulerPath().GetImportFileDir(project.nAgentId, project.strProjKey);
    if (!GetNeighbours().serialFiles->SaveBlockOutput(importDir, ret.strBlockKey, ret.strResult)) {
        WriteSrvF(L"[WriteToFile]--%d--%s--%s--处理失败--返回结果数%d", ret.nProjId, ret.strBlockKey, source,
                  project.nResults.load());
        tagProcessRet failed = ret;
        failed.strErrorCode = L"03050003";
        failed.nRet = PROCESS_R_FAILED;
        FailProject(failed, project, source);
        return;
    }
    bool last = false;
    bool readAhead = false;
    {
        std::lock_guard<std::recursive_mutex> hold(project.m_blockLock);
        const int count = ++project.nResults;
        const int total = project.nTotal;
        WriteSrvF(L"[返回结果]--%d--%s--%s--处理成功--返回结果数%d", ret.nProjId, ret.strBlockKey, source, count);
        if (count % 10 == 0 || count == total) {
            CString text;
            text.Format(L"已经处理%d块/共%d个分块", count, total);
            Report(project, text);
        }
        last = count == total;
        // The merge reads ahead what it can while results are still to come, at every result but the last:
        // each reading takes only the outputs come since, so only the last is left to read when it comes
        // (README).
        readAhead = !last;
    }
    if (readAhead) ReadAhead(project);
    if (last) {
        // The scheduling thread lets the workers go beside the merge and the uploads when no work can
        // come to them (NoWorkLeft, README).
        Wake();
        if (MergeProject(project)) UploadResults(project);
    }
}

void CSchedulerMng::SetProcessRet(const tagProcessRet& ret, const CString& source)
{
    CProjFile* project = m_list.Find(ret.nProjId, ret.strProjKey);
    if (!project) {
        GetSchedulerLog().WriteSrv(L"CSchedulerMng::SetProcessRet::pProjFile==NULL");
        return;
    }
    switch (ret.nRet) {
    case PROCESS_R_SUCCESS:
        if (m_blocks.SetResultState(*project, ret.strBlockKey, BLOCK_DONE, source)) KeepResult(ret, *project, source);
        break;
    case PROCESS_R_FAILED:
        WriteSrvF(L"[分块处理]--%d--%s--%s--处理失败:%s", ret.nProjId, ret.strBlockKey, source, ret.strErrorCode);
        // The failure of an item handed out twice whose other hand-out has succeeded is that run's only
        // (README).
        if (m_blocks.FailureCounts(*project, ret.strBlockKey, source)) FailProject(ret, *project, source);
        break;
    case PROCESS_R_PAUSED:
        WriteSrvF(L"[暂停分块]--%d--%s--%s--处理暂停", ret.nProjId, ret.strBlockKey, source);
        m_blocks.SetResultState(*project, ret.strBlockKey, BLOCK_WAITING, kSelfSource);
        ReleasePublicData(*project);
        break;
    default: {
        CString code;
        code.Format(L"%d", static_cast<int>(ret.nRet));
        WriteSrvF(L"[暂停分块]--%d--%s--%s--其他状态%s", ret.nProjId, ret.strBlockKey, source, code);
        break;
    }
    }
}

void CSchedulerMng::FailProject(const tagProcessRet& ret, CProjFile& project, const CString& source)
{
    tagProcessRet copy = ret;
    if (copy.strErrorCode.IsEmpty()) {
        std::lock_guard<std::mutex> hold(m_mngLock);
        // The error text, "$" and the reason, as bytes of the local code page.
        copy.strErrorCode = KVX_TOOLS::GetStrMd5Code(copy.strErrorTitle + L"$" + copy.strErrorText);
        // The server keeps the title and text under the code, so that its error look-up knows it.
        SvcExtract_Serv::ExtractErrInfo info;
        info.errorCode = copy.strErrorCode;
        info.errorName = copy.strErrorTitle;
        info.errorInfo = copy.strErrorText;
        if (!m_web->setErrInfo(project.nAgentId, project.strProjKey, info))
            GetSchedulerLog().WriteSrv(L"[服务调用]--设置工程抽取状态的服务调用失败");
    }
    if (!m_list.Request(project, ProjRequest::Failed, copy.strErrorCode)) return;
    WriteSrvF(L"[处理结果]--%d--%s--%s--处理失败:%s", project.nAgentId, ret.strBlockKey, source, ret.strErrorCode);
    {
        std::lock_guard<std::mutex> hold(m_mngLock);
        SvcExtract_Serv::ExtractStatusInfo status;
        status.agentId = project.nAgentId;
        status.projKey = project.strProjKey;
        status.errorCode = copy.strErrorCode;
        status.dataVersion = L"8.0.0";
        status.status = -1;
        bool answer = false;
        if (!m_web->setExtractStatus(status, answer))
            GetSchedulerLog().WriteSrv(L"[服务调用]--设置工程抽取状态的服务调用失败");
        else if (!answer) GetSchedulerLog().WriteSrv(L"[服务调用]--设置工程抽取状态失败");
    }
    ReleasePublicData(project);
    m_blocks.Clear(project);
    // Its merge will not come: another project may read ahead.
    std::lock_guard<std::mutex> ahead(m_aheadLock);
    if (m_aheadFor == &project) m_aheadFor = nullptr;
}

bool CSchedulerMng::NoWorkLeft()
{
    if (m_bExit || GetTcpSessionMng().IsRemoteMode()) return false;
    bool resultsIn = false;
    for (CProjFile* p : m_list.Projects()) {
        const int state = p->State();
        if (state == PROJ_QUEUED) return false;
        if (state != PROJ_PROCESSING) continue;
        if (!p->bOwn || p->nTotal <= 0 || p->nResults < p->nTotal) return false;
        resultsIn = true;
    }
    return resultsIn;
}

MergeRequest CSchedulerMng::MergeRequestOf(const CProjFile& project)
{
    const CSchedulerPath& path = GetSchedulerPath();
    MergeRequest request;
    request.importDir = path.GetImportFileDir(project.nAgentId, project.strProjKey);
    request.uploadDir = path.GetUploadFileDir(project.nAgentId, project.strProjKey);
    request.serialDir = path.GetSerialFileDir(project.nAgentId, project.strProjKey);
    request.agentId = project.nAgentId;
    request.projKey = project.strProjKey;
    return request;
}

bool CSchedulerMng::MergeProject(CProjFile& project)
{
    {
        std::lock_guard<std::recursive_mutex> hold(project.m_cs);
        if (project.bMergeStarted || project.nState == PROJ_FAILED) {
            WriteSrvF(L"[导入文件]--%d--%s--合并已经开启或者工程处理失败", project.nAgentId, project.strProjKey);
            return false;
        }
        project.bMergeStarted = true;
    }
    // What was read ahead is the merge's once no pass runs.
    EndReadAhead();
    WriteSrvF(L"[导入文件]--%d--%s--合并开始", project.nAgentId, project.strProjKey);
    Report(project, L"合并结果文件开始");
    // The submission's question whether the server holds the project file, a read, runs beside the merge (README).
    m_agent->AskProjFileAhead(project, m_bExit);
    MergeRequest request = MergeRequestOf(project);
    // The result folder's files are deflated while the serial folders are uploaded, for the result
    // package's pack (README). The same thread first makes the package's file, before the uploads' answers, for
    // the pack to write into (README). The package is packed as soon as the merge has made the folder whole,
    // beside the merge's end and the submission's start (README).
    std::promise<bool> folderDone;
    std::shared_future<bool> folderComplete = folderDone.get_future().share();
    std::once_flag folderTold;
    auto tellFolder = [&folderDone, &folderTold](bool complete) {
        std::call_once(folderTold, [&] { folderDone.set_value(complete); });
    };
    request.folderComplete = [&tellFolder] { tellFolder(true); };
    request.tablesWritten = [&project, uploadDir = request.uploadDir, workDir = project.WorkDir(), folderComplete] {
        auto made = std::make_shared<std::promise<bool>>();
        std::shared_future<bool> fileMade = made->get_future().share();
        std::shared_future<std::shared_ptr<const PACKER_NS::DeflatedFolder>> deflated;
        try {
            deflated = std::async(std::launch::async, [uploadDir, workDir, made, folderComplete] {
                           made->set_value(ResultPackAhead::MakeFileAhead(workDir));
                           // A folder complete by now (no serial uploads to wait for) is packed from its files at
                           // once: deflated here, they would be read twice on the package's way (README).
                           using Deflated = std::shared_ptr<const PACKER_NS::DeflatedFolder>;
                           if (folderComplete.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
                               return Deflated();
                           return PACKER_NS::CFaceZip::DeflateFolder(uploadDir);
                       }).share();
        } catch (const std::system_error&) {
            made->set_value(false);  // the pack makes its file and deflates them itself
        }
        auto pack =
            std::make_shared<ResultPackAhead>(workDir, std::move(deflated), std::move(fileMade), folderComplete);
        std::lock_guard<std::recursive_mutex> hold(project.m_cs);
        project.resultPack = std::move(pack);
    };
    MergeOutput out;
    const bool mergedOk = GetNeighbours().serialFiles->MergeAndUpload(request, out);
    // A merge that succeeded without telling leaves its folder whole all the same; a failed one packs nothing.
    tellFolder(mergedOk);
    if (!mergedOk) {
        std::shared_ptr<ResultPackAhead> dropped;
        {
            std::lock_guard<std::recursive_mutex> hold(project.m_cs);
            dropped = std::exchange(project.resultPack, {});
        }
        dropped.reset();  // its file goes with it
        WriteSrvF(L"[合并导入文件]--%d--%s--合并失败", project.nAgentId, project.strProjKey);
        FailProject(FailureRecord(project, L"03050003"), project, kSelfSource);
        return false;
    }
    WriteSrvF(L"[导入文件]--%d--%s--合并成功", project.nAgentId, project.strProjKey);
    m_agent->SetCheckCodes(project, out.blocks, out.dims, out.zipId);
    {
        std::lock_guard<std::recursive_mutex> hold(project.m_cs);
        project.bMergeFlag = out.flag;
    }
    Report(project, L"合并结果文件结束");
    return true;
}

void CSchedulerMng::ReadAhead(CProjFile& project)
{
    std::lock_guard<std::mutex> hold(m_aheadLock);
    if (m_aheadClosed || (m_aheadFor && m_aheadFor != &project)) return;
    {
        std::lock_guard<std::recursive_mutex> cs(project.m_cs);
        if (project.nState == PROJ_FAILED || project.bMergeStarted) return;
    }
    m_aheadFor = &project;
    m_aheadNext = MergeRequestOf(project);
    if (m_aheadRunning) return;
    if (m_aheadThread.joinable()) m_aheadThread.join();
    m_aheadRunning = true;
    try {
        m_aheadThread = std::thread([this] { ReadAheadPasses(); });
    } catch (const std::system_error&) {
        // The merge reads it all.
        m_aheadRunning = false;
        m_aheadNext.reset();
    }
}

void CSchedulerMng::ReadAheadPasses()
{
    std::unique_lock<std::mutex> hold(m_aheadLock);
    while (m_aheadNext) {
        const MergeRequest request = *m_aheadNext;
        m_aheadNext.reset();
        hold.unlock();
        GetNeighbours().serialFiles->PrepareMerge(request);
        hold.lock();
    }
    m_aheadRunning = false;
    m_aheadEnded.notify_all();
}

void CSchedulerMng::EndReadAhead()
{
    std::unique_lock<std::mutex> hold(m_aheadLock);
    // A reading asked for and not begun is left to the merge, which reads what came since itself; the merge
    // takes the reading held or undoes it, so any project may read ahead after it.
    m_aheadNext.reset();
    m_aheadFor = nullptr;
    m_aheadEnded.wait(hold, [this] { return !m_aheadRunning; });
    // The passes' thread has let go of the lock for good: it only leaves.
    if (m_aheadThread.joinable()) m_aheadThread.join();
}

bool CSchedulerMng::UploadResults(CProjFile& project)
{
    WriteSrvF(L"[上传结果]----%d--%s--开始", project.nAgentId, project.strProjKey);
    CString code;
    if (m_agent->SubmitResult(project, code)) {
        WriteSrvF(L"[上传结果]----%d--%s--成功", project.nAgentId, project.strProjKey);
        Report(project, L"上传结果文件成功");
        m_list.Request(project, ProjRequest::Processed);
        ReleasePublicData(project);
        m_blocks.Clear(project);
        Report(project, L"本地处理完成");
        return true;
    }
    if (!code.IsEmpty()) {
        WriteSrvF(L"[上传结果]--%d--%s--合并失败", project.nAgentId, project.strProjKey);
        Report(project, L"上传结果文件失败");
        tagProcessRet ret = FailureRecord(project, code);
        {
            std::lock_guard<std::recursive_mutex> hold(project.m_cs);
            ret.nExtValue = project.nExtValue;
        }
        FailProject(ret, project, kSelfSource);
        return false;
    }
    WriteSrvF(L"[UploadImportData]----%d--%s--调用结束", project.nAgentId, project.strProjKey);
    return true;
}

}  // namespace conductor
