#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace Swarm {

// A task's stop request. Its flag is what the task's threads bind as their cancel scope (os::ThreadCancelScope),
// so the OS layer's long waits give up on it too, and what the sessions look at between their steps; a thread
// that only waits for it (the share thread between its rounds) sleeps on WaitFor.
class CStopSignal {
public:
    void Request();
    void Reset() { m_flag = false; }
    bool Requested() const { return m_flag; }
    const std::atomic<bool>& Flag() const { return m_flag; }
    // True once the stop is requested, waiting at most `ms` for it.
    bool WaitFor(int ms);

private:
    std::atomic<bool> m_flag{false};
    std::mutex m_guard;
    std::condition_variable m_event;
};

}  // namespace Swarm
