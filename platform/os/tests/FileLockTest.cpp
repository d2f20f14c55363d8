#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <future>
#include <sstream>
#include <string>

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

// True once the kernel lists a blocked flock request on the file `inode` (a waiter asleep in flock,
// which a polling waiter never is). Gives up after a generous number of looks.
bool SomeoneBlocksOn(ino_t inode)
{
    for (int look = 0; look < 20000; ++look) {
        std::ifstream locks("/proc/locks");
        std::string line;
        while (std::getline(locks, line)) {
            std::istringstream fields(line);
            std::string number, arrow, kind, mode, access, pid, where;
            fields >> number >> arrow >> kind >> mode >> access >> pid >> where;
            if (arrow != "->" || kind != "FLOCK") continue;
            const auto colon = where.rfind(':');
            if (colon != std::string::npos && where.substr(colon + 1) == std::to_string(inode)) return true;
        }
        ::usleep(500);
    }
    return false;
}

ino_t InodeAt(const std::string& native)
{
    struct stat st {};
    return ::stat(native.c_str(), &st) == 0 ? st.st_ino : 0;
}

// A child process that holds the lock until told what to do: 'r' releases it (and the child stays),
// 'k' is answered by killing the child, 'x' removes the lock file while holding it.
class Holder {
public:
    explicit Holder(const CString& path)
    {
        if (::pipe(ready_) != 0 || ::pipe(order_) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            FileLock lock(path);
            const char ok = lock.Lock() ? '1' : '0';
            (void)!::write(ready_[1], &ok, 1);
            char what = 0;
            while (::read(order_[0], &what, 1) == 1) {
                if (what == 'r') lock.Unlock();
                if (what == 'x') lock.CloseAndRemove();
                (void)!::write(ready_[1], &what, 1);
            }
            ::_exit(0);
        }
        char ok = 0;
        held_ = pid_ > 0 && ::read(ready_[0], &ok, 1) == 1 && ok == '1';
    }
    ~Holder()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        for (int fd : {ready_[0], ready_[1], order_[0], order_[1]})
            if (fd >= 0) ::close(fd);
    }
    bool Held() const { return held_; }
    // Carries out `what` and returns once it is done.
    void Do(char what)
    {
        if (what == 'k') {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
            return;
        }
        char done = 0;
        (void)!::write(order_[1], &what, 1);
        (void)!::read(ready_[0], &done, 1);
    }

private:
    int ready_[2] = {-1, -1};
    int order_[2] = {-1, -1};
    pid_t pid_ = -1;
    bool held_ = false;
};

// A bounded wait against a holder in another process wakes on what the holder does, not on a timer:
// the waiter is seen asleep in flock before the holder acts, and a wait of an hour then returns.
TEST(FileLock, BoundedWaitWakesOnTheHolder)
{
    struct Case {
        const char* name;
        char act;  // what the holder does while one waits
    };
    const Case cases[] = {
        {"holder releases", 'r'},
        {"holder dies", 'k'},
        {"holder removes the file", 'x'},
    };
    constexpr int kHour = 3600 * 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestFolder dir;
        const CString path = dir / L"wait.lock";
        const std::string native = os::NativePath(path);
        Holder holder(path);
        ASSERT_TRUE(holder.Held());
        const ino_t first = InodeAt(native);

        FileLock mine(path);
        auto waited = std::async(std::launch::async, [&mine] { return mine.LockFor(kHour); });
        const bool asleep = SomeoneBlocksOn(first);
        holder.Do(c.act);  // before any assertion: a failing wait would last the hour
        EXPECT_TRUE(asleep) << "no waiter asleep in flock";
        ASSERT_TRUE(waited.get());
        EXPECT_TRUE(mine.IsLocked());

        // What we hold is the lock on the file now at the path (made again when the holder removed it).
        EXPECT_NE(InodeAt(native), 0u);
        FileLock other(path);
        EXPECT_FALSE(other.TryLock());
        mine.Unlock();
        EXPECT_TRUE(other.TryLock());
        other.Unlock();
    }
}

// A wait that timed out leaves its waiter asleep in flock; when the holder releases, that waiter
// gives the lock back at once, though the lock object that gave up on it is gone by then.
TEST(FileLock, TimedOutWaitGivesTheLockBack)
{
    TestFolder dir;
    const CString path = dir / L"late.lock";
    const std::string native = os::NativePath(path);
    Holder holder(path);
    ASSERT_TRUE(holder.Held());
    {
        FileLock mine(path);
        EXPECT_FALSE(mine.LockFor(20));
        EXPECT_FALSE(mine.IsLocked());
        ASSERT_TRUE(SomeoneBlocksOn(InodeAt(native))) << "the late waiter is not asleep in flock";
    }
    holder.Do('r');
    FileLock third(path);
    EXPECT_TRUE(third.LockFor(10000)) << "the late waiter kept the lock";
    third.Unlock();
}

}  // namespace
