#pragma once

#include <list>
#include <mutex>
#include <thread>

#include "store/P2SPBlock.h"

namespace Swarm {

struct TaskState;

// The share thread of a task: it offers the blocks the commit thread has committed to the task's peer-exchange
// server, every few seconds while the commit thread runs and once more when it has ended, and then marks a
// finished file shared whole. The blocks waiting to be offered are state of one task in one process: one
// in-process lock guards them.
class CBlockSharer {
public:
    explicit CBlockSharer(TaskState& task) : m_task(task) {}

    void Start();
    // Waits for the thread, which ends on the task's stop request or after the commit thread.
    void Join();
    // A block committed, to be offered in the next round.
    void Offer(const P2SPBlock& block);

private:
    void Run();
    std::list<P2SPBlock> TakeOffered();
    void ShareOffered();

    TaskState& m_task;
    std::thread m_thread;
    std::mutex m_guard;
    std::list<P2SPBlock> m_offered;
};

}  // namespace Swarm
