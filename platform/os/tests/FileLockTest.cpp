#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TestFolder.h"
#include "os/FileLock.h"

using namespace os;

namespace {

TEST(FileLock, ExcludesWithinAProcess)
{
    TestFolder dir;
    FileLock a(dir / L"x.lock");
    FileLock b(dir / L"x.lock");
    {
        FileLockGuard guard(a);
        ASSERT_TRUE(guard.OwnsLock());
        EXPECT_FALSE(b.TryLock());
        EXPECT_FALSE(b.LockFor(20));
    }
    EXPECT_TRUE(b.TryLock());
    b.Unlock();
    FileLock nowhere(dir / L"missing/x.lock");
    EXPECT_FALSE(nowhere.Lock());
}

// A child process takes the lock and is killed while holding it: the lock is free again.
TEST(FileLock, CrashedHolderReleasesTheLock)
{
    TestFolder dir;
    const CString path = dir / L"held.lock";
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        FileLock lock(path);
        const char ok = lock.Lock() ? '1' : '0';
        (void)!::write(ready[1], &ok, 1);
        for (;;) ::pause();
    }
    char ok = 0;
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, '1');

    FileLock mine(path);
    EXPECT_FALSE(mine.TryLock());
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(mine.LockFor(5000));
    ::close(ready[0]);
    ::close(ready[1]);
}

}  // namespace
