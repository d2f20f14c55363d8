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
                handed_.wait(lock, [this] { return given_ || ending_; });
                if (!given_) return;
                work = std::move(work_);
            }
            work();
        });
    } catch (const std::system_error&) {}  // no thread: the work is left to the caller
}

ThreadAhead::~ThreadAhead()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ending_ = true;
    }
    handed_.notify_one();
    Join();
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
    handed_.notify_one();
    return true;
}

void ThreadAhead::Join()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!given_ && !ending_) return;  // no work: nothing to wait for
    }
    if (thread_.joinable()) thread_.join();
}

}  // namespace SnapshotTool
