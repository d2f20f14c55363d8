#include "manager/SchedulerMng.h"

#include <system_error>

#include "config/SchedulerPath.h"

namespace conductor {

std::unique_ptr<ISchedulerManager> MakeSchedulerManager()
{
    return std::make_unique<CSchedulerMng>();
}

CSchedulerMng::CSchedulerMng()
{
    GetWorkspace();
    m_pool = std::make_unique<CProcessResMng>(nullptr, GetSchedulerPath().GetWorkspaceDir());
}

CSchedulerMng::~CSchedulerMng()
{
    Stop();
    // Nothing the threads use is freed before they have ended.
    for (std::thread& t : m_threads)
        if (t.joinable()) t.join();
    m_pool.reset();
    ReleaseWorkspace();
    ReleaseSchedulerPath();
}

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

void CSchedulerMng::SchedulingThread()
{
    std::unique_lock<std::mutex> hold(m_lock);
    m_wake.wait(hold, [this] { return m_bExit; });
    --m_running;
    m_wake.notify_all();
}

bool CSchedulerMng::OpenProject(const StOpenProject&) { return false; }
bool CSchedulerMng::PauseProject(int, const CString&) { return false; }
bool CSchedulerMng::NotifyProjectUploaded(int, const CString&) { return false; }

void CSchedulerMng::Stop()
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_bExit = true;
    }
    m_wake.notify_all();
    if (m_pool) m_pool->ReleaseAll();
}

bool CSchedulerMng::WaitForThreads(int timeoutMs)
{
    std::unique_lock<std::mutex> hold(m_lock);
    return m_wake.wait_for(hold, std::chrono::milliseconds(timeoutMs), [this] { return m_running == 0; });
}

void CSchedulerMng::SetObserver(IProcessInfoOb* observer)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_observer = observer;
}

}  // namespace conductor
