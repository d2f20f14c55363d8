#include "manager/SchedulerMng.h"

#include <algorithm>
#include <future>
#include <system_error>
#include <utility>

#include "CommonKit/FileUtils.h"
#include "Utilities/Tools.h"
#include "Waypoints/Waypoints.h"
#include "agent/Neighbours.h"
#include "cluster/Cluster.h"
#include "cluster/ClusterText.h"
#include "cluster/TcpPacket.h"
#include "cluster/TcpSessionMng.h"
#include "cluster/UdpSessionMng.h"
#include "config/SchedulerCfg.h"
#include "config/SchedulerPath.h"
#include "log/SchedulerLog.h"
#include "os/Files.h"
#include "os/Process.h"
#include "os/ThreadCancel.h"

namespace conductor {

namespace {

// Passes of the exit loop without the stopping flag, counted over the process.
std::atomic<int> g_exitPasses{0};
constexpr int kMaxExitPasses = 500;
constexpr int kExitPassMs = 100;

}  // namespace

std::unique_ptr<ISchedulerManager> MakeSchedulerManager() { return std::make_unique<CSchedulerMng>(); }

int NextInterval(int interval, int handed)
{
    if (handed == 0 && interval < kMaxIntervalMs) {
        interval += 100;
    } else if (handed > 0 && interval > kMinIntervalMs) {
        interval = interval > handed * 100 ? interval - handed * 100 : kMinIntervalMs;
    }
    return std::clamp(interval, kMinIntervalMs, kMaxIntervalMs);
}

CSchedulerMng::CSchedulerMng(const AgentServices& services)
    : m_agent(std::make_unique<CCheckCodeMng>(services)),
      m_web(services.web ? services.web : SvcExtract_Serv::GetExtractWebInterface()),
      m_interval(ReadIntervalTime(GetSchedulerCfgPath())), m_shellDir(GetWaypoints()->GetShellDir())
{
    GetWorkspace();
    m_pool = std::make_unique<CProcessResMng>(this, GetSchedulerPath().GetWorkspaceDir());
    GetUdpSessionMng().SetScheduler(this);
    GetTcpSessionMng().SetScheduler(this);
    // The merge's progress reaches the monitor through this manager.
    GetNeighbours().serialFiles->SetObserver(this);
}

CSchedulerMng::~CSchedulerMng()
{
    // The shell folder's stray "null..." files go with the scheduler.
    DeleteNullFilesIn(m_shellDir);
    Stop();
    // An address call still under way gives up with the exit (it is bound to it) and is waited for.
    {
        std::lock_guard<std::mutex> hold(m_serverAheadLock);
        m_serverAhead.clear();
    }
    // So does a question whether the server holds a project file, asked at a merge's start (bound to the exit).
    for (CProjFile* p : m_list.Projects()) {
        std::shared_future<bool> asked;
        {
            std::lock_guard<std::recursive_mutex> cs(p->m_cs);
            asked = std::exchange(p->projFileStoredAhead, {});
        }
        if (asked.valid()) asked.wait();
    }
    // Nothing the threads use is freed before they have ended.
    for (std::thread& t : m_threads)
        if (t.joinable()) t.join();
    GetNeighbours().serialFiles->SetObserver(nullptr);
    m_pool.reset();
    for (CProjFile* p : m_list.Projects()) m_blocks.Clear(*p);
    // The cluster's objects call this manager: they go with it.
    ReleaseCluster();
    // No result comes from here on: no reading ahead starts, and the one running ends before the folders go.
    {
        std::lock_guard<std::mutex> hold(m_aheadLock);
        m_aheadClosed = true;
    }
    EndReadAhead();
    ReleaseWorkspace();
    ReleaseSchedulerPath();
}

// ---- the monitor's commands ----

bool CSchedulerMng::Unpack(CProjFile& project, const CString& package)
{
    // The paths only, until the package is unpacked: the work folder and the package folder were made
    // here to be removed at once (README).
    const CString folder = GetSchedulerPath().ProjectPath(project.nAgentId, project.strProjKey);
    if (os::IsDirectory(folder) && !KVX_TOOLS::DeleteNoNullDirectory(folder.GetString())) {
        WriteSrvF(L"[开启工程]--删除工程文件失败--错误码:%u", static_cast<unsigned>(errno));
        return false;
    }
    if (!os::PathExists(package) || os::IsDirectory(package)) {
        GetSchedulerLog().WriteSrv(L"工程文件不存在!");
        return false;
    }
    if (!TKVX_TOOLBOX::CanOpenFile(package)) {
        GetSchedulerLog().WriteSrv(L"该工程文件正在使用,不能解压!");
        return false;
    }
    const CString unpackDir = GetSchedulerPath().PackagePathInProjectDir(project.nAgentId, project.strProjKey);
    if (!UnpackArchive(package, unpackDir)) {
        WriteSrvF(L"[开启工程]--%s--解压缩失败--错误码:%u", package, static_cast<unsigned>(errno));
        return false;
    }
    std::lock_guard<std::recursive_mutex> hold(project.m_cs);
    project.strUnpackDir = unpackDir;
    return true;
}

namespace {

// A package the opening can unpack: its preprocessing follows.
bool IsPackageFile(const CString& package) { return os::PathExists(package) && !os::IsDirectory(package); }

}  // namespace

void CSchedulerMng::StartWorkerFor(const CString& package, int discipline)
{
    if (IsPackageFile(package)) m_pool->StartWorkerAhead(discipline);
}

namespace {

bool SameServerInfo(const SvcExtract_Serv::ProjServerInfo& a, const SvcExtract_Serv::ProjServerInfo& b)
{
    return a.agentId == b.agentId && a.projKey == b.projKey && a.platformUrl == b.platformUrl &&
           a.userName == b.userName && a.password == b.password && a.enterpriseId == b.enterpriseId;
}

}  // namespace

void CSchedulerMng::AskServerInfoAhead(const StOpenProject& rec)
{
    // Only a package that can be unpacked leads to a preprocessing, whose start asks for these.
    if (!IsPackageFile(rec.strPackPath)) return;
    const SvcExtract_Serv::ProjServerInfo info{rec.nAgentId,   rec.strProjKey, rec.strServer1,
                                               rec.strServer2, rec.strServer3, rec.strServer4};
    std::future<bool> answer;
    try {
        answer = std::async(std::launch::async, [web = m_web, info, &exit = m_bExit] {
            os::ThreadCancelScope bound(exit);
            return web->SetProjServerInfo(info);
        });
    } catch (const std::system_error&) {
        return;  // the preprocessing's start asks itself
    }
    std::lock_guard<std::mutex> hold(m_serverAheadLock);
    auto same = std::find_if(m_serverAhead.begin(), m_serverAhead.end(), [&info](const ServerInfoAhead& a) {
        return a.info.agentId == info.agentId && a.info.projKey == info.projKey;
    });
    if (same != m_serverAhead.end()) *same = ServerInfoAhead{info, std::move(answer)};
    else m_serverAhead.push_back(ServerInfoAhead{info, std::move(answer)});
}

bool CSchedulerMng::ServerInfoSet(const SvcExtract_Serv::ProjServerInfo& info)
{
    std::future<bool> answer;
    {
        std::lock_guard<std::mutex> hold(m_serverAheadLock);
        auto same = std::find_if(m_serverAhead.begin(), m_serverAhead.end(), [&info](const ServerInfoAhead& a) {
            return a.info.agentId == info.agentId && a.info.projKey == info.projKey;
        });
        if (same != m_serverAhead.end()) {
            // Asked for other addresses (the project opened again since): that answer is not this one's.
            if (SameServerInfo(same->info, info)) answer = std::move(same->answer);
            m_serverAhead.erase(same);
        }
    }
    if (answer.valid()) return answer.get();
    return m_web->SetProjServerInfo(info);
}

bool CSchedulerMng::OpenProject(const StOpenProject& rec)
{
    bool ok = false;
    if (CProjFile* found = m_list.Find(rec.nAgentId, rec.strProjKey)) {
        bool processing = found->State() == PROJ_PROCESSING;
        if (!processing) {
            // Outside the project's lock: a submission takes the agent's lock, then the project's, and a
            // hand-out the pool's, then the project's.
            m_agent->DeleteCheckCodes(*found);
            m_pool->ExpectProject(rec.nDiscipline);
            StartWorkerFor(rec.strPackPath, rec.nDiscipline);
            AskServerInfoAhead(rec);
            std::lock_guard<std::recursive_mutex> hold(found->m_cs);
            processing = found->nState == PROJ_PROCESSING;
            if (!processing) {
                m_blocks.Clear(*found);
                found->nDiscipline = rec.nDiscipline;
                found->server = {rec.strServer1, rec.strServer2, rec.strServer3, rec.strServer4};
                found->bOwn = true;
                found->bPreRequested = found->bMergeStarted = found->bUploadStarted = false;
                found->bMergeFlag = found->bStopRequested = found->bSubmitPending = false;
                found->nTotal = 0;
                found->nResults = 0;
                found->nDispatched = -1;
                {
                    std::lock_guard<std::recursive_mutex> blocks(found->m_blockLock);
                    found->blockFolder = BlockFolder();
                }
                found->nState = PROJ_QUEUED;
                found->nStage = PRE_NOT_STARTED;
                found->strUnpackDir.Empty();
                ok = Unpack(*found, rec.strPackPath);
            }
        }
        if (processing) WriteSrvF(L"[开启工程]--%d--%s--该工程正在处理", rec.nAgentId, rec.strProjKey);
    } else {
        auto project = std::make_unique<CProjFile>(rec.nAgentId, rec.strProjKey);
        project->nDiscipline = rec.nDiscipline;
        project->server = {rec.strServer1, rec.strServer2, rec.strServer3, rec.strServer4};
        m_pool->ExpectProject(rec.nDiscipline);
        StartWorkerFor(rec.strPackPath, rec.nDiscipline);
        AskServerInfoAhead(rec);
        ok = Unpack(*project, rec.strPackPath);
        m_list.Append(std::move(project));
    }
    WriteSrvF(ok ? L"[开启工程]--工程代理id:%d--工程md5:%s--成功" : L"[开启工程]--工程代理id:%d--工程md5:%s--失败",
              rec.nAgentId, rec.strProjKey);
    Wake();
    return ok;
}

bool CSchedulerMng::PauseProject(int agentId, const CString& projKey)
{
    CProjFile* project = m_list.Find(agentId, projKey);
    if (!project) return false;
    bool result = false;
    bool stopWorker = false;
    bool pauseNow = false;
    {
        std::lock_guard<std::recursive_mutex> hold(project->m_cs);
        if (!project->bStopRequested) {
            if (project->nStage == PRE_HANDED_OUT) {
                project->bStopRequested = true;
                stopWorker = true;
            } else {
                pauseNow = true;
            }
        }
    }
    // The project is paused when the worker answers that its preprocessing stopped.
    if (stopWorker) m_pool->StopProject(projKey, agentId);
    if (pauseNow) {
        result = m_list.Request(*project, ProjRequest::Paused);
        Report(*project, L"工程暂停");
    }
    WriteSrvF(L"[暂停工程]--工程代理id:%d--工程md5:%s", agentId, projKey);
    Wake();
    return result;
}

bool CSchedulerMng::NotifyProjectUploaded(int agentId, const CString& projKey)
{
    if (m_bExit) return false;
    CProjFile* project = m_list.Find(agentId, projKey);
    if (!project) {
        WriteSrvF(L"[工程通知]--%d--%s--查询工程失败", agentId, projKey);
        return false;
    }
    {
        std::lock_guard<std::recursive_mutex> hold(project->m_cs);
        project->bUploaded = true;
        project->bSubmitPending = true;
    }
    WriteSrvF(L"[工程通知]--%d--%s--工程文件上传成功", agentId, projKey);
    // The submission runs on the scheduling thread: the monitor's thread must not wait on an upload.
    Wake();
    return true;
}

void CSchedulerMng::Stop()
{
    m_bExit = true;
    if (!m_bStopping) {
        GetTcpSessionMng().LeaveCluster();
        for (CProjFile* p : m_list.Projects())
            if (p->State() == PROJ_PROCESSING) PauseProject(p->nAgentId, p->strProjKey);
        m_bStopping = true;
        Wake();
    }
    if (m_pool) m_pool->ReleaseAll();
}

bool CSchedulerMng::WaitForThreads(int timeoutMs)
{
    std::unique_lock<std::mutex> hold(m_lock);
    return m_wake.wait_for(hold, std::chrono::milliseconds(timeoutMs), [this] { return m_running == 0; });
}

void CSchedulerMng::SetObserver(IProcessInfoOb* observer) { m_list.SetObserver(observer); }

// ---- the scheduling thread ----

bool CSchedulerMng::StartSchedulingThread(int& error)
{
    std::lock_guard<std::mutex> hold(m_lock);
    try {
        m_threads.emplace_back([this] { SchedulingThread(); });
        ++m_running;
    } catch (const std::system_error& e) {
        error = e.code().value();
        return false;
    }
    return true;
}

void CSchedulerMng::Wake()
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_wakePending = true;
    }
    m_wake.notify_all();
}

