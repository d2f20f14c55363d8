#include "ThreadAhead.h"

#include <system_error>
#include <utility>

namespace SnapshotTool {

ThreadAhead::ThreadAhead()
{
    try {
        thread_ = std::thread([this] {
            std::function<void()> work;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                waiting_ = true;
                changed_.notify_all();
                changed_.wait(lock, [this] { return given_ || ending_; });
                waiting_ = false;
                if (!given_) return;
                work = std::move(work_);
            }
            work();
        });
    } catch (const std::system_error&) {
        return;  // no thread: Run refuses the work
    }
    // The maker waits here, so the thread runs on its processor at once and gets to its wait.
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return waiting_; });
}

ThreadAhead::~ThreadAhead()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ending_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

bool ThreadAhead::Run(std::function<void()> work)
{
    if (!thread_.joinable() || !work) return false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (given_ || ending_) return false;
        work_ = std::move(work);
        given_ = true;
    }
    changed_.notify_all();
    return true;
}

void ThreadAhead::Join()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!given_) return;  // no work: nothing to wait for
    }
    if (thread_.joinable()) thread_.join();
}

bool ThreadAhead::Waiting()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return waiting_;
}

}  // namespace SnapshotTool
