// The pieces on their way to the commit thread: the bound in bytes and the waits on it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "PieceQueue.h"

namespace {

using namespace std::chrono_literals;

P2SPBlockData Piece(int blockId, int capacity)
{
    P2SPBlockData piece;
    piece.block.nBlockId = blockId;
    piece.capacity = capacity;
    return piece;
}

// A reader's answer to whether it goes on waiting for room, which the queue asks only while it is full: the
// first ask tells the test that the reader waits. It says to stop waiting once `Stop` is called.
class RoomWait {
public:
    bool KeepWaiting()
    {
        if (!m_told) {
            m_told = true;
            m_asked.set_value();
        }
        return !m_stopped;
    }
    // Whether the reader has come to wait (bounded).
    bool Waiting() { return m_waiting.wait_for(10s) == std::future_status::ready; }
    void Stop() { m_stopped = true; }

private:
    std::promise<void> m_asked;
    std::future<void> m_waiting = m_asked.get_future();
    bool m_told = false;  // asked under the queue's lock
    std::atomic<bool> m_stopped{false};
};

// A reader ahead of the commit thread waits while the queue holds its bound, and goes on once pieces are taken;
// the commit thread's wait sees each push once, and a take that leaves pieces signals the next wait at once.
TEST(PieceQueueTest, AReaderWaitsForRoomUntilPiecesAreTaken)
{
    Swarm::CPieceQueue queue(100);
    queue.Push(Piece(1, 60), 1ms, [] { return true; });
    queue.Push(Piece(2, 60), 1ms, [] { return true; });  // under the bound when it came
    EXPECT_TRUE(queue.WaitForPieces(0ms));
    EXPECT_FALSE(queue.WaitForPieces(0ms));

    RoomWait room;
    std::atomic<bool> pushed{false};
    std::thread reader([&] {
        queue.Push(Piece(3, 60), 5ms, [&] { return room.KeepWaiting(); });
        pushed = true;
    });
    EXPECT_TRUE(room.Waiting());  // 120 bytes queued: full
    EXPECT_FALSE(pushed);
    bool more = false;
    auto taken = queue.Take(1, more);
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken.front().block.nBlockId, 1);
    EXPECT_TRUE(more);
    reader.join();
    EXPECT_TRUE(pushed);
    EXPECT_TRUE(queue.WaitForPieces(0ms));
    taken = queue.Take(10, more);
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken.back().block.nBlockId, 3);
    EXPECT_FALSE(more);
}

// Once the task stops, a full queue keeps no reader waiting, and a wake ends the commit thread's wait.
TEST(PieceQueueTest, AStopEndsEveryWait)
{
    Swarm::CPieceQueue queue(10);
    queue.Push(Piece(1, 20), 1ms, [] { return true; });
    EXPECT_TRUE(queue.WaitForPieces(0ms));
    RoomWait room;
    std::thread reader([&] { queue.Push(Piece(2, 20), 1h, [&] { return room.KeepWaiting(); }); });
    EXPECT_TRUE(room.Waiting());
    room.Stop();
    queue.Wake();
    reader.join();
    EXPECT_TRUE(queue.WaitForPieces(0ms));
    queue.Clear();
    EXPECT_FALSE(queue.WaitForPieces(0ms));
}

}  // namespace