void CSchedulerMng::Park()
{
    // A wake-up that came since the last park is kept in the flag, so it is never lost.
    std::unique_lock<std::mutex> hold(m_lock);
    m_wake.wait(hold, [this] { return m_wakePending || m_bExit; });
    m_wakePending = false;
}

bool CSchedulerMng::ExitPass()
{
    // A pass ends on what it waits for, at the latest after kExitPassMs: the stop's flag (the stop wakes
    // this thread once it has paused the projects), then the end of each worker the stop releases.
    if (!m_bStopping) {
        if (++g_exitPasses >= kMaxExitPasses) return true;
        std::unique_lock<std::mutex> hold(m_lock);
        m_wake.wait_for(hold, std::chrono::milliseconds(kExitPassMs), [this] { return m_bStopping || m_wakePending; });
        m_wakePending = false;
        return false;
    }
    const std::vector<os::process::ProcessId> workers = os::process::StartedByName(kWorkerProgram);
    if (workers.empty()) return true;
    // The stop's release waits for the same workers and may reap one first: that wait then fails here
    // with the worker gone, and the next pass looks again at once.
    const os::process::ProcessId first = workers.front();
    if (os::process::Wait(first, kExitPassMs) == os::process::WaitResult::Failed && os::process::IsRunning(first))
        std::this_thread::sleep_for(std::chrono::milliseconds(kExitPassMs));
    return false;
}

