#include "ServProxy.h"

#include <chrono>
#include <deque>
#include <functional>
#include <thread>

#include "Nexus/BaseTools.h"
#include "Nexus/Cas.h"

namespace BASECORE {
namespace WEB {

namespace {

struct Interrupted {};

void Point(const std::atomic<bool>& interrupt)
{
    if (interrupt) throw Interrupted{};
}

// Looks for `done` for up to a millisecond, yielding between looks: a wait that ends that soon costs
// no sleep and wake-up. True when it came.
template <typename Done>
bool SpinFor(Done done)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1);
    while (std::chrono::steady_clock::now() < until) {
        if (done()) return true;
        std::this_thread::yield();
    }
    return done();
}

// The worker whose run the current thread is running, if any.
thread_local const CThreadWork* t_currentWork = nullptr;

class WorkerThreads {
public:
    void Hand(std::function<void()> run)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_runs.push_back(std::move(run));
        m_queued.store(m_runs.size(), std::memory_order_release);
        if (m_runs.size() > m_parked) {
            try {
                std::thread([this] { Serve(); }).detach();
            } catch (...) {
                m_runs.pop_back();
                m_queued.store(m_runs.size(), std::memory_order_release);
                throw;
            }
            ++m_parked;
        } else {
            m_wake.notify_one();
        }
    }

private:
    void Serve()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            if (!m_wake.wait_for(lock, kIdleLimit, [this] { return !m_runs.empty(); })) {
                --m_parked;
                return;
            }
            std::function<void()> run = std::move(m_runs.front());
            m_runs.pop_front();
            m_queued.store(m_runs.size(), std::memory_order_release);
            --m_parked;
            lock.unlock();
            run();
            lock.lock();
            ++m_parked;
            // A caller of synchronous calls hands the next run a few microseconds later: look for
            // it briefly before sleeping, so that run does not wait for this thread to wake.
            if (m_runs.empty()) {
                lock.unlock();
                SpinFor([this] { return m_queued.load(std::memory_order_acquire) > 0; });
                lock.lock();
            }
        }
    }

    static constexpr std::chrono::seconds kIdleLimit{30};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_runs;
    std::atomic<std::size_t> m_queued{0};  // m_runs.size(), for the look without the lock
    std::size_t m_parked = 0;              // threads waiting for a run, or made for one queued
};

// Never destroyed: detached threads park on it until the process ends.
WorkerThreads& Workers()
{
    static WorkerThreads* workers = new WorkerThreads;
    return *workers;
}

}  // namespace

void RunLoop(HolderData& data, const std::atomic<bool>& interrupt)
{
    if (!data.runner) return;
    Point(interrupt);
    IWebRunner* current = data.runner.get();
    if (current->Run()) return;
    int followUps = 0;
    for (;;) {
        StServError error;
        current->GetErrorInfo(error);
        if (error.code != 302) return;
        const std::string& location = error.location;
        const std::string ssoHost = data.sso ? BASETOOLS::UnicodeToAnsi(data.sso->GetServHost()) : std::string();
        if (data.sso && !ssoHost.empty() && location.find(ssoHost) != std::string::npos) {
            current = data.sso.get();
            if (auto* cas = dynamic_cast<IWebCAS*>(current)) {
                StCASInput input;
                input.kind = 1;
                input.followUpUrl = location;
                cas->SetCASInput(input);
            }
        } else {
            current = data.runner.get();
            auto* redirect = dynamic_cast<IWebRedirect*>(current);
            if (!redirect) return;
            redirect->SetRedirectUrl(location);
        }
        if (followUps >= data.redirectLimit) return;
        ++followUps;
        Point(interrupt);
        if (current->Run()) return;
    }
}

CThreadWork::CThreadWork(HolderData* data) : m_window(new CMSGWnd), m_data(data) {}

CThreadWork::~CThreadWork()
{
    m_interrupt = true;
    Join();
    delete m_data;
    // The window goes before the callback set: a late report finds it gone and reads no set.
    m_window.reset();
}

void CThreadWork::Start()
{
    m_running = true;
    {
        std::lock_guard<std::mutex> lock(m_runsMutex);
        ++m_runs;
    }
    try {
        Workers().Hand([this] {
            t_currentWork = this;
            Procedure();
            t_currentWork = nullptr;
            Finished();
        });
    } catch (...) {
        m_running = false;
        Finished();
        throw;
    }
}

