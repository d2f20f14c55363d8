// The folder syncs of stored files: each runs beside its asker's own work (the file's sync), covers the asks made
// before it began, and an ask made while one runs waits for the next.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "FolderSyncs.h"

using namespace platform_server;

namespace {

// A stand-in for the folder's sync that is held until the test lets it end; it notes each sync's folder.
class HeldSync {
public:
    bool Sync(const std::string& folder)
    {
        std::unique_lock<std::mutex> guard(mutex_);
        begun_.push_back(folder);
        changed_.notify_all();
        changed_.wait(guard, [&] { return released_ >= begun_.size(); });
        return ok_;
    }
    // Waits (for a few seconds at most) until `count` syncs have begun.
    bool Begun(std::size_t count)
    {
        std::unique_lock<std::mutex> guard(mutex_);
        return changed_.wait_for(guard, std::chrono::seconds(10), [&] { return begun_.size() >= count; });
    }
    void Release(std::size_t count, bool ok = true)
    {
        std::lock_guard<std::mutex> guard(mutex_);
        released_ = count;
        ok_ = ok;
        changed_.notify_all();
    }
    std::vector<std::string> Folders()
    {
        std::lock_guard<std::mutex> guard(mutex_);
        return begun_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> begun_;
    std::size_t released_ = 0;
    bool ok_ = true;
};

TEST(FolderSyncs, AFoldersSyncRunsWhileItsAskerSyncsTheFile)
{
    HeldSync held;
    FolderSyncs syncs([&](const std::string& folder) { return held.Sync(folder); });
    const auto ask = syncs.Begin("/store/uploads");
    // The asker's own sync (the file's) is under way now; the folder's has begun beside it.
    EXPECT_TRUE(held.Begun(1));
    held.Release(1);
    EXPECT_TRUE(syncs.Wait(ask));
    EXPECT_EQ(held.Folders(), std::vector<std::string>{"/store/uploads"});
}

TEST(FolderSyncs, AnAskMadeWhileASyncRunsWaitsForASyncBegunAfterIt)
{
    HeldSync held;
    FolderSyncs syncs([&](const std::string& folder) { return held.Sync(folder); });
    const auto first = syncs.Begin("/store/uploads");
    ASSERT_TRUE(held.Begun(1));
    // Renamed into the folder after the first sync began: that sync may not hold their names.
    const auto second = syncs.Begin("/store/uploads");
    const auto third = syncs.Begin("/store/uploads");
    std::atomic<bool> secondDone{false};
    std::thread waiter([&] { secondDone = syncs.Wait(second); });
    held.Release(1);
    EXPECT_TRUE(syncs.Wait(first));
    ASSERT_TRUE(held.Begun(2));
    EXPECT_FALSE(secondDone);
    held.Release(2);
    waiter.join();
    EXPECT_TRUE(secondDone);
    EXPECT_TRUE(syncs.Wait(third));
    // The two asks made while the first sync ran were covered by one sync.
    EXPECT_EQ(held.Folders().size(), 2u);
}

TEST(FolderSyncs, AFailedSyncFailsTheAsksItCoveredAndTheNextAskIsSyncedAgain)
{
    HeldSync held;
    FolderSyncs syncs([&](const std::string& folder) { return held.Sync(folder); });
    const auto failed = syncs.Begin("/store/uploads");
    ASSERT_TRUE(held.Begun(1));
    held.Release(1, false);
    EXPECT_FALSE(syncs.Wait(failed));
    const auto next = syncs.Begin("/store/uploads");
    ASSERT_TRUE(held.Begun(2));
    held.Release(2, true);
    EXPECT_TRUE(syncs.Wait(next));
}

TEST(FolderSyncs, TheFoldersOwnSyncAnswersWhetherTheFolderIsThere)
{
    char pattern[] = "/tmp/FolderSyncsTest-XXXXXX";
    const std::string dir = mkdtemp(pattern);
    FolderSyncs syncs;
    EXPECT_TRUE(syncs.Wait(syncs.Begin(dir)));
    EXPECT_FALSE(syncs.Wait(syncs.Begin(dir + "/missing")));
    ::rmdir(dir.c_str());
}

}  // namespace
