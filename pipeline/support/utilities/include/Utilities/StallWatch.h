#pragma once

#include <chrono>

namespace KVX_TOOLS {

// Whether a polled transfer has gone without progress for longer than a limit. Each poll hands in
// the transfer's progress (bytes done, an offset); the time counts from the last change, or from
// the watch's making when nothing has moved yet (a transfer that never starts stalls too).
class StallWatch {
public:
    explicit StallWatch(std::chrono::milliseconds limit) : m_limit(limit) {}

    bool Stalled(long long done)
    {
        const auto now = std::chrono::steady_clock::now();
        if (done != m_done) {
            m_done = done;
            m_since = now;
        }
        return now - m_since >= m_limit;
    }

private:
    std::chrono::milliseconds m_limit;
    long long m_done = -1;
    std::chrono::steady_clock::time_point m_since = std::chrono::steady_clock::now();
};

}  // namespace KVX_TOOLS
