/*
 * Moves a download's blocks between waiting, pending, downloading and finished, with one lock over
 * all four. Deal fills the first two, and Next hands out the front waiting block and keeps a copy
 * among the downloading. From there MarkFinished, Return or RequeueDownloading takes it out, and
 * RequeueDamaged brings finished blocks back. Callers work on copies, so their progress counts
 * here only once SetDownloaded or Return reports it.
 */
#include "store/BlockQueue.h"

namespace Swarm {

CBlockQueue::CBlockQueue(std::unique_ptr<const CDealOrder> order)
    : m_order(order ? std::move(order) : std::make_unique<CFrontFirstOrder>())
{}

void CBlockQueue::SetFinished(const std::list<int>& finished)
{
    std::lock_guard<std::mutex> lock(m_guard);
    m_finished = std::set<int>(finished.begin(), finished.end());
}

void CBlockQueue::Deal(std::list<P2SPBlock> unfinished, int queueLength)
{
    std::list<P2SPBlock> order = m_order->Order(std::move(unfinished), queueLength);
    std::lock_guard<std::mutex> lock(m_guard);
    // Pending blocks are replaced, while waiting ones stay and use up room: with a queue length of
    // 4 and two waiting, five new blocks split into two waiting and three pending.
    m_pending.clear();
    while (static_cast<int>(m_waiting.size()) < queueLength && !order.empty())
        m_waiting.splice(m_waiting.end(), order, order.begin());
    m_pending.splice(m_pending.end(), order);
}

int CBlockQueue::FinishedCount()
{
    std::lock_guard<std::mutex> lock(m_guard);
    return static_cast<int>(m_finished.size());
}

// Compares numbers only, so m_finished must hold no ids from outside the file. A file of no blocks
// is finished at once.
bool CBlockQueue::AllFinished(int blockCount)
{
    std::lock_guard<std::mutex> lock(m_guard);
    return static_cast<int>(m_finished.size()) == blockCount;
}

bool CBlockQueue::IsFinished(int blockId)
{
    std::lock_guard<std::mutex> lock(m_guard);
    return m_finished.count(blockId) > 0;
}

bool CBlockQueue::Next(P2SPBlock& out)
{
    std::lock_guard<std::mutex> lock(m_guard);
    if (m_waiting.empty() && m_pending.empty() && m_downloading.empty()) return false;
    // One block moves up per call before the front is taken, so the waiting queue keeps its length
    // while pending blocks last.
    if (!m_pending.empty()) {
        m_waiting.push_back(m_pending.front());
        m_pending.pop_front();
    }
    if (m_waiting.empty()) return false;
    m_waiting.front().nHolders = 1;
    out = m_waiting.front();
    m_waiting.pop_front();
    m_downloading.push_back(out);
    return true;
}

std::list<P2SPBlock> CBlockQueue::Waiting(std::size_t most)
{
    std::lock_guard<std::mutex> lock(m_guard);
    std::list<P2SPBlock> blocks;
    for (const auto* queue : {&m_waiting, &m_pending, &m_downloading})
        for (const P2SPBlock& block : *queue)
            if (blocks.size() < most) blocks.push_back(block);
    return blocks;
}

CBlockQueue::Returned CBlockQueue::Return(P2SPBlock block, int queueLength, int& counted)
{
    std::lock_guard<std::mutex> lock(m_guard);
    auto it = m_downloading.begin();
    while (it != m_downloading.end() && it->nBlockId != block.nBlockId) ++it;
    if (it == m_downloading.end()) return Returned::NotReading;
    counted = it->nDownloaded;
    // With two holders the first return only lowers the count to 1; the second puts the block back
    // in a queue.
    if (--it->nHolders >= 1) {
        it->nDigestFailures = block.nDigestFailures;
        return Returned::StillHeld;
    }
    m_downloading.erase(it);
    block.nHolders = 0;
    if (static_cast<int>(m_waiting.size()) < queueLength) m_waiting.push_back(block);
    else m_pending.push_back(block);
    return Returned::Queued;
}

// Returns the earlier count, so a step from 100 to 300 yields 100 and the caller can add 200; -1
// means the block is not being downloaded.
int CBlockQueue::SetDownloaded(const P2SPBlock& block)
{
    std::lock_guard<std::mutex> lock(m_guard);
    for (auto& entry : m_downloading)
        if (entry.nBlockId == block.nBlockId) {
            const int previous = entry.nDownloaded;
            entry.nDownloaded = block.nDownloaded;
            return previous;
        }
    return -1;
}

// True for one caller only: the entry goes whatever its holder count, and a later Return gets
// NotReading.
bool CBlockQueue::MarkFinished(int blockId)
{
    std::lock_guard<std::mutex> lock(m_guard);
    auto it = m_downloading.begin();
    while (it != m_downloading.end() && it->nBlockId != blockId) ++it;
    if (it == m_downloading.end()) return false;
    m_downloading.erase(it);
    m_finished.insert(blockId);
    return true;
}

void CBlockQueue::RequeueDownloading()
{
    std::lock_guard<std::mutex> lock(m_guard);
    for (auto& block : m_downloading) block.nHolders = 0;
    m_waiting.splice(m_waiting.end(), m_downloading);
}

void CBlockQueue::RequeueDamaged(const std::list<P2SPBlock>& damaged)
{
    // Held over both changes, so no other thread finds a block neither finished nor queued.
    std::lock_guard<std::mutex> lock(m_guard);
    for (const P2SPBlock& block : damaged) {
        m_finished.erase(block.nBlockId);
        m_pending.push_back(block);
    }
}

}  // namespace Swarm
