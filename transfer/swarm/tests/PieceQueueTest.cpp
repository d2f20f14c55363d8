// The pieces on their way to the commit thread: the bound in bytes and the waits on it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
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

// A reader ahead of the commit thread waits while the queue holds its bound, and goes on once pieces are taken;
// the commit thread's wait sees each push once, and a take that leaves pieces signals the next wait at once.
TEST(PieceQueueTest, AReaderWaitsForRoomUntilPiecesAreTaken)
{
    Swarm::CPieceQueue queue(100);
    queue.Push(Piece(1, 60), 1ms, [] { return true; });
    queue.Push(Piece(2, 60), 1ms, [] { return true; });  // under the bound when it came
    EXPECT_TRUE(queue.WaitForPieces(0ms));
    EXPECT_FALSE(queue.WaitForPieces(0ms));

    std::atomic<bool> pushed{false};
    std::thread reader([&] {
        queue.Push(Piece(3, 60), 5ms, [] { return true; });
        pushed = true;
    });
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(pushed);  // 120 bytes queued: full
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
    std::atomic<bool> stopped{false};
    std::thread reader([&] { queue.Push(Piece(2, 20), 1h, [&] { return !stopped.load(); }); });
    std::this_thread::sleep_for(20ms);
    stopped = true;
    queue.Wake();
    reader.join();
    EXPECT_TRUE(queue.WaitForPieces(0ms));
    queue.Clear();
    EXPECT_FALSE(queue.WaitForPieces(0ms));
}

}  // namespace
