#include <gtest/gtest.h>

#include <atomic>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "AutoLock.h"

TEST(AutoLockTest, NamedLockIsExclusiveBetweenThreads)
{
    std::atomic<int> inside {0};
    std::atomic<int> most {0};
    auto work = [&] {
        for (int i = 0; i < 200; ++i) {
            CAutoLock lock(L"PEER_ACCESS_TEST");
            const int now = ++inside;
            most = std::max(most.load(), now);
            --inside;
        }
    };
    std::thread a(work), b(work), c(work);
    a.join();
    b.join();
    c.join();
    EXPECT_EQ(most.load(), 1);
}

TEST(AutoLockTest, TryTakeAndCaseSensitiveNames)
{
    CAutoLock held(L"FinishFileTEST");
    std::atomic<bool> gotSame {true}, gotOther {false};
    std::thread t([&] {
        gotSame = CAutoLock::TryTake(L"FinishFileTEST") != nullptr;
        gotOther = CAutoLock::TryTake(L"finishfiletest") != nullptr;
    });
    t.join();
    EXPECT_FALSE(gotSame);
    EXPECT_TRUE(gotOther);
}

TEST(AutoLockTest, NamedLockIsExclusiveBetweenProcesses)
{
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        CAutoLock lock(L"CROSS_PROCESS_TEST");
        char c = 'x';
        ssize_t ignored = write(ready[1], &c, 1);
        (void)ignored;
        usleep(300000);
        _exit(0);
    }
    char c;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    EXPECT_EQ(CAutoLock::TryTake(L"CROSS_PROCESS_TEST"), nullptr);
    {
        CAutoLock waited(L"CROSS_PROCESS_TEST");  // released when the child ends
        EXPECT_TRUE(waited.IsHeld());
    }
    int status = 0;
    waitpid(child, &status, 0);
    close(ready[0]);
    close(ready[1]);
}

TEST(AutoLockTest, TimedWaitGivesUp)
{
    CAutoLock held(L"TIMED_TEST");
    std::thread t([] {
        CAutoLock lock(L"TIMED_TEST", 50);
        EXPECT_FALSE(lock.IsHeld());
    });
    t.join();
}

TEST(AutoLockTest, CriticalSectionIsReentrant)
{
    CSLock lock;
    CSAutoLock a(&lock);
    CSAutoLock b(&lock);
    SUCCEED();
}
