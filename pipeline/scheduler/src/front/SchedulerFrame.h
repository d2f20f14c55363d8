#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "Conductor/SchedulerFrame.h"

// The front of the scheduler: the frame the monitor drives, and what it needs of the scheduler
// manager behind it.
namespace conductor {

// The part of the scheduler manager the frame drives.
class CRemoteListeners;

class ISchedulerManager {
public:
    virtual ~ISchedulerManager() = default;
    // Starts the scheduling thread; false with the system error when it cannot be created.
    virtual bool StartSchedulingThread(int& error) = 0;
    virtual bool OpenProject(const StOpenProject& project) = 0;
    virtual bool PauseProject(int agentId, const CString& projKey) = 0;
    virtual bool NotifyProjectUploaded(int agentId, const CString& projKey) = 0;
    // Sets the exit flag, pauses the processing projects, wakes the scheduling thread and releases
    // every worker.
    virtual void Stop() = 0;
    // Waits at most `timeoutMs` for the scheduling threads it started; true when all have ended.
    virtual bool WaitForThreads(int timeoutMs) = 0;
    // Into the manager, the project list and the block table.
    virtual void SetObserver(IProcessInfoOb* observer) = 0;
};

// The manager the library's frame uses.
std::unique_ptr<ISchedulerManager> MakeSchedulerManager();

// Exit waits this long for the threads: 3000 ms, or KVX_TEST_CONDUCTOR_WAIT_MS when set.
int ExitWaitMs();

class CKVXSchedulerFrame : public IKVXSchedulerFrame {
public:
    explicit CKVXSchedulerFrame(std::unique_ptr<ISchedulerManager> manager);
    ~CKVXSchedulerFrame() override;

    bool StartService() override;
    bool OpenProject(const StOpenProject& project) override;
    bool PauseProject(int agentId, const CString& projKey) override;
    bool NotifyProjectUploaded(int agentId, const CString& projKey) override;
    bool Exit() override;
    void SetObserver(IProcessInfoOb* observer) override;

    bool ServiceAvailable() const { return m_bServiceAvailable; }
    const std::string& Version() const { return m_version; }

private:
    // Remote scheduling: the cluster's listeners and pool threads, only when ISOPEN is "是".
    bool StartRemoteListeners();
    // Closes the listeners and sessions and stops the pool threads.
    void StopRemoteListeners();
    // The entry line, then the call while the service is available, else the refusal line and false.
    template <class Call>
    bool Command(const CString& entry, const wchar_t* refusal, Call call);

    std::unique_ptr<ISchedulerManager> m_manager;
    std::atomic<bool> m_bServiceAvailable{true};
    std::atomic<bool> m_bExit{false};
    std::string m_version;
    std::unique_ptr<CRemoteListeners> m_listeners;
};

}  // namespace conductor
