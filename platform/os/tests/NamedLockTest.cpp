#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "os/NamedLock.h"

namespace {

CString LockName(const wchar_t* what) { return CString::Formatted(L"NamedLockTest_%s_%d", what, static_cast<int>(::getpid())); }

// A child process that takes the lock, says so on the pipe and then waits to be killed.
pid_t HoldInChild(const CString& name, int& readyFd)
{
    int ready[2];
    if (pipe(ready) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
        os::NamedLock lock(name);
        char c = lock.Acquire() ? 'y' : 'n';
        ssize_t ignored = write(ready[1], &c, 1);
        (void)ignored;
        for (;;) pause();
    }
    close(ready[1]);
    readyFd = ready[0];
    return child;
}

}  // namespace

TEST(NamedLock, HoldingThreadAcquiresAgain)
{
    const CString name = LockName(L"nested");
    os::NamedLock outer(name);
    ASSERT_TRUE(outer.Acquire(100));
    {
        os::NamedLock inner(name);
        EXPECT_TRUE(inner.Acquire(100));
        EXPECT_TRUE(inner.Acquire(0));
        EXPECT_FALSE(inner.TryAcquire());  // held, by this thread too
    }
    // The inner releases leave it held: another thread still waits in vain.
    std::atomic<bool> other{true};
    std::thread([&] {
        os::NamedLock lock(name);
        other = lock.Acquire(30);
    }).join();
    EXPECT_FALSE(other);
    outer.Release();
    std::thread([&] {
        os::NamedLock lock(name);
        other = lock.Acquire(0);
    }).join();
    EXPECT_TRUE(other);
}

TEST(NamedLock, ExclusiveBetweenThreads)
{
    const CString name = LockName(L"threads");
    std::atomic<int> inside{0}, most{0};
    auto work = [&] {
        for (int i = 0; i < 200; ++i) {
            os::NamedLock lock(name);
            ASSERT_TRUE(lock.Acquire());
            most = std::max(most.load(), ++inside);
            --inside;
        }
    };
    std::thread a(work), b(work), c(work);
    a.join();
    b.join();
    c.join();
    EXPECT_EQ(most.load(), 1);
}

// Another process's hold makes a timed acquire fail; the kernel frees it when that process is
// killed.
TEST(NamedLock, HolderInAnotherProcess)
{
    if (os::NamedLock::LockFolder().IsEmpty()) GTEST_SKIP() << "no runtime folder";
    const CString name = LockName(L"process");
    int ready = -1;
    const pid_t child = HoldInChild(name, ready);
    ASSERT_GT(child, 0);
    char c = 0;
    ASSERT_EQ(read(ready, &c, 1), 1);
    ASSERT_EQ(c, 'y');
    os::NamedLock lock(name);
    EXPECT_FALSE(lock.TryAcquire());
    EXPECT_FALSE(lock.Acquire(50));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(ready);
    EXPECT_TRUE(lock.Acquire(10000));
}