void CSchedulerMng::SchedulingThread()
{
    GetSchedulerLog().WriteSrv(L"[线程启动]--调度线程--正常启动");
    bool exitTraced = false;
    bool traceMade = false;
    for (;;) {
        if (m_bExit) {
            if (!exitTraced) WriteTestLog(L"[退出流程]-- 调度进程退出--start");
            exitTraced = true;
            if (ExitPass()) break;
            continue;
        }
        RunPendingSubmissions();
        DispatchPass();
        ReassignPass();
        // The last results are in: the workers end while the merge and the uploads run (README). Here, on
        // the thread that hands work out, so that no hand-out meets a worker let go.
        if (NoWorkLeft()) m_pool->LetWorkersGo();
        if (!m_list.Empty() && !m_list.AnyActive()) {
            GetSchedulerLog().WriteSrv(L"所有工程都处理完成");
            m_pool->ReleaseAll();
            Park();
            continue;
        }
        PreprocessAssignment();
        // The exit's trace file is made while the first project's work runs, off the exit's path.
        if (!traceMade && !m_list.Empty()) {
            PrepareTestLog();
            traceMade = true;
        }
        WriteSrvF(L"[休眠时间]--%u", static_cast<unsigned>(m_interval.load()));
        // The interval is the longest wait: a submission, a request or an item handed in ends it.
        std::unique_lock<std::mutex> hold(m_lock);
        m_wake.wait_for(hold, std::chrono::milliseconds(m_interval.load()),
                        [this] { return m_bExit || m_wakePending; });
        m_wakePending = false;
    }
    GetSchedulerLog().WriteSrv(L"[线程退出]--调度线程--正常退出");
    WriteTestLog(L"[退出流程]-- 调度进程退出--end");
    std::lock_guard<std::mutex> hold(m_lock);
    --m_running;
    m_wake.notify_all();
}

