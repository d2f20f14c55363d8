// ConductorHost's parts in process: the command line, the printed observer and the commands, over a
// frame that records what it was asked.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <future>
#include <sstream>

#include "HostMonitor.h"
#include "os/TextCodec.h"

using namespace ConductorHost;

namespace {

// The server options belong to the command line as a whole, not to the package before or after
// them: "--server1" stands between the two packages and "--server4" before the second, yet the
// first project gets both texts.
TEST(ConductorHostOptions, PackagesAndServerTexts)
{
    // Just the first three commas of a package text separate fields, so the path "/p/a,b.kvx"
    // keeps its own comma.
    const Options ok = ParseOptions({"--package", "7,abc,1,/p/a,b.kvx", "--server1", "http://127.0.0.1:9/", "--server4",
                                     "1001", "--package", "8,工程,5,x"});
    // Fatal checks, because the lines below index projects[0] and projects[1].
    ASSERT_TRUE(ok.error.empty()) << ok.error;
    ASSERT_EQ(ok.projects.size(), 2u);
    EXPECT_EQ(ok.projects[0].nAgentId, 7);
    EXPECT_EQ(ok.projects[0].strProjKey, L"abc");
    EXPECT_EQ(ok.projects[0].nDiscipline, 1);
    EXPECT_EQ(ok.projects[0].strPackPath, L"/p/a,b.kvx");
    EXPECT_EQ(ok.projects[0].strServer1, L"http://127.0.0.1:9/");
    // A server text that was not given stays empty and is no error.
    EXPECT_EQ(ok.projects[0].strServer2, L"");
    EXPECT_EQ(ok.projects[0].strServer4, L"1001");
    EXPECT_EQ(ok.projects[1].strProjKey, L"工程");
    EXPECT_EQ(ok.projects[1].strServer4, L"1001");
    const Options none = ParseOptions({"--no-package", "--server1", "http://127.0.0.1:9/"});
    EXPECT_TRUE(none.error.empty()) << none.error;
    EXPECT_TRUE(none.projects.empty());

    // The rows in turn: an option without its value, a missing field, an empty path, an agent id
    // that is no number, an empty discipline, a server number out of range or absent, and an
    // unknown option.
    const std::vector<std::vector<std::string>> refused = {
        {"--package"},
        {"--package", "7,abc,1"},
        {"--package", "7,abc,1,"},
        {"--package", "x,abc,1,p"},
        {"--package", "7,abc,,p"},
        {"--server5", "s"},
        {"--server", "s"},
        {"-v", "1"},
        {},                                          // no package and no --no-package
        {"--no-package", "--package", "7,abc,1,p"},  // both
    };
    // The guard keeps the message from reading args[0] of the empty row.
    for (const auto& args : refused)
        EXPECT_FALSE(ParseOptions(args).error.empty()) << (args.empty() ? "" : args[0]) << " " << args.size();
}

// Records the commands; OpenProject and the project commands answer true for agent 7 only.
class RecordingFrame : public IKVXSchedulerFrame {
public:
    bool StartService() override
    {
        calls.push_back("StartService");
        return true;
    }
    bool OpenProject(const StOpenProject& p) override
    {
        calls.push_back("OpenProject " + std::to_string(p.nAgentId));
        // The report is made inside the call, on the caller's thread, so its line is printed
        // before the result line of OpenProject. It is also what holds the opening while an
        // observer waits for the sign-in.
        if (observer) observer->OnTaskState(p.nAgentId, p.strProjKey);
        return p.nAgentId == 7;
    }
    bool PauseProject(int agentId, const CString& key) override
    {
        calls.push_back("PauseProject " + std::to_string(agentId) + " " + os::text::ToUtf8(key));
        return agentId == 7;
    }
    bool NotifyProjectUploaded(int agentId, const CString& key) override
    {
        calls.push_back("NotifyProjectUploaded " + std::to_string(agentId) + " " + os::text::ToUtf8(key));
        return agentId == 7;
    }
    bool Exit() override
    {
        calls.push_back("Exit");
        return true;
    }
    // The pointer is borrowed, not owned. Detaching is recorded under its own text so that a test
    // can check that it happens, and that it comes after Exit.
    void SetObserver(IProcessInfoOb* ob) override
    {
        calls.push_back(ob ? "SetObserver" : "SetObserver null");
        observer = ob;
    }
    // Filled in call order without a lock: a test that runs the monitor on another thread may read
    // it after that thread has ended.
    std::vector<std::string> calls;
    IProcessInfoOb* observer = nullptr;
};

// Agents 7 ("k7") and 8 ("k8"), in that order.
std::vector<StOpenProject> TwoProjects()
{
    std::vector<StOpenProject> projects(2);
    projects[0].nAgentId = 7;
    projects[0].strProjKey = L"k7";
    projects[1].nAgentId = 8;
    projects[1].strProjKey = L"k8";
    return projects;
}

// Reads the whole file from its start. The rewind is needed twice over: the observer's writes
// leave the position at the end, and a stream open for update needs a repositioning between
// writing and reading.
std::string Printed(std::FILE* file)
{
    std::rewind(file);
    std::string text;
    char buffer[256];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, file)) text.append(buffer, n);
    return text;
}

