#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace SnapshotTool {

// A thread started before its work is known and handed it later: started while the program waits for its line,
// it has run and waits when the work comes, and woken it runs beside its caller at once, where a thread started
// with the work waited on this machine for its caller's processor (up to a clock tick, 4 ms) while the caller
// went on. One piece of work; a thread that gets none ends at the destructor.
class ThreadAhead {
public:
    ThreadAhead();
    ThreadAhead(const ThreadAhead&) = delete;
    ThreadAhead& operator=(const ThreadAhead&) = delete;
    ~ThreadAhead();
    // Hands the thread its work; false where no thread could be had or it has work already.
    bool Run(std::function<void()> work);
    // Waits for the work handed to it; at once where none was.
    void Join();

private:
    std::mutex mutex_;
    std::condition_variable handed_;
    std::function<void()> work_;  // under the mutex
    bool given_ = false, ending_ = false;
    std::thread thread_;  // last: started once the rest is made
};

}  // namespace SnapshotTool
