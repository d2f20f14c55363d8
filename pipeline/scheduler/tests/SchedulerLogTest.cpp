// The logs: each loading starts the service logs afresh, the trace grows across loadings.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Journal/QXLog.h"
#include "SchedulerFixture.h"
#include "TestKit/FileBytes.h"
#include "os/Files.h"

using namespace conductor;

namespace {

class SchedulerLog : public SchedulerFolder {};

TEST_F(SchedulerLog, TwoLoadingsLeaveTheServiceLogsOfTheSecondAndTheTraceOfBoth)
{
    const std::string srv = Root() + "log/SchedulerSrv.log", comm = Root() + "log/SchedulerComm.log",
                      trace = Root() + "log/SchedulerTest.log";
    for (const char* run : {"第一次", "第二次"}) {
        // Each loading starts the service logs empty: deleted as the holder is made, and made again,
        // empty, by the log service's next pass at any moment since (it keeps the file objects of the
        // loading before), so a file that is there holds nothing yet.
        CSchedulerLog& log = GetSchedulerLog();
        EXPECT_EQ(TestKit::FileBytes(srv), "") << run;
        EXPECT_EQ(TestKit::FileBytes(comm), "") << run;
        log.WriteSrv(W(std::string("[线程启动]--") + run));
        log.WriteSrv(CString());
        log.WriteComm(W(std::string("[通信]--") + run));
        WriteTestLog(W(std::string("[退出流程]--开启退出流程--") + run));
        ASSERT_TRUE(WaitForText(srv, run));
        ASSERT_TRUE(WaitForText(comm, run));
        ReleaseSchedulerLog();
    }
    EXPECT_EQ(Text(srv).find("第一次"), std::string::npos);
    EXPECT_EQ(Text(comm).find("第一次"), std::string::npos);
    // One line each, the empty message none.
    const std::string srvText = Text(srv);
    EXPECT_EQ(std::count(srvText.begin(), srvText.end(), '\n'), 1);

    // The trace: both runs, each line the bracketed time, the text at once, CR LF, in GBK.
    const std::string bytes = TestKit::FileBytes(trace);
    EXPECT_NE(bytes.find(os::text::ToGbk(L"开启")), std::string::npos);
    const std::regex line(R"(\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\]\[退出流程\]--开启退出流程--第一次\r\n)"
                          R"(\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\]\[退出流程\]--开启退出流程--第二次\r\n)");
    EXPECT_TRUE(std::regex_match(Text(trace), line)) << Text(trace);
}

// The release writes the queued lines: a pass of the log writer made while the folder is being removed
// (its files gone, the folder not yet) would make the run log again in it, and the folder would stay.
// The pass is made here, at the point of the removal where it did.
TEST_F(SchedulerLog, TheReleaseWritesTheQueuedLinesSoALaterPassLeavesTheFolderAlone)
{
    const std::string srv = Root() + "log/SchedulerSrv.log", comm = Root() + "log/SchedulerComm.log";
    GetSchedulerLog().WriteSrv(L"[线程启动]--末行");
    ReleaseSchedulerLog();
    EXPECT_NE(Text(srv).find("末行"), std::string::npos);
    for (const std::string& file : {srv, comm}) os::DeleteFile(W(file));
    GetQXLogMng()->FlushAll();
    EXPECT_FALSE(os::PathExists(W(srv)));
    EXPECT_TRUE(os::RemoveDirectory(W(Root() + "log")));
}

// The trace file stays open between its lines: a line after the file was removed goes to the file made again,
// a line after the scheduler's folder moved goes to the new folder's trace, and the lines of two threads at
// once are whole lines, each once.
TEST_F(SchedulerLog, TheTraceFollowsItsPathAndKeepsEveryLineWhole)
{
    const std::string trace = Root() + "log/SchedulerTest.log";
    WriteTestLog(L"[退出流程]--一");
    ASSERT_NE(Text(trace).find("一"), std::string::npos);
    ASSERT_TRUE(os::DeleteFile(W(trace)));
    WriteTestLog(L"[退出流程]--二");
    EXPECT_EQ(Text(trace).find("一"), std::string::npos);
    EXPECT_NE(Text(trace).find("二"), std::string::npos);

    const std::string other = Root() + "other/";
    std::filesystem::create_directories(other);
    UseSchedulerFolder(W(other));
    constexpr int kLines = 200;
    std::vector<std::thread> writers;
    for (int t = 0; t < 2; ++t)
        writers.emplace_back([t] {
            for (int i = 0; i < kLines; ++i)
                WriteTestLog(W("[退出流程]--线程" + std::to_string(t) + "-" + std::to_string(i)));
        });
    for (std::thread& w : writers) w.join();
    UseSchedulerFolder(W(Root()));
    EXPECT_EQ(Text(trace).find("线程"), std::string::npos);
    const std::string lines = Text(other + "log/SchedulerTest.log");
    const std::regex one(R"(\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\]\[退出流程\]--线程(\d)-(\d+)\r)");
    std::set<std::string> seen;
    std::size_t count = 0;
    for (std::size_t at = 0, end; (end = lines.find('\n', at)) != std::string::npos; at = end + 1, ++count) {
        std::smatch m;
        const std::string line = lines.substr(at, end - at);
        ASSERT_TRUE(std::regex_match(line, m, one)) << line;
        seen.insert(m[1].str() + "-" + m[2].str());
    }
    EXPECT_EQ(count, 2u * kLines);
    EXPECT_EQ(seen.size(), 2u * kLines);
}

TEST_F(SchedulerLog, ALogFolderThatCannotBeMadeLosesTheLinesQuietly)
{
    std::ofstream(Root() + "file") << "x";
    UseSchedulerFolder(W(Root() + "file/"));
    CSchedulerLog& log = GetSchedulerLog();
    EXPECT_EQ(log.SrvLog(), nullptr);
    EXPECT_EQ(log.CommLog(), nullptr);
    log.WriteSrv(L"[线程启动]--x");
    log.WriteComm(L"[通信]--x");
    WriteTestLog(L"[退出流程]--x");
    EXPECT_EQ(TestKit::FileBytes(Root() + "file"), "x");
}

}  // namespace
