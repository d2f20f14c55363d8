#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <list>
#include <memory>
#include <mutex>

#include "net/P2SPSource.h"
#include "store/P2SPBlock.h"

// One reserved piece of a block, on its way from a download thread to the commit thread.
struct P2SPBlockData {
    P2SPBlock block;  // as at the reservation; downloaded already counts these bytes
    std::unique_ptr<unsigned char[]> data;
    int capacity = 0;  // bytes allocated at `data`
    int length = 0;
    bool last = false;
    unsigned reservingThread = 0;
    // Digest of the whole block when the reader saw it from its first byte (last piece only).
    CString readerDigest;
    P2SPSource source;  // where the last piece came from, charged when the block fails its digest
};

namespace Swarm {

// The pieces the readers have reserved and the commit thread has still to write, with both waits on them: a
// reader waits for room while the queue holds `mostBytes` of buffers, the commit thread for pieces. State of
// one process, taken for every piece: one in-process lock guards it.
class CPieceQueue {
public:
    explicit CPieceQueue(long long mostBytes) : m_mostBytes(mostBytes) {}

    // Queues a piece, first waiting while the queue is full, for `slice` at a time as long as `keepWaiting()`
    // says so (not once the task stops or nothing commits any more: the queue is then dropped).
    template <class KeepWaiting>
    void Push(P2SPBlockData piece, std::chrono::milliseconds slice, KeepWaiting keepWaiting)
    {
        {
            std::unique_lock<std::mutex> lock(m_guard);
            while (m_bytes >= m_mostBytes && keepWaiting()) m_room.wait_for(lock, slice);
            m_bytes += piece.capacity;
            m_pieces.push_back(std::move(piece));
            m_signalled = true;
        }
        m_arrived.notify_one();
    }

    // Waits up to `time` for a piece queued since the last take (or a wake); false when none came.
    bool WaitForPieces(std::chrono::milliseconds time);
    // At most `most` pieces, oldest first; `more` tells whether others are left (the next wait then returns at
    // once).
    std::list<P2SPBlockData> Take(std::size_t most, bool& more);
    // Ends every wait now: the task stops, or nothing commits any more.
    void Wake();
    void Clear();

private:
    const long long m_mostBytes;
    std::mutex m_guard;
    std::condition_variable m_room;     // a reader's: bytes were taken
    std::condition_variable m_arrived;  // the commit thread's: a piece came (the design's "RESERVE_DATA" event)
    std::list<P2SPBlockData> m_pieces;
    long long m_bytes = 0;  // buffer bytes held by m_pieces
    bool m_signalled = false;
};

}  // namespace Swarm
