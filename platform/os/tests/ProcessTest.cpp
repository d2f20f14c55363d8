/*
 * Runs real child programs through the process calls and checks how they are started, awaited,
 * ended, found by name and read from. Most tests start a shell, sleep or true, take the id from
 * the out parameter and hand it to the later calls. What a child did is seen through its exit
 * code, a file in a temporary folder, a console descriptor or its /proc entry. The tests that
 * count children named sleep need this process to have no other such child, so each one ends or
 * reaps its own.
 */
#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

#include "os/Process.h"

namespace fs = std::filesystem;
using namespace os::process;

namespace {
bool Contains(const std::vector<ProcessId>& ids, ProcessId id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}
}  // namespace

TEST(Process, StartsWithArgumentsAndNoShell)
{
    // An argument full of shell syntax reaches the program as one plain argument.
    fs::path dir = fs::temp_directory_path() / ("kvx-proc-" + std::to_string(getpid()));
    fs::create_directories(dir);
    ProcessId pid = 0;
    // With sh -c the word after the script becomes $0 and the next one $1, so the text under test
    // arrives as $1. The name out.txt is relative: finding it in dir shows that the child ran in
    // the folder passed last.
    ASSERT_TRUE(Start(L"/bin/sh", {L"-c", L"printf '%s' \"$1\" > out.txt; exit 7", L"sh", L"a b; rm -rf $HOME `x`"},
                      pid, dir.wstring()));
    int code = -1;
    // The file is opened only after the exit, when printf has surely finished writing it.
    ASSERT_EQ(Wait(pid, 10000, &code), WaitResult::Exited);
    EXPECT_EQ(code, 7);
    std::ifstream in(dir / "out.txt");
    // The parentheses around the first iterator keep this line from being parsed as a function
    // declaration.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "a b; rm -rf $HOME `x`");
    fs::remove_all(dir);
}

TEST(Process, AddedEnvironmentReplacesOrAddsAndKeepsTheRest)
{
    fs::path dir = fs::temp_directory_path() / ("kvx-proc-env-" + std::to_string(getpid()));
    fs::create_directories(dir);
    setenv("KVX_PROC_KEPT", "kept", 1);
    setenv("KVX_PROC_REPLACED", "old", 1);
    ProcessId pid = 0;
    // An entry is split at its first equals sign: KVX_PROC_ADDED=a=b c gives the value "a=b c", so
    // the child prints kept|new|a=b c.
    ASSERT_TRUE(StartWithEnvironment(
        L"/bin/sh",
        {L"-c", L"printf '%s|%s|%s' \"$KVX_PROC_KEPT\" \"$KVX_PROC_REPLACED\" \"$KVX_PROC_ADDED\" > out.txt"}, pid,
        {L"KVX_PROC_REPLACED=new", L"KVX_PROC_ADDED=a=b c"}, dir.wstring()));
    ASSERT_EQ(Wait(pid, 10000), WaitResult::Exited);
    std::ifstream in(dir / "out.txt");
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), "kept|new|a=b c");
    EXPECT_STREQ(getenv("KVX_PROC_REPLACED"), "old");  // this process's own environment is left alone
    // An entry without an equals sign, or with no name before it, makes the whole start fail
    // instead of being skipped.
    for (const wchar_t* bad : {L"NO_EQUALS", L"=value"})
        EXPECT_FALSE(StartWithEnvironment(L"/bin/true", {}, pid, {bad})) << bad;
    unsetenv("KVX_PROC_KEPT");
    unsetenv("KVX_PROC_REPLACED");
    fs::remove_all(dir);
}

TEST(Process, MissingProgramFailsToStart)
{
    ProcessId pid = 0;
    // A program that cannot be run is reported by Start itself, not later as the exit code of a
    // child.
    EXPECT_FALSE(Start(L"/nonexistent/program", {}, pid));
    EXPECT_FALSE(Start(L"no-such-program-kvx", {}, pid));
    EXPECT_FALSE(Start(L"", {}, pid));
}

