#pragma once

// The service object of one call: a holder with the call's runner and a worker that runs it on a
// thread of its own and reports the end to the creating thread's hidden window.

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "Nexus/MsgWnd.h"
#include "Nexus/Web.h"
#include "Nexus/WebMgr.h"

namespace BASECORE {

class ICollect {
public:
    virtual ~ICollect() = default;
    virtual bool Collect() { return true; }
};

namespace WEB {

struct HolderData {
    int redirectLimit = 3;
    std::shared_ptr<IWebRunner> runner;
    std::shared_ptr<IWebRunner> sso;
};

// Worker states.
enum { kNotStarted = 0, kRunning = 2, kFinished = 4, kInterrupted = 3 };

// Follows at most the holder's redirect limit of redirects after the first run.
void RunLoop(HolderData& data, const std::atomic<bool>& interrupt);

// A call runs on a worker thread of its own: a parked thread of a process-wide set is handed the call
// (a new thread joins the set when every parked one is busy). A thread newly made waits behind every
// runnable thread of a loaded machine, a woken parked one does not; idle threads leave after a while.
class CThreadWork {
public:
    explicit CThreadWork(HolderData* data);
    ~CThreadWork();
    void Start();
    // Waits until every run this worker started has ended (not when called from such a run).
    void Join();
    void Interrupt() { m_interrupt = true; }
    // A waited-for call reports to nobody: no report is posted (a thread that waits pumps no mailbox).
    void Silence() { m_silenced = true; }
    ThreadCallbacks& Callbacks() { return m_callbacks; }
    int State() const { return m_state; }

private:
    void Procedure();
    void Finished();

    std::atomic<bool> m_running{false};
    std::unique_ptr<CMSGWnd> m_window;
    ThreadCallbacks m_callbacks;
    HolderData* m_data;
    std::atomic<int> m_state{kNotStarted};
    std::atomic<bool> m_interrupt{false};
    std::atomic<bool> m_silenced{false};
    std::mutex m_runsMutex;
    std::condition_variable m_runsEnded;
    std::atomic<int> m_runs{0};  // changed under m_runsMutex; read without it while Join spins
};

class CServHolder {
public:
    explicit CServHolder(std::shared_ptr<IWebRunner> runner);
    HolderData* Data() { return m_data; }
    CThreadWork& Work() { return m_work; }

private:
    HolderData* m_data;
    CThreadWork m_work;
};

class CWebServProxy : public IWebServ, public ICollect, public IThreadCB {
public:
    CWebServProxy(std::shared_ptr<IWebRunner> runner, std::shared_ptr<WebMgrLink> link);
    ~CWebServProxy() override;

    std::wstring GetName() override;
    IInput* GetInput() override;
    IOutput* GetOutput() override;
    bool Run() override;
    void Wait() override;
    bool IsAsync() override;
    void GetErrorInfo(StServError& error) override;
    void SetParam(StServParam& param) override;
    void SetServHost(const std::wstring& host) override;
    void OnThreadEnd(HWND window, int state) override;

    void SetSsoRunner(std::shared_ptr<IWebRunner> sso);
    // Hands the holder over to the manager's deleter (when the manager is released).
    void HandBack(CWebThreadDataDestroyer& destroyer);

private:
    std::shared_ptr<IWebRunner> Runner();

    std::recursive_mutex m_mutex;
    CServHolder* m_holder;
    std::shared_ptr<WebMgrLink> m_link;
};

}  // namespace WEB
}  // namespace BASECORE
