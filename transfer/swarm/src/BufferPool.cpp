#include "BufferPool.h"

namespace Swarm {

std::unique_ptr<unsigned char[]> CBufferPool::Take(int capacity)
{
    {
        std::lock_guard<std::mutex> guard(m_guard);
        if (capacity == m_capacity && !m_buffers.empty()) {
            std::unique_ptr<unsigned char[]> buffer = std::move(m_buffers.back());
            m_buffers.pop_back();
            return buffer;
        }
    }
    return std::unique_ptr<unsigned char[]>(new unsigned char[static_cast<size_t>(capacity)]);
}

void CBufferPool::Give(std::unique_ptr<unsigned char[]> buffer, int capacity)
{
    if (!buffer) return;
    std::lock_guard<std::mutex> guard(m_guard);
    if (capacity != m_capacity) {
        m_buffers.clear();
        m_capacity = capacity;
    }
    if (static_cast<long long>(m_buffers.size() + 1) * capacity <= m_mostBytes) m_buffers.push_back(std::move(buffer));
}

}  // namespace Swarm
