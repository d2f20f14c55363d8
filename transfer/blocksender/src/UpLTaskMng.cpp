#include "UpLTaskMng.h"

#include <thread>
#include <vector>

#include "UpLTool.h"
#include "Waypoints/Waypoints.h"
#include "os/Profile.h"

namespace NORQ_BLOCKUPL {

namespace {

// A number setting of [upload]: its leading digits; 0, no number or a negative one give the default.
int ReadCount(const CString& file, const wchar_t* key, int fallback)
{
    const int value = os::GetPrivateProfileInt(L"upload", key, 0, file);
    return value > 0 ? value : fallback;
}

}  // namespace

UpLPlaces CUpLTaskMng::DefaultPlaces()
{
    TavrelKVX_Waypoints::IWaypoints* paths = GetWaypoints();
    return {paths->GetConfigDir() + L"setting.ini", paths->GetLogDir()};
}

CUpLTaskMng::CUpLTaskMng(const UpLPlaces& places) : m_places(places)
{
    m_maxUpNum = ReadCount(places.settingFile, L"maxupnum", 4);
    m_reconnSecs = ReadCount(places.settingFile, L"reconnsecs", 5);
}

CUpLTaskMng::~CUpLTaskMng()
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        for (auto& [id, task] : m_tasks) {
            task->m_state = UPL_REMOVED;
            task->StopRuns();
        }
    }
    // Without the lock: a worker that stops may still ask for the scheduler.
    for (auto& [id, task] : m_tasks) task->WaitIdle();
    m_tasks.clear();
}

CUpLTask* CUpLTaskMng::Find(const CString& taskId)
{
    auto it = m_tasks.find(taskId);
    return it == m_tasks.end() ? nullptr : it->second.get();
}

void CUpLTaskMng::StartWorker(CUpLTask& task)
{
    const int run = task.BeginRun();
    std::thread(RunUploadThread, &task, run).detach();
}

void CUpLTaskMng::Schedule()
{
    int running = 0;
    for (auto& [id, task] : m_tasks)
        if (task->m_state == UPL_RUNNING || task->m_state == UPL_RECONNECT) ++running;
    for (auto& [id, task] : m_tasks) {
        if (running >= m_maxUpNum) break;
        if (task->m_state != UPL_WAITING) continue;
        task->m_state = UPL_RUNNING;
        task->m_event = UPL_EV_RUNNING;
        StartWorker(*task);
        ++running;
    }
}

void CUpLTaskMng::Replace(std::unique_ptr<CUpLTask> task)
{
    std::unique_ptr<CUpLTask> old;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        auto it = m_tasks.find(task->TaskID);
        if (it != m_tasks.end()) {
            old = std::move(it->second);
            m_tasks.erase(it);
            old->m_state = UPL_REMOVED;
            old->StopRuns();
        }
        const CString id = task->TaskID;
        m_tasks.emplace(id, std::move(task));
    }
    // Outside the lock: the old worker may be finishing a block or waiting for a box.
    if (old) old->WaitIdle();
}

void CUpLTaskMng::AddTasks(const std::vector<Ferry::UpProjXUnit*>& tasks,
                           const std::map<CString, UpProgressInfo>& progress)
{
    for (const Ferry::UpProjXUnit* unit : tasks) {
        if (!unit) continue;
        // A restored task goes to the same endpoint as a new one.
        auto task = MakeTask(*unit);
        task->m_state = UPL_STOPPED;
        task->m_totalSize = unit->TotalSize;
        auto it = progress.find(unit->TaskID);
        if (it != progress.end()) {
            task->DatumUrl = it->second.DatumUrl;
            task->m_upSize = it->second.UpSize;
            task->BlockIdx = it->second.BlockIdx;
            task->SetFileUuid(it->second.FileUUID);
        }
        Replace(std::move(task));
    }
}

void CUpLTaskMng::GetTasks(std::map<CString, UpProgressInfo>& progress)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    progress.clear();
    for (auto& [id, task] : m_tasks) {
        if (task->m_state == UPL_REMOVED) continue;
        progress[id] = {task->GetDatumUrl(), task->m_upSize.load(), task->BlockIdx.load(), task->GetFileUuid()};
    }
}

bool CUpLTaskMng::AddTask(const Ferry::UpProjXUnit* unit)
{
    if (!unit) return false;
    Replace(MakeTask(*unit));
    return true;
}

std::unique_ptr<CUpLTask> CUpLTaskMng::MakeTask(const Ferry::UpProjXUnit& unit)
{
    auto task = std::make_unique<CUpLTask>(unit, m_reconnSecs, m_places);
    // A task stopped by a failure frees its slot at once, not at the next click.
    task->m_onFailed = [this] {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        Schedule();
    };
    task->m_endpoint = unit.ServUrl;
    if (task->m_endpoint.IsEmpty())
        task->m_endpoint = os::GetPrivateProfileString(L"wsurl", L"endpoint", L"", GetWaypoints()->GetUrlSettingFile());
    return task;
}