TEST(Process, WaitTimesOutThenTerminateEndsIt)
{
    ProcessId pid = 0;
    ASSERT_TRUE(Start(L"sleep", {L"30"}, pid));
    EXPECT_TRUE(IsRunning(pid));
    // Running out of time neither ends nor reaps the child, so the checks below still find it
    // alive.
    EXPECT_EQ(Wait(pid, 50), WaitResult::TimedOut);
    EXPECT_TRUE(Contains(FindByName(L"sleep"), pid));
    // Process 1 is no child of this process, so {pid, 1} is filtered down to {pid}.
    EXPECT_EQ(StartedByThisProcess({pid, 1}), std::vector<ProcessId>{pid});
    EXPECT_EQ(StartedByName(L"sleep"), std::vector<ProcessId>{pid});
    EXPECT_TRUE(StartedByName(L"Sleep").empty());
    EXPECT_TRUE(Terminate(pid));
    // Nothing waits between the two calls: the child must be gone by the time Terminate returns.
    EXPECT_FALSE(IsRunning(pid));
    EXPECT_FALSE(Contains(FindByName(L"sleep"), pid));
    EXPECT_TRUE(StartedByName(L"sleep").empty());
    // Already reaped: no second end, no wait.
    EXPECT_FALSE(Terminate(pid));
    EXPECT_EQ(Wait(pid, 0), WaitResult::Failed);
}

TEST(Process, AnEndedChildIsNoLongerCountedYetStillReapedByItsWait)
{
    // Counting our running children must not reap one that has ended: its Wait still gets its status.
    ProcessId pid = 0;
    ASSERT_TRUE(Start(L"sleep", {L"0.05"}, pid));
    // The deadline turns a child that is counted forever into a failed check instead of a hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!StartedByName(L"sleep").empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(StartedByName(L"sleep").empty());
    int code = -1;
    // Exited with code 0 is possible only if the polling above left the ended child unreaped.
    EXPECT_EQ(Wait(pid, 5000, &code), WaitResult::Exited);
    EXPECT_EQ(code, 0);
}

TEST(Process, TheThreadIdIsEachThreadsOwnAndAForkedChildsOwn)
{
    const int mine = CurrentThreadId();
    EXPECT_EQ(mine, static_cast<int>(syscall(SYS_gettid)));
    EXPECT_EQ(CurrentThreadId(), mine);
    // The start values differ, so a thread that sets neither variable fails the comparison below.
    int other = 0, otherAsked = -1;
    std::thread([&] {
        other = CurrentThreadId();
        otherAsked = static_cast<int>(syscall(SYS_gettid));
    }).join();
    EXPECT_EQ(other, otherAsked);
    EXPECT_NE(other, mine);
    // A child made by fork is a thread of its own: the id kept by its parent's thread is not its id.
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child reports through the pipe, because a failed check in its copy of the test would not
    // reach the parent. It leaves by _exit so that it runs no exit handlers and flushes no buffers
    // copied from the parent.
    if (child == 0) {
        const char same = CurrentThreadId() == static_cast<int>(syscall(SYS_gettid)) ? '1' : '0';
        (void)!write(pipeEnds[1], &same, 1);
        _exit(0);
    }
    // Closed before the read: if the child dies without writing, the read then gets end of file
    // instead of blocking on the parent's own write end.
    close(pipeEnds[1]);
    char same = 0;
    EXPECT_EQ(read(pipeEnds[0], &same, 1), 1);
    close(pipeEnds[0]);
    waitpid(child, nullptr, 0);
    EXPECT_EQ(same, '1');
}

TEST(Process, RefusesToEndProcessesItDidNotStart)
{
    EXPECT_FALSE(Terminate(CurrentId()));
    EXPECT_FALSE(Terminate(1));
    EXPECT_FALSE(Terminate(getppid()));
    EXPECT_TRUE(IsRunning(CurrentId()));
}

TEST(Process, FindsByExactCaseSensitiveName)
{
    std::wstring self = fs::read_symlink("/proc/self/exe").wstring();
    ASSERT_FALSE(self.empty());
    std::wstring name = fs::path(self).filename().wstring();
    EXPECT_TRUE(Contains(FindByName(name), CurrentId()));
    std::wstring upper = name;
    // The running program's name must hold a lower-case letter, or upper equals name and the next
    // check fails.
    for (auto& c : upper) c = static_cast<wchar_t>(towupper(c));
    EXPECT_FALSE(Contains(FindByName(upper), CurrentId()));
    EXPECT_TRUE(Contains(FindByName(upper, NameCase::Ignored), CurrentId()));
    // Ignoring case still compares whole names: for a program called abc, neither BC here nor ab
    // below may match.
    EXPECT_FALSE(Contains(FindByName(upper.substr(1), NameCase::Ignored), CurrentId()));
    EXPECT_FALSE(Contains(FindByName(name.substr(0, name.size() - 1)), CurrentId()));
    EXPECT_TRUE(FindByName(L"").empty());
}

