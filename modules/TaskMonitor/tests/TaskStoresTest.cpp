/*
 * Checks the elapsed-time text and the two in-memory stores, without windows or files. Both stores
 * are keyed by ppid and md5 together, and case counts in the md5. The log store is one object for
 * the process, so its test destroys it before and after use.
 */
#include <gtest/gtest.h>

#include "monitor/ProcLogStore.h"
#include "monitor/TaskList.h"

using namespace TaskMonitor;

namespace {

// COleDateTime counts in days, hence the division by the 86400 seconds of a day. The base day
// keeps At(0) apart from the zero date, which means not started.
COleDateTime At(double seconds) { return COleDateTime(45000.0 + seconds / 86400.0); }

}  // namespace

TEST(ElapsedText, ZeroDateThenRoundedSecondsWithinTheDay)
{
    // Seconds are rounded, 4.4 to 4 and 4.5 to 5. 3725 is 3600 + 2 * 60 + 5. Whole days are
    // dropped, so 25 hours show as 01:00:00.
    const struct {
        double start;  // seconds; NaN-free: -1 stands for the zero date
        double now;
        const wchar_t* text;
    } cases[] = {
        {-1, 10, L"--:--:--"},       {0, 0, L"00:00:00"},    {0, 4.4, L"00:00:04"},
        {0, 4.5, L"00:00:05"},       {0, 3725, L"01:02:05"}, {0, 24 * 3600 + 5, L"00:00:05"},
        {0, 25 * 3600, L"01:00:00"},
    };
    for (const auto& c : cases) {
        const COleDateTime start = c.start < 0 ? COleDateTime() : At(c.start);
        EXPECT_EQ(ElapsedText(start, At(c.now)), CString(c.text)) << c.now;
    }
}

TEST(TaskList, StartFindRemoveByExactKey)
{
    CTaskList tasks;
    int changes = 0;
    tasks.SetListener([&] { ++changes; });
    StCurTask task;
    task.ppid = 7;
    task.md5 = L"abc";
    tasks.Add(task);
    EXPECT_FALSE(tasks.IsEmpty());
    // An unknown key changes nothing, also one differing in case.
    tasks.MarkStarted(7, L"ABC");
    tasks.MarkStarted(8, L"abc");
    EXPECT_EQ(tasks.Find(7, L"abc")->state, CString(kStateWaiting));
    EXPECT_EQ(ElapsedText(tasks.Find(7, L"abc")->startTime, COleDateTime::GetCurrentTime()), L"--:--:--");
    tasks.MarkStarted(7, L"abc");
    EXPECT_EQ(tasks.Find(7, L"abc")->state, CString(kStateRunning));
    EXPECT_NE(ElapsedText(tasks.Find(7, L"abc")->startTime, COleDateTime::GetCurrentTime()), L"--:--:--");
    EXPECT_FALSE(tasks.Find(7, L"ABC"));
    EXPECT_FALSE(tasks.Remove(7, L"ABC"));
    EXPECT_TRUE(tasks.Remove(7, L"abc"));
    EXPECT_TRUE(tasks.IsEmpty());
    // The successful Add and Remove notify; starting a task and the calls with an unknown key do
    // not.
    EXPECT_EQ(changes, 2);
}

TEST(ProcLogStore, LinesByProjectWithMd5CaseApart)
{
    CProcLogStore::Destroy();
    CProcLogStore& logs = CProcLogStore::Get();
    std::vector<StProcDetail> lines{{L"kept", L"kept"}};
    EXPECT_EQ(logs.Latest(1, L"a"), L"");
    EXPECT_FALSE(logs.Copy(1, L"a", lines));
    // A failed Copy leaves the caller's lines alone; the successful one below replaces them, so
    // two lines remain and not three.
    EXPECT_EQ(lines.size(), 1u);
    logs.Add(1, L"a", L"预处理开始");
    logs.Add(1, L"A", L"other");
    logs.Add(1, L"a", L"second");
    EXPECT_EQ(logs.Latest(1, L"a"), L"second");
    EXPECT_EQ(logs.Latest(1, L"A"), L"other");
    ASSERT_TRUE(logs.Copy(1, L"a", lines));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].pdcontent, L"预处理开始");
    // The length of a time such as 2026-12-18 08:00:00.
    EXPECT_EQ(lines[0].pdtime.size(), 19u);
    logs.Erase(1, L"a");
    logs.Erase(2, L"absent");
    EXPECT_FALSE(logs.Copy(1, L"a", lines));
    EXPECT_EQ(logs.Latest(1, L"A"), L"other");
    CProcLogStore::Destroy();
    EXPECT_EQ(CProcLogStore::Get().Latest(1, L"A"), L"");
}