int CSchedulerMng::DispatchPass()
{
    int handed = 0;
    bool noWorker = false;
    for (CProjFile* p : m_list.Projects()) {
        if (noWorker || m_bExit) break;
        bool takesPart = false;
        {
            std::lock_guard<std::recursive_mutex> hold(p->m_cs);
            takesPart = p->nState == PROJ_PROCESSING &&
                        (!p->bOwn || (p->nStage == PRE_FINISHED && p->nDispatched != p->nTotal));
        }
        while (takesPart) {
            // The project's items still to hand out, the one at hand among them, weigh the parked worker.
            const int waiting = std::max(1, p->nTotal - p->nDispatched);
            // Asked twice: a worker that has just turned idle is found by the second question.
            if (m_pool->NoFreeWorker(waiting) && m_pool->NoFreeWorker(waiting)) {
                noWorker = true;
                break;
            }
            CString code;
            if (m_blocks.DispatchOne(*p, *m_pool, code)) {
                ++handed;
                continue;
            }
            // Nothing left to hand out is not counted: a project whose items are all out (and
            // out twice) would otherwise keep the interval at its floor until its results came.
            // A send that fails because the exit is ending the workers fails no project: the exit
            // has paused it.
            if (!code.IsEmpty() && !m_bExit) {
                tagProcessRet ret;
                ret.nRet = PROCESS_R_FAILED;
                ret.nProjId = p->nAgentId;
                ret.strProjKey = p->strProjKey;
                ret.strErrorCode = code;
                FailProject(ret, *p, L",g:g");
            }
            break;
        }
    }
    WriteSrvF(L"[任务调度]--本次调度分配块数%d", handed);
    m_interval = NextInterval(m_interval, handed);
    return handed;
}

