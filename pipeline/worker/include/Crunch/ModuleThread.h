#pragma once

// The work thread of a module frame. A frame runs one task at a time on it; before a new run, and
// before the frame's task goes, the previous thread is waited for (it has reported and touches
// nothing more). Called from that thread itself (a start from inside the result callback), the
// thread is let go instead. Nothing is ever ended by force.

#include <system_error>
#include <thread>
#include <utility>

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

    // Waits for the previous thread, then runs `body` on a new one; false when none can be made.
    template <class Body>
    bool Start(Body&& body)
    {
        Join();
        try {
            m_thread = std::thread(std::forward<Body>(body));
        } catch (const std::system_error&) {
            return false;
        }
        return true;
    }

    bool IsCurrent() const { return m_thread.joinable() && m_thread.get_id() == std::this_thread::get_id(); }

private:
    std::thread m_thread;
};
