#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#include <future>
#include <regex>
#include <set>
#include <sstream>

#include "Log4C.h"
#include "SwarmTestUtil.h"

using namespace swarm_test;

TEST(Log4CTest, LinesAreStampedAndWrittenInGbkWithCrLf)
{
    CLog4C* log = GetLog4C();
    const std::string path = os::text::ToUtf8(log->GetPath());
    EXPECT_NE(path.find("/log/log4cp2sp.log"), std::string::npos);
    EXPECT_EQ(log->Write(L""), 0);
    const CString marker = CString::Formatted(L"[INFO]: 日志测试 %d", static_cast<int>(::getpid()));
    EXPECT_EQ(log->Write(marker), marker.GetLength());
    ReleaseLog4C();  // what is queued reaches the file
    const std::string text = ReadAll(path);
    const std::string line = os::text::ToGbk(marker);
    const size_t at = text.find(line);
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(text.substr(at + line.size(), 2), "\r\n");
    const size_t start = text.rfind('\n', at) == std::string::npos ? 0 : text.rfind('\n', at) + 1;
    EXPECT_TRUE(std::regex_match(text.substr(start, at - start),
                                 std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d:\d{3} TID:0x[0-9a-f]+ )")));
}

// The file is capped by starting it afresh: one of exactly the cap is appended to, one a byte
// larger is replaced by the pass's lines. An empty message queues nothing.
TEST(Log4CTest, AFileLargerThanTenMebibytesStartsAfresh)
{
    const long cap = CLog4C::kMaxFileSize;
    struct Case {
        const char* name;
        long size;  // of the file before the pass; -1: no file
        const wchar_t* message;
        bool kept;  // the old bytes stay before the new line
    } cases[] = {
        {"no file yet", -1, L"[INFO]: first", false},
        {"exactly the cap", cap, L"[INFO]: appended", true},
        {"a byte past the cap", cap + 1, L"[INFO]: afresh", false},
        {"an empty message", 100, L"", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.Sub("log4cp2sp.log");
        const std::string old = c.size < 0 ? std::string() : std::string(static_cast<size_t>(c.size), 'x');
        if (c.size >= 0) std::ofstream(path, std::ios::binary) << old;
        CLog4C log(dir.WSub("log4cp2sp.log"), false);
        EXPECT_EQ(log.Write(c.message), CString(c.message).GetLength());
        log.WritePass();
        const std::string text = ReadAll(path);
        const std::string line = os::text::ToGbk(c.message);
        if (line.empty()) {
            EXPECT_EQ(text, old);
            continue;
        }
        const std::string before = c.kept ? old : std::string();
        ASSERT_GT(text.size(), before.size());
        EXPECT_TRUE(text.compare(0, before.size(), before) == 0);
        const std::string added = text.substr(before.size());
        ASSERT_GT(added.size(), line.size() + 2);
        const size_t stamp = added.size() - line.size() - 2;
        EXPECT_EQ(added.substr(stamp), line + "\r\n");
        EXPECT_TRUE(std::regex_match(added.substr(0, stamp),
                                     std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d:\d{3} TID:0x[0-9a-f]+ )")))
            << added;
    }
}

// Lines reach the file in the order they were queued, whatever thread queued them, each stamped
// with the id of its own thread.
TEST(Log4CTest, LinesOfSeveralThreadsKeepTheirOrderAndTheirThreadIds)
{
    TempDir dir;
    CLog4C log(dir.WSub("log4cp2sp.log"), false);
    constexpr int kThreads = 4, kLines = 50;
    std::mutex order;
    std::vector<unsigned> tagOf;  // by queue position
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            const unsigned tag = CurrentThreadTag();
            for (int i = 0; i < kLines; ++i) {
                std::lock_guard<std::mutex> guard(order);
                log.WriteF(L"[INFO]: line %d", static_cast<int>(tagOf.size()));
                tagOf.push_back(tag);
            }
        });
    for (auto& t : threads) t.join();
    log.WritePass();
    std::istringstream text(ReadAll(dir.Sub("log4cp2sp.log")));
    const std::regex shape(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d:\d{3} TID:0x([0-9a-f]+) \[INFO\]: line (\d+)\r)");
    std::set<unsigned> tags;
    size_t n = 0;
    for (std::string line; std::getline(text, line); ++n) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, shape)) << line;
        ASSERT_LT(n, tagOf.size());
        EXPECT_EQ(std::stoul(m[2].str()), n);
        EXPECT_EQ(static_cast<unsigned>(std::stoul(m[1].str(), nullptr, 16)), tagOf[n]) << line;
        tags.insert(tagOf[n]);
    }
    EXPECT_EQ(n, static_cast<size_t>(kThreads * kLines));
    EXPECT_EQ(tags.size(), static_cast<size_t>(kThreads));
}

// The writer's last pass is the release's: lines queued since its last pass (here just after it)
// reach the file instead of being dropped.
TEST(Log4CTest, TheReleaseWritesWhatIsStillQueued)
{
    TempDir dir;
    const std::string path = dir.Sub("log4cp2sp.log");
    {
        CLog4C log(dir.WSub("log4cp2sp.log"));
        // The first pass makes the file at once; the next one is two seconds away.
        for (int i = 0; i < 2000 && !std::filesystem::exists(path); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(std::filesystem::exists(path));
        log.Write(L"[INFO]: the last line");
    }
    EXPECT_NE(ReadAll(path).find("[INFO]: the last line\r\n"), std::string::npos);
}

// The release waits for the writer's last pass only so long: a log file that takes no lines (here a
// pipe nobody reads, which blocks the pass once it is full) leaves the writer behind, and the release
// goes on. Once the pipe is read the writer ends its pass, closes the file and frees the log.
TEST(Log4CTest, TheReleaseDoesNotWaitForAWriterThatCannotWrite)
{
    TempDir dir;
    const std::string path = dir.Sub("log4cp2sp.log");
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    auto* log = new CLog4C(dir.WSub("log4cp2sp.log"));
    const CString filler(L'x', 200);
    constexpr int kLines = 1000;  // some 230 KB: more than a pipe holds
    for (int i = 0; i < kLines; ++i) log->WriteF(L"[INFO]: %d %s", i, filler);
    log->Write(L"[INFO]: the last line");
    auto released = std::async(std::launch::async, [log] { CLog4C::Retire(log); });
    const bool returned = released.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    EXPECT_TRUE(returned) << "the release waited for the blocked writer";

    // Read the pipe until the last line has come and the writer has closed the pipe after it (the lines
    // may come in two passes, the first begun while they were queued), within a bound.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    const std::string last = "[INFO]: the last line\r\n";
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (bool end = false; !end && std::chrono::steady_clock::now() < deadline;) {
        pollfd p{fd, POLLIN, 0};
        ::poll(&p, 1, 100);
        char buffer[65536];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) text.append(buffer, static_cast<size_t>(n));
        end = n == 0 && text.find(last) != std::string::npos;
        // Between the two passes no one holds the pipe open to write: it reads as ended at once.
        if (n == 0 && !end) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ::close(fd);
    released.wait();
    EXPECT_NE(text.find(last), std::string::npos);
}
