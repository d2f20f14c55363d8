#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace Swarm {

// Committed pieces close ahead of the whole-file digest, kept in memory so that the digest need
// not read them back from the data file. Buffers go back through the task's return once digested
// or dropped; they are given back outside the lock.
class CKeptPieces {
public:
    struct Piece {
        std::unique_ptr<unsigned char[]> data;
        int capacity = 0;
        int length = 0;
    };
    using Block = std::map<int, Piece>;  // offset in the block -> piece
    using BufferReturn = std::function<void(std::unique_ptr<unsigned char[]>, int)>;

    // Set before any piece is kept.
    void SetBufferReturn(BufferReturn giveBack) { m_giveBack = std::move(giveBack); }
    // Takes the buffer of the piece at `start` of block `blockId` when the digest, which has blocks
    // 1..`digested`, reaches it soon (blocks of `blockLength` bytes); else leaves it to the caller.
    // What was kept of the block from `start` on is stale and goes.
    bool Keep(int blockId, int start, int digested, int blockLength, std::unique_ptr<unsigned char[]>& data,
              int capacity, int count);
    Block Take(int blockId);
    void GiveBack(Block& pieces);
    void Drop(int blockId);
    void DropAll();

private:
    BufferReturn m_giveBack;
    std::mutex m_guard;
    std::map<int, Block> m_kept;
    long long m_capacity = 0;  // buffer bytes held
};

}  // namespace Swarm