TEST(ConductorHostMonitor, RunsTheCommandsAndPrintsEveryCall)
{
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    PrintingObserver observer(file);
    RecordingFrame frame;
    const std::vector<StOpenProject> projects = TwoProjects();
    // The input covers a "\r\n" line end, an empty line that causes neither a call nor a message,
    // an unknown command that does not end the run, and a "pause" after "exit" that must have no
    // effect.
    std::istringstream input("uploaded\r\n\npause 8 k8\nstart\nexit\npause\n");
    RunMonitor(frame, projects, input, observer);
    // Reports from the scheduler's threads, in its words.
    StProcessInfo info;
    // RunMonitor has already detached the observer, so the test calls it directly. The line gives
    // agent, key, code and text: "7 k7 2 03050001".
    info.nCode = 2;
    info.nAgentId = 7;
    info.strProjKey = L"k7";
    info.strText = L"03050001";
    observer.OnProcessInfo(info);
    observer.OnProcessLog(7, L"k7", L"预处理开始");

    EXPECT_EQ(frame.calls, (std::vector<std::string>{"StartService", "SetObserver", "OpenProject 7", "OpenProject 8",
                                                     "NotifyProjectUploaded 7 k7", "NotifyProjectUploaded 8 k8",
                                                     "PauseProject 8 k8", "Exit", "SetObserver null"}));
    EXPECT_EQ(frame.observer, nullptr) << "the frame outlives the observer";
    // Agent 8 is refused at its opening (the 0), yet "uploaded" still goes to both projects: a
    // failed opening does not take a project off the list.
    EXPECT_EQ(Printed(file),
              "StartService 1\n"
              "OnTaskState 7 k7\n"
              "OpenProject 7 k7 1\n"
              "OnTaskState 8 k8\n"
              "OpenProject 8 k8 0\n"
              "NotifyProjectUploaded 7 k7 1\n"
              "NotifyProjectUploaded 8 k8 0\n"
              "PauseProject 8 k8 0\n"
              "unknown command: start\n"
              "Exit 1\n"
              "OnProcessInfo 7 k7 2 03050001\n"
              "OnProcessLog 7 k7 预处理开始\n");
    std::fclose(file);
}

// What the host does while it waits for its input runs once the projects are opened, before any command.
TEST(ConductorHostMonitor, TheWorkWhileOpenedRunsAfterTheOpeningBeforeTheFirstCommand)
{
    // The empty input of the last case shows that the end of the input works like "exit": the
    // frame still gets its Exit and loses its observer.
    const struct {
        const char* input;
        std::vector<std::string> calls;
    } cases[] = {
        {"exit\n",
         {"StartService", "SetObserver", "OpenProject 7", "OpenProject 8", "while opened", "Exit", "SetObserver null"}},
        {"pause 7 k7\nexit\n",
         {"StartService", "SetObserver", "OpenProject 7", "OpenProject 8", "while opened", "PauseProject 7 k7", "Exit",
          "SetObserver null"}},
        {"",
         {"StartService", "SetObserver", "OpenProject 7", "OpenProject 8", "while opened", "Exit", "SetObserver null"}},
    };
    for (const auto& c : cases) {
        std::FILE* file = std::tmpfile();
        ASSERT_NE(file, nullptr);
        PrintingObserver observer(file);
        RecordingFrame frame;
        std::vector<StOpenProject> projects(2);
        projects[0].nAgentId = 7;
        projects[0].strProjKey = L"k7";
        projects[1].nAgentId = 8;
        projects[1].strProjKey = L"k8";
        std::istringstream input(c.input);
        // The callback writes into the frame's own list, so its place among the calls can be
        // compared.
        RunMonitor(frame, projects, input, observer, [&frame] { frame.calls.push_back("while opened"); });
        EXPECT_EQ(frame.calls, c.calls) << c.input;
        std::fclose(file);
    }
}

// The sign-in runs beside the scheduler's start: a report waits for its end, and so does the thread
// that made it (here the monitor's, whose opening reports), and Exit comes after it.
TEST(ConductorHostMonitor, ReportsAndTheExitWaitForTheSignIn)
{
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    // As long as this promise is not fulfilled, the observer holds each report back.
    std::promise<void> signedIn;
    PrintingObserver observer(file, signedIn.get_future().share());
    RecordingFrame frame;
    std::vector<StOpenProject> projects(1);
    projects[0].nAgentId = 7;
    projects[0].strProjKey = L"k7";
    std::istringstream input("exit\n");
    // The launch policy matters: a deferred run would not start by itself, and wait_for would
    // answer deferred instead of timeout.
    auto run = std::async(std::launch::async, [&] { RunMonitor(frame, projects, input, observer); });
    // Held in the opening's report until the sign-in ends.
    EXPECT_EQ(run.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
    // Must come before get(), which would otherwise wait forever for a monitor held in its report.
    // The check above is not fatal for the same reason: leaving early would block in the future's
    // destructor.
    signedIn.set_value();
    // Joins the monitor's work, so the calls and the file can be read from here on.
    run.get();
    EXPECT_EQ(frame.calls,
              (std::vector<std::string>{"StartService", "SetObserver", "OpenProject 7", "Exit", "SetObserver null"}));
    EXPECT_EQ(Printed(file), "StartService 1\nOnTaskState 7 k7\nOpenProject 7 k7 1\nExit 1\n");
    std::fclose(file);
}

}  // namespace
