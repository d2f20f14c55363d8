#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace SnapshotTool {

// A thread for work beside its caller, made before the work is handed to it: the constructor makes it and waits
// until it waits (a few tens of microseconds), `Run` hands it the work and wakes it. A thread just made waits for
// its maker's processor while the maker goes on (on this machine up to a clock tick, about 4 ms: the scheduler
// places a new thread beside its maker), where a waiting thread woken runs at once on a processor that is free; so
// work handed this way runs beside its caller from the start, where a thread started with it began only once the
// caller waited. Made while the program waits for its line, the making costs the run nothing. One piece of work; a
// thread that gets none ends with the object.
class ThreadAhead {
public:
    ThreadAhead();
    ThreadAhead(const ThreadAhead&) = delete;
    ThreadAhead& operator=(const ThreadAhead&) = delete;
    // Without work the thread ends; with work it waits for the work's end.
    ~ThreadAhead();
    // Hands the thread its work; false where no thread could be had or it has work already (the caller then does
    // the work some other way).
    bool Run(std::function<void()> work);
    // Waits for the work handed to it; at once where none was.
    void Join();
    // True when the thread is there and waiting for its work (from the constructor's end until `Run`).
    bool Waiting();

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::function<void()> work_;  // under the mutex
    bool waiting_ = false, given_ = false, ending_ = false;
    std::thread thread_;  // last: started once the rest is made
};

}  // namespace SnapshotTool
