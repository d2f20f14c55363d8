#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <vector>

#include "store/BPFileMng.h"
#include "store/BlockFollowers.h"
#include "store/BlockQueue.h"

namespace {

using namespace std::chrono_literals;

// A follower whose feed of one block waits until the test lets it go: the commit thread's wake and
// a rewind must not wait for a block being fed, and a block fed across a rewind is fed again.
class GatedFollower : public Swarm::CBlockFollower {
public:
    GatedFollower(CBPFileMng& table, Swarm::CBlockQueue& queue, int held)
        : CBlockFollower(table, queue, L"gated"), m_held(held)
    {}
    ~GatedFollower() override
    {
        Release();
        Stop();
    }
    void RewindTo(int blocks) { Rewind(blocks); }
    void Release()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_held = 0;
        m_changed.notify_all();
    }
    bool WaitFed(std::size_t count)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, 10s, [&] { return m_fed.size() >= count; });
    }
    std::vector<int> Fed()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_fed;
    }

protected:
    Readiness Prepare() override { return Readiness::Ready; }
    bool Follow(int blockId, long long, int) override
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_fed.push_back(blockId);
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return m_held != blockId; });
        return true;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<int> m_fed;
    int m_held;
};

TEST(BlockFollowerTest, AWakeOrARewindDuringAFeedDoesNotWaitAndTheRewoundBlockIsFedAgain)
{
    CBPFileMng table;
    table.m_nBlockSize = 100;
    table.m_nFileSize = 300;
    Swarm::CBlockQueue queue;
    queue.SetFinished({1, 2, 3});
    GatedFollower follower(table, queue, 2);
    follower.Start();
    ASSERT_TRUE(follower.WaitFed(2)) << "block 2 is being fed";
    EXPECT_EQ(follower.Front(), 1);
    // Both come from other threads while block 2 is fed: neither may wait for the feed.
    auto calls = std::async(std::launch::async, [&] {
        follower.Wake();
        follower.RewindTo(1);
    });
    ASSERT_EQ(calls.wait_for(10s), std::future_status::ready) << "a wake or a rewind waited for the feed";
    follower.Release();
    follower.Wake();
    ASSERT_TRUE(follower.WaitFed(4));
    follower.Stop();
    EXPECT_EQ(follower.Fed(), (std::vector<int>{1, 2, 2, 3}));
    EXPECT_EQ(follower.Front(), 3);
}

}  // namespace
