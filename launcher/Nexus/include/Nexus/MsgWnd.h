#pragma once

// Reports from worker threads to the thread that asked. A "window" is a handle in a process-wide
// live-window registry, bound to the mailbox of the thread that created it. Posting the report
// message queues it there; `PumpMessages` delivers on that thread, or, on a thread that installed
// a poster (a program with a UI passes its UI-thread poster), the poster runs the delivery.
// A report to a handle no longer registered is dropped.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <set>
#include <thread>

#include "os/Export.h"

namespace BASECORE {

using HWND = std::uintptr_t;
constexpr unsigned kReportMessage = 0x500;

class KVX_API IThreadCB {
public:
    virtual void OnThreadEnd(HWND window, int state) = 0;

protected:
    ~IThreadCB() = default;
};

using ThreadCallbacks = std::set<IThreadCB*>;

// Delivers the calling thread's queued reports for up to `timeoutMs` (at least those already
// queued); returns how many were delivered.
KVX_API int PumpMessages(int timeoutMs);
// Installs, for the calling thread, the function that runs a delivery on it (once per thread).
KVX_API void SetThreadPoster(std::function<void(std::function<void()>)> poster);
// Queues the report message for the window's thread; false when the window is not registered.
KVX_API bool PostReport(HWND window, std::uintptr_t wParam, const ThreadCallbacks* callbacks);
// Whether the handle names a live window (the registry's test).
KVX_API bool IsLiveWindow(HWND window);

class KVX_API CMSGWnd {
public:
    CMSGWnd();
    ~CMSGWnd();
    CMSGWnd(const CMSGWnd&) = delete;
    CMSGWnd& operator=(const CMSGWnd&) = delete;
    HWND GetSafeHand() const { return m_hwnd; }

private:
    HWND m_hwnd = 0;
};

// Destroys the objects handed to it one at a time, in order, on a thread of its own, and drains
// its queue before its destructor returns.
class KVX_API CThreadDataDestroyer {
public:
    class CPlaceholder {
    public:
        virtual ~CPlaceholder() = default;
    };
    template <class T>
    class CHolder : public CPlaceholder {
    public:
        explicit CHolder(T* object) : m_object(object) {}
        ~CHolder() override { delete m_object; }

    private:
        T* m_object;
    };

    CThreadDataDestroyer();
    virtual ~CThreadDataDestroyer();
    CThreadDataDestroyer(const CThreadDataDestroyer&) = delete;
    CThreadDataDestroyer& operator=(const CThreadDataDestroyer&) = delete;

    template <class T>
    void Queue(T* object)
    {
        QueueHolder(new CHolder<T>(object));
    }

protected:
    void QueueHolder(CPlaceholder* holder);

private:
    void Loop();

    std::recursive_mutex m_mutex;
    std::list<CPlaceholder*> m_queue;
    std::condition_variable_any m_work;
    std::condition_variable_any m_drained;
    bool m_stop = false;
    bool m_busy = false;
    std::thread m_thread;
};

}  // namespace BASECORE
