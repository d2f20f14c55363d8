#include <gtest/gtest.h>

#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "os/Files.h"
#include "os/NamedLock.h"
#include "os/RuntimeFolder.h"

namespace {

CString LockName(const wchar_t* what)
{
    return CString::Formatted(L"NamedLockTest_%s_%d", what, static_cast<int>(::getpid()));
}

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

// Where the name's lock file lies.
std::string LockFile(const CString& name)
{
    return os::NativePath(os::NamedLock::LockFolder() + os::RuntimeFileName(name) + L".lock");
}

bool Exists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// Waits at most `seconds` for the child to end; kills it after that. Its exit status, or -1.
int AwaitChild(pid_t child, int seconds)
{
    int status = 0;
    for (int i = 0; i < seconds * 100; ++i) {
        if (::waitpid(child, &status, WNOHANG) == child) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    return -1;
}

// Set in a child that then ends through exit(): the lock file of LockName(L"unload") and the pipe on which
// TakeALockAtUnload says whether the lock it took lay there. Plain values: the statics are gone by then.
char g_unloadLockFile[4096];
int g_unloadReport = -1;

// A destructor of this program, which runs as a library's does: after every static of the program and its
// libraries is destroyed.
__attribute__((destructor)) void TakeALockAtUnload()
{
    if (g_unloadReport < 0) return;
    os::NamedLock lock(LockName(L"unload"));
    const char held = lock.Acquire(5000) && Exists(g_unloadLockFile) ? 'y' : 'n';
    ssize_t ignored = write(g_unloadReport, &held, 1);
    (void)ignored;
}

}  // namespace

// A library that takes a lock in its destructor as the program ends (the download engine saving its task
// list) takes it on the lock file in the runtime folder, as before.
TEST(NamedLock, ALockTakenAfterTheStaticsAreGoneLiesInTheRuntimeFolder)
{
    if (os::NamedLock::LockFolder().IsEmpty()) GTEST_SKIP() << "no runtime folder";
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(report[0]);
        const std::string file = LockFile(LockName(L"unload"));
        file.copy(g_unloadLockFile, sizeof g_unloadLockFile - 1);
        g_unloadReport = report[1];
        std::exit(0);
    }
    ::close(report[1]);
    char held = 0;
    EXPECT_EQ(read(report[0], &held, 1), 1);
    ::close(report[0]);
    EXPECT_EQ(held, 'y');
    EXPECT_EQ(AwaitChild(child, 30), 0);
}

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
// Also when this process kept the name in use (its lock file open) as it forked the holder: the
// child's lock is its own, not the flock of the file it inherited.
TEST(NamedLock, HolderInAnotherProcess)
{
    if (os::NamedLock::LockFolder().IsEmpty()) GTEST_SKIP() << "no runtime folder";
    for (const bool inUseAtFork : {false, true}) {
        SCOPED_TRACE(inUseAtFork ? "name in use at the fork" : "name unused at the fork");
        const CString name = LockName(inUseAtFork ? L"process-in-use" : L"process");
        std::optional<os::NamedLock> inUse;
        if (inUseAtFork) inUse.emplace(name);
        int ready = -1;
        const pid_t child = HoldInChild(name, ready);
        ASSERT_GT(child, 0);
        char c = 0;
        ASSERT_EQ(read(ready, &c, 1), 1);
        ASSERT_EQ(c, 'y');
        {
            os::NamedLock lock(name);
            EXPECT_FALSE(lock.TryAcquire());
            EXPECT_FALSE(lock.Acquire(50));
            kill(child, SIGKILL);
            int status = 0;
            waitpid(child, &status, 0);
            close(ready);
            EXPECT_TRUE(lock.Acquire(10000));
        }
        inUse.reset();
        // The killed holder's file goes with the next last user.
        EXPECT_FALSE(Exists(LockFile(name)));
    }
}

// Threads of this process and of four others take one name over and over, each through a lock
// object of its own, so the name's file is removed and made again all the time. Whoever holds the
// lock holds it on the file at the path (never on a removed one while a newcomer locks a new one):
// one holder at a time everywhere, and the file is there while it is held. Once all are done, no
// file is left.
TEST(NamedLock, TheLastUserRemovesTheFileWithoutBreakingExclusion)
{
    if (os::NamedLock::LockFolder().IsEmpty()) GTEST_SKIP() << "no runtime folder";
    const CString name = LockName(L"churn");
    const std::string path = LockFile(name);
    struct Shared {
        std::atomic<int> inside, most, fileMissing, taken;
    };
    void* memory = ::mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(memory, MAP_FAILED);
    auto* shared = new (memory) Shared{};
    constexpr int kRounds = 500;
    constexpr int kChildren = 4, kThreads = 2;
    auto work = [&] {
        for (int i = 0; i < kRounds; ++i) {
            os::NamedLock lock(name);
            if (i % 3 == 2 ? !lock.TryAcquire() : !lock.Acquire(20000)) continue;
            ++shared->taken;
            const int now = ++shared->inside;
            int most = shared->most.load();
            while (now > most && !shared->most.compare_exchange_weak(most, now)) {}
            if (!Exists(path)) ++shared->fileMissing;
            std::this_thread::yield();  // others meanwhile open the path, wait, or try to remove
            --shared->inside;
        }
    };
    auto threads = [&](int count) {
        std::vector<std::thread> all;
        for (int i = 0; i < count; ++i) all.emplace_back(work);
        for (auto& t : all) t.join();
    };
    std::vector<pid_t> children;
    for (int c = 0; c < kChildren; ++c) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            threads(kThreads);
            ::_exit(0);
        }
        children.push_back(child);
    }
    threads(kThreads);
    for (pid_t child : children) EXPECT_EQ(AwaitChild(child, 60), 0);
    EXPECT_EQ(shared->most.load(), 1);
    EXPECT_EQ(shared->fileMissing.load(), 0);
    EXPECT_GE(shared->taken.load(), (kChildren + 1) * kThreads * kRounds * 2 / 3);  // the waits all succeeded
    EXPECT_FALSE(Exists(path)) << path;
    ::munmap(memory, sizeof(Shared));
}
