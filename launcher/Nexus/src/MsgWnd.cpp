#include "Nexus/MsgWnd.h"

#include <atomic>
#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <stdexcept>

namespace BASECORE {

namespace {

struct Mailbox {
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<std::function<void()>> queue;
    std::function<void(std::function<void()>)> poster;  // set: deliveries go through it
};

std::shared_ptr<Mailbox>& ThisMailbox()
{
    thread_local std::shared_ptr<Mailbox> mailbox = std::make_shared<Mailbox>();
    return mailbox;
}

// The live windows of the process. Used after its destruction (at exit) it throws, as a window
// outliving the library would otherwise touch freed memory.
class LiveWindows {
public:
    static LiveWindows& Instance()
    {
        static LiveWindows instance;
        if (Dead()) throw std::logic_error("Dead Reference Detected");
        return instance;
    }
    ~LiveWindows() { Dead() = true; }

    HWND Insert(std::weak_ptr<Mailbox> mailbox)
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        const HWND handle = ++last;
        windows[handle] = std::move(mailbox);
        return handle;
    }
    void Erase(HWND handle)
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        windows.erase(handle);
    }
    bool Contains(HWND handle)
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        return windows.count(handle) != 0;
    }
    std::shared_ptr<Mailbox> MailboxOf(HWND handle)
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        const auto it = windows.find(handle);
        return it == windows.end() ? nullptr : it->second.lock();
    }

    std::recursive_mutex mutex;

private:
    static bool& Dead()
    {
        static bool dead = false;
        return dead;
    }
    std::map<HWND, std::weak_ptr<Mailbox>> windows;
    HWND last = 0;
};

// The window procedure of the report message: on the window's thread, only while it is live. The
// callback set is copied under the registry's lock: its owner erases the window before it frees
// the set.
void Deliver(HWND window, std::uintptr_t wParam, const ThreadCallbacks* callbacks)
{
    ThreadCallbacks copy;
    {
        auto& live = LiveWindows::Instance();
        std::lock_guard<std::recursive_mutex> lock(live.mutex);
        if (!live.Contains(window)) return;
        copy = *callbacks;
    }
    for (IThreadCB* cb : copy) cb->OnThreadEnd(window, static_cast<int>(wParam));
}

}  // namespace

int PumpMessages(int timeoutMs)
{
    auto mailbox = ThisMailbox();
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int delivered = 0;
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> lock(mailbox->mutex);
            if (mailbox->queue.empty()) {
                if (delivered > 0 || !mailbox->ready.wait_until(lock, until, [&] { return !mailbox->queue.empty(); }))
                    return delivered;
            }
            job = std::move(mailbox->queue.front());
            mailbox->queue.pop_front();
        }
        job();
        ++delivered;
    }
}

void SetThreadPoster(std::function<void(std::function<void()>)> poster)
{
    auto mailbox = ThisMailbox();
    std::lock_guard<std::mutex> lock(mailbox->mutex);
    mailbox->poster = std::move(poster);
}

bool PostReport(HWND window, std::uintptr_t wParam, const ThreadCallbacks* callbacks)
{
    auto mailbox = LiveWindows::Instance().MailboxOf(window);
    if (!mailbox) return false;
    std::function<void()> job = [window, wParam, callbacks] { Deliver(window, wParam, callbacks); };
    std::unique_lock<std::mutex> lock(mailbox->mutex);
    if (mailbox->poster) {
        auto poster = mailbox->poster;
        lock.unlock();
        poster(std::move(job));
        return true;
    }
    mailbox->queue.push_back(std::move(job));
    mailbox->ready.notify_all();
    return true;
}

bool IsLiveWindow(HWND window) { return LiveWindows::Instance().Contains(window); }

CMSGWnd::CMSGWnd() : m_hwnd(LiveWindows::Instance().Insert(ThisMailbox())) {}

CMSGWnd::~CMSGWnd()
{
    LiveWindows::Instance().Erase(m_hwnd);
    m_hwnd = 0;
}

CThreadDataDestroyer::CThreadDataDestroyer() : m_thread([this] { Loop(); }) {}

CThreadDataDestroyer::~CThreadDataDestroyer()
{
    {
        std::unique_lock<std::recursive_mutex> lock(m_mutex);
        m_work.notify_all();
        m_drained.wait(lock, [this] { return m_queue.empty() && !m_busy; });
        m_stop = true;
        m_work.notify_all();
    }
    m_thread.join();
    for (CPlaceholder* left : m_queue) delete left;
}

void CThreadDataDestroyer::QueueHolder(CPlaceholder* holder)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_queue.push_back(holder);
    m_work.notify_one();
}

void CThreadDataDestroyer::Loop()
{
    for (;;) {
        CPlaceholder* next = nullptr;
        {
            std::unique_lock<std::recursive_mutex> lock(m_mutex);
            m_busy = false;
            if (m_queue.empty()) {
                m_drained.notify_all();
                if (m_stop) return;
                m_work.wait(lock, [this] { return m_stop || !m_queue.empty(); });
                if (m_queue.empty()) {
                    m_drained.notify_all();
                    return;
                }
            }
            next = m_queue.front();
            m_queue.pop_front();
            m_busy = true;
        }
        delete next;  // outside the lock: a destructor may queue further objects
    }
}

}  // namespace BASECORE