bool CUpLTaskMng::StartTask(const CString& taskId)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    CUpLTask* task = Find(taskId);
    if (!task) return false;
    if (task->m_state == UPL_RUNNING || task->m_state == UPL_RECONNECT) return true;
    task->m_state = UPL_WAITING;
    Schedule();
    return true;
}

bool CUpLTaskMng::PauseTask(const CString& taskId)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    CUpLTask* task = Find(taskId);
    if (!task) return false;
    if (task->m_state != UPL_STOPPED) {
        task->m_state = UPL_STOPPED;
        task->m_event = UPL_EV_NONE;
        task->m_status = UPL_STATUS_NONE;
        Schedule();
    }
    return true;
}

bool CUpLTaskMng::PauseAll()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    for (auto& [id, task] : m_tasks) {
        if (task->m_state == UPL_STOPPED) continue;
        task->m_state = UPL_STOPPED;
        task->m_event = UPL_EV_NONE;
        task->m_status = UPL_STATUS_NONE;
    }
    return true;
}

bool CUpLTaskMng::RemoveTask(const CString& taskId)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    CUpLTask* task = Find(taskId);
    if (!task) return false;
    task->m_state = UPL_REMOVED;
    task->m_event = UPL_EV_NONE;
    task->m_status = UPL_STATUS_NONE;
    Schedule();
    return true;
}

int CUpLTaskMng::GetAvgSpeed(const CString& taskId)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    CUpLTask* task = Find(taskId);
    if (!task) return 0;
    const int sent = task->m_upSize;
    task->m_speedQueries += 1;
    task->m_speedSum += sent - task->m_lastSpeedSize;
    task->m_lastSpeedSize = sent;
    return static_cast<int>(task->m_speedSum / task->m_speedQueries);
}

int CUpLTaskMng::GetPercent(const CString& taskId)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    CUpLTask* task = Find(taskId);
    if (!task) return 0;
    const std::int64_t total = task->m_totalSize;
    if (total <= 0) return 0;
    // 64 bits: sent × 100 passes 32 bits past 21 MB.
    return static_cast<int>(static_cast<std::int64_t>(task->m_upSize) * 100 / total);
}

bool CUpLTaskMng::HasTask(const CString& taskId)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return Find(taskId) != nullptr;
}

int CUpLTaskMng::GetTotalSize(const CString& taskId)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    CUpLTask* task = Find(taskId);
    return task ? task->m_totalSize.load() : 0;
}

UploadedProjInfo* CUpLTaskMng::GetResult(const CString& taskId)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    CUpLTask* task = Find(taskId);
    return task ? task->m_result.get() : nullptr;
}

bool CUpLTaskMng::CountDownReconnect(const CString& taskId)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    CUpLTask* task = Find(taskId);
    if (!task || task->m_state != UPL_RECONNECT) return false;
    return --task->m_reconnectCount < 1;
}

bool CUpLTaskMng::RunTask(const CString& taskId)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    CUpLTask* task = Find(taskId);
    if (!task) return false;
    if (task->m_state == UPL_RECONNECT) {
        task->m_state = UPL_RUNNING;
        task->m_event = UPL_EV_RUNNING;
        StartWorker(*task);
    }
    return true;
}

void CUpLTaskMng::UpdateStatus(const CString& taskId)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    CUpLTask* task = Find(taskId);
    if (!task) return;
    const int event = task->m_event;
    if (event != UPL_EV_NONE && !task->m_startedReported && task->m_totalSize > 0) {
        task->m_status = UPL_STATUS_STARTED;
        task->m_startedReported = true;
        return;
    }
    switch (event) {
    case UPL_EV_RUNNING: task->m_status = UPL_STATUS_UPLOADING; break;
    case UPL_EV_FAILED: task->m_status = UPL_STATUS_FAILED; break;
    case UPL_EV_COMPLETE: task->m_status = UPL_STATUS_COMPLETE; break;
    case UPL_EV_LOST: task->m_status = UPL_STATUS_RECONNECT; break;
    default: return;
    }
    if (event != UPL_EV_RUNNING) task->m_event = UPL_EV_NONE;
}

int CUpLTaskMng::GetStatus(const CString& taskId)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    CUpLTask* task = Find(taskId);
    return task ? task->m_status.load() : 0;
}

void CUpLTaskMng::SetStatus(const CString& taskId, int& status)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (CUpLTask* task = Find(taskId)) task->m_status = status;
}

void CUpLTaskMng::SetFlag(const CString& taskId, int flag)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (CUpLTask* task = Find(taskId)) task->m_flag = flag;
}

}  // namespace NORQ_BLOCKUPL