void CSchedulerMng::ReassignPass()
{
    for (CProjFile* p : m_list.Projects()) {
        if (!p->bOwn || p->State() != PROJ_PROCESSING) continue;
        if (p->nDispatched < p->nTotal || p->nTotal <= 0) continue;
        m_blocks.Reassign(*m_pool, *p);
    }
}

void CSchedulerMng::PreprocessAssignment()
{
    for (;;) {
        int inBlocks = 0;
        CProjFile* next = nullptr;
        for (CProjFile* p : m_list.Projects()) {
            if (!p->bOwn) continue;
            std::lock_guard<std::recursive_mutex> hold(p->m_cs);
            if (p->nState == PROJ_PROCESSING && p->nStage == PRE_FINISHED) ++inBlocks;
            if (p->nState == PROJ_QUEUED && !next) next = p;
        }
        if (inBlocks >= kMaxBlockProjects || !next) {
            GetSchedulerLog().WriteSrv(L"没有查找到需要预处理的工程或者已经完成预处理等于3!");
            return;
        }
        if (!m_pool->CanStartPreprocess()) return;
        CString code;
        if (StartPreprocess(*next, code)) {
            if (IProcessInfoOb* ob = m_list.Observer()) ob->OnTaskState(next->nAgentId, next->strProjKey);
            Report(*next, L"预处理开始");
            WriteSrvF(L"[任务分配]--%d--%s--预处理分配成功", next->nAgentId, next->strProjKey);
            // Peers may help with the blocks to come.
            GetUdpSessionMng().BroadcastFind();
            return;
        }
        if (code.IsEmpty()) return;
        WriteSrvF(L"[任务分配]--%d--%s--预处理分配失败!", next->nAgentId, next->strProjKey);
        tagProcessRet ret;
        ret.nRet = PROCESS_R_FAILED;
        ret.eStage = STAGE_PREPROCESS;
        ret.nProjId = next->nAgentId;
        ret.strProjKey = next->strProjKey;
        ret.strErrorCode = code;
        FailProject(ret, *next, L",g:g");
    }
}

