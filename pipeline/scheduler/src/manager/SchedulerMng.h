#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "front/SchedulerFrame.h"
#include "worker/ProcessResMng.h"

namespace conductor {

// The scheduling thread's start, park and stop, and the worker pool, with no project queue yet:
// projects are refused until the queue lands.
class CSchedulerMng : public ISchedulerManager {
public:
    CSchedulerMng();
    ~CSchedulerMng() override;

    bool StartSchedulingThread(int& error) override;
    bool OpenProject(const StOpenProject& project) override;
    bool PauseProject(int agentId, const CString& projKey) override;
    bool NotifyProjectUploaded(int agentId, const CString& projKey) override;
    void Stop() override;
    bool WaitForThreads(int timeoutMs) override;
    void SetObserver(IProcessInfoOb* observer) override;

private:
    void SchedulingThread();

    std::unique_ptr<CProcessResMng> m_pool;
    IProcessInfoOb* m_observer = nullptr;
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_bExit = false;
    int m_running = 0;  // scheduling threads not yet ended
    std::vector<std::thread> m_threads;
};

}  // namespace conductor
