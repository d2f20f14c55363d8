#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <atomic>
#include <thread>

#include "AutoLock.h"
#include "SwarmTestUtil.h"

using namespace swarm_test;

namespace {

// Inode of the one lock file whose name holds `text`, 0 when there is none.
ino_t LockFileInode(const CString& text)
{
    for (const auto& entry : std::filesystem::directory_iterator(os::NativePath(GetLockFolder())))
        if (entry.path().filename().string().find(os::text::ToUtf8(text)) != std::string::npos) {
            struct stat st {};
            return ::stat(entry.path().c_str(), &st) == 0 ? st.st_ino : 0;
        }
    return 0;
}

}  // namespace

TEST(AutoLockTest, NamedLockIsExclusiveBetweenThreads)
{
    std::atomic<int> inside{0};
    std::atomic<int> most{0};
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
    std::atomic<bool> gotSame{true}, gotOther{false};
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

// The holding thread takes the section again without blocking, and one release of two leaves it
// held: another thread still waits until the outer guard is gone.
TEST(AutoLockTest, CriticalSectionIsReentrantAndStillExclusive)
{
    CSLock lock;
    std::atomic<bool> entered{false};
    std::atomic<pid_t> waiter{0};
    std::thread other;
    {
        CSAutoLock outer(&lock);
        {
            CSAutoLock inner(&lock);
        }
        other = std::thread([&] {
            waiter = static_cast<pid_t>(::syscall(SYS_gettid));
            CSAutoLock mine(&lock);
            entered = true;
        });
        // Bounded wait until the other thread sleeps in the lock (or has got past it).
        for (int i = 0; i < 5000 && !entered && !ThreadIsSleeping(waiter); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_FALSE(entered);
    }
    other.join();
    EXPECT_TRUE(entered);
}

// A process that uses many names (several per download) keeps no descriptor and no lock file of a
// name once its last guard is gone.
TEST(AutoLockTest, NamesNoLongerUsedAreClosed)
{
    const int before = OpenDescriptors();
    const CString prefix = CString::Formatted(L"RELEASE_TEST_%d_", static_cast<int>(::getpid()));
    for (int i = 0; i < 1000; ++i) {
        CAutoLock lock(prefix + CString::Formatted(L"%d", i));
        ASSERT_TRUE(lock.IsHeld());
        EXPECT_EQ(LockFilesNaming(prefix + CString::Formatted(L"%d.", i)), 1);
        auto other = CAutoLock::TryTake(prefix + CString::Formatted(L"%d", i));
        EXPECT_EQ(other, nullptr);
    }
    EXPECT_LE(OpenDescriptors(), before);
    EXPECT_EQ(LockFilesNaming(prefix), 0);
    CAutoLock::CloseLockEvents();
    EXPECT_LE(OpenDescriptors(), before);
}

// A name kept in use: the guards taken on it in a loop find its lock file open (the same file, not
// one made and removed per guard) and still exclude each other; the file goes with the use.
TEST(AutoLockTest, NameKeptInUseKeepsItsLockFileUntilTheUseEnds)
{
    const CString name = CString::Formatted(L"KEPT_TEST_%d", static_cast<int>(::getpid()));
    const CString file = name + L".";
    {
        const CLockNameUse use(name);
        ino_t inode = 0;
        for (int i = 0; i < 3; ++i) {
            CAutoLock guard(name);
            if (i == 0) inode = LockFileInode(file);
            ASSERT_NE(inode, 0u);
            ASSERT_TRUE(guard.IsHeld());
            bool takenElsewhere = true;
            std::thread([&] { takenElsewhere = CAutoLock::TryTake(name) != nullptr; }).join();
            EXPECT_FALSE(takenElsewhere) << i;
        }
        EXPECT_EQ(LockFilesNaming(file), 1);
        EXPECT_EQ(LockFileInode(file), inode);
        EXPECT_NE(CAutoLock::TryTake(name), nullptr);
    }
    EXPECT_EQ(LockFilesNaming(file), 0);
}

// An empty name is the default name: a guard on it holds "DEFAULT_EVENT".
TEST(AutoLockTest, AnEmptyNameIsTheDefaultOne)
{
    CAutoLock held(L"");
    ASSERT_TRUE(held.IsHeld());
    EXPECT_EQ(LockFilesNaming(L"AUTOLOCK_DEFAULT_EVENT"), 1);
    bool taken = true;
    std::thread([&] { taken = CAutoLock::TryTake(L"DEFAULT_EVENT") != nullptr; }).join();
    EXPECT_FALSE(taken);
}

// The engine's release leaves no lock behind that a new engine object could not take: the first
// guard on a name after it makes the name's lock again, and it excludes as before.
TEST(AutoLockTest, NamesWorkAgainAfterTheEngineIsReleased)
{
    const CString name = CString::Formatted(L"AGAIN_TEST_%d", static_cast<int>(::getpid()));
    GetEngine();
    {
        CAutoLock first(name);
        ASSERT_TRUE(first.IsHeld());
    }
    ReleaseEngine();
    GetEngine();
    {
        CAutoLock again(name);
        ASSERT_TRUE(again.IsHeld());
        EXPECT_EQ(LockFilesNaming(name + L"."), 1);
        bool taken = true;
        std::thread([&] { taken = CAutoLock::TryTake(name) != nullptr; }).join();
        EXPECT_FALSE(taken);
    }
    ReleaseEngine();
}