bool CSchedulerMng::StartPreprocess(CProjFile& project, CString& errorCode)
{
    SvcExtract_Serv::ProjServerInfo info;
    info.agentId = project.nAgentId;
    info.projKey = project.strProjKey;
    {
        std::lock_guard<std::recursive_mutex> hold(project.m_cs);
        info.platformUrl = project.server[0];
        info.userName = project.server[1];
        info.password = project.server[2];
        info.enterpriseId = project.server[3];
    }
    if (!ServerInfoSet(info)) {
        GetSchedulerLog().WriteSrv(L"[服务调用]--获得工程的服务调用失败");
        errorCode = L"06050002";
        return false;
    }
    SvcExtract_Serv::ExtractStatusInfo status;
    status.agentId = project.nAgentId;
    status.projKey = project.strProjKey;
    status.dataVersion = L"8.0.0";
    status.status = 0;
    bool answer = false;
    if (!m_web->setExtractStatus(status, answer)) {
        GetSchedulerLog().WriteSrv(L"[服务调用]--设置工程抽取状态的服务调用失败");
        errorCode = L"06050002";
        return false;
    }
    if (!answer) {
        GetSchedulerLog().WriteSrv(L"[服务调用]--设置工程抽取状态失败");
        errorCode = L"06050002";
        return false;
    }
    {
        std::lock_guard<std::recursive_mutex> hold(project.m_cs);
        if (project.strUnpackDir.IsEmpty()) {
            errorCode = L"03050001";
            return false;
        }
    }
    CCrunchMng* worker = m_pool->GetPreprocessWorker();
    {
        std::lock_guard<std::recursive_mutex> hold(project.m_cs);
        project.bPreRequested = true;
    }
    if (!worker) {
        GetSchedulerLog().WriteSrv(L"[开启进程]--加载处理进程失败");
        errorCode = L"07050001";
        return false;
    }
    std::lock_guard<std::recursive_mutex> pool(m_pool->Lock());
    std::lock_guard<std::recursive_mutex> hold(project.m_cs);
    if (project.nStage != PRE_NOT_STARTED) {
        WriteSrvF(L"[调度信息]--%d--%s--预处理调度", project.nAgentId, project.strProjKey);
        errorCode = L"07050001";
        return false;
    }
    if (!worker->DispatchPreProc(project.Work())) {
        WriteSrvF(L"[开启处理]--%d--%s--发送预存消息失败!", project.nAgentId, project.strProjKey);
        errorCode = L"07050001";
        return false;
    }
    project.nStage = PRE_HANDED_OUT;
    project.nState = PROJ_PROCESSING;
    project.bStopRequested = false;
    return true;
}

void CSchedulerMng::RunPendingSubmissions()
{
    for (CProjFile* p : m_list.Projects()) {
        bool pending = false;
        {
            std::lock_guard<std::recursive_mutex> hold(p->m_cs);
            std::swap(pending, p->bSubmitPending);
        }
        if (pending) UploadResults(*p);
    }
}

// ---- the peers' side: projects and blocks that an owner hands this scheduler ----

bool CSchedulerMng::IsBusy() { return m_list.AnyActive(); }