// Processes end while they are looked at: a scan reads their /proc files as they go, and a read
// that fails because the process is gone counts as "not there" (it threw from the stream before).
TEST(Process, ScanningProcessesThatEndMeanwhileNeverThrows)
{
    std::atomic<bool> stop{false};
    std::vector<ProcessId> seen;
    std::mutex seenLock;
    std::thread churn([&] {
        while (!stop) {
            ProcessId pid = 0;
            // A failed start has no child to record or wait for, so the loop just tries again.
            if (!Start(L"true", {}, pid)) continue;
            {
                // The lock covers only the push, which may move the vector's storage while the
                // scanning thread reads its last element. Holding it through Wait would stall the
                // scans.
                std::lock_guard<std::mutex> hold(seenLock);
                seen.push_back(pid);
            }
            Wait(pid, 5000);
        }
    });
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    std::size_t scans = 0;
    while (std::chrono::steady_clock::now() < until) {
        // The checks in this loop do not return on failure: leaving the test with churn still
        // joinable would end the whole program through std::terminate.
        EXPECT_NO_THROW(FindByName(L"true"));
        // Stays 0 until the first child is recorded; later it often names a child that has ended
        // or been reaped.
        ProcessId last = 0;
        {
            std::lock_guard<std::mutex> hold(seenLock);
            if (!seen.empty()) last = seen.back();
        }
        EXPECT_NO_THROW(IsRunning(last));
        ++scans;
    }
    // Must come before the join, since churn loops until it sees the flag.
    stop = true;
    churn.join();
    EXPECT_GT(scans, 0u);
}

// A program started without a waiter leaves no zombie behind once it ends: its /proc entry goes.
TEST(Process, ADetachedProgramIsReapedWhenItEnds)
{
    ProcessId pid = 0;
    ASSERT_TRUE(StartDetached(L"/bin/sh", {L"-c", L"exit 3"}, pid));
    const fs::path entry = "/proc/" + std::to_string(pid);
    // Up to 500 rounds of 10 ms give the reaping about five seconds. An unreaped process keeps its
    // /proc entry even after it has ended.
    for (int i = 0; i < 500 && fs::exists(entry); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(fs::exists(entry)) << "the ended program stays as a zombie";
    EXPECT_FALSE(Terminate(pid));
    EXPECT_FALSE(StartDetached(L"/no/such/program", {}, pid));
}

// A program's console is read whole as soon as the program closes its output and error, while it goes
// on; the program is reaped aside when it ends. A console that stays open runs into the time limit.
TEST(Process, AConsoleIsReadWholeWhenTheProgramClosesIt)
{
    ProcessId pid = 0;
    int console = -1;
    // The shell closes its own output and error before it starts sleep, so sleep inherits neither
    // and the reader gets end of file while the shell lives on.
    ASSERT_TRUE(
        StartWithConsole(L"/bin/sh", {L"-c", L"echo out; echo err >&2; exec >&- 2>&-; sleep 30"}, pid, console));
    std::string text;
    // The limit of 10 seconds is shorter than the 30 second sleep, so success here cannot come
    // from the program's end.
    EXPECT_TRUE(ReadConsole(console, 10000, text));
    EXPECT_EQ(text, "out\nerr\n");
    EXPECT_TRUE(IsRunning(pid)) << "the console was read only at the program's end";
    EXPECT_TRUE(Terminate(pid));

    ASSERT_TRUE(StartWithConsole(L"/bin/sh", {L"-c", L"printf early; sleep 30"}, pid, console));
    text.clear();
    // Here sleep inherits the open output, so no end of file comes. The result is false, yet the
    // text read before the limit is handed over.
    EXPECT_FALSE(ReadConsole(console, 100, text));
    EXPECT_EQ(text, "early");
    EXPECT_TRUE(Terminate(pid));

    ASSERT_TRUE(StartWithConsole(L"/bin/sh", {L"-c", L"exit 3"}, pid, console));
    text.clear();
    // No output at all is still a complete read: true with empty text.
    EXPECT_TRUE(ReadConsole(console, 10000, text));
    EXPECT_TRUE(text.empty());
    ReapAside(pid);
    const fs::path entry = "/proc/" + std::to_string(pid);
    for (int i = 0; i < 500 && fs::exists(entry); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(fs::exists(entry)) << "the ended program stays as a zombie";
    EXPECT_FALSE(StartWithConsole(L"/no/such/program", {}, pid, console));
}