void CThreadWork::Finished()
{
    // The last touch of this worker: a joiner may destroy it once the lock is released.
    std::lock_guard<std::mutex> lock(m_runsMutex);
    --m_runs;
    m_runsEnded.notify_all();
}

void CThreadWork::Join()
{
    if (t_currentWork == this) return;
    SpinFor([this] { return m_runs.load(std::memory_order_acquire) == 0; });
    std::unique_lock<std::mutex> lock(m_runsMutex);
    m_runsEnded.wait(lock, [this] { return m_runs == 0; });
}

void CThreadWork::Procedure()
{
    m_state = kRunning;
    try {
        RunLoop(*m_data, m_interrupt);
        m_state = kFinished;
    } catch (const Interrupted&) {
        m_state = kInterrupted;
    }
    m_running = false;
    if (!m_silenced) PostReport(m_window->GetSafeHand(), static_cast<std::uintptr_t>(m_state.load()), &m_callbacks);
}

CServHolder::CServHolder(std::shared_ptr<IWebRunner> runner) : m_data(new HolderData), m_work(m_data)
{
    m_data->runner = std::move(runner);
}

CWebServProxy::CWebServProxy(std::shared_ptr<IWebRunner> runner, std::shared_ptr<WebMgrLink> link)
    : m_holder(new CServHolder(std::move(runner))), m_link(std::move(link))
{
    m_holder->Work().Callbacks().insert(this);
}

CWebServProxy::~CWebServProxy()
{
    std::unique_lock<std::mutex> linkLock(m_link->mutex);
    CServHolder* holder = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        if (m_holder) {
            m_holder->Work().Callbacks().erase(this);
            m_holder->Work().Interrupt();
        }
    }
    if (CWebMgr* manager = m_link->manager) {
        manager->RemoveWebProxy(this);
        {
            std::lock_guard<std::recursive_mutex> lock(m_mutex);
            holder = m_holder;
            m_holder = nullptr;
        }
        if (holder) manager->FreeServ(holder);
        return;
    }
    linkLock.unlock();
    // The manager is gone: the holder is freed here.
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    delete m_holder;
    m_holder = nullptr;
}

void CWebServProxy::HandBack(CWebThreadDataDestroyer& destroyer)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_holder) destroyer.QueueHolder(m_holder);
    m_holder = nullptr;
}

std::shared_ptr<IWebRunner> CWebServProxy::Runner()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_holder ? m_holder->Data()->runner : nullptr;
}

std::wstring CWebServProxy::GetName()
{
    auto runner = Runner();
    return runner ? runner->GetName() : std::wstring();
}

IInput* CWebServProxy::GetInput()
{
    auto runner = Runner();
    return runner ? runner->GetInput() : nullptr;
}

IOutput* CWebServProxy::GetOutput()
{
    auto runner = Runner();
    return runner ? runner->GetOutput() : nullptr;
}

bool CWebServProxy::IsAsync()
{
    auto runner = Runner();
    return runner && runner->IsAsync();
}

void CWebServProxy::GetErrorInfo(StServError& error)
{
    if (auto runner = Runner()) runner->GetErrorInfo(error);
}

void CWebServProxy::SetServHost(const std::wstring& host)
{
    if (auto runner = Runner()) runner->SetServHost(host);
}

void CWebServProxy::SetParam(StServParam& param)
{
    auto runner = Runner();
    if (!runner) return;
    if (param.flags & 2) runner->SetConnectTimeout(param.connectTimeout);
    else if (param.flags & 4) runner->SetSendTimeout(param.sendTimeout);
    else if (param.flags & 8) runner->SetRecvTimeout(param.recvTimeout);
    else if (param.flags & 16) {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        if (m_holder) m_holder->Data()->redirectLimit = param.redirectLimit;
    }
}

void CWebServProxy::SetSsoRunner(std::shared_ptr<IWebRunner> sso)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_holder) m_holder->Data()->sso = std::move(sso);
}

bool CWebServProxy::Run()
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        if (!m_holder) return true;
        m_holder->Work().Start();
    }
    if (!IsAsync()) Wait();
    return true;
}

void CWebServProxy::Wait()
{
    DetachAll();
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!m_holder) return;
    m_holder->Work().Silence();
    m_holder->Work().Callbacks().clear();
    m_holder->Work().Join();
}

void CWebServProxy::OnThreadEnd(HWND, int state)
{
    if (state != kFinished) return;
    Notify([this](IWSObserver* observer) { observer->NotifyWSEvent(this); });
}

}  // namespace WEB
}  // namespace BASECORE
