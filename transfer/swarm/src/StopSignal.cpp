/*
 * Raises the stop flag and wakes the sleepers in WaitFor; setting it under the mutex keeps a
 * waiter from missing the notice between its check and its sleep.
 */
#include "StopSignal.h"

#include <chrono>

namespace Swarm {

void CStopSignal::Request()
{
    {
        std::lock_guard<std::mutex> lock(m_guard);
        m_flag = true;
    }
    m_event.notify_all();
}

bool CStopSignal::WaitFor(int ms)
{
    std::unique_lock<std::mutex> lock(m_guard);
    return m_event.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_flag.load(); });
}

}  // namespace Swarm
