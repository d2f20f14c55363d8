#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "BusPeerRun.h"
#include "TestFolder.h"
#include "os/Process.h"
#include "os/TextCodec.h"

using namespace os::process;

namespace {

// What the test program printed on its console (or into the line's file) once it ended, and its exit code.
struct Ran {
    std::string text;
    int code = -1;
};

Ran Finish(ProcessId pid, int console)
{
    Ran ran;
    EXPECT_TRUE(ReadConsole(console, 20000, ran.text));
    EXPECT_EQ(Wait(pid, 20000, &ran.code), WaitResult::Exited);
    return ran;
}

// The test program's answer to `line` (its mode "line" put first): its console's text, or the file's when
// the line names one.
Ran RunLine(AheadStart& start, StartLine line)
{
    line.args.insert(line.args.begin(), L"line");
    line.console = line.outputFile.empty();
    ProcessId pid = 0;
    int console = -1;
    if (!start.Go(line, pid, &console)) return {"(not started)", -1};
    if (line.console) return Finish(pid, console);
    Ran ran;
    EXPECT_EQ(Wait(pid, 20000, &ran.code), WaitResult::Exited);
    os::ReadFile(line.outputFile.c_str(), ran.text);
    return ran;
}

// `text` without its line that starts with `key`, which goes to `taken`.
std::string Without(std::string text, const std::string& key, std::string& taken)
{
    const std::size_t at = text.find(key);
    if (at == std::string::npos) return text;
    const std::size_t end = text.find('\n', at);
    taken = text.substr(at + key.size(), end - at - key.size());
    return text.erase(at, end == std::string::npos ? std::string::npos : end + 1 - at);
}

// The state letter of a process in /proc ('?' when it is not there).
char StateOf(ProcessId pid)
{
    std::string stat;
    os::ReadFile(CString(L"/proc/") + std::to_wstring(pid).c_str() + L"/stat", stat);
    const std::size_t close = stat.rfind(')');
    return close == std::string::npos || close + 2 >= stat.size() ? '?' : stat[close + 2];
}

}  // namespace

// A program parked and handed its line does what the same line started afresh does: the arguments, the
// folder, this process's environment at the turn with the line's entries, and the outputs are the line's,
// not those of the park. Only the environment its exec had (its /proc "environ") is the park's, and only the parked
// one is told, before its line, that it was started ahead.
TEST(AheadStart, AParkedProgramGetsTheLineAFreshStartGets)
{
    TestFolder folder;
    ASSERT_FALSE(folder.Path().IsEmpty());
    const std::wstring peer = BusPeerProgram().GetString();
    StartLine args;
    args.args = {L"a b", L"$HOME;`x`", L""};
    StartLine inFolder;
    inFolder.workingDir = folder.Path().GetString();
    StartLine environment;
    environment.environment = {L"KVX_PROC_LINE=from-the-line"};
    environment.ownEnvironment = true;
    StartLine toFile = args;
    toFile.outputFile = (folder / L"out.txt").GetString();
    StartLine toFileThenFolder = inFolder;
    toFileThenFolder.outputFile = (folder / L"out-and-folder.txt").GetString();
    struct Case {
        const char* name;
        StartLine line;
    };
    const std::vector<Case> cases = {
        {"arguments", args},
        {"folder", inFolder},
        {"environment", environment},
        {"output file", toFile},
        {"output file and folder", toFileThenFolder},
    };
    for (const Case& c : cases) {
        ::setenv("KVX_PROC_LINE", "at-the-park", 1);
        AheadStart parked;
        ASSERT_TRUE(parked.Park(peer));
        ::setenv("KVX_PROC_LINE", "at-the-turn", 1);
        const Ran got = RunLine(parked, c.line);
        AheadStart fresh(peer);
        const Ran expected = RunLine(fresh, c.line);
        ::unsetenv("KVX_PROC_LINE");
        if (!c.line.outputFile.empty()) ::unlink(os::text::ToUtf8(c.line.outputFile).c_str());
        EXPECT_EQ(got.code, 0) << c.name;
        EXPECT_EQ(expected.code, 0) << c.name;
        std::string execParked, execFresh, aheadParked, aheadFresh;
        EXPECT_EQ(Without(Without(got.text, "exec=", execParked), "ahead=", aheadParked),
                  Without(Without(expected.text, "exec=", execFresh), "ahead=", aheadFresh))
            << c.name;
        EXPECT_EQ(aheadParked, "1") << c.name;
        EXPECT_EQ(aheadFresh, "0") << c.name;
        EXPECT_EQ(execParked, "at-the-park") << c.name << ": the parked process was not the one that ran";
        EXPECT_NE(execFresh, "at-the-park") << c.name;
        EXPECT_NE(expected.text.find("err\n"), std::string::npos) << c.name << ": " << expected.text;
    }
}