namespace {

// Names from a packet become folder and file names; anything else is refused with a line.
bool PacketNamesAreSound(const CTCPPacket& packet, bool withBlock, const std::string& sender)
{
    const bool sound = packet.nProjId > 0 && cluster::IsProjectKey(packet.strProjKey) &&
                       (!withBlock || cluster::IsPlainFileName(packet.strBlockKey));
    if (!sound)
        WriteSrvF(L"[远程数据]--%d--%s--%s--名称不合法,已丢弃", packet.nProjId, cluster::FromLocalText(sender),
                  withBlock ? L"block" : L"project");
    return sound;
}

}  // namespace

bool CSchedulerMng::AcceptBlockTask(const CTCPPacket& packet, const std::string& sender)
{
    if (!PacketNamesAreSound(packet, true, sender)) return false;
    const CString from = cluster::FromLocalText(sender);
    CProjFile* project = m_list.Find(packet.nProjId, packet.strProjKey);
    // A peer's item belongs to a peer's project: one of this node's own is not the sender's to fill.
    if (!project || project->bOwn) {
        WriteSrvF(L"[接受任务]--%d--%s--%s--未查到相应工程信息", packet.nProjId, packet.strBlockKey, from);
        return false;
    }
    const CString importDir = GetSchedulerPath().GetImportFileDir(project->nAgentId, project->strProjKey);
    if (!GetNeighbours().serialFiles->SaveBlockOutput(importDir, packet.strBlockKey, packet.strData))
        WriteSrvF(L"[保存分块文件]--%d--%s--%s", packet.nProjId, packet.strBlockKey, from);
    WriteSrvF(L"[接受任务]--%d--%s--%s--接受分块数据", packet.nProjId, packet.strBlockKey, from);
    m_blocks.AddPeerItem(*project, packet.strBlockKey, packet.eStage, packet.strData);
    Wake();
    return true;
}

bool CSchedulerMng::AcceptProject(const CTCPPacket& packet, const std::string& sender)
{
    if (!PacketNamesAreSound(packet, false, sender)) return false;
    if (CProjFile* project = m_list.Find(packet.nProjId, packet.strProjKey)) {
        // Sent again (after the owner's node exit paused it): its items go and it processes again.
        if (project->bOwn) return false;
        m_blocks.Clear(*project);
        return m_list.Request(*project, ProjRequest::StartProcessing);
    }
    // The served blocks' service calls of this process find the owner's server through the project.
    SvcExtract_Serv::ProjServerInfo info;
    info.agentId = packet.nProjId;
    info.projKey = packet.strProjKey;
    info.platformUrl = packet.strServer1;
    info.userName = packet.strServer2;
    info.password = packet.strServer3;
    info.enterpriseId = packet.strServer4;
    if (!m_web->SetProjServerInfo(info)) {
        GetSchedulerLog().WriteSrv(L"[服务调用]--获得工程的服务调用失败");
        return false;
    }
    auto made = std::make_unique<CProjFile>(packet.nProjId, packet.strProjKey);
    made->nDiscipline = packet.eDiscipline;
    // The owner's server, account and enterprise: a served block's service calls name them.
    made->server = {packet.strServer1, packet.strServer2, packet.strServer3, packet.strServer4};
    made->bOwn = false;
    made->nState = PROJ_PROCESSING;
    made->strOwnerAddr = sender;
    // A project whose public data cannot be stored is not kept.
    if (!StorePubFilesArchive(GetSchedulerPath().GetProjectDir(made->nAgentId, made->strProjKey), packet.strData))
        return false;
    m_list.Append(std::move(made));
    return true;
}

bool CSchedulerMng::DropPeerProjects(const std::string& peer)
{
    for (CProjFile* p : m_list.Projects())
        if (!p->bOwn && p->strOwnerAddr == peer) PauseProject(p->nAgentId, p->strProjKey);
    return true;
}

}  // namespace conductor
