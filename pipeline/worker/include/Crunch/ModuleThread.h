#pragma once

// The work thread of a module frame. A frame runs one task at a time on it; before a new run, and
// before the frame's task goes, the previous thread is waited for (it has reported and touches
// nothing more). Called from that thread itself (a start from inside the result callback), the
// thread is let go instead. Nothing is ever ended by force: a run stops at its frame's pause flag,
// which the thread binds as its stop request, so the network waits of its calls give up at it too.
// A new thread's body begins only once the object holds it, so a run that reports at once (a block
// whose check code is unchanged) is already its frame's current thread when it calls back.

#include <atomic>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "os/ThreadCancel.h"

class ModuleThread {
public:
    ModuleThread() = default;
    ModuleThread(const ModuleThread&) = delete;
    ModuleThread& operator=(const ModuleThread&) = delete;
    ~ModuleThread() { Join(); }

    void Join()
    {
        if (!m_thread.joinable()) return;
        if (m_thread.get_id() == std::this_thread::get_id()) m_thread.detach();
        else m_thread.join();
    }

    // Waits for the previous thread, then runs `body` on a new one with `stop` (the frame's pause
    // flag, which outlives the thread) as the thread's stop request; false when no thread can be made.
    template <class Body>
    bool Start(Body&& body, const std::atomic<bool>& stop)
    {
        Join();
        const std::lock_guard<std::mutex> holding(m_starting);
        try {
            m_thread = std::thread([this, body = std::forward<Body>(body), &stop]() mutable {
                m_starting.lock();  // until the starter holds this thread
                m_starting.unlock();
                const os::ThreadCancelScope scope(stop);
                body();
            });
        } catch (const std::system_error&) {
            return false;
        }
        return true;
    }

    bool IsCurrent() const { return m_thread.joinable() && m_thread.get_id() == std::this_thread::get_id(); }

private:
    std::thread m_thread;
    std::mutex m_starting;  // held by Start until m_thread is the new thread
};
