#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

#include "LogCore/BufferedLog.h"
#include "TestKit/FileBytes.h"
#include "TestKit/TempFolder.h"
#include "Utilities/KVXLog.h"

namespace fs = std::filesystem;

namespace {

using Manager = logcore::BufferedLogManager<KVX_LOG::IKVXLogMng, KVX_LOG::IKVXLogFile>;
constexpr int kShortPeriodMs = 20;

// Waits (bounded) until the writer has made the file hold `minBytes`.
bool WaitForSize(const fs::path& p, std::size_t minBytes)
{
    for (int i = 0; i < 500; ++i) {
        if (fs::exists(p) && fs::file_size(p) >= minBytes) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

class BufferedLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder_.Ok());
        dir_ = folder_.Path();
    }
    CString Path(const char* name) const { return CString((dir_ / name).wstring()); }
    TestKit::TempFolder folder_{"kvx-blog"};
    fs::path dir_;
};

}  // namespace

TEST_F(BufferedLogTest, LineFormatGbkAndCrLf)
{
    {
        Manager m(kShortPeriodMs);
        auto* f = m.GetLogFile(Path("a.log"));
        ASSERT_NE(f, nullptr);
        f->Write(L"");
        f->Write(L"开始 ✓ done");
    }
    std::string bytes = TestKit::FileBytes(dir_ / "a.log");
    std::regex line(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d:\d{3} TID:0x[0-9a-f]+ \xBF\xAA\xCA\xBC \? done\r\n$)");
    EXPECT_TRUE(std::regex_match(bytes, line)) << bytes;
}

// The bytes after the stamp, for texts whose line ends, NULs and characters GBK lacks decide them.
TEST_F(BufferedLogTest, TextBytesAfterTheStamp)
{
    const struct {
        std::wstring text;
        std::string bytes;
    } cases[] = {
        {L"plain", "plain\r\n"},
        {L"two\nlines", "two\r\nlines\r\n"},
        {L"already\r\nCR LF", "already\r\r\nCR LF\r\n"},
        {std::wstring(L"cut\0after", 9), "cut\r\n"},
        {L"工程 ✓ é", "\xB9\xA4\xB3\xCC ? \xA8\xA6\r\n"},
        {std::wstring(L"bad ") + wchar_t(0xD800) + wchar_t(0x110000) + L"!",
         "bad ?"
         "?!\r\n"},
        {L"\t%s %d 100%", "\t%s %d 100%\r\n"},
    };
    {
        Manager m(60000);
        auto* f = m.GetLogFile(Path("t.log"));
        for (const auto& c : cases) f->Write(CString(c.text));
    }
    std::string bytes = TestKit::FileBytes(dir_ / "t.log");
    std::regex stamp(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d:\d{3} TID:0x[0-9a-f]+ )");
    std::size_t at = 0;
    for (const auto& c : cases) {
        std::smatch m;
        std::string rest = bytes.substr(at);
        ASSERT_TRUE(std::regex_search(rest, m, stamp, std::regex_constants::match_continuous)) << rest;
        EXPECT_EQ(rest.substr(m.length(), c.bytes.size()), c.bytes);
        at += m.length() + c.bytes.size();
    }
    EXPECT_EQ(at, bytes.size());
}

TEST_F(BufferedLogTest, FileObjectsByExactPathText)
{
    Manager m(kShortPeriodMs);
    auto* a = m.GetLogFile(Path("x.log"));
    EXPECT_EQ(m.GetLogFile(Path("x.log")), a);
    EXPECT_NE(m.GetLogFile(Path("X.log")), a);
    EXPECT_EQ(m.GetLogFile(L"nofolder.log"), nullptr);
    // A missing folder tree is made; the file appears, empty, within one pass.
    auto* deep = m.GetLogFile(Path("d1/d2/deep.log"));
    ASSERT_NE(deep, nullptr);
    EXPECT_TRUE(WaitForSize(dir_ / "d1" / "d2" / "deep.log", 0));
    EXPECT_EQ(fs::file_size(dir_ / "d1" / "d2" / "deep.log"), 0u);
}

// A file is made as soon as it is asked for, not at the next period's pass: a program that lives less than
// a period would otherwise make all its files in the last pass, as it ends.
TEST_F(BufferedLogTest, AFileIsMadeAsSoonAsItIsAskedFor)
{
    Manager m(60000);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // past the writer's pass at its start
    for (const char* name : {"first.log", "second.log"}) {
        SCOPED_TRACE(name);
        ASSERT_NE(m.GetLogFile(Path(name)), nullptr);
        EXPECT_TRUE(WaitForSize(dir_ / name, 0));
    }
}

