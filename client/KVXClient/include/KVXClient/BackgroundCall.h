#pragma once

#include <atomic>
#include <memory>
#include <thread>
#include <utility>

#include "uikit/UiThread.h"

namespace KVXClient {

// One server call at a time off the UI thread, so that a host that cannot be reached or a server that
// never answers leaves the window painting and taking clicks: Start runs `work` on a thread of its own
// and hands its result to `done` on the UI thread. While a call is under way Start refuses (a timer's
// tick that finds the last call still waiting skips it). Used from the UI thread only; the destructor
// waits for a call under way (its time-outs bound it) and drops its result.
class CBackgroundCall {
public:
    CBackgroundCall() = default;
    ~CBackgroundCall()
    {
        *m_alive = false;
        Wait();
    }
    CBackgroundCall(const CBackgroundCall&) = delete;
    CBackgroundCall& operator=(const CBackgroundCall&) = delete;

    template <class Work, class Done>
    bool Start(Work work, Done done)
    {
        if (m_running->load()) return false;
        if (m_thread.joinable()) m_thread.join();  // ended: its result has been handed over
        m_running->store(true);
        auto alive = m_alive;
        auto running = m_running;
        m_thread = std::thread([work = std::move(work), done = std::move(done), alive, running]() mutable {
            auto result = work();
            uikit::PostToUiThread([done = std::move(done), result = std::move(result), alive, running]() mutable {
                running->store(false);
                if (*alive) done(std::move(result));
            });
        });
        return true;
    }
    // A call started and its result not yet handed over.
    bool Busy() const { return m_running->load(); }
    // Waits for the call under way, if any, to end (its time-outs bound it); its result is still handed
    // over by the post it made. What must not run beside the call (another on the same service object)
    // may run afterwards.
    void Wait()
    {
        if (m_thread.joinable()) m_thread.join();
    }

private:
    std::shared_ptr<std::atomic<bool>> m_running = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);  // read and written on the UI thread
    std::thread m_thread;
};

}  // namespace KVXClient
