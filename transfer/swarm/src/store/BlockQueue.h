#pragma once

#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <set>

#include "store/DealOrder.h"
#include "store/P2SPBlock.h"

namespace Swarm {

// The blocks of one task on their way: waiting to be dealt (the waiting queue, and beyond its
// length the pending list), being read, finished. State of one process, taken for every piece
// received, so an in-process lock guards it.
class CBlockQueue {
public:
    // `order` deals the blocks; without one, the engine's (`CFrontFirstOrder`).
    explicit CBlockQueue(std::unique_ptr<const CDealOrder> order = nullptr);

    // Before the download: the finished blocks, then the others (in file order) to be dealt in the queue's order.
    void SetFinished(const std::list<int>& finished);
    void Deal(std::list<P2SPBlock> unfinished, int queueLength);
    int FinishedCount();
    bool AllFinished(int blockCount);
    bool IsFinished(int blockId);
    bool Next(P2SPBlock& out);
    // Copies of at most `most` blocks the task waits for: those not dealt yet first, then those
    // being read.
    std::list<P2SPBlock> Waiting(std::size_t most);

    enum class Returned { NotReading, StillHeld, Queued };
    // A block its reader gives back; once no reader holds it, it waits again. `counted`: the bytes
    // the queue had counted as downloaded for it.
    Returned Return(P2SPBlock block, int queueLength, int& counted);
    // The bytes the queue had counted for the block before, or -1 when it is not being read.
    int SetDownloaded(const P2SPBlock& block);
    bool MarkFinished(int blockId);
    // The task stops: blocks being read wait again.
    void RequeueDownloading();
    // Finished blocks found damaged are fetched again.
    void RequeueDamaged(const std::list<P2SPBlock>& damaged);

private:
    const std::unique_ptr<const CDealOrder> m_order;
    std::mutex m_guard;
    std::set<int> m_finished;
    std::list<P2SPBlock> m_downloading;
    std::list<P2SPBlock> m_waiting;
    std::list<P2SPBlock> m_pending;
};

}  // namespace Swarm
