#include "store/BlockQueue.h"

#include <algorithm>

namespace Swarm {

namespace {
constexpr int kTailShare = 32;  // blocks from the file's end dealt early: 1/32 of the unfinished
}  // namespace

void CBlockQueue::SetFinished(const std::list<int>& finished)
{
    std::lock_guard<std::mutex> lock(m_guard);
    m_finished = std::set<int>(finished.begin(), finished.end());
}

void CBlockQueue::Deal(std::list<P2SPBlock> unfinished, int queueLength)
{
    std::lock_guard<std::mutex> lock(m_guard);
    m_pending.clear();
    m_pending.splice(m_pending.end(), unfinished);
    // The deal order: the file's front first, so that the whole-file digest, which can only follow
    // the blocks in file order, runs while the download does; a few of the last blocks go out
    // between the first front blocks (from the end backwards), so that the other sources start on
    // the file's end at once. They are kept to 1/32 of the blocks (at least one): each of them is
    // digested only once the front has reached it, after the download.
    const int tailCount = std::min<int>({queueLength / 2, std::max(1, static_cast<int>(m_pending.size()) / kTailShare),
                                         static_cast<int>(m_pending.size()) / 2});
    std::list<P2SPBlock> tail;
    for (int i = 0; i < tailCount; ++i) {
        tail.push_back(m_pending.back());
        m_pending.pop_back();
    }
    while (static_cast<int>(m_waiting.size()) < queueLength && (!m_pending.empty() || !tail.empty())) {
        if (!m_pending.empty()) {
            m_waiting.push_back(m_pending.front());
            m_pending.pop_front();
        }
        if (!tail.empty()) {
            m_waiting.push_back(tail.front());
            tail.pop_front();
        }
    }
}

int CBlockQueue::FinishedCount()
{
    std::lock_guard<std::mutex> lock(m_guard);
    return static_cast<int>(m_finished.size());
}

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
    std::lock_guard<std::mutex> lock(m_guard);
    for (const P2SPBlock& block : damaged) {
        m_finished.erase(block.nBlockId);
        m_pending.push_back(block);
    }
}

}  // namespace Swarm
