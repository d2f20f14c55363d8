#include "PieceQueue.h"

#include <iterator>

namespace Swarm {

bool CPieceQueue::WaitForPieces(std::chrono::milliseconds time)
{
    std::unique_lock<std::mutex> lock(m_guard);
    if (!m_arrived.wait_for(lock, time, [this] { return m_signalled; })) return false;
    m_signalled = false;
    return true;
}

std::list<P2SPBlockData> CPieceQueue::Take(std::size_t most, bool& more)
{
    std::list<P2SPBlockData> taken;
    {
        std::lock_guard<std::mutex> lock(m_guard);
        if (m_pieces.size() <= most) {
            taken.swap(m_pieces);
        } else {
            auto end = m_pieces.begin();
            std::advance(end, static_cast<long>(most));
            taken.splice(taken.end(), m_pieces, m_pieces.begin(), end);
        }
        more = !m_pieces.empty();
        if (more) m_signalled = true;
        for (const P2SPBlockData& piece : taken) m_bytes -= piece.capacity;
    }
    m_room.notify_all();
    return taken;
}

void CPieceQueue::Wake()
{
    {
        std::lock_guard<std::mutex> lock(m_guard);
        m_signalled = true;
    }
    m_arrived.notify_all();
    m_room.notify_all();
}

void CPieceQueue::Clear()
{
    {
        std::lock_guard<std::mutex> lock(m_guard);
        m_pieces.clear();
        m_bytes = 0;
        m_signalled = false;
    }
    m_room.notify_all();
}

}  // namespace Swarm
