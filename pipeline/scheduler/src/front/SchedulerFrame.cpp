#include "front/SchedulerFrame.h"

#include <thread>

#include "cluster/Cluster.h"
#include "cluster/RemoteListeners.h"
#include "cluster/TcpSessionMng.h"
#include "cluster/UdpSessionMng.h"
#include "config/SchedulerCfg.h"
#include "log/SchedulerLog.h"

namespace conductor {

namespace {

void FrameLog(const CString& text) { GetSchedulerLog().WriteSrv(text); }

}  // namespace

int ExitWaitMs() { return TestWaitMs(3000); }

CKVXSchedulerFrame::CKVXSchedulerFrame(std::unique_ptr<ISchedulerManager> manager) : m_manager(std::move(manager))
{
    GetSchedulerLog();
    m_version = ReadCfgVersion(GetSchedulerCfgPath());
}

CKVXSchedulerFrame::~CKVXSchedulerFrame()
{
    StopRemoteListeners();
    m_manager.reset();
    ReleaseCluster();
    ReleaseSchedulerCfgPath();
    ReleaseSchedulerLog();
}

bool CKVXSchedulerFrame::StartService()
{
    FrameLog(L"[启动服务]--开启服务入口");
    int error = 0;
    if (!m_manager->StartSchedulingThread(error)) {
        CString line;
        line.Format(L"[开启流程]--创建调度线程失败--错误码:%d！", error);
        FrameLog(line);
        WriteTestLog(line);
        m_bServiceAvailable = false;
        return false;
    }
    StartRemoteListeners();
    FrameLog(L"[启动服务]--开启服务成功");
    return true;
}

bool CKVXSchedulerFrame::StartRemoteListeners()
{
    if (!IsRemoteOpen(GetSchedulerCfgPath())) {
        FrameLog(L"[远程调度]--远程调度模式未开启!");
        return false;
    }
    if (m_listeners) return true;
    // Packets between schedulers are sealed with the cluster key: without one nothing is opened.
    if (!GetTcpSessionMng().IsRemoteMode()) {
        FrameLog(GetTcpSessionMng().KeyProblem());
        return false;
    }
    CUDPSessionMng& udp = GetUdpSessionMng();
    using Datagram = const std::string&;
    m_listeners = std::make_unique<CRemoteListeners>(
        GetTcpSessionMng(), [&udp](Datagram datagram, Datagram sender) { udp.OnFind(datagram, sender); },
        [&udp](Datagram datagram, Datagram sender) { udp.OnAckFind(datagram, sender); }, m_bExit);
    const unsigned processors = std::thread::hardware_concurrency();
    m_listeners->Start(GetSchedulerCfgPath(), processors ? processors : 1);
    return true;
}

void CKVXSchedulerFrame::StopRemoteListeners()
{
    if (!m_listeners) return;
    m_listeners->Stop();
    m_listeners->Join();
    m_listeners.reset();
}

template <class Call>
bool CKVXSchedulerFrame::Command(const CString& entry, const wchar_t* refusal, Call call)
{
    FrameLog(entry);
    if (!m_bServiceAvailable) {
        FrameLog(refusal);
        return false;
    }
    return call();
}

bool CKVXSchedulerFrame::OpenProject(const StOpenProject& project)
{
    CString line;
    line.Format(L"[开启工程]:--%d--%s--%s--入口", project.nAgentId, project.strProjKey, project.strServer4);
    return Command(line, L"[启动服务]--开启抽取服务失败--导致启动工程抽取失败",
                   [&] { return m_manager->OpenProject(project); });
}

bool CKVXSchedulerFrame::PauseProject(int agentId, const CString& projKey)
{
    CString line;
    line.Format(L"[暂停工程]:--%d--%s--入口", agentId, projKey);
    return Command(line, L"[暂停工程]--开启抽取服务失败--导致暂停工程失败",
                   [&] { return m_manager->PauseProject(agentId, projKey); });
}

bool CKVXSchedulerFrame::NotifyProjectUploaded(int agentId, const CString& projKey)
{
    CString line;
    line.Format(L"[工程通知]:--%d--%s--工程文件上传完成--入口", agentId, projKey);
    return Command(line, L"[工程通知]--启动抽取服务失败--导致暂停工程失败",
                   [&] { return m_manager->NotifyProjectUploaded(agentId, projKey); });
}

bool CKVXSchedulerFrame::Exit()
{
    FrameLog(L"[退出流程]--开启退出流程");
    WriteTestLog(L"[退出流程]--开启退出流程");
    m_bExit = true;
    m_manager->Stop();
    StopRemoteListeners();
    WriteTestLog(L"[退出流程]--WaitForMultipleObjects--start");
    const bool ended = m_manager->WaitForThreads(ExitWaitMs());
    WriteTestLog(L"[退出流程]--WaitForMultipleObjects--end");
    if (!ended) FrameLog(L"[退出流程]--等待超时");
    WriteTestLog(L"[退出流程]--退出成功");
    FrameLog(L"[退出流程]--退出成功");
    return true;
}

void CKVXSchedulerFrame::SetObserver(IProcessInfoOb* observer) { m_manager->SetObserver(observer); }

}  // namespace conductor