// A file removed while nothing is queued for it stays removed: a pass would make it again inside a folder
// being removed (a test's folder, whose removal then fails); a later line makes it again.
TEST_F(BufferedLogTest, AFileRemovedWhileNothingIsQueuedIsMadeAgainOnlyByALine)
{
    Manager m(kShortPeriodMs);
    auto* f = m.GetLogFile(Path("idle.log"));
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(WaitForSize(dir_ / "idle.log", 0));
    fs::remove(dir_ / "idle.log");
    m.FlushAll();
    EXPECT_FALSE(fs::exists(dir_ / "idle.log"));
    f->Write(L"later");
    m.FlushAll();
    EXPECT_NE(TestKit::FileBytes(dir_ / "idle.log").find("later"), std::string::npos);
}

TEST_F(BufferedLogTest, DeletedFileIsMadeAgainAndDestructionLosesNothing)
{
    Manager m(kShortPeriodMs);
    auto* f = m.GetLogFile(Path("r.log"));
    f->Write(L"first");
    ASSERT_TRUE(WaitForSize(dir_ / "r.log", 10));
    fs::remove(dir_ / "r.log");
    f->Write(L"second");
    ASSERT_TRUE(WaitForSize(dir_ / "r.log", 10));
    std::string bytes = TestKit::FileBytes(dir_ / "r.log");
    EXPECT_EQ(bytes.find("first"), std::string::npos);
    EXPECT_NE(bytes.find("second"), std::string::npos);
}

TEST_F(BufferedLogTest, FinalPassWritesWhatIsQueued)
{
    {
        Manager m(60000);  // no periodic pass during the test
        auto* f = m.GetLogFile(Path("q.log"));
        for (int i = 0; i < 100; ++i) f->Write(CString::Formatted(L"line %d", i));
    }
    std::string bytes = TestKit::FileBytes(dir_ / "q.log");
    for (int i = 0; i < 100; ++i) EXPECT_NE(bytes.find("line " + std::to_string(i) + "\r\n"), std::string::npos) << i;
}

TEST_F(BufferedLogTest, ProcessWideManager) { EXPECT_EQ(GetKVXLogMng(), GetKVXLogMng()); }

static std::size_t ThreadsOfTheProcess()
{
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& task : fs::directory_iterator("/proc/self/task")) ++n;
    return n;
}

// A manager starts its writer with its first file: one made when a library is loaded costs a process
// that never logs no thread.
TEST_F(BufferedLogTest, TheWriterStartsWithTheFirstFile)
{
    const std::size_t before = ThreadsOfTheProcess();
    Manager m(kShortPeriodMs);
    EXPECT_EQ(ThreadsOfTheProcess(), before);
    auto* f = m.GetLogFile(Path("first.log"));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(ThreadsOfTheProcess(), before + 1);
    m.GetLogFile(Path("second.log"));
    EXPECT_EQ(ThreadsOfTheProcess(), before + 1);
    f->Write(L"line");
    EXPECT_TRUE(WaitForSize(dir_ / "first.log", 4));  // written by the writer's periodic pass
}

// A program that takes its stop signal with sigwait gets it: the writer blocks every signal, so a
// signal sent to the process is not taken (and its default action not run) in the writer's thread.
static int StopSignalReachesItsWaiter(const fs::path& dir)
{
    // Its writer started before the program blocks its stop signal, as a static manager's may be.
    Manager manager(kShortPeriodMs);
    if (!manager.GetLogFile(CString((dir / "w.log").wstring()))) return 2;
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);
    kill(getpid(), SIGTERM);
    // Sent while the program is not yet waiting for it (busy on its way to sigwait).
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const timespec wait{10, 0};
    return sigtimedwait(&stop, nullptr, &wait) == SIGTERM ? 7 : 1;
}

TEST(BufferedLogSignals, AStopSignalSentToTheProcessReachesTheThreadWaitingForIt)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const TestKit::TempFolder folder("kvx-blog-signal");
    ASSERT_TRUE(folder.Ok());
    // The child ends by _Exit, so it removes its own folder first.
    EXPECT_EXIT(
        {
            const int code = StopSignalReachesItsWaiter(folder.Path());
            std::error_code ec;
            fs::remove_all(folder.Path(), ec);
            std::_Exit(code);
        },
        ::testing::ExitedWithCode(7), "");
}
