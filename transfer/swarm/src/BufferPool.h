#pragma once

#include <memory>
#include <mutex>
#include <vector>

namespace Swarm {

// Piece buffers of one task, used again once committed: fresh memory for every piece would cost a
// page fault and a cleared page every 4 KiB received. The pool keeps one size, the one last given
// back (mirrors and peers use other units), up to a bound in bytes.
class CBufferPool {
public:
    explicit CBufferPool(long long mostBytes) : m_mostBytes(mostBytes) {}

    // A pooled buffer of `capacity` bytes, or a new one.
    std::unique_ptr<unsigned char[]> Take(int capacity);
    void Give(std::unique_ptr<unsigned char[]> buffer, int capacity);

private:
    const long long m_mostBytes;
    std::mutex m_guard;
    std::vector<std::unique_ptr<unsigned char[]>> m_buffers;  // each of m_capacity bytes
    int m_capacity = 0;
};

}  // namespace Swarm
