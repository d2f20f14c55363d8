// The program itself in an installation tree of its own, with the scheduler library beside it and
// its commands written into a FIFO that is its standard input.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "TestKit/InstallTree.h"
#include "TestKit/LoopbackHttp.h"
#include "os/Process.h"
#include "os/TextCodec.h"

namespace {

struct HostRun {
    TestKit::InstallTree tree{"kvx-conductorhost"};
    std::string input;

    bool Install(bool withLibrary)
    {
        if (!tree.Ok()) return false;
        std::filesystem::create_directories(tree.ExeDir() + "config");
        std::vector<std::string> files = {"ConductorHost", "Crunch", "config/SchedulerCfg.ini", "config/Version.ini"};
        if (withLibrary) files.push_back("libConductor.so");
        for (const std::string& f : files)
            if (!tree.CopyFromBuild(f)) return false;
        input = tree.Root() + "input";
        return ::mkfifo(input.c_str(), 0600) == 0;
    }

    // Writes the lines to the program's input.
    bool Type(const std::string& lines)
    {
        const int fd = ::open(input.c_str(), O_WRONLY);
        if (fd < 0) return false;
        const bool ok = ::write(fd, lines.data(), lines.size()) == static_cast<ssize_t>(lines.size());
        ::close(fd);
        return ok;
    }
};

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

bool HasLineStarting(const std::vector<std::string>& lines, const std::string& start)
{
    for (const std::string& l : lines)
        if (l.compare(0, start.size(), start) == 0) return true;
    return false;
}

// Runs the host on a package that is not there, with "uploaded" and "exit" as its input.
std::unique_ptr<TestKit::StartedProgram> RunOnAMissingPackage(HostRun& run)
{
    const std::string server = "http://127.0.0.1:" + std::to_string(TestKit::ClosedLoopbackPort()) + "/";
    auto host = run.tree.Start(
        "ConductorHost",
        {"--server1", server, "--server2", "admin", "--package", "5,key5,1," + run.tree.Root() + "missing.kvx"}, {},
        run.input);
    if (!host || !host->Started() || !run.Type("uploaded\nexit\n")) return nullptr;
    EXPECT_TRUE(host->WaitForEnd(60000)) << host->Output();
    return host;
}

// The running workers of the tree: Crunch processes whose program is the tree's.
std::vector<os::process::ProcessId> TreeWorkers(const HostRun& run)
{
    std::vector<os::process::ProcessId> found;
    const std::string program = run.tree.ExeDir() + "Crunch";
    for (os::process::ProcessId pid : os::process::FindByName(L"Crunch")) {
        std::error_code error;
        if (std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", error).string() == program)
            found.push_back(pid);
    }
    return found;
}

// Waits until the tree has no worker left, at most 20 s; true when none is left.
bool WorkersEnd(const HostRun& run)
{
    for (int i = 0; i < 2000 && !TreeWorkers(run).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return TreeWorkers(run).empty();
}

// The host starts its first worker ahead and parks it: a project that never gets to the worker's start
// leaves no worker behind, whether the host ends on its command or is killed.
TEST(ConductorHostProgram, AWorkerParkedForAProjectThatNeverStartsItEndsWithTheHost)
{
    for (const bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "killed" : "exit");
        HostRun run;
        ASSERT_TRUE(run.Install(true));
        if (!killed) {
            auto host = RunOnAMissingPackage(run);
            ASSERT_TRUE(host);
            EXPECT_EQ(host->ExitCode(), 0) << host->Output();
        } else {
            const std::string server = "http://127.0.0.1:" + std::to_string(TestKit::ClosedLoopbackPort()) + "/";
            auto host = run.tree.Start(
                "ConductorHost",
                {"--server1", server, "--server2", "admin", "--package", "5,key5,1," + run.tree.Root() + "missing.kvx"},
                {}, run.input);
            ASSERT_TRUE(host && host->Started());
            ASSERT_TRUE(run.Type("uploaded\n"));
            ASSERT_TRUE(host->WaitForOutput("OpenProject 5 key5 0", 60000)) << host->Output();
            EXPECT_EQ(TreeWorkers(run).size(), 1u) << "the worker was parked";
            host->Kill();
            ASSERT_TRUE(host->WaitForEnd(60000));
        }
        EXPECT_TRUE(WorkersEnd(run)) << "a parked worker outlived its host";
        EXPECT_FALSE(std::filesystem::exists(run.tree.ExeDir() + "log/Crunch.log"));
    }
}

TEST(ConductorHostProgram, StartsTheServiceOpensThePackagesAndExitsOnItsCommand)
{
    HostRun run;
    ASSERT_TRUE(run.Install(true));
    auto host = RunOnAMissingPackage(run);
    ASSERT_TRUE(host);
    const auto lines = Lines(host->Output());
    ASSERT_FALSE(lines.empty());
    // The sign-in to a server that is not there fails with its line (the web-service core of the tree
    // has no add-ins and says so); the scheduler starts all the same.
    EXPECT_TRUE(HasLineStarting(lines, "ConductorHost: the sign-in to http://127.0.0.1:")) << host->Output();
    std::vector<std::string> own;
    for (const std::string& l : lines)
        if (l.rfind("ConductorHost: ", 0) != 0 && l.rfind("ServiceCore: ", 0) != 0) own.push_back(l);
    ASSERT_FALSE(own.empty());
    EXPECT_EQ(own.front(), "StartService 1");
    // A package that is not there cannot be opened.
    EXPECT_TRUE(HasLineStarting(lines, "OpenProject 5 key5 0")) << host->Output();
    EXPECT_TRUE(HasLineStarting(lines, "NotifyProjectUploaded 5 key5 ")) << host->Output();
    EXPECT_TRUE(HasLineStarting(lines, "Exit 1")) << host->Output();
    // The scheduler runs in the host's folder.
    EXPECT_TRUE(std::filesystem::is_directory(run.tree.ExeDir() + "workspace"));
}

// The library's frame is released at the process's end, after the library's other static objects
// may have gone: the folders, configuration path and logs it releases then must still be there.
TEST(ConductorHostProgram, EndsCleanlyAfterTheScheduler)
{
    HostRun run;
    ASSERT_TRUE(run.Install(true));
    auto host = RunOnAMissingPackage(run);
    ASSERT_TRUE(host);
    EXPECT_EQ(host->ExitCode(), 0) << host->Output();
    EXPECT_EQ(Lines(host->Output()).back(), "Exit 1");
    EXPECT_TRUE(std::filesystem::exists(run.tree.ExeDir() + "log/SchedulerSrv.log"));
}

TEST(ConductorHostProgram, WithoutTheLibraryOrWithABadCommandLineItStops)
{
    HostRun run;
    ASSERT_TRUE(run.Install(false));
    auto host = run.tree.Start("ConductorHost", {"--no-package"}, {}, run.input);
    ASSERT_TRUE(host && host->Started());
    ASSERT_TRUE(host->WaitForEnd(30000));
    EXPECT_EQ(host->ExitCode(), 1);
    EXPECT_NE(host->Output().find("no scheduler frame from Conductor.dll"), std::string::npos) << host->Output();

    auto bad = run.tree.Start("ConductorHost", {"--package", "7"}, {}, run.input);
    ASSERT_TRUE(bad && bad->Started());
    ASSERT_TRUE(bad->WaitForEnd(30000));
    EXPECT_EQ(bad->ExitCode(), 2);
}

}  // namespace
