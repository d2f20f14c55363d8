/*
 * Holds a bounded amount of piece buffers in memory, by block and by offset, until they are taken
 * or dropped. Keep moves a buffer in or leaves it with its caller, and Take moves a whole block's
 * pieces out. The mutex covers the map and the byte total, which change together.
 */
#include "store/KeptPieces.h"

namespace Swarm {

namespace {
// Half of this also limits how far ahead a block may be: with blocks of 1 MiB and 4 digested,
// block 20 (15 MiB between) is accepted and block 21 (16 MiB) is refused.
constexpr long long kKeptCapacity = 32ll << 20;  // pieces kept for the digest, buffer bytes
}  // namespace

bool CKeptPieces::Keep(int blockId, int start, int digested, int blockLength, std::unique_ptr<unsigned char[]>& data,
                       int capacity, int count)
{
    if (!data || count <= 0 || start < 0 || blockId <= digested) return false;
    // Only blocks the digest reaches soon: a block far ahead would hold its memory long.
    if (static_cast<long long>(blockId - digested - 1) * blockLength >= kKeptCapacity / 2) return false;
    Block superseded;
    {
        std::lock_guard<std::mutex> guard(m_guard);
        Block& pieces = m_kept[blockId];
        // Bytes from `start` on are written anew: what was kept of them is stale.
        for (auto it = pieces.lower_bound(start); it != pieces.end();) {
            m_capacity -= it->second.capacity;
            superseded.insert(pieces.extract(it++));
        }
        // The buffer's full capacity is counted, not the bytes used in it. On refusal an entry
        // just made for the block is removed again.
        if (m_capacity + capacity > kKeptCapacity) {
            if (pieces.empty()) m_kept.erase(blockId);
        } else {
            Piece& piece = pieces[start];
            piece.data = std::move(data);
            piece.capacity = capacity;
            piece.length = count;
            m_capacity += capacity;
        }
    }
    GiveBack(superseded);
    // A moved-from unique_ptr is null, so true means the buffer was taken.
    return !data;
}

CKeptPieces::Block CKeptPieces::Take(int blockId)
{
    std::lock_guard<std::mutex> guard(m_guard);
    Block pieces;
    auto it = m_kept.find(blockId);
    if (it != m_kept.end()) {
        pieces.swap(it->second);
        m_kept.erase(it);
        for (const auto& [at, piece] : pieces) m_capacity -= piece.capacity;
    }
    return pieces;
}

void CKeptPieces::GiveBack(Block& pieces)
{
    for (auto& [at, piece] : pieces)
        if (m_giveBack) m_giveBack(std::move(piece.data), piece.capacity);
    // Without a return function the buffers are freed here.
    pieces.clear();
}

void CKeptPieces::Drop(int blockId)
{
    Block pieces = Take(blockId);
    GiveBack(pieces);
}

void CKeptPieces::DropAll()
{
    std::map<int, Block> kept;
    {
        std::lock_guard<std::mutex> guard(m_guard);
        kept.swap(m_kept);
        m_capacity = 0;
    }
    for (auto& [id, pieces] : kept) GiveBack(pieces);
}

}  // namespace Swarm