// A parked process whose turn never comes ends unseen: after a cancel, at its parent's end, and when its
// parent is killed. It holds the parent's console (inherited at the park), so the console's end shows
// it has gone, and the console shows that it printed nothing (the test program without a line prints its
// usage).
TEST(AheadStart, AParkedProcessWhoseTurnNeverComesEndsUnseen)
{
    for (const wchar_t* then : {L"cancel", L"exit", L"hold"}) {
        ProcessId parent = 0;
        int console = -1;
        ASSERT_TRUE(StartWithConsole(BusPeerProgram().GetString(), {L"park", BusPeerProgram().GetString(), then},
                                     parent, console));
        std::string text;
        if (std::wstring(then) == L"hold") {
            // Killed once it has parked.
            while (text.find('\n') == std::string::npos) {
                pollfd p{console, POLLIN, 0};
                ASSERT_EQ(::poll(&p, 1, 20000), 1);
                char buffer[256];
                const ssize_t n = ::read(console, buffer, sizeof buffer);
                ASSERT_GT(n, 0);
                text.append(buffer, static_cast<std::size_t>(n));
            }
            EXPECT_TRUE(Terminate(parent));
            EXPECT_TRUE(ReadConsole(console, 20000, text)) << "the parked process outlived its killed parent";
        } else {
            EXPECT_TRUE(ReadConsole(console, 20000, text)) << "the parked process did not end";
            int code = -1;
            EXPECT_EQ(Wait(parent, 20000, &code), WaitResult::Exited);
            EXPECT_EQ(code, 0);
        }
        EXPECT_EQ(text, "parked\n") << then;
    }
}

// A parked process is no started child until its turn: a look for this process's children of its name
// does not find it, and its turn does.
TEST(AheadStart, AParkedProcessIsNoStartedChildUntilItsTurn)
{
    AheadStart start;
    ASSERT_TRUE(start.Park(BusPeerProgram().GetString()));
    EXPECT_TRUE(StartedByName(L"BusPeer").empty());
    StartLine line;
    line.args = {L"park", L"/no/such/program", L"cancel"};
    line.outputFile = L"/dev/null";
    ProcessId pid = 0;
    ASSERT_TRUE(start.Go(line, pid));
    EXPECT_FALSE(start.IsParked());
    int code = -1;
    EXPECT_EQ(Wait(pid, 20000, &code), WaitResult::Exited);
    EXPECT_EQ(code, 1);  // the line's run: it could not park the missing program
}

// Where the parked process cannot take the line, the program starts afresh and answers as a start does:
// a parked process that has gone, a line whose loader variables differ from the park's; a folder that is
// not there and a program that cannot be executed fail as a start fails.
TEST(AheadStart, WhereTheParkedProcessCannotTakeTheLineTheProgramStartsAfresh)
{
    TestFolder folder;
    const std::wstring peer = BusPeerProgram().GetString();
    StartLine plain;
    StartLine loader;
    loader.environment = {L"GLIBC_TUNABLES=glibc.malloc.arena_max=1", L"KVX_PROC_LINE=fresh"};
    loader.ownEnvironment = true;
    StartLine missingFolder;
    missingFolder.workingDir = (folder / L"missing").GetString();
    struct Case {
        const char* name;
        std::wstring program;
        bool killed;
        StartLine line;
        bool starts;
        const char* execValue;
    };
    const std::vector<Case> cases = {
        {"the parked process was killed", peer, true, plain, true, "at-the-turn"},
        {"the loader's variables differ", peer, false, loader, true, "fresh"},
        {"a folder that is not there", peer, false, missingFolder, false, ""},
        {"a program that cannot be executed", L"/no/such/program", false, plain, false, ""},
    };
    for (const Case& c : cases) {
        ::setenv("KVX_PROC_LINE", "at-the-park", 1);
        AheadStart start;
        EXPECT_EQ(start.Park(c.program), c.program == peer) << c.name;
        ::setenv("KVX_PROC_LINE", "at-the-turn", 1);
        if (c.killed) {
            const ProcessId parkedId = start.ParkedId();
            ASSERT_GT(parkedId, 0);
            ASSERT_EQ(::kill(parkedId, SIGKILL), 0);
            while (StateOf(parkedId) != 'Z') ::usleep(1000);  // ended, not yet reaped
        }
        const Ran ran = RunLine(start, c.line);
        ::unsetenv("KVX_PROC_LINE");
        EXPECT_EQ(ran.code, c.starts ? 0 : -1) << c.name << ": " << ran.text;
        if (c.starts) {
            EXPECT_NE(ran.text.find(std::string("exec=") + c.execValue + "\n"), std::string::npos) << c.name;
        }
    }
}
