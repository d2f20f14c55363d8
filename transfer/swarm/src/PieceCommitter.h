#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace Swarm {

class CBlockSharer;
struct TaskState;

// The commit thread of a task: it takes the pieces the readers queued (`CPieceQueue`), checks each block's
// digest at its last piece, writes the pieces into the data file, hands committed blocks to the share thread and
// rewrites the break-point file in a rhythm of its own. A block that fails its digest goes back to the queue and
// its source is charged; a task left without any source it may ask for the unreachable budget is given up.
class CPieceCommitter {
public:
    // `needReaders`: blocks went back to the queue after the finished file failed its digest.
    CPieceCommitter(TaskState& task, CBlockSharer& sharer, std::function<void()> needReaders)
        : m_task(task), m_sharer(sharer), m_needReaders(std::move(needReaders))
    {}

    void Start();
    // Threads of an earlier run that was not stopped are still the task's.
    bool Running() const { return m_thread.joinable(); }
    // Waits for the thread, which ends on the task's stop request or once the file is finished.
    void Join();

private:
    void Run();
    // Whether the task has been without any source it may ask (none listed, or each given up or
    // black-listed) for the unreachable budget; `since` tells from when, empty while it has one.
    bool SourcelessTooLong(std::chrono::steady_clock::time_point& since);

    TaskState& m_task;
    CBlockSharer& m_sharer;
    const std::function<void()> m_needReaders;
    std::thread m_thread;
};

}  // namespace Swarm
