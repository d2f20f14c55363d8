#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TestFolder.h"
#include "os/FileLock.h"
#include "os/Files.h"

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

// Closing removes the lock file only while no other opener holds it, and an opener that waited on
// the removed file locks the new one at the path instead: exclusion survives the removal.
TEST(FileLock, CloseAndRemoveKeepsExclusion)
{
    TestFolder dir;
    const CString path = dir / L"gone.lock";
    const std::string native = os::NativePath(path);
    struct stat st {};
    {
        FileLock holder(path), other(path);
        ASSERT_TRUE(holder.Lock());
        EXPECT_FALSE(other.TryLock());
        other.CloseAndRemove();
        EXPECT_EQ(::stat(native.c_str(), &st), 0) << "a held lock file stays";
    }
    FileLock first(path), late(path);
    ASSERT_TRUE(first.Lock());
    EXPECT_FALSE(late.TryLock());  // `late` now has the old file open
    first.CloseAndRemove();
    EXPECT_NE(::stat(native.c_str(), &st), 0);
    FileLock newcomer(path);
    ASSERT_TRUE(newcomer.TryLock());
    EXPECT_FALSE(late.TryLock()) << "the removed file's lock is no lock";
    newcomer.CloseAndRemove();
    EXPECT_TRUE(late.TryLock());
    late.Unlock();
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
