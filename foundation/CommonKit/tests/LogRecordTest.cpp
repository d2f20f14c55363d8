/*
 * Exercises WriteLogRecord on the real local.log, and CreateGUID on its own. Each log test puts a
 * fresh identifier in its records and reads them back through LinesWith, so lines from earlier
 * runs do not count.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <future>
#include <set>
#include <thread>

#include "CommonKit/LogRecord.h"
#include "Waypoints/Waypoints.h"
#include "os/Files.h"
#include "os/TextCodec.h"

using namespace TKVX_TOOLBOX;

namespace {

CString LogFile() { return GetWaypoints()->GetLogDir() + L"local.log"; }

// The lines of local.log that hold the marker, decoded from GBK.
std::vector<CString> LinesWith(const CString& marker)
{
    std::string bytes;
    os::ReadFile(LogFile(), bytes);
    std::vector<CString> lines;
    const CString text = os::text::FromGbk(bytes);
    int pos = 0;
    // Only text closed by CRLF counts as a line; an unfinished tail is left out.
    for (int end; (end = text.Find(L"\r\n", pos)) >= 0; pos = end + 2) {
        const CString line = text.Mid(pos, end - pos);
        if (line.Find(marker) >= 0) lines.push_back(line);
    }
    return lines;
}

TEST(LogRecord, RecordFormat)
{
    CString marker;
    CreateGUID(marker);
    WriteLogRecord(L"删除工程 " + marker);
    const auto lines = LinesWith(marker);
    ASSERT_EQ(lines.size(), 1u);
    // 21 characters of bracketed time, 5 of text with its blank and 32 of marker make 58, counted
    // after decoding rather than in GBK bytes.
    const CString& line = lines[0];
    // "[%Y-%m-%d %H:%M:%S]" directly followed by the text.
    ASSERT_EQ(line.GetLength(), 21 + 5 + 32);
    EXPECT_EQ(line[0], L'[');
    EXPECT_EQ(line[5], L'-');
    EXPECT_EQ(line[11], L' ');
    EXPECT_EQ(line[20], L']');
    EXPECT_EQ(line.Mid(21), L"删除工程 " + marker);
}

TEST(LogRecord, WaitsForAnotherWriterInsteadOfDroppingTheRecord)
{
    CString marker;
    CreateGUID(marker);
    WriteLogRecord(L"start " + marker);  // the file exists from here on
    const int fd = ::open(os::NativePath(LogFile()).c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(fd, 0);
    // A flock belongs to the open file description, not the process, so it can hold back a thread
    // of this same process that opens the file itself.
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    auto writer = std::async(std::launch::async, [&] { WriteLogRecord(L"held " + marker); });
    EXPECT_EQ(writer.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    ::close(fd);  // the other writer lets go
    // The close must come first, since get() would otherwise wait for a writer still blocked on
    // the lock.
    writer.get();
    EXPECT_EQ(LinesWith(marker).size(), 2u);
}

TEST(LogRecord, ConcurrentWritersKeepEveryLineWhole)
{
    CString marker;
    CreateGUID(marker);
    constexpr int kThreads = 4;
    constexpr int kRecords = 50;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &marker] {
            for (int i = 0; i < kRecords; ++i)
                WriteLogRecord(CString::Formatted(L"%s 线程%d 第%d条", marker.c_str(), t, i));
        });
    }
    for (auto& th : threads) th.join();
    const auto lines = LinesWith(marker);
    ASSERT_EQ(lines.size(), static_cast<size_t>(kThreads * kRecords));
    // Thread and record numbers make all 200 texts distinct once the time is cut off, so a smaller
    // set would reveal a repeated record.
    std::set<CString> unique;
    for (const auto& l : lines) {
        EXPECT_EQ(l.Find(marker), 21) << os::text::ToUtf8(l);
        unique.insert(l.Mid(21));
    }
    EXPECT_EQ(unique.size(), lines.size());
}

TEST(LogRecord, NewIdentifiers)
{
    CString a, b;
    CreateGUID(a);
    CreateGUID(b);
    EXPECT_EQ(a.GetLength(), 32);
    // SpanIncluding returns the leading run of listed characters, so equality rules out lower
    // case, braces and hyphens.
    EXPECT_EQ(a.SpanIncluding(L"0123456789ABCDEF"), a);
    EXPECT_NE(a, b);
}

}  // namespace
