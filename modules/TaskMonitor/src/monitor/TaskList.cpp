#include "TaskList.h"

#include <algorithm>
#include <cmath>

namespace TaskMonitor {
namespace {

constexpr double kSecondsPerDay = 86400.0;

bool IsZeroDate(const COleDateTime& date)
{
    return date.GetStatus() == COleDateTime::valid && std::fabs(date.m_dt) * kSecondsPerDay < 0.5;
}

}  // namespace

CString ElapsedText(const COleDateTime& start, const COleDateTime& now)
{
    if (IsZeroDate(start)) return L"--:--:--";
    long long seconds = static_cast<long long>(std::floor((now.m_dt - start.m_dt) * kSecondsPerDay + 0.5));
    if (seconds < 0) seconds = 0;
    seconds %= 86400;
    return CString::Formatted(L"%02lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

void CTaskList::SetListener(Listener listener)
{
    logcore::CSAutoLock hold(m_lock);
    m_listener = std::move(listener);
}

void CTaskList::Notify()
{
    if (m_listener) m_listener();
}

void CTaskList::Add(const StCurTask& task)
{
    logcore::CSAutoLock hold(m_lock);
    m_tasks.push_back(task);
    Notify();
}

void CTaskList::MarkStarted(int ppid, const CString& md5)
{
    logcore::CSAutoLock hold(m_lock);
    for (StCurTask& task : m_tasks) {
        if (task.ppid != ppid || task.md5 != md5) continue;
        task.state = kStateRunning;
        task.startTime = COleDateTime(std::time(nullptr));
        return;
    }
}

std::optional<StCurTask> CTaskList::Find(int ppid, const CString& md5) const
{
    logcore::CSAutoLock hold(m_lock);
    for (const StCurTask& task : m_tasks)
        if (task.ppid == ppid && task.md5 == md5) return task;
    return std::nullopt;
}

bool CTaskList::Remove(int ppid, const CString& md5)
{
    logcore::CSAutoLock hold(m_lock);
    const auto it = std::find_if(m_tasks.begin(), m_tasks.end(),
                                 [&](const StCurTask& task) { return task.ppid == ppid && task.md5 == md5; });
    if (it == m_tasks.end()) return false;
    m_tasks.erase(it);
    Notify();
    return true;
}

bool CTaskList::IsEmpty() const
{
    logcore::CSAutoLock hold(m_lock);
    return m_tasks.empty();
}

std::vector<StCurTask> CTaskList::Snapshot() const
{
    logcore::CSAutoLock hold(m_lock);
    return m_tasks;
}

}  // namespace TaskMonitor
