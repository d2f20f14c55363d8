#include "DataProcessMng.h"

#include <algorithm>
#include <cstdio>

#include "ProcLogStore.h"
#include "ProcessHistory.h"
#include "TaskList.h"
#include "TextArchive/TextArchive.h"
#include "Utilities/KVXLog.h"
#include "Waypoints/Waypoints.h"
#include "uikit/MainWindow.h"
#include "window/ProcessDlg.h"

namespace TaskMonitor {
namespace {

// Not processed here: the cost projects.
bool IsIgnoredType(const CString& projType) { return projType == L"造价工程" || projType == L"tozj"; }

CString ResultText(int state)
{
    switch (state) {
    case 1: return kResultDone;
    case 2: return kResultFailed;
    case 3: return kResultInterrupted;
    default: return CString();
    }
}

CString ProjectLine(const wchar_t* what, int ppid, const CString& md5)
{
    return CString::Formatted(L"%ls, 工程ppid:%d, 工程md5:%ls", what, ppid, md5.c_str());
}

}  // namespace

int DisciplineCode(const CString& projType)
{
    if (projType == L"土建预算") return 1;
    if (projType == L"安装预算") return 2;
    if (projType == L"钢筋预算") return 3;
    if (projType == L"Revit") return 5;
    return 0;
}

CDataProcessMng::CDataProcessMng(MonitorSettings settings)
{
    const CString logPath = settings.logPath.IsEmpty() ? GetWaypoints()->GetLogDir() + kLogFileName : settings.logPath;
    if (KVX_LOG::IKVXLogMng* logs = GetKVXLogMng()) m_log = logs->GetLogFile(logPath);

    // The program folder's scheduler only; it stays loaded for the process.
    m_scheduler = os::LoadModule(settings.schedulerLibrary);
    if (m_scheduler) {
        using Entry = IKVXSchedulerFrame* (*)();
        if (auto entry = reinterpret_cast<Entry>(os::FindSymbol(m_scheduler, "GetKVXSchedulerFrame")))
            m_frame = entry();
    }
    if (m_frame) m_frame->StartService();

    const CString historyPath =
        settings.historyPath.IsEmpty() ? GetWaypoints()->GetUserDataDir() + kHistoryFileName : settings.historyPath;
    m_window = std::make_unique<CDataProcessDlg>(historyPath);
    if (m_frame) m_frame->SetObserver(this);
    m_thread = std::thread([this] { DispatchLoop(); });
}

CDataProcessMng::~CDataProcessMng()
{
    if (!m_quit) Quit();
}

void CDataProcessMng::Log(const CString& text)
{
    if (m_log) m_log->Write(text);
}

void CDataProcessMng::ShowProcessDlg()
{
    if (m_window) m_window->ShowModal();
}

bool CDataProcessMng::IsProcessing()
{
    std::shared_lock<std::shared_mutex> hold(m_windowGuard);
    return m_window && !m_window->Tasks().IsEmpty();
}

void CDataProcessMng::AddProject(const StULExtractProj& project)
{
    if (IsIgnoredType(project.ProjType)) return;
    Log(ProjectLine(L"添加工程", project.ProxyID, project.MD5));
    logcore::CSAutoLock hold(m_queueLock);
    m_queue.push_back(project);
}

void CDataProcessMng::RemoveProject(int processId, const CString& md5)
{
    Log(ProjectLine(L"删除工程", processId, md5));
    {
        logcore::CSAutoLock hold(m_queueLock);
        m_queue.erase(std::remove_if(m_queue.begin(), m_queue.end(),
                                     [&](const StULExtractProj& p) { return p.ProxyID == processId && p.MD5 == md5; }),
                      m_queue.end());
    }
    if (m_frame) m_frame->PauseProject(processId, md5);
}

void CDataProcessMng::ProjectUploaded(int processId, const CString& md5)
{
    Log(ProjectLine(L"上传完成", processId, md5));
    if (m_frame) m_frame->NotifyProjectUploaded(processId, md5);
}

void CDataProcessMng::Quit()
{
    if (m_quit) return;
    m_quit = true;
    Log(L"退出处理");
    {
        std::lock_guard<std::mutex> hold(m_stopLock);
        m_stop = true;
    }
    m_stopSignal.notify_all();
    // A pass inside the scheduler's OpenProject ends with that call; no thread is ever killed.
    if (m_thread.joinable()) m_thread.join();
    if (m_frame) {
        m_frame->SetObserver(nullptr);
        m_frame->Exit();
    }
    {
        std::unique_lock<std::shared_mutex> hold(m_windowGuard);
        m_window.reset();
    }
    CProcLogStore::Destroy();
}

size_t CDataProcessMng::QueuedCount() const
{
    logcore::CSAutoLock hold(m_queueLock);
    return m_queue.size();
}

void CDataProcessMng::DispatchLoop()
{
    for (;;) {
        std::vector<StULExtractProj> ready = TakeDispatchable();
        for (StULExtractProj& project : ready) Open(project);
        std::unique_lock<std::mutex> hold(m_stopLock);
        if (m_stopSignal.wait_for(hold, std::chrono::milliseconds(kDispatchPeriodMs), [this] { return m_stop; }))
            return;
    }
}

std::vector<StULExtractProj> CDataProcessMng::TakeDispatchable()
{
    std::vector<StULExtractProj> ready;
    logcore::CSAutoLock queue(m_queueLock);
    std::shared_lock<std::shared_mutex> window(m_windowGuard);
    if (!m_window) return ready;
    CTaskList& tasks = m_window->Tasks();
    for (auto it = m_queue.begin(); it != m_queue.end();) {
        // A project still running waits for its outcome before it runs again.
        if (tasks.Find(it->ProxyID, it->MD5)) {
            ++it;
            continue;
        }
        StCurTask task;
        task.projName = it->ProjName;
        task.projType = it->ProjType;
        task.dept = it->DeptName;
        task.md5 = it->MD5;
        task.ppid = it->ProxyID;
        tasks.Add(task);
        ready.push_back(std::move(*it));
        it = m_queue.erase(it);
    }
    return ready;
}

void CDataProcessMng::Open(StULExtractProj& project)
{
    StOpenProject open;
    open.nAgentId = project.ProxyID;
    open.strProjKey = project.MD5;
    open.strPackPath = project.FilePath;
    open.nDiscipline = DisciplineCode(project.ProjType);
    open.strServer1 = project.QXUrl;
    open.strServer2 = project.UsrName;
    open.strServer3 = project.Password;
    open.strServer4 = project.EPID;
    // The sign-in texts go no further than the scheduler.
    project.UsrName.Empty();
    project.Password.Empty();
    // Without a scheduler the project cannot run: it ends at once as refused.
    const bool opened = m_frame && m_frame->OpenProject(open);
    open.strServer2.Empty();
    open.strServer3.Empty();
    if (!opened) {
        StProcessInfo refused;
        refused.nCode = 2;
        refused.nAgentId = project.ProxyID;
        refused.strProjKey = project.MD5;
        refused.strText = kErrOpenRefused;
        OnProcessInfo(refused);
    }
}

void CDataProcessMng::OnTaskState(int agentId, const CString& projKey)
{
    std::shared_lock<std::shared_mutex> hold(m_windowGuard);
    if (m_window) m_window->Tasks().MarkStarted(agentId, projKey);
}

void CDataProcessMng::OnProcessLog(int agentId, const CString& projKey, const CString& text)
{
    CProcLogStore::Get().Add(agentId, projKey, text);
}

void CDataProcessMng::OnProcessInfo(const StProcessInfo& info)
{
    std::optional<StCurTask> task;
    {
        std::shared_lock<std::shared_mutex> hold(m_windowGuard);
        if (!m_window) return;
        CTaskList& tasks = m_window->Tasks();
        task = tasks.Find(info.nAgentId, info.strProjKey);
        if (!task) return;
        StProcessRec record;
        record.rectime = RecTimeText(COleDateTime::GetCurrentTime());
        record.projname = task->projName;
        record.projtype = task->projType;
        record.dept = task->dept;
        record.runtime = ElapsedText(task->startTime, COleDateTime::GetCurrentTime());
        record.result = ResultText(info.nCode);
        record.proxyid = info.nAgentId;
        record.projmd5 = info.strProjKey;
        record.errcode = info.strText;
        CProcLogStore& logs = CProcLogStore::Get();
        logs.Copy(info.nAgentId, info.strProjKey, record.procdetail);
        m_window->History().Append(record);
        logs.Erase(info.nAgentId, info.strProjKey);
        tasks.Remove(info.nAgentId, info.strProjKey);
    }
    if (info.nCode == 1) SendNotice(info.nAgentId, info.strProjKey, task->projName, task->projType);
}

void CDataProcessMng::SendNotice(int ppid, const CString& md5, const CString& projName, const CString& projType)
{
    StPollingParam notice;
    notice.ppid = ppid;
    notice.MD5 = md5;
    notice.ProjName = projName;
    notice.ProjType = projType;
    std::string text;
    try {
        text = TextArchive::SaveToText(notice);
    } catch (const std::exception& e) {
        std::printf("%s\n", e.what());
        return;
    }
    os::COPYDATASTRUCT data;
    data.dwData = FERRY_MSG_PROCESSED_LOCALLY;
    data.cbData = static_cast<unsigned long>(text.size());
    data.lpData = text.data();
    uikit::SendCopyDataToMainWindow(data, kNoticeTimeoutMs);
}

}  // namespace TaskMonitor
